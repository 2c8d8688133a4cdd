/*
 * Reads the active tournaments with their rounds from the database and turns them into a flat list
 * of tree nodes, each linked to its parent by index. loadDeskInput() does all the reading for the
 * tree; buildDeskTree() then works from that input alone, with node texts taken from the lookup it
 * is given or from the built-in defaults. An action node carries a slot, and formTable at that
 * slot holds the name of the window it opens, so nodes and table have to grow together. The
 * remaining functions choose the bracket window, the caption, the placement and the result pages
 * of a step from plain values.
 */
#include "desk_tree.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"

#include <QHash>
#include <QStringList>

using kdb::Db;

namespace kordavin::desk {

// ---------------------------------------------------------------- texts

namespace {

// These two captions are used as they stand by windowCaption() and by round(); they don't go
// through the text lookup, so a user's own text can't replace them.
const QString kTarvolinTable = QStringLiteral("Tabelle & Punkte Tarvolin");
const QString kTarvolinList = QStringLiteral("Ergebnisliste Tarvolin");

}  // namespace

// A key without an entry comes back unchanged, so a window missing from this table shows its own
// name on the desk.
QString defaultDeskText(const QString& key)
{
    // Built once, on the first call, and shared by the later ones.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("frmAutomaten_T"), QStringLiteral("Spielgeräte zuordnen")},
        {QStringLiteral("zeitmgm"), QStringLiteral("Zeitmanagement")},
        {QStringLiteral("frmKOGames"), QStringLiteral("Spielreihenfolge")},
        {QStringLiteral("frmKOGamesList1"), QStringLiteral("Spielliste")},
        {QStringLiteral("frmSpieler_T"), QStringLiteral("Spieler anmelden")},
        {QStringLiteral("frmSpieleruebern_T"), QStringLiteral("Spieler übernehmen")},
        {QStringLiteral("frmGruppenauslosung"), QStringLiteral("Gruppenauslosung")},
        {QStringLiteral("frmGruppen"), QStringLiteral("Gruppenübersicht")},
        {QStringLiteral("frmRRErstellung"), QStringLiteral("Spielplan erstellen")},
        {QStringLiteral("frmRundenstart"), QStringLiteral("Starten Pokalanrunde")},
        {QStringLiteral("frmRRSpielplan"), QStringLiteral("Spielpläne")},
        {QStringLiteral("Gruppen"), QStringLiteral("Gruppe")},
        {QStringLiteral("frmRRSpieler"), QStringLiteral("Spielerliste")},
        {QStringLiteral("frmRREingabe"), QStringLiteral("Ergebniseingabe")},
        {QStringLiteral("frmRRTabellen"), QStringLiteral("Ergebnistabellen")},
        {QStringLiteral("frmEinwurfRR"), QStringLiteral("Einwurfgeld")},
        {QStringLiteral("frmKOAuslosung"), QStringLiteral("Auslosung")},
        {QStringLiteral("frmKORaster16"), QStringLiteral("Raster")},
        {QStringLiteral("frmDKORaster321_fs"), QStringLiteral("Raster Spiele 1 - 16")},
        {QStringLiteral("frmDKORaster322_fs"), QStringLiteral("Raster Spiele 17 - 65")},
        {QStringLiteral("frmDKORaster641_fs"), QStringLiteral("Raster Gewinnerseite")},
        {QStringLiteral("frmDKORaster642_fs"), QStringLiteral("Raster Verliererseite")},
        {QStringLiteral("frmKOTabelle"), QStringLiteral("Endtabelle")},
    };
    return texts.value(key, key);
}

DeskTextLookup languageLookup()
{
    // The stored key is the desk's name directly followed by the node key, such as
    // frmControlDeskfrmGruppen. Nothing found gives nullopt, which makes deskText() fall back to
    // the default.
    return [](const QString& key) -> std::optional<QString> {
        QString t;
        if (mod_language::lookup(QStringLiteral("frmControlDesk") + key, std::nullopt, &t))
            return t;
        return std::nullopt;
    };
}

