// The desk's tree as data: which nodes a round shows in which state.
#include "setup_fixture.h"

#include "foundation/shared_state.h"
#include "setup/desk_tree.h"

#include <QSet>

using namespace kordavin;
using namespace kordavin::desk;

namespace {

// Texts that show their key, so every node's text tells where it came from.
const DeskTextLookup kKeys = [](const QString& key) -> std::optional<QString> {
    // Has an answer for every key, so a node text without brackets, such as "Ergebnisliste
    // Tarvolin", did not come from the lookup.
    return QStringLiteral("[") + key + QStringLiteral("]");
};

// The default id and name reappear in the expected keys, as in "T-7-1-0-0--Cup-Runde", so changing
// them breaks those comparisons.
DeskTournamentInput cup(qint32 id = 7, const QString& name = QStringLiteral("Cup"))
{
    DeskTournamentInput t;
    t.Pokalanid = id;
    t.Pokalanbezeichnung = name;
    return t;
}

// Sets only what identifies a round and its mode. Start, draw, groups and entrants stay at the
// struct's defaults, which the tests rely on as the state of a fresh round.
DeskRoundInput roundOf(const QString& mode, qint32 number = 1, const QString& name = QStringLiteral("Runde"))
{
    DeskRoundInput r;
    r.Rundenid = number;
    r.Rundenbezeichnung = name;
    r.Modus = mode;
    return r;
}

// "window:text" of the children of a node, headings as "#text".
QStringList childList(const DeskTree& t, int parent)
{
    QStringList out;
    for (int i : t.children(parent)) {
        const DeskNode& n = t.nodes[i];
        out << (n.kind == NodeKind::Action ? n.window + QLatin1Char(':') + n.text : QLatin1Char('#') + n.text);
    }
    return out;
}

// Finds the round by its key, by default "R-7-1-0-x-x-x". An unknown key gives -1, so a test that
// goes on to index nodes depends on the round being there.
int roundNode(const DeskTree& t, qint32 p = 7, qint32 r = 1)
{
    return t.find(QStringLiteral("R-%1-%2-0-x-x-x").arg(p).arg(r));
}

// One page size holds for the whole round and comes from its largest group, wherever that stands:
// in {5, 8, 5} the 8 allows two groups per page, giving 1-2 and 3-3. The last page may be short,
// and no groups means no pages.
TEST(ResultPages, PageSizeFollowsTheLargestGroups)
{
    struct Case {
        QVector<qint32> members;
        QVector<std::pair<int, int>> pages;
    } cases[] = {
        {{4, 4, 3}, {{1, 3}}},
        {{5, 5, 5, 5, 5}, {{1, 4}, {5, 5}}},
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, {{1, 8}, {9, 10}}},
        {{8, 3, 3, 3, 3}, {{1, 2}, {3, 4}, {5, 5}}},
        {{5, 8, 5}, {{1, 2}, {3, 3}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        QVector<std::pair<int, int>> got;
        for (const ResultPage& p : resultPages(c.members))
            got.append({p.first, p.last});
        EXPECT_EQ(got, c.pages) << c.members.size();
    }
    // The steps seen here: a largest group of 4 allows eight groups per page, 6 allows four and 8
    // allows two.
    EXPECT_EQ(resultPageSize({4, 4}), 8);
    EXPECT_EQ(resultPageSize({4, 6}), 4);
    EXPECT_EQ(resultPageSize({8, 6}), 2);
}

TEST(DeskTree, RoundRobinRoundBeforeAndAfterItsStart)
{
    DeskTournamentInput t = cup();
    DeskRoundInput r = roundOf(QStringLiteral("RR"));
    r.Gruppen = 5;
    r.groupMembers = {5, 5, 5, 5, 5};
    // Accounts for the frmEinwurfRR entry at the end of both lists below.
    r.ewspiele = 2;
    t.rounds = {r};
    DeskTree tree = buildDeskTree({t}, kKeys);
    const int rn = roundNode(tree);
    ASSERT_GE(rn, 0);
    EXPECT_EQ(childList(tree, rn),
              (QStringList{"frmSpieler_T:[frmSpieler_T]", "frmSpieleruebern_T:[frmSpieleruebern_T]",
                           "frmGruppenauslosung:[frmGruppenauslosung]", "frmGruppen:[frmGruppen]",
                           "frmRRErstellung:[frmRRErstellung]", "frmRundenstart:[frmRundenstart]", "#[frmRRSpielplan]",
                           "frmRRSpieler:[frmRRSpieler]", "#[frmRREingabe]", "#[frmRRTabellen]",
                           "frmEinwurfRR:[frmEinwurfRR]"}));
    // Positions follow the list above: 6 is the schedule heading, 8 result entry and 9 the tables.
    // A step added before them shifts these indexes.
    const QVector<int> kids = tree.children(rn);
    EXPECT_EQ(childList(tree, kids[6]).size(), 5);
    EXPECT_EQ(childList(tree, kids[6])[1], QStringLiteral("frmRRSpielplan:[Gruppen] 2"));
    EXPECT_EQ(childList(tree, kids[8])[4], QStringLiteral("frmRREingabe:[Gruppen] 5"));
    EXPECT_EQ(childList(tree, kids[9]),
              (QStringList{"frmRRTabellen:[Gruppen] 1 - 4", "frmRRTabellen:[Gruppen] 5 - 5"}));
    const QVector<int> pages = tree.children(kids[9]);
    // A page node carries a group number, not its page number: the second page holds group 5
    // alone.
    EXPECT_EQ(tree.nodes[pages[1]].Gruppe, 5);
    // Heading keys carry the heading number and take a slot of their own.
    EXPECT_EQ(tree.nodes[kids[6]].key, QStringLiteral("T-7-1-0-0--Cup-Runde"));
    // The tables heading has number 2 although it is the tenth child, so the heading number is not
    // the position under the round.
    EXPECT_EQ(tree.nodes[kids[9]].key, QStringLiteral("T-7-1-0-2--Cup-Runde"));
    // A heading opens no window, so its slot holds an empty name. The slot still counts, and later
    // steps get higher numbers.
    EXPECT_TRUE(tree.formTable[tree.nodes[kids[6]].slot].isEmpty());

    // The round was copied into t.rounds, so the change has to be made there and not on r. After
    // the start the five preparing steps disappear, while frmGruppen stays.
    t.rounds[0].gestartet = true;
    tree = buildDeskTree({t}, kKeys);
    EXPECT_EQ(childList(tree, roundNode(tree)),
              (QStringList{"frmGruppen:[frmGruppen]", "#[frmRRSpielplan]", "frmRRSpieler:[frmRRSpieler]",
                           "#[frmRREingabe]", "#[frmRRTabellen]", "frmEinwurfRR:[frmEinwurfRR]"}));
}

// With no groups known, the headings still appear but have nothing below them, so callers can't
// count on a heading having children.
TEST(DeskTree, RoundRobinRoundBeforeTheGroupDrawHasEmptyHeadings)
{
    DeskTournamentInput t = cup();
    t.rounds = {roundOf(QStringLiteral("RR"))};
    const DeskTree tree = buildDeskTree({t}, kKeys);
    for (int i : tree.children(roundNode(tree))) {
        if (tree.nodes[i].kind == NodeKind::Heading) {
            EXPECT_TRUE(tree.children(i).isEmpty());
        }
    }
}

TEST(DeskTree, KnockOutRoundBeforeAndAfterTheDraw)
{
    DeskTournamentInput t = cup();
    t.rounds = {roundOf(QStringLiteral("KO"))};
    DeskTree tree = buildDeskTree({t}, kKeys);
    EXPECT_EQ(childList(tree, roundNode(tree)),
              (QStringList{"frmSpieler_T:[frmSpieler_T]", "frmSpieleruebern_T:[frmSpieleruebern_T]",
                           "frmKOAuslosung:[frmKOAuslosung]"}));

    // spielgr adds the machines step inside the round, ahead of registration. The separate flag
    // spielg puts it at tournament level.
    t.spielgr = true;
    tree = buildDeskTree({t}, kKeys);
    EXPECT_EQ(childList(tree, roundNode(tree)).first(), QStringLiteral("frmAutomaten_T:[frmAutomaten_T]"));
    t.spielgr = false;

    // Drawn into three sheets, 20 players.
    DeskRoundInput& r = t.rounds[0];
    // r refers to the element inside t.rounds, so each change from here on reaches the next
    // buildDeskTree call without being copied back.
    r.drawn = true;
    r.playerCount = 20;
    r.bracketGroups = {1, 21, 22};
    tree = buildDeskTree({t}, kKeys);
    const int rn = roundNode(tree);
    EXPECT_EQ(childList(tree, rn),
              (QStringList{"frmSpieler_T:[frmSpieler_T]", "frmSpieleruebern_T:[frmSpieleruebern_T]",
                           "frmKOAuslosung:[frmKOAuslosung]", "frmRundenstart:[frmRundenstart]", "#[frmRREingabe]",
                           "frmKOTabelle:[frmKOTabelle]"}));
    EXPECT_EQ(childList(tree, tree.children(rn)[4]),
              (QStringList{"frmKORaster16:[frmKORaster16] 1", "frmKORaster16:[frmKORaster16] 21",
                           "frmKORaster16:[frmKORaster16] 22"}));
    // Gruppe holds the sheet number from bracketGroups, 21 for the second sheet, not its index.
    EXPECT_EQ(tree.nodes[tree.children(tree.children(rn)[4])[1]].Gruppe, 21);

    // Started: registration, take-over, draw and start go; the rest stays.
    r.gestartet = true;
    tree = buildDeskTree({t}, kKeys);
    EXPECT_EQ(childList(tree, roundNode(tree)), (QStringList{"#[frmRREingabe]", "frmKOTabelle:[frmKOTabelle]"}));

    // Up to 16 players: one bracket node under the round, texted as result entry.
    r.gestartet = false;
    r.playerCount = 12;
    r.bracketGroups = {1};
    tree = buildDeskTree({t}, kKeys);
    // mid(4) skips registration, take-over, draw and start, which are back because gestartet was
    // reset.
    EXPECT_EQ(childList(tree, roundNode(tree)).mid(4),
              (QStringList{"frmKORaster16:[frmRREingabe]", "frmKOTabelle:[frmKOTabelle]"}));

    // No entrants: no final table, no coin money.
    r.playerCount = 0;
    // Would bring the coin money entry if there were entrants. The bracket node remains even
    // without them, because drawn and bracketGroups are still set.
    r.ewspiele = 3;
    tree = buildDeskTree({t}, kKeys);
    EXPECT_EQ(childList(tree, roundNode(tree)).mid(4), (QStringList{"frmKORaster16:[frmRREingabe]"}));
}

// With tarvolin two windows with fixed texts take the place of frmKOTabelle. Machines and time
// management stay although the round has started, and coin money opens frmEinwurf here but borrows
// its text from the key frmEinwurfRR.
TEST(DeskTree, TarvolinCoinMoneyAndTimeManagementOfADrawnRound)
{
    DeskTournamentInput t = cup();
    t.tarvolin = true;
    t.spielgr = true;
    t.zeitmgm = true;
    DeskRoundInput r = roundOf(QStringLiteral("KO"));
    r.drawn = true;
    r.gestartet = true;
    r.playerCount = 8;
    r.bracketGroups = {1};
    r.ewspiele = 4;
    t.rounds = {r};
    const DeskTree tree = buildDeskTree({t}, kKeys);
    const int rn = roundNode(tree);
    EXPECT_EQ(childList(tree, rn),
              (QStringList{"frmAutomaten_T:[frmAutomaten_T]", "#[zeitmgm]", "frmKORaster16:[frmRREingabe]",
                           "frmTVTabelle1:Tabelle & Punkte Tarvolin", "frmTVTabelle:Ergebnisliste Tarvolin",
                           "frmEinwurf:[frmEinwurfRR]"}));
    const QVector<int> tm = tree.children(tree.children(rn)[1]);
    ASSERT_EQ(tm.size(), 2);
    EXPECT_EQ(tree.nodes[tm[0]].window, QStringLiteral("frmKOGames"));
    EXPECT_EQ(tree.nodes[tm[0]].Gruppe, 1);
    EXPECT_EQ(tree.nodes[tm[1]].window, QStringLiteral("frmKOGamesList1"));
    // Gruppe is 2 although the round has a single sheet, so under this heading the field is not a
    // sheet number.
    EXPECT_EQ(tree.nodes[tm[1]].Gruppe, 2);
    EXPECT_EQ(tree.nodes[tree.children(rn)[1]].key, QStringLiteral("T-7-1-0-1--Cup-Runde"));
}

// The number of entrants chooses the size, changing between 16 and 17 and between 32 and 33. Above
// 16 the sheet then chooses the window: with 24 entrants sheet 20 gives frmDKORaster322_fs and
// sheet 21 frmDKORaster321_fs.
TEST(DeskTree, DoubleKnockOutWindowByEntrantsAndSheet)
{
    struct Case {
        qint32 players, group;
        const char* window;
    } cases[] = {{12, 1, "frmDKORaster16_fs"},  {16, 8, "frmDKORaster16_fs"},  {17, 21, "frmDKORaster321_fs"},
                 {24, 20, "frmDKORaster322_fs"}, {32, 20, "frmDKORaster322_fs"}, {33, 61, "frmDKORaster641_fs"},
                 {64, 60, "frmDKORaster642_fs"}};
    for (const Case& c : cases)
        EXPECT_EQ(bracketWindow(QStringLiteral("DKO"), c.players, c.group), QString::fromLatin1(c.window)) << c.players;
    // Plain knock-out has one window for any sheet here, even with 60 entrants.
    EXPECT_EQ(bracketWindow(QStringLiteral("KO"), 60, 61), QStringLiteral("frmKORaster16"));

    DeskTournamentInput t = cup();
    DeskRoundInput r = roundOf(QStringLiteral("DKO"));
    r.drawn = true;
    r.playerCount = 24;
    r.bracketGroups = {20, 21};
    t.rounds = {r};
    const DeskTree tree = buildDeskTree({t}, kKeys);
    const int heading = tree.children(roundNode(tree))[4];
    // Sheets keep the order of bracketGroups. Each window has a text of its own, so no sheet
    // number is appended as it is for frmKORaster16.
    EXPECT_EQ(childList(tree, heading), (QStringList{"frmDKORaster322_fs:[frmDKORaster322_fs]",
                                                     "frmDKORaster321_fs:[frmDKORaster321_fs]"}));
}

// Both names contain a dash, which is also the separator in the keys, so the expected keys and
// caption check that the names come through whole.
TEST(DeskTree, TournamentLevelStepsKeysAndSlots)
{
    DeskTournamentInput t = cup(7, QStringLiteral("Sommer-Cup"));
    t.spielg = true;
    t.zeitmgm = true;
    t.rounds = {roundOf(QStringLiteral("KO"), 3, QStringLiteral("Vor-Runde"))};
    const DeskTree tree = buildDeskTree({t}, kKeys);
    // Slot 0 is filled before any step, so the first step of the tournament gets slot 1.
    EXPECT_EQ(tree.formTable[0], QStringLiteral("frmSpieler_T"));
    const int top = tree.find(QStringLiteral("T-7-0-0-x-x-x"));
    ASSERT_GE(top, 0);
    EXPECT_EQ(childList(tree, top), (QStringList{"frmAutomaten_T:[frmAutomaten_T]", "#[zeitmgm]", "#Vor-Runde"}));
    const int machines = tree.children(top)[0];
    EXPECT_EQ(tree.nodes[machines].key, QStringLiteral("A-7-0-0-1-Sommer-Cup-alle Runden"));
    EXPECT_EQ(deskCaption(tree.nodes[machines]), QStringLiteral("[frmAutomaten_T] - Sommer-Cup / alle Runden"));
    const int heading = tree.children(top)[1];
    // At tournament level the heading has an R key with round 0 and uses up no slot: the machines
    // step has 1 and the first step below the heading has 2.
    EXPECT_EQ(tree.nodes[heading].key, QStringLiteral("R-7-0-1-x-x-x"));
    const QVector<int> tm = tree.children(heading);
    EXPECT_EQ(tree.nodes[tm[0]].key, QStringLiteral("A-7-0-0-2-Sommer-Cup-alle Runden"));
    EXPECT_EQ(tree.nodes[tm[1]].key, QStringLiteral("A-7-0-0-3-Sommer-Cup-alle Runden"));
    EXPECT_EQ(tree.formTable[3], QStringLiteral("frmKOGamesList1"));
    // The round's steps continue the slots.
    const int first = tree.children(roundNode(tree, 7, 3))[0];
    // Slots run on across levels: 1 to 3 went to the tournament's steps, so the round starts at 4.
    // The number before the names is the index into formTable.
    EXPECT_EQ(tree.nodes[first].key, QStringLiteral("A-7-3-0-4-Sommer-Cup-Vor-Runde"));
    EXPECT_EQ(tree.formTable[4], QStringLiteral("frmSpieler_T"));
    // The last round is made visible; the tournament without rounds shows its heading.
    EXPECT_TRUE(tree.nodes[roundNode(tree, 7, 3)].ensureVisible);
}

TEST(DeskTree, KeysAreUniqueAndTheTableGrowsBeyondAThousandSlots)
{
    QVector<DeskTournamentInput> input;
    for (int p = 0; p < 30; ++p) {
        DeskTournamentInput t = cup(100000 + p, QStringLiteral("T%1").arg(p));
        for (int r = 1; r <= 6; ++r) {
            DeskRoundInput x = roundOf(QStringLiteral("RR"), r);
            // Twelve groups give at least 24 entries per round, for schedule and result entry, so
            // 30 tournaments with 6 rounds each need over 4300 slots.
            x.Gruppen = 12;
            x.groupMembers = QVector<qint32>(12, 4);
            t.rounds.append(x);
        }
        input.append(t);
    }
    const DeskTree tree = buildDeskTree(input, kKeys);
    EXPECT_GT(tree.formTable.size(), 1000);
    QSet<QString> keys;
    for (const DeskNode& n : tree.nodes)
        keys.insert(n.key);
    // The set drops duplicates, so equal sizes mean that no key occurs twice, even though all the
    // rounds share one name.
    EXPECT_EQ(keys.size(), tree.nodes.size());
    const DeskNode& last = tree.nodes.last();
    // The table ends exactly at the last node's slot, with no spare entries behind it.
    EXPECT_EQ(last.slot, tree.formTable.size() - 1);
    EXPECT_TRUE(last.key.startsWith(QStringLiteral("A-100029-6-")));
}

// ---------------------------------------------------------------- from the database

class DeskInputTest : public test::SetupFixture {};

TEST_F(DeskInputTest, EveryDeskKeyHasATextInBothLanguages)
{
    for (int lang : {1, 2}) {
        // The language is shared state and has to be set before the lookups below read it.
        state().LanguageIndex = lang;
        QSet<QString> texts;
        const char* keys[] = {"frmAutomaten_T", "zeitmgm", "frmKOGames", "frmKOGamesList1", "frmSpieler_T",
                              "frmSpieleruebern_T", "frmGruppenauslosung", "frmGruppen", "frmRRErstellung",
                              "frmRundenstart", "frmRRSpielplan", "Gruppen", "frmRRSpieler", "frmRREingabe",
                              "frmRRTabellen", "frmEinwurfRR", "frmKOAuslosung", "frmKORaster16", "frmDKORaster321_fs",
                              "frmDKORaster322_fs", "frmDKORaster641_fs", "frmDKORaster642_fs", "frmKOTabelle"};
        for (const char* key : keys) {
            const auto t = languageLookup()(QString::fromLatin1(key));
            // Stops the test at the first missing text, since the optional is dereferenced next.
            ASSERT_TRUE(t.has_value()) << key << " " << lang;
            texts.insert(*t);
        }
        // Texts must differ within a language, so even frmGruppen and Gruppen need separate
        // wording, or two desk entries would look alike.
        EXPECT_EQ(texts.size(), int(std::size(keys))) << "two keys share a text";
    }
}

TEST_F(DeskInputTest, ReadsActiveTournamentsWithTheirRoundsState)
{
    const qint32 a = tournament(QStringLiteral("Aktiv"), true, false, true);
    tournament(QStringLiteral("Ruhend"), false);
    // Rounds and, further down, sheets 21 and 20 are stored in descending order, so the ascending
    // order expected below has to come from loadDeskInput.
    round(a, 2, QStringLiteral("Finale"), QStringLiteral("DKO"));
    round(a, 1, QStringLiteral("Gruppen"), QStringLiteral("RR"), 3, true, 2);
    members(a, 1, 1, 4);
    members(a, 1, 2, 8);
    members(a, 1, 3, 3);
    players(a, 2, 20);
    bracket(a, 2, 21);
    bracket(a, 2, 20);

    const auto read = loadDeskInput();
    ASSERT_TRUE(read);
    const QVector<DeskTournamentInput>& input = *read;
    ASSERT_EQ(input.size(), 1);
    EXPECT_EQ(input[0].Pokalanbezeichnung, QStringLiteral("Aktiv"));
    EXPECT_TRUE(input[0].spielgr);
    ASSERT_EQ(input[0].rounds.size(), 2);
    const DeskRoundInput& rr = input[0].rounds[0];
    EXPECT_EQ(rr.Rundenid, 1);
    EXPECT_TRUE(rr.gestartet);
    EXPECT_EQ(rr.ewspiele, 2);
    EXPECT_FALSE(rr.drawn);
    EXPECT_EQ(rr.groupMembers, (QVector<qint32>{4, 8, 3}));
    EXPECT_EQ(groupMemberCounts(a, 1, 3), (QVector<qint32>{4, 8, 3}));
    const DeskRoundInput& dko = input[0].rounds[1];
    // Nothing passed to round() marks this round as drawn, so the loader has to work that out from
    // the stored rows.
    EXPECT_TRUE(dko.drawn);
    EXPECT_EQ(dko.playerCount, 20);
    EXPECT_EQ(dko.bracketGroups, (QVector<qint32>{20, 21}));

    const DeskTree tree = buildDeskTree(input);
    // Takes the inactive tournament's id to be a + 1, as it was created right after a.
    EXPECT_EQ(tree.find(QStringLiteral("T-%1-0-0-x-x-x").arg(a + 1)), -1);
    const int rn = tree.find(QStringLiteral("R-%1-1-0-x-x-x").arg(a));
    // The round has started, so the tables heading is at index 4 here, not at 9 as before a start.
    const int pages = tree.children(rn)[4];
    ASSERT_EQ(tree.children(pages).size(), 2);  // a group of 8: pages of two
    EXPECT_EQ(tree.nodes[tree.children(pages)[0]].text, QStringLiteral("Gruppe 1 - 2"));
}

}  // namespace
