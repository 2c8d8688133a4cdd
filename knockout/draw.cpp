/*
 * Redraws one knock-out round and stores the result in the database. drawRound reads the round's
 * settings and entrants, has the groups, positions and games worked out in memory, and only then
 * replaces the round's old rows, all inside one transaction whose body returns false to abandon
 * the draw. The order of the writes matters: machines and referees are released through the old
 * games before those are deleted, the work list W_Auslosung feeds T_Gruppen, and T_Gruppen feeds
 * the player copies in T_KOSchema. DatabaseTemplates tells the planner which template games exist,
 * while copyTemplate and fillSlots turn the finished plan into rows.
 */
#include "draw.h"

#include "draw_brackets.h"
#include "draw_entrants.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"

#include <QHash>
#include <QRegularExpression>

namespace kordavin::knockout {

using kdb::Db;
using kdb::execOverValues;

namespace {

QString message(const char* key, const QString& german)
{
    return mod_language::text(QString::fromLatin1(key), german);
}

// Whether each template table exists and which games it holds, each read
// once per draw.
class DatabaseTemplates {
public:
    // True after a failed statement (the database layer has reported it).
    bool failed() const { return failed_; }

    // Null means either that there is no such template or that a statement failed, so a caller
    // that gets null must ask failed() which it was. The pointer leads into cache_: it dies with
    // this object and should not be held across a request for another table, which may grow the
    // hash.
    const QSet<int>* games(const QString& table)
    {
        // Only tables that were found and read are cached; a missing one is looked up again at
        // each request.
        if (auto it = cache_.constFind(table); it != cache_.constEnd())
            return &it.value();
        // A table name cannot be bound as a parameter and is joined into the statement below, so
        // the pattern limits what gets there. "KOSchema16" and "DKOSchema16" match, while
        // "T_KOSchema", the table of the drawn games, does not.
        static const QRegularExpression name(QStringLiteral("^D?KOSchema[0-9]+$"));
        if (!name.match(table).hasMatch())
            return nullptr;
        // The fallback -1 can't be a real count, which keeps a failed query apart from a table
        // that does not exist (0).
        const int exists = Db::scalar(QStringLiteral("select count(*) from sqlite_master WHERE type = 'table' AND "
                                                     "name = ?"),
                                      {table}, -1)
                               .toInt();
        // Once set, the flag stays set, so a later successful lookup cannot hide an earlier
        // failure from drawRound.
        failed_ = failed_ || exists < 0;
        if (exists <= 0)
            return nullptr;
        auto q = Db::query(QStringLiteral("select Spielid from ") + table + QStringLiteral(" ORDER BY Spielid"));
        if (!q) {
            failed_ = true;
            return nullptr;
        }
        // An existing table without rows gives an empty set, not null, and is cached like the
        // others.
        QSet<int> out;
        while (q->next())
            out.insert(q->value(0).toInt());
        return &cache_.insert(table, out).value();
    }

private:
    QHash<QString, QSet<int>> cache_;
    bool failed_ = false;
};

// Copies a template into the round as one sheet, in game order. A sheet
// that waits for its feeders gets nobody (0) instead of a bye (-1); with
// its own links the sheet part of every link names the sheet itself.
bool copyTemplate(qint32 pokalanId, qint32 rundenId, const SheetCopy& sheet)
{
    // Replaces what stands before the hyphen: on sheet 3 the link "1-5" becomes "3-5", because
    // substr keeps the text from the hyphen on. An empty link stays empty, so a game that leads
    // nowhere does not gain a target. Each use of the expression takes two bound values, the flag
    // and the sheet number as text.
    const QString link = QStringLiteral("CASE WHEN ? AND %1 <> '' THEN ? || substr(%1, instr(%1, '-')) ELSE %1 END");
    const QString sheetText = QString::number(sheet.sheet);
    // The values are bound in the order of the question marks: three for the round and sheet, one
    // flag for each player column, then flag and sheet text for the winner's link and again for
    // the loser's. A new placeholder in the text needs its value at the same place in the list.
    return Db::exec(QStringLiteral("Insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Nachname1, "
                                   "Spielerid2, Nachname2, Spielid_Gewinner, Spielid_Verlierer, Tabelle_Gewinner, "
                                   "Tabelle_Verlierer) SELECT ?, ?, ?, Spielid, "
                                   "CASE WHEN ? AND Spielerid1 = -1 THEN 0 ELSE Spielerid1 END, Nachname1, "
                                   "CASE WHEN ? AND Spielerid2 = -1 THEN 0 ELSE Spielerid2 END, Nachname2, ") +
                        link.arg(QStringLiteral("Spielid_Gewinner")) + QStringLiteral(", ") +
                        link.arg(QStringLiteral("Spielid_Verlierer")) +
                        QStringLiteral(", Tabelle_Gewinner, Tabelle_Verlierer from ") + sheet.table +
                        QStringLiteral(" ORDER BY Spielid"),
                    {pokalanId, rundenId, sheet.sheet, int(sheet.feedersOnly), int(sheet.feedersOnly),
                     int(sheet.ownLinks), sheetText, int(sheet.ownLinks), sheetText});
}

// Writes the player copy from the draw positions into one slot of every
// game that the plan fills on that side.
bool fillSlots(qint32 pokalanId, qint32 rundenId, const QVector<SlotFill>& fills, int slot)
{
    // Flat list, three values to a row: sheet, game and player arrive in the statement as column1,
    // column2 and column3.
    QVariantList tuples;
    for (const SlotFill& f : fills)
        if (f.slot == slot)
            tuples << f.sheet << f.game << f.spielerid;
    // Nothing to fill on this side counts as success; false would make drawRound abandon the whole
    // draw.
    if (tuples.isEmpty())
        return true;
    // Builds one assignment per column: for slot 2, "Vorname" becomes "Vorname2 = g.Vorname". Each
    // name in the list must therefore exist plainly in T_Gruppen and with the suffixes 1 and 2 in
    // T_KOSchema.
    QStringList set;
    for (const char* column : {"Spielerid", "Vorname", "Nachname", "Vereinsid", "Verein", "Vereink", "Teamid", "Team",
                               "Teamk", "Setzung"})
        set << QStringLiteral("%1%2 = g.%1").arg(QLatin1String(column)).arg(slot);
    // The player's data comes from T_Gruppen and the row to change from T_KOSchema, so both must
    // already hold the new draw. The join is an inner one: a player id without a row in T_Gruppen
    // leaves its slot as the template set it. Tournament and round are bound twice, once for each
    // table.
    return execOverValues(QStringLiteral("Update T_KOSchema set ") + set.join(QStringLiteral(", ")) +
                              QStringLiteral(" FROM "),
                          3, tuples,
                          QStringLiteral(" JOIN T_Gruppen g ON g.Spielerid = v.column3 WHERE g.Pokalanid = ? AND "
                                         "g.Rundenid = ? AND T_KOSchema.Pokalanid = ? AND T_KOSchema.Rundenid = ? AND "
                                         "T_KOSchema.Gruppe = v.column1 AND T_KOSchema.Spielid = v.column2"),
                          {pokalanId, rundenId, pokalanId, rundenId});
}

// The sort of the entrant list that the seeding flags choose; equal keys
// fall back to the player id so that a seeded draw repeats exactly.
QString entrantOrder(bool club, bool team)
{
    const QString names = QStringLiteral("Nachname COLLATE GERMAN, Vorname COLLATE GERMAN, Spielerid");
    // Both flags are tested first, since either single test below would hold as well and drop the
    // other key.
    if (club && team)
        return QStringLiteral("Setzung, Vereinsid, Teamid DESC, ") + names;
    if (club)
        return QStringLiteral("Setzung, Vereinsid, ") + names;
    if (team)
        return QStringLiteral("Setzung, Teamid, ") + names;
    // Without a flag the list is purely alphabetical and Setzung has no influence on its order.
    return names;
}

// Gives back what the round's games hold before they are dropped: the
// machines of the games that have not ended, the referees of the running
// games, and the round's players' playing flags (no game of the round is
// left to play in). A machine or referee that a game of another round of the
// tournament still holds stays busy.
bool releaseRoundGames(qint32 pokalanId, qint32 rundenId, bool machinesOfTournament)
{
    // Finds the machines of this round's games without an end time, whether or not they have
    // begun. The text carries two placeholders, so every statement that uses it binds tournament
    // and round once more at that place.
    const QString held = QStringLiteral("(select Automatenid from T_KOSchema WHERE Pokalanid = ? AND Rundenid = ? "
                                        "AND Automatenid <> 0 AND Ende = '00:00:00')");
    // With machines shared by the whole tournament, any machine row of the tournament may match,
    // hence the extra test for unfinished games of other rounds. Otherwise the machine's own
    // Rundenid already confines the update to this round. In both cases frei goes from 0 (busy) to
    // -1 (free).
    const bool machines =
        machinesOfTournament
            ? Db::exec(QStringLiteral("Update T_Automaten set frei = -1 WHERE Pokalanid = ? AND frei = 0 AND "
                                      "Automatenid IN ") +
                           held +
                           QStringLiteral(" AND NOT EXISTS (select 1 from T_KOSchema k WHERE k.Pokalanid = ? AND "
                                          "k.Rundenid <> ? AND k.Automatenid = T_Automaten.Automatenid AND "
                                          "k.Ende = '00:00:00')"),
                       {pokalanId, pokalanId, rundenId, pokalanId, rundenId})
            : Db::exec(QStringLiteral("Update T_Automaten set frei = -1 WHERE Pokalanid = ? AND Rundenid = ? AND "
                                      "frei = 0 AND Automatenid IN ") +
                           held,
                       {pokalanId, rundenId, pokalanId, rundenId});
    // The chain stops at the first failed statement and hands false to drawRound. Referees are
    // released only from games that have begun and not ended, again sparing those who are busy in
    // another round.
    return machines &&
           Db::exec(QStringLiteral("Update T_Spieler set refing = 0 WHERE Pokalanid = ? AND refing <> 0 AND "
                                   "Spielerid IN (select refid from T_KOSchema WHERE Pokalanid = ? AND Rundenid = ? "
                                   "AND refid <> 0 AND Beginn <> '00:00:00' AND Ende = '00:00:00') AND NOT EXISTS "
                                   "(select 1 from T_KOSchema k WHERE k.Pokalanid = ? AND k.Rundenid <> ? AND "
                                   "k.refid = T_Spieler.Spielerid AND k.Beginn <> '00:00:00' AND k.Ende = '00:00:00')"),
                    {pokalanId, pokalanId, rundenId, pokalanId, rundenId}) &&
           Db::exec(QStringLiteral("Update T_Spieler set playing = 0 WHERE Pokalanid = ? AND Rundenid = ? AND "
                                   "playing <> 0"),
                    {pokalanId, rundenId});
}

}  // namespace

// Counts the games whose loss would matter, or gives -1 when the query fails. Any game score
// counts at once; a start or end time counts only if neither side is a bye (-1), so a bye that was
// merely closed with 0:0 is not taken for a played game.
int playedGameCount(qint32 pokalanId, qint32 rundenId)
{
    return Db::scalar(QStringLiteral("select count(*) from T_KOSchema WHERE Pokalanid = ? AND Rundenid = ? AND "
                                     "(Games1 <> 0 OR Games2 <> 0 OR ((Beginn <> '00:00:00' OR Ende <> '00:00:00') "
                                     "AND Spielerid1 <> -1 AND Spielerid2 <> -1))"),
                      {pokalanId, rundenId}, -1)
        .toInt();
}

// Without `playedConfirmed` the test for newly entered results is skipped and existing games are
// replaced whatever they hold, so a caller that wants the protection must pass the count the user
// agreed to. A failed draw comes back with ok false and a message.
DrawResult drawRound(qint32 pokalanId, qint32 rundenId, const DrawProgress& progress,
                     std::optional<int> playedConfirmed)
{
    DrawResult result;
    bool statementFailed = false;
    Random::seedForUse();

    const bool committed = Db::transaction([&]() -> bool {
        // Both helpers return false so that a check can end the draw in one statement. This one is
        // for a rule that forbids the draw and keeps its text for the user; `broken` marks a
        // failed statement, whose text is fetched from the database layer after the transaction.
        auto refuse = [&](const QString& why) {
            result.message = why;
            return false;
        };
        auto broken = [&] {
            statementFailed = true;
            return false;
        };
        const QVariantList round{pokalanId, rundenId};

        // The round, as it stands now.
        auto settings = Db::query(QStringLiteral("select Modus, Gruppen, SetzVerein, SetzTeam, gestartet from "
                                                 "Pokalanrunden WHERE Pokalanid = ? AND Rundenid = ? ORDER BY id"),
                                  round);
        if (!settings)
            return broken();
        bool found = false;
        QString mode;
        int groupSetting = 0;
        bool byClub = false, byTeam = false, started = false;
        // Should several rows match, each overwrites the one before, so the row with the highest
        // id decides.
        while (settings->next()) {
            found = true;
            // Spaces and case are evened out before the comparison, so a stored "ko " is still a
            // knock-out round.
            mode = settings->value(0).toString().trimmed().toUpper();
            groupSetting = settings->value(1).toInt();
            byClub = kdb::isTrue(settings->value(2));
            byTeam = kdb::isTrue(settings->value(3));
            started = kdb::isTrue(settings->value(4));
        }
        if (!found)
            return refuse(state().texts.MsgNoRecord);
        if (mode != QLatin1String("KO") && mode != QLatin1String("DKO"))
            return refuse(message("msgboxauslosungmodus", QStringLiteral("Diese Runde wird nicht im K.-o.-System "
                                                                         "gespielt und kann hier nicht ausgelost werden.")));
        if (started)
            return refuse(message("msgboxauslosunggestartet",
                                  QStringLiteral("Diese Runde ist bereits gestartet und kann nicht mehr ausgelost werden.")));
        const bool dko = mode == QLatin1String("DKO");
        // Results entered since the user agreed to lose the round's games
        // are not dropped unasked.
        if (playedConfirmed) {
            const int played = playedGameCount(pokalanId, rundenId);
            if (played < 0)
                return broken();
            // Only more games than confirmed stop the draw: with 3 confirmed, 5 now played is
            // refused, while 2 goes on.
            if (played > *playedConfirmed)
                return refuse(message("msgboxauslosungneuergebnisse",
                                      QStringLiteral("Inzwischen wurden für diese Runde weitere Ergebnisse "
                                                     "eingetragen; es wurde nichts geändert.")));
        }

        // The limit test.
        const QVariant counted =
            Db::scalar(QStringLiteral("select count(*) from T_Spieler WHERE Pokalanid = ? AND Rundenid = ?"), round, -1);
        const int entrants = counted.toInt();
        if (entrants < 0)
            return broken();
        if (entrants > roundCapacity(mode))
            return refuse(state().texts.MsgPlayerCnt);
        if (entrants == 0)
            return refuse(message("msgboxauslosungleer", QStringLiteral("Für diese Runde sind keine Spieler "
                                                                        "angemeldet; es gibt nichts auszulosen.")));

        bool explicitGroups = false;
        const int groups = drawGroupCount(dko, entrants, groupSetting, &explicitGroups);
        const int capacity = groupSheetCapacity(dko);
        // The division rounds up because the fullest group has to fit its sheet: 33 entrants in 4
        // groups give (33 + 3) / 4 = 9. Only a group count marked as explicit is tested here.
        if (explicitGroups && (groups < 0 || (entrants + groups - 1) / groups > capacity))
            return refuse(message("msgboxauslosunggruppen",
                                  QStringLiteral("Die Gruppenzahl dieser Runde passt nicht: eine Gruppe hätte %1 "
                                                 "Spieler, ein Raster fasst höchstens %2."))
                              .arg(groups > 0 ? (entrants + groups - 1) / groups : entrants)
                              .arg(capacity));
        // Set before the remaining steps, so the result names the groups even if a later step ends
        // the draw.
        result.groups = groups;
        result.explicitGroups = explicitGroups;

        // The entrant list, with the spread positions of club and team members.
        auto list = Db::query(QStringLiteral("select Spielerid, Nachname, Vorname, Vereinsid, Verein, Vereink, Teamid, "
                                             "Team, Teamk, Setzung from T_Spieler WHERE Pokalanid = ? AND Rundenid = ? "
                                             "ORDER BY ") +
                                  entrantOrder(byClub, byTeam),
                              round);
        if (!list)
            return broken();
        QVector<Entrant> entrantList;
        entrantList.reserve(entrants);
        // Entrant is filled by position, so the columns of the select above and the fields of
        // Entrant must keep the same order.
        while (list->next())
            entrantList.append(Entrant{list->value(0).toInt(), list->value(1).toString(), list->value(2).toString(),
                                       list->value(3).toInt(), list->value(4).toString(), list->value(5).toString(),
                                       list->value(6).toInt(), list->value(7).toString(), list->value(8).toString(),
                                       list->value(9).toInt()});
        // Keeps each entrant's Setzung as stored, because applySpreadPositions may change it in
        // the list. The comparison further down pairs both lists by index and so relies on the
        // order of entrantList staying as it is.
        QVector<int> seeds;
        for (const Entrant& e : std::as_const(entrantList))
            seeds.append(e.setzung);
        if (byClub || byTeam)
            applySpreadPositions(entrantList, int(entrantList.size()));
        const int n = int(entrantList.size());

        // Groups and positions, then the games: all worked out before anything is written.
        const int start = (!dko && n <= 8 && !explicitGroups) ? 17 : 1;
        // Raised before each report, so the first one carries 2; with 16 entrants the last
        // argument is 17, which sixteen steps reach exactly.
        qint64 value = 1;
        QVector<DrawPosition> positions = placeEntrants(
            entrantList, groups, start, [](int count) { return Random::uniform(0, count - 1); },
            [&] {
                ++value;
                if (progress)
                    progress(value, 1, qint64(n) + 1);
            });
        // Lives for this one draw, so its cached tables and its failure flag never carry over into
        // the next.
        DatabaseTemplates templates;
        BracketPlan plan;
        QString why;
        // The planner sees a template that could not be read as one that is missing.
        // templates.failed() therefore decides whether this is a database error or a refusal with
        // the planner's own reason.
        if (!planBrackets(dko, n, groups, explicitGroups, positions,
                          [&](const QString& t) { return templates.games(t); }, &plan, &why))
            return templates.failed() ? broken() : refuse(why);

        // Clearing, then the new draw.
        const QVariant tournamentMachines =
            Db::scalar(QStringLiteral("select coalesce(max(spielg <> 0), 0) from Pokalane WHERE Pokalanid = ?"),
                       {pokalanId}, -1);
        // Has to come before the deletes, since the machines and referees to release are found
        // through the round's old T_KOSchema rows. A negative value is the failed query; a
        // tournament without a row yields 0 through the coalesce.
        if (tournamentMachines.toInt() < 0 || !releaseRoundGames(pokalanId, rundenId, tournamentMachines.toInt() > 0))
            return broken();
        // The work list is emptied for all rounds, whereas groups and games go only for the round
        // being drawn.
        if (!Db::exec(QStringLiteral("DELETE from W_Auslosung")) ||
            !Db::exec(QStringLiteral("DELETE from T_Gruppen WHERE Pokalanid = ? AND Rundenid = ?"), round) ||
            !Db::exec(QStringLiteral("DELETE from T_KOSchema WHERE Pokalanid = ? AND Rundenid = ?"), round))
            return broken();

        // The entrant list in its order, with the spread positions.
        if (!Db::exec(QStringLiteral("Insert into W_Auslosung(Pokalanid, Rundenid, Spielerid, Nachname, Vorname, "
                                     "Vereinsid, Verein, Vereink, Teamid, Team, Teamk, Setzung) SELECT Pokalanid, "
                                     "Rundenid, Spielerid, Nachname, Vorname, Vereinsid, Verein, Vereink, Teamid, "
                                     "Team, Teamk, Setzung from T_Spieler WHERE Pokalanid = ? AND Rundenid = ? "
                                     "ORDER BY ") +
                          entrantOrder(byClub, byTeam),
                      round))
            return broken();
        // The insert above copied Setzung from T_Spieler, so only entrants whose value was changed
        // by the spreading need an update. T_Spieler itself keeps its stored value.
        QVariantList spread;
        for (int i = 0; i < n; ++i)
            if (entrantList[i].setzung != seeds[i])
                spread << entrantList[i].spielerid << entrantList[i].setzung;
        // Without a club or team flag the list is empty here, and the draw goes on only if
        // execOverValues answers true to that.
        if (!execOverValues(QStringLiteral("Update W_Auslosung set Setzung = v.column2 FROM "), 2, spread,
                            QStringLiteral(" WHERE W_Auslosung.Spielerid = v.column1 AND W_Auslosung.Pokalanid = ? "
                                           "AND W_Auslosung.Rundenid = ?"),
                            round))
            return broken();

        // The draw positions, each entrant's group, and off the list.
        QVariantList placed;
        // The running index travels along as column4 so that the insert can sort by it: the rows
        // of T_Gruppen are then written in the order of `positions`, which the join alone would
        // not guarantee.
        for (int i = 0; i < positions.size(); ++i)
            placed << positions[i].entrant.spielerid << positions[i].group << positions[i].pos << i;
        // The player's data is taken from the work list, not from T_Spieler, so the spread Setzung
        // reaches T_Gruppen and from there, through fillSlots, the games.
        if (!execOverValues(QStringLiteral("Insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, Spielerid, Nachname, "
                                           "Vorname, Vereinsid, Verein, Vereink, Teamid, Team, Teamk, Setzung) "
                                           "SELECT w.Pokalanid, w.Rundenid, v.column2, v.column3, w.Spielerid, "
                                           "w.Nachname, w.Vorname, w.Vereinsid, w.Verein, w.Vereink, w.Teamid, w.Team, "
                                           "w.Teamk, w.Setzung FROM "),
                            4, placed,
                            QStringLiteral(" JOIN W_Auslosung w ON w.Spielerid = v.column1 WHERE w.Pokalanid = ? AND "
                                           "w.Rundenid = ? ORDER BY v.column4"),
                            round))
            return broken();
        // The last condition limits the update to players who have a position; without it the
        // subselect would set Gruppe to null for the others. Its four placeholders take tournament
        // and round twice, hence `round + round`. The work list is no longer needed after this and
        // is cleared for the round.
        if (!Db::exec(QStringLiteral("Update T_Spieler set Gruppe = (select g.Gruppe from T_Gruppen g WHERE "
                                     "g.Pokalanid = T_Spieler.Pokalanid AND g.Rundenid = T_Spieler.Rundenid AND "
                                     "g.Spielerid = T_Spieler.Spielerid ORDER BY g.id DESC LIMIT 1) "
                                     "WHERE Pokalanid = ? AND Rundenid = ? AND Spielerid IN (select Spielerid from "
                                     "T_Gruppen WHERE Pokalanid = ? AND Rundenid = ?)"),
                      round + round) ||
            !Db::exec(QStringLiteral("DELETE from W_Auslosung WHERE Pokalanid = ? AND Rundenid = ?"), round))
            return broken();

        // The games: every sheet's template, then the drawn entrants in their slots.
        for (const SheetCopy& sheet : std::as_const(plan.sheets))
            if (!copyTemplate(pokalanId, rundenId, sheet))
                return broken();
        // Runs after the sheets are copied, because it updates existing games and adds none.
        if (!fillSlots(pokalanId, rundenId, plan.fills, 1) || !fillSlots(pokalanId, rundenId, plan.fills, 2))
            return broken();
        return true;
    });

    result.ok = committed;
    // An empty message together with a database error means that no check refused the draw, so the
    // transaction itself failed. `reported` then tells the caller that the user has already seen
    // the text.
    if (!committed) {
        // A failed statement, or a transaction that could not begin, has
        // been shown by the database layer already.
        if (statementFailed || (result.message.isEmpty() && !Db::lastError().isEmpty())) {
            result.reported = true;
            result.message = Db::lastError();
        }
        // Last resort for a failure that left no text at all, so that a failed draw does not come
        // back without an explanation.
        if (result.message.isEmpty())
            result.message = message("msgboxdberror",
                                     QStringLiteral("Der Datenbankbefehl ist fehlgeschlagen; es wurde nichts geändert."));
    }
    return result;
}

}  // namespace kordavin::knockout