namespace {

// A node's text: the user's own where the lookup has one, else the default.
QString deskText(const QString& key, const DeskTextLookup& lookup)
{
    // An empty lookup has to be tested before the call, since calling an empty function object
    // throws. A lookup that answers with an empty string still counts as an answer and is shown.
    if (lookup) {
        if (auto t = lookup(key))
            return *t;
    }
    return defaultDeskText(key);
}

}  // namespace

// Joins step, tournament and round: step "Auslosung" of tournament "Cup" in round "Finale" gives
// "Auslosung - Cup / Finale". Both the round id 0 and the fixed name must match before the name is
// translated, so a real round that happens to bear that name keeps it.
QString deskCaption(const DeskNode& node)
{
    // The key keeps the German round part of a tournament-level step; the
    // caption shows it in the user's language.
    const QString round = node.Rundenid == 0 && node.Rundenbezeichnung == kAllRounds
                              ? mod_language::text(QStringLiteral("frmControlDeskalleRunden"), kAllRounds)
                              : node.Rundenbezeichnung;
    return node.text + QStringLiteral(" - ") + node.Pokalanbezeichnung + QStringLiteral(" / ") + round;
}

// Finds a step's caption from the window name alone, without a node. It therefore can't add a
// group or sheet number: frmKORaster16 gives plain "Raster" by default, while its node may read
// "Raster 2".
QString windowCaption(const QString& window, const DeskTextLookup& lookup)
{
    if (window == QLatin1String("frmTVTabelle1"))
        return kTarvolinTable;
    if (window == QLatin1String("frmTVTabelle"))
        return kTarvolinList;
    // Windows whose nodes take the text of another key.
    QString key = window;
    if (window == QLatin1String("frmEinwurf"))
        key = QStringLiteral("frmEinwurfRR");
    else if (window == QLatin1String("frmDKORaster16_fs"))
        key = QStringLiteral("frmRREingabe");
    return deskText(key, lookup);
}

QString bracketNodeText(const QString& modus, qint32 players, qint32 gruppen, qint32 group,
                        const DeskTextLookup& lookup)
{
    // A large double knock-out is named after its window, which already tells the sheets apart, so
    // no number is added. With 32 players and group 21 the default is "Raster Spiele 1 - 16".
    if (modus == QLatin1String("DKO") && players > 16)
        return deskText(bracketWindow(modus, players, group), lookup);
    // One ungrouped sheet of up to 16 players is the round's only result entry and takes that text
    // without a number. round() leaves out the heading under the same condition; the two limits
    // must change together.
    if (gruppen == 0 && players <= 16)
        return deskText(QStringLiteral("frmRREingabe"), lookup);
    // What is left is numbered: group 3 of a grouped round gives "Gruppe 3", sheet 2 of an
    // ungrouped round with more than 16 players gives "Raster 2".
    return deskText(gruppen > 0 ? QStringLiteral("Gruppen") : QStringLiteral("frmKORaster16"), lookup) +
           QLatin1Char(' ') + QString::number(group);
}

// ---------------------------------------------------------------- tree

int DeskTree::find(const QString& key) const
{
    // A linear scan: the first node with the key wins, and -1 says there is none. Check for it
    // before indexing nodes.
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes[i].key == key)
            return i;
    }
    return -1;
}

// Returns direct children only, in the order they were built, which is their order on the desk.
// Every call scans the whole node list.
QVector<int> DeskTree::children(int parent) const
{
    QVector<int> out;
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes[i].parent == parent)
            out.append(i);
    }
    return out;
}

namespace {

// Appends nodes depth first, a parent before its children, so a parent's index is always lower
// than its child's. It keeps references to the tree and the lookup and pointers to the tournament
// and round in work; all of these must outlive its use.
class Builder {
public:
    Builder(DeskTree& tree, const DeskTextLookup& lookup) : tree_(tree), lookup_(lookup) {}

    QString text(const QString& key) const { return deskText(key, lookup_); }

    // Hands out an index instead of a reference, because a later append may move the nodes in
    // memory.
    int add(DeskNode n)
    {
        tree_.nodes.append(std::move(n));
        return int(tree_.nodes.size()) - 1;
    }

    // Extends formTable by one entry and returns its position. Slot 0 is taken before the builder
    // starts, so the first step gets slot 1. Headings reserve a slot too, with an empty window
    // name.
    int nextSlot(const QString& window)
    {
        tree_.formTable.append(window);
        return int(tree_.formTable.size()) - 1;
    }

    void tournament(const DeskTournamentInput& t)
    {
        // Must be set before any action or round is added, since addAction(), heading() and
        // round() read the tournament through it.
        t_ = &t;
        DeskNode n;
        n.kind = NodeKind::Tournament;
        n.key = QStringLiteral("T-%1-0-0-x-x-x").arg(t.Pokalanid);
        n.text = t.Pokalanbezeichnung;
        n.picture = 1;
        n.selectedPicture = 4;
        n.Pokalanid = t.Pokalanid;
        n.Pokalanbezeichnung = t.Pokalanbezeichnung;
        const int tnode = add(n);

        int heading = -1;
        // spielg governs the steps for the whole tournament, spielgr those inside its rounds; the
        // time management at this level needs spielg and zeitmgm together. The heading made here
        // takes no slot, unlike the headings inside a round.
        if (t.spielg) {
            tournamentAction(tnode, QStringLiteral("frmAutomaten_T"), text(QStringLiteral("frmAutomaten_T")));
            if (t.zeitmgm) {
                DeskNode h;
                h.kind = NodeKind::TournamentHeading;
                h.key = QStringLiteral("R-%1-0-1-x-x-x").arg(t.Pokalanid);
                h.text = text(QStringLiteral("zeitmgm"));
                h.parent = tnode;
                h.picture = 2;
                h.selectedPicture = 5;
                h.Pokalanid = t.Pokalanid;
                h.Pokalanbezeichnung = t.Pokalanbezeichnung;
                h.Rundenbezeichnung = kAllRounds;
                heading = add(h);
                tournamentAction(heading, QStringLiteral("frmKOGames"), text(QStringLiteral("frmKOGames")));
                tournamentAction(heading, QStringLiteral("frmKOGamesList1"), text(QStringLiteral("frmKOGamesList1")));
            }
        }

        // Stays -1 without rounds. The tree then brings the time management heading into view if
        // there is one; otherwise no node is marked.
        int lastRound = -1;
        for (const DeskRoundInput& r : t.rounds)
            lastRound = round(tnode, r);
        if (lastRound >= 0)
            tree_.nodes[lastRound].ensureVisible = true;
        else if (heading >= 0)
            tree_.nodes[heading].ensureVisible = true;
    }

private:
    // An action node: it opens `window` for the round (0 and "alle Runden"
    // at tournament level) and group it carries.
    int addAction(int parent, const QString& window, const QString& nodeText, qint32 rundenId,
                  const QString& rundenName, qint32 group)
    {
        DeskNode a;
        a.kind = NodeKind::Action;
        a.slot = nextSlot(window);
        a.window = window;
        a.text = nodeText;
        a.parent = parent;
        a.Pokalanid = t_->Pokalanid;
        a.Rundenid = rundenId;
        a.Gruppe = group;
        a.Pokalanbezeichnung = t_->Pokalanbezeichnung;
        a.Rundenbezeichnung = rundenName;
        // The slot makes the key unique even where window and group repeat, but it also ties the
        // key to the steps before it: once a round starts and its registration steps vanish, later
        // slots move down and their keys change. The two names are filled in by one call, so a
        // "%1" inside a tournament name isn't taken for a placeholder.
        a.key = QStringLiteral("A-%1-%2-%3-%4-%5-%6")
                    .arg(a.Pokalanid)
                    .arg(rundenId)
                    .arg(group)
                    .arg(a.slot)
                    .arg(a.Pokalanbezeichnung, rundenName);
        return add(a);
    }

    void tournamentAction(int parent, const QString& window, const QString& nodeText)
    {
        // Round 0 with the fixed name for all rounds marks a step of the whole tournament;
        // deskCaption() recognises it by this pair.
        addAction(parent, window, nodeText, 0, kAllRounds, 0);
    }

    int action(int parent, const QString& window, const QString& nodeText, qint32 group = 0)
    {
        return addAction(parent, window, nodeText, r_->Rundenid, r_->Rundenbezeichnung, group);
    }

    int heading(int parent, int number, const QString& nodeText, int selectedPicture = 6)
    {
        DeskNode h;
        h.kind = NodeKind::Heading;
        h.slot = nextSlot(QString());
        h.text = nodeText;
        h.parent = parent;
        h.picture = 3;
        h.selectedPicture = selectedPicture;
        h.Pokalanid = t_->Pokalanid;
        h.Rundenid = r_->Rundenid;
        h.Pokalanbezeichnung = t_->Pokalanbezeichnung;
        h.Rundenbezeichnung = r_->Rundenbezeichnung;
        // Uses the fixed number of the heading instead of its slot, so the key survives a rebuild
        // in which steps came or went. Numbers must therefore differ within a round: RR uses 0 to
        // 2, the knock-out modes 1, 2 and 4.
        h.key = QStringLiteral("T-%1-%2-0-%3--%4-%5")
                    .arg(t_->Pokalanid)
                    .arg(r_->Rundenid)
                    .arg(number)
                    .arg(h.Pokalanbezeichnung, h.Rundenbezeichnung);
        return add(h);
    }

    // Adds the round's node and then its steps, chosen by mode and state, and returns the index of
    // the round's node from every exit. The order of the calls is the order on the desk and also
    // sets the slots.
    int round(int tnode, const DeskRoundInput& r)
    {
        // action() and heading() take the round from here, so this comes before either is called.
        r_ = &r;
        const DeskTournamentInput& t = *t_;
        DeskNode node;
        node.kind = NodeKind::Round;
        node.key = QStringLiteral("R-%1-%2-0-x-x-x").arg(t.Pokalanid).arg(r.Rundenid);
        node.text = r.Rundenbezeichnung;
        node.parent = tnode;
        node.picture = 2;
        node.selectedPicture = 5;
        node.Pokalanid = t.Pokalanid;
        node.Rundenid = r.Rundenid;
        node.Pokalanbezeichnung = t.Pokalanbezeichnung;
        node.Rundenbezeichnung = r.Rundenbezeichnung;
        const int rnode = add(node);

        const bool rr = r.Modus == QLatin1String("RR");
        const bool ko = r.Modus == QLatin1String("KO") || r.Modus == QLatin1String("DKO");
        const bool started = r.gestartet;

        // 1, 2: machines of the round, registration and take-over.
        if (t.spielgr && !rr)
            action(rnode, QStringLiteral("frmAutomaten_T"), text(QStringLiteral("frmAutomaten_T")));
        // Players can be registered or taken over only until the round starts; after that both
        // steps are gone from the tree.
        if (!started) {
            action(rnode, QStringLiteral("frmSpieler_T"), text(QStringLiteral("frmSpieler_T")));
            action(rnode, QStringLiteral("frmSpieleruebern_T"), text(QStringLiteral("frmSpieleruebern_T")));
        }

        if (rr) {
            if (!started)
                action(rnode, QStringLiteral("frmGruppenauslosung"), text(QStringLiteral("frmGruppenauslosung")));
            action(rnode, QStringLiteral("frmGruppen"), text(QStringLiteral("frmGruppen")));
            if (!started) {
                action(rnode, QStringLiteral("frmRRErstellung"), text(QStringLiteral("frmRRErstellung")));
                action(rnode, QStringLiteral("frmRundenstart"), text(QStringLiteral("frmRundenstart")));
            }
            const QString groupText = text(QStringLiteral("Gruppen"));
            const int schedules = heading(rnode, 0, text(QStringLiteral("frmRRSpielplan")));
            // Groups count from 1. With no groups the heading stays, without children.
            for (qint32 g = 1; g <= r.Gruppen; ++g)
                action(schedules, QStringLiteral("frmRRSpielplan"), groupText + QLatin1Char(' ') + QString::number(g), g);
            action(rnode, QStringLiteral("frmRRSpieler"), text(QStringLiteral("frmRRSpieler")));
            const int entry = heading(rnode, 1, text(QStringLiteral("frmRREingabe")));
            for (qint32 g = 1; g <= r.Gruppen; ++g)
                action(entry, QStringLiteral("frmRREingabe"), groupText + QLatin1Char(' ') + QString::number(g), g);
            const int results = heading(rnode, 2, text(QStringLiteral("frmRRTabellen")));
            // A copy is fitted to the number of groups, because resultPages() takes the vector's
            // length for that number. The loader may leave the list empty; the groups it lacks
            // then count as having 0 members. The lower bound of 0 guards the resize against a
            // negative group number.
            QVector<qint32> members = r.groupMembers;
            members.resize(qMax<qint32>(r.Gruppen, 0));
            // A page's node carries the first group of its range as its group: the page for 5 to 8
            // opens with group 5.
            for (const ResultPage& p : resultPages(members))
                action(results, QStringLiteral("frmRRTabellen"),
                       groupText + QLatin1Char(' ') + QString::number(p.first) + QStringLiteral(" - ") +
                           QString::number(p.last),
                       p.first);
            if (r.ewspiele > 0)
                action(rnode, QStringLiteral("frmEinwurfRR"), text(QStringLiteral("frmEinwurfRR")));
            return rnode;
        }

        // A mode that is neither RR, KO nor DKO gets just the common steps above.
        if (!ko)
            return rnode;

        // 11, 12: draw and start.
        if (!started)
            action(rnode, QStringLiteral("frmKOAuslosung"), text(QStringLiteral("frmKOAuslosung")));
        // Starting needs a draw, while the draw itself can be opened again until the start.
        if (!started && r.drawn)
            action(rnode, QStringLiteral("frmRundenstart"), text(QStringLiteral("frmRundenstart")));
        // All steps below rest on the drawn sheets, so an undrawn round ends here, even one
        // already started.
        if (!r.drawn)
            return rnode;

        const qint32 n = r.playerCount;
        // 13: time management of the round.
        if (t.spielgr && t.zeitmgm) {
            // The two steps pass 1 and 2 as their group, whereas the same windows at tournament
            // level get 0.
            const int tm = heading(rnode, 1, text(QStringLiteral("zeitmgm")));
            action(tm, QStringLiteral("frmKOGames"), text(QStringLiteral("frmKOGames")), 1);
            action(tm, QStringLiteral("frmKOGamesList1"), text(QStringLiteral("frmKOGamesList1")), 2);
        }
        // 14, 15: the bracket sheets.
        int bracketParent = rnode;
        // Sheets get a heading of their own where there can be more than one; a single small sheet
        // hangs directly under the round.
        if (r.Gruppen > 0 || n > 16)
            bracketParent = heading(rnode, 2, text(QStringLiteral("frmRREingabe")));
        for (qint32 g : r.bracketGroups)
            action(bracketParent, bracketWindow(r.Modus, n, g), bracketNodeText(r.Modus, n, r.Gruppen, g, lookup_), g);
        // 16-19: final tables and coin money.
        if (r.Gruppen > 0) {
            // Sheets come from bracketGroups, final tables from drawGroups: two lists read from
            // different tables, which need not hold the same numbers.
            const int tables = heading(rnode, 4, text(QStringLiteral("frmRRTabellen")), 0);
            const QString groupText = text(QStringLiteral("Gruppen"));
            for (qint32 g : r.drawGroups)
                action(tables, QStringLiteral("frmKOTabelle"), groupText + QLatin1Char(' ') + QString::number(g), g);
        } else if (n > 0) {
            // An ungrouped round gets one final table, or the table and list pair for a tarvolin
            // tournament. The coin money step below belongs to this branch too, so a grouped
            // knock-out round has none.
            if (!t.tarvolin) {
                action(rnode, QStringLiteral("frmKOTabelle"), text(QStringLiteral("frmKOTabelle")));
            } else {
                action(rnode, QStringLiteral("frmTVTabelle1"), kTarvolinTable);
                action(rnode, QStringLiteral("frmTVTabelle"), kTarvolinList);
            }
            if (r.ewspiele > 0)
                action(rnode, QStringLiteral("frmEinwurf"), text(QStringLiteral("frmEinwurfRR")));
        }
        return rnode;
    }

    DeskTree& tree_;
    const DeskTextLookup& lookup_;
    const DeskTournamentInput* t_ = nullptr;
    const DeskRoundInput* r_ = nullptr;
};

}  // namespace

DeskTree buildDeskTree(const QVector<DeskTournamentInput>& input, const DeskTextLookup& lookup)
{
    // The placeholder must go in first: slot 0 stands for the step window shown last, and a step
    // landing there would be overwritten by it. Empty input gives a tree with no nodes and just
    // this entry.
    DeskTree tree;
    tree.formTable.append(kPlaceholderWindow);  // slot 0
    Builder b(tree, lookup);
    for (const DeskTournamentInput& t : input)
        b.tournament(t);
    return tree;
}

// ---------------------------------------------------------------- result pages

int resultPageSize(const QVector<qint32>& membersPerGroup)
{
    // The span is the page size less one, and the fullest groups decide it: 8 groups a page by
    // default, 4 once a group has more than 4 members, 2 once a group has exactly 8. The smallest
    // span sticks, so members 4, 5, 8 go 7, 3, 1 and give 2 groups a page, in whatever order they
    // come.
    int span = 7;
    for (qint32 m : membersPerGroup) {
        if (m == 8)
            span = 1;
        else if (m > 4 && span != 1)
            span = 3;
    }
    return span + 1;
}

QVector<ResultPage> resultPages(const QVector<qint32>& membersPerGroup)
{
    QVector<ResultPage> pages;
    const int groups = int(membersPerGroup.size());
    // One size holds for all pages, and the last is cut at the number of groups. Ten groups with
    // up to 5 members give size 4 and the pages 1 - 4, 5 - 8 and 9 - 10; no groups give no pages.
    const int size = resultPageSize(membersPerGroup);
    for (int m = 1; m <= groups; m += size)
        pages.append({m, qMin(m + size - 1, groups)});
    return pages;
}

QVector<qint32> groupMemberCounts(qint32 pokalanId, qint32 rundenId, qint32 groups)
{
    // Every group starts at 0, so one without rows keeps its place: three groups with rows for 1
    // (4 members) and 3 (5 members) give 4, 0, 5. If the query yields no result the zeros are
    // returned, which a caller can't tell from empty groups.
    QVector<qint32> counts(qMax<qint32>(groups, 0), 0);
    if (auto rows = Db::query(QStringLiteral("select Gruppe, count(*) from T_Gruppen WHERE Pokalanid = ? AND "
                                             "Rundenid = ? GROUP BY Gruppe ORDER BY Gruppe"),
                              {pokalanId, rundenId})) {
        while (rows->next()) {
            const qint32 g = rows->value(0).toInt();
            // Group numbers in the table may lie outside the round's range; they are passed over,
            // as they have no place in the vector.
            if (g >= 1 && g <= counts.size())
                counts[g - 1] = rows->value(1).toInt();
        }
    }
    return counts;
}

// ---------------------------------------------------------------- windows

QString bracketWindow(const QString& modus, qint32 players, qint32 group)
{
    // Players and group matter for double knock-out only. Up to 16 players fit one window; above
    // that the group picks one of two, so with 20 players group 21 opens frmDKORaster321_fs and
    // any other group frmDKORaster322_fs.
    if (modus != QLatin1String("DKO"))
        return QStringLiteral("frmKORaster16");
    if (players <= 16)
        return QStringLiteral("frmDKORaster16_fs");
    if (players <= 32)
        return group == 21 ? QStringLiteral("frmDKORaster321_fs") : QStringLiteral("frmDKORaster322_fs");
    return group == 61 ? QStringLiteral("frmDKORaster641_fs") : QStringLiteral("frmDKORaster642_fs");
}

StepPlacement stepPlacement(const QString& window)
{
    // The prefix covers all the double knock-out sheets. frmKORaster16 doesn't begin with it and
    // goes beside the desk, as does any name not known here.
    if (window.startsWith(QLatin1String("frmDKORaster")))
        return StepPlacement::FullScreen;
    static const QStringList designed = {QStringLiteral("frmAutomaten_T"), QStringLiteral("frmSpieler_T"),
                                         QStringLiteral("frmSpieleruebern_T"), QStringLiteral("frmGruppen"),
                                         QStringLiteral("frmEinwurfRR"), QStringLiteral("frmEinwurf")};
    return designed.contains(window) ? StepPlacement::Designed : StepPlacement::BesideDesk;
}

const QStringList& stepWindowNames()
{
    // Holds every window name that the builder and bracketWindow() give to action nodes. A step
    // with a new window needs its name here as well for that to stay true.
    static const QStringList names = {
        QStringLiteral("frmAutomaten_T"),     QStringLiteral("frmSpieler_T"),
        QStringLiteral("frmSpieleruebern_T"), QStringLiteral("frmKOAuslosung"),
        QStringLiteral("frmKORaster16"),      QStringLiteral("frmDKORaster16_fs"),
        QStringLiteral("frmDKORaster321_fs"), QStringLiteral("frmDKORaster322_fs"),
        QStringLiteral("frmDKORaster641_fs"), QStringLiteral("frmDKORaster642_fs"),
        QStringLiteral("frmGruppenauslosung"), QStringLiteral("frmGruppen"),
        QStringLiteral("frmRRErstellung"),    QStringLiteral("frmRRSpielplan"),
        QStringLiteral("frmRRSpieler"),       QStringLiteral("frmRREingabe"),
        QStringLiteral("frmRRTabellen"),      QStringLiteral("frmKOGames"),
        QStringLiteral("frmKOGamesList1"),    QStringLiteral("frmKOTabelle"),
        QStringLiteral("frmTVTabelle1"),      QStringLiteral("frmTVTabelle"),
        QStringLiteral("frmEinwurfRR"),       QStringLiteral("frmEinwurf"),
        QStringLiteral("frmRundenstart"),
    };
    return names;
}

// ---------------------------------------------------------------- loading

std::optional<QVector<DeskTournamentInput>> loadDeskInput()
{
    // nullopt means that a read failed, an empty vector that no tournament is active; callers must
    // keep the two apart. Tournaments are indexed by position, not by pointer, because the vector
    // still grows while they are read.
    QVector<DeskTournamentInput> out;
    QHash<qint32, int> tIndex;
    if (!Db::readRows(QStringLiteral("select Pokalanid, Pokalanbezeichnung, spielg, spielgr, zeitmgm, tarvolin "
                                     "from Pokalane WHERE aktiv <> 0 ORDER BY Pokalanid"),
                      {}, [&](const kdb::RowReader& r) {
                          DeskTournamentInput t;
                          t.Pokalanid = qint32(r.integer(0));
                          t.Pokalanbezeichnung = r.text(1);
                          t.spielg = r.flag(2);
                          t.spielgr = r.flag(3);
                          t.zeitmgm = r.flag(4);
                          t.tarvolin = r.flag(5);
                          tIndex.insert(t.Pokalanid, int(out.size()));
                          out.append(t);
                      }))
        return std::nullopt;
    if (out.isEmpty())
        return out;

    // The blanks at both ends matter: the text is set between WHERE and the next clause without
    // any others.
    const QString active = QStringLiteral(" Pokalanid IN (select Pokalanid from Pokalane WHERE aktiv <> 0) ");
    // Packs both ids into one number, the tournament in the upper 32 bits: tournament 7, round 2
    // gives 30064771074. The cast keeps the sign bits of a negative round id out of the upper
    // half.
    auto roundKey = [](qint64 p, qint64 r) { return (p << 32) | quint32(r); };
    QHash<qint64, DeskRoundInput*> rIndex;
    // Expects tournament and round as the first two columns of a statement, and gives null for a
    // round that wasn't read; each user has to check for that.
    const auto roundOf = [&](const kdb::RowReader& r) { return rIndex.value(roundKey(r.integer(0), r.integer(1))); };

    // A statement that fails, here or half-way through its rows, leaves the
    // desk without input: a round whose players or sheets could not be
    // counted would show the steps of another state.
    if (!Db::readRows(QStringLiteral("select Pokalanid, Rundenid, Rundenbezeichnung, Modus, gestartet, Gruppen, "
                                     "ewspiele from Pokalanrunden WHERE") +
                          active + QStringLiteral("ORDER BY Pokalanid, Rundenid, id"),
                      {}, [&](const kdb::RowReader& row) {
                          auto it = tIndex.find(qint32(row.integer(0)));
                          // The statements run one after another, so a tournament may have become
                          // active since the first one. Its rows are skipped here, and so are its
                          // rows in the later statements, as its rounds never enter rIndex.
                          if (it == tIndex.end())
                              return;
                          DeskRoundInput r;
                          r.Rundenid = qint32(row.integer(1));
                          r.Rundenbezeichnung = row.text(2);
                          r.Modus = row.text(3);
                          r.gestartet = row.flag(4);
                          r.Gruppen = qint32(row.integer(5));
                          r.ewspiele = qint32(row.integer(6));
                          out[*it].rounds.append(r);
                      }))
        return std::nullopt;
    // Pointers are taken only now that all rounds are in place; appending a round or tournament
    // after this would leave them dangling.
    for (DeskTournamentInput& t : out) {
        for (DeskRoundInput& r : t.rounds)
            rIndex.insert(roundKey(t.Pokalanid, r.Rundenid), &r);
    }

    if (!Db::readRows(QStringLiteral("select Pokalanid, Rundenid, Gruppe from T_KOSchema WHERE") + active +
                          QStringLiteral("GROUP BY Pokalanid, Rundenid, Gruppe ORDER BY Pokalanid, Rundenid, Gruppe"),
                      {}, [&](const kdb::RowReader& row) {
                          if (DeskRoundInput* r = roundOf(row)) {
                              // A round counts as drawn as soon as T_KOSchema has a row for it.
                              // Grouping gives each sheet once, in ascending order, which becomes
                              // the order of the sheets on the desk.
                              r->drawn = true;
                              r->bracketGroups.append(qint32(row.integer(2)));
                          }
                      }))
        return std::nullopt;
    if (!Db::readRows(QStringLiteral("select Pokalanid, Rundenid, count(*) from T_Spieler WHERE") + active +
                          QStringLiteral("GROUP BY Pokalanid, Rundenid ORDER BY Pokalanid, Rundenid"),
                      {}, [&](const kdb::RowReader& row) {
                          if (DeskRoundInput* r = roundOf(row))
                              r->playerCount = qint32(row.integer(2));
                      }))
        return std::nullopt;
    if (!Db::readRows(QStringLiteral("select Pokalanid, Rundenid, Gruppe, count(*) from T_Gruppen WHERE") + active +
                          QStringLiteral("GROUP BY Pokalanid, Rundenid, Gruppe ORDER BY Pokalanid, Rundenid, Gruppe"),
                      {}, [&](const kdb::RowReader& row) {
                          DeskRoundInput* r = roundOf(row);
                          if (!r)
                              return;
                          const qint32 g = qint32(row.integer(2));
                          // Each group number found goes into drawGroups, even one beyond the
                          // round's groups, while groupMembers takes those from 1 to Gruppen only.
                          r->drawGroups.append(g);
                          if (g >= 1 && g <= r->Gruppen) {
                              // Sized at the first group in range, so the list stays empty for a
                              // round without any; round() makes up the length.
                              if (r->groupMembers.size() < r->Gruppen)
                                  r->groupMembers.resize(r->Gruppen);
                              r->groupMembers[g - 1] = qint32(row.integer(3));
                          }
                      }))
        return std::nullopt;
    // The player count matters only once the round is drawn.
    for (auto* r : std::as_const(rIndex)) {
        // Changes the out entries through the pointers. The tree doesn't depend on it, as round()
        // reads the count only after its check for a draw, but other users of this input see 0.
        if (!r->drawn)
            r->playerCount = 0;
    }
    return out;
}

}  // namespace kordavin::desk
