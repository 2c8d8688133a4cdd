/*
 * Draws a round's entrants into groups, builds the round-robin matches of those groups and turns
 * entered results into a standings table, with the database holding the state between these steps.
 * The draw fills T_Gruppen from T_Spieler and stores the number of groups on the round; the
 * schedule builders pair the members by position into T_RRSchema; saving results updates those
 * matches and rebuilds the group's rows in T_Tabelle. The order matters, since a new draw deletes
 * the round's matches and standings, and a new schedule deletes the results entered in it. Writes
 * run inside Db::transaction, where a step that fails makes the lambda return false. Player and
 * team names are copied from table to table, so the later tables are read without a join.
 */
#include "groups/group_data.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/numbers.h"
#include "foundation/result_box.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "setup/desk_tree.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using kdb::Db;

namespace kordavin::groups {

namespace {

// The order is fixed: statements that bind this list must name Pokalanid before Rundenid.
QVariantList roundValues(const RoundKey& r) { return {r.pokalanid, r.rundenid}; }

// The order of these ten columns is shared with copyValues and with the two player halves of the
// T_RRSchema insert. Moving, adding or dropping one here means doing the same in both places,
// because values are bound by position and a mismatch would put them into the wrong columns.
const QString kCopyColumns = QStringLiteral("Spielerid, Nachname, Vorname, Vereinsid, Verein, Vereink, Teamid, "
                                            "Team, Teamk, Setzung");

PlayerCopy readCopy(const kdb::Rows& r, const QString& suffix = {})
{
    // Columns are found by name, so the select may list them in any order. The suffix is appended
    // to each name, which allows for numbered columns such as Nachname1; with the default the
    // plain names are read.
    PlayerCopy c;
    c.Spielerid = qint32(r.value(QStringLiteral("Spielerid") + suffix).toLongLong());
    c.Nachname = r.value(QStringLiteral("Nachname") + suffix).toString();
    c.Vorname = r.value(QStringLiteral("Vorname") + suffix).toString();
    c.Vereinsid = qint32(r.value(QStringLiteral("Vereinsid") + suffix).toLongLong());
    c.Verein = r.value(QStringLiteral("Verein") + suffix).toString();
    c.Vereink = r.value(QStringLiteral("Vereink") + suffix).toString();
    c.Teamid = qint32(r.value(QStringLiteral("Teamid") + suffix).toLongLong());
    c.Team = r.value(QStringLiteral("Team") + suffix).toString();
    c.Teamk = r.value(QStringLiteral("Teamk") + suffix).toString();
    // Setzung is optional in the result set: a select without it, such as the one in
    // readStandings, gives kNoSeed instead of a lookup on a missing column.
    const int seed = r.record().indexOf(QStringLiteral("Setzung") + suffix);
    c.Setzung = seed >= 0 ? r.value(seed).toInt() : registration::kNoSeed;
    return c;
}

QVariantList copyValues(const PlayerCopy& c)
{
    return {c.Spielerid, c.Nachname, c.Vorname, c.Vereinsid, c.Verein, c.Vereink, c.Teamid, c.Team, c.Teamk, c.Setzung};
}

bool insertMember(const RoundKey& round, int gruppe, int pos, const PlayerCopy& c)
{
    // Four key values and the ten from copyValues make up the fourteen placeholders.
    QVariantList v{round.pokalanid, round.rundenid, gruppe, pos};
    v += copyValues(c);
    return Db::exec(QStringLiteral("Insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, ") + kCopyColumns +
                        QStringLiteral(") values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    v);
}

// The pairing patterns of every group size, in match-day order.
QHash<int, QVector<QPair<int, int>>> readPatterns()
{
    // The key is the group size and each pair holds two positions counted from 1. If the query
    // fails the table stays empty, and groups with members are then reported as having no matches.
    QHash<int, QVector<QPair<int, int>>> patterns;
    if (auto r = Db::query(QStringLiteral("select s1_sid, s1_team1, s1_team2 from RRSchema "
                                          "ORDER BY s1_sid, s1_spieltag, rowid"))) {
        while (r->next())
            patterns[r->value(0).toInt()].append({r->value(1).toInt(), r->value(2).toInt()});
    }
    return patterns;
}

// Deletes the group's (or with 0 the round's) schedule and standings and
// writes the matches of the groups given. Runs inside a transaction.
bool writeSchedules(const RoundKey& round, const QVector<int>& groups, ScheduleResult& result,
                    const Progress& progress)
{
    // The old matches must already be gone when this runs: both callers delete them first, and
    // here rows are only added.
    const auto patterns = readPatterns();
    QVector<QVector<Member>> members;
    qint64 total = 0;
    for (int g : groups) {
        // The members are read once and kept for the second loop, so the count for the progress
        // display and the matches written rest on the same lists.
        members.append(readMembers(round, g));
        const int n = int(members.last().size());
        // The filter is the same as in the writing loop below, so the progress count ends exactly
        // at the total.
        for (const auto& p : patterns.value(n))
            if (p.first >= 1 && p.second >= 1 && p.first <= n && p.second <= n)
                ++total;
    }
    qint64 done = 0;
    const QString insert =
        QStringLiteral("Insert into T_RRSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Nachname1, "
                       "Vorname1, Vereinsid1, Verein1, Vereink1, Teamid1, Team1, Teamk1, Setzung1, Spielerid2, "
                       "Nachname2, Vorname2, Vereinsid2, Verein2, Vereink2, Teamid2, Team2, Teamk2, Setzung2) "
                       "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < groups.size(); ++i) {
        const int g = groups[i];
        const QVector<Member>& m = members[i];
        const int n = int(m.size());
        // Match numbers start again at 1 in each group, so a Spielid identifies a match only
        // together with its round and group.
        int spielid = 0;
        for (const auto& p : patterns.value(n)) {
            // A position outside the group (a free slot of an odd size, or a
            // 0 that names nobody) gives no match.
            if (p.first < 1 || p.second < 1 || p.first > n || p.second > n)
                continue;
            // The number is raised only for a pairing that is really written, so skipped pairings
            // leave no gaps.
            QVariantList v{round.pokalanid, round.rundenid, g, ++spielid};
            // Pattern positions count places in the sorted member list, not stored Pos values.
            // With Pos 1, 2 and 4 left after a withdrawal, n is 3 and position 3 means the member
            // with Pos 4.
            v += copyValues(m[p.first - 1].copy);
            v += copyValues(m[p.second - 1].copy);
            if (!Db::exec(insert, v))
                return false;
            ++result.matches;
            if (progress)
                progress(++done, total);
        }
        // A group with members but no usable pattern is reported to the user, not treated as a
        // failure. An empty group is left out of the report.
        if (spielid == 0 && n > 0)
            result.groupsWithoutMatches.append(g);
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- group sizes

GroupSizes computeGroupSizes(int entrants, int groups)
{
    // The sizes differ by at most one. For 11 entrants in 3 groups the remainder is 2, giving 2
    // groups of 4 and 1 group of 3; for 12 in 4 there is no remainder, and one line of 4 groups of
    // 3 is enough.
    GroupSizes s;
    // Guards the division below against a zero group count.
    if (groups < 1)
        groups = 1;
    const int r = entrants % groups;
    if (r == 0) {
        s.first = {groups, entrants / groups};
    } else {
        s.first = {r, entrants / groups + 1};
        s.second = SizeLine{groups - r, entrants / groups};
    }
    // Multiplying avoids the rounding of a division: the check holds exactly when at least one
    // group would exceed the maximum size.
    s.tooLarge = entrants > kMaxGroupSize * groups;
    return s;
}

namespace {
// A whole number from 1 to `hi` (at least 1).
std::optional<int> oneTo(const QString& text, int hi)
{
    // The upper limit is raised to 1 so that the range is never empty; with no entrants, a group
    // count of 1 is still accepted.
    const auto v = parseWholeNumber(text, 1, qMax(hi, 1));
    if (!v)
        return std::nullopt;
    return int(*v);
}
}  // namespace

std::optional<int> parseGroupCount(const QString& text, int entrants) { return oneTo(text, entrants); }

// ---------------------------------------------------------------- round data

RoundSettings readRoundSettings(const RoundKey& round)
{
    // When no row is found or the query fails, found keeps its initial value and the other fields
    // their defaults, so callers can tell a missing round from one with empty settings.
    RoundSettings s;
    if (auto r = Db::query(QStringLiteral("select Rundenbezeichnung, Gruppen, SetzVerein, SetzTeam, dvdifp, dvdifg, "
                                          "dvwong, gestartet from Pokalanrunden WHERE Pokalanid = ? AND Rundenid = ? "
                                          "ORDER BY id"),
                           roundValues(round))) {
        // If several rows match, the one with the highest id wins, since each pass overwrites the
        // fields.
        while (r->next()) {
            s.found = true;
            s.rundenbezeichnung = r->value(0).toString();
            s.gruppen = r->value(1).toInt();
            s.setzVerein = kdb::isTrue(r->value(2));
            s.setzTeam = kdb::isTrue(r->value(3));
            s.dvdifp = kdb::isTrue(r->value(4));
            s.dvdifg = kdb::isTrue(r->value(5));
            s.dvwong = kdb::isTrue(r->value(6));
            s.gestartet = kdb::isTrue(r->value(7));
        }
    }
    return s;
}

PointRules readPointRules()
{
    // The last row by sy_id decides. Without a row the defaults of PointRules stay in force.
    PointRules p;
    if (auto r = Db::query(QStringLiteral("select sy_ptswin, sy_ptsdraw from a_system ORDER BY sy_id"))) {
        while (r->next()) {
            p.win = r->value(0).toInt();
            p.draw = r->value(1).toInt();
        }
    }
    return p;
}

bool hasDraw(const RoundKey& round)
{
    return Db::scalar(QStringLiteral("select count(*) from T_Gruppen WHERE Pokalanid = ? AND Rundenid = ?"),
                      roundValues(round), 0)
               .toInt() > 0;
}

bool hasSchedule(const RoundKey& round)
{
    return Db::scalar(QStringLiteral("select count(*) from T_RRSchema WHERE Pokalanid = ? AND Rundenid = ?"),
                      roundValues(round), 0)
               .toInt() > 0;
}

int enteredResults(const RoundKey& round)
{
    // A match at 0:0 counts as not yet played, in line with computeStandings, which gives no
    // points for it.
    return Db::scalar(QStringLiteral("select count(*) from T_RRSchema WHERE Pokalanid = ? AND Rundenid = ? AND "
                                     "(games1 <> 0 OR games2 <> 0)"),
                      roundValues(round), 0)
        .toInt();
}

QVector<Member> readMembers(const RoundKey& round, int gruppe)
{
    QVector<Member> out;
    QString sql = QStringLiteral("select id, Gruppe, Pos, ") + kCopyColumns +
                  QStringLiteral(" from T_Gruppen WHERE Pokalanid = ? AND Rundenid = ?");
    QVariantList v = roundValues(round);
    // A group of 0 or less reads the whole round, ordered by group and then by position.
    if (gruppe > 0) {
        sql += QStringLiteral(" AND Gruppe = ?");
        v << gruppe;
    }
    sql += QStringLiteral(" ORDER BY Gruppe, Pos, id");
    if (auto r = Db::query(sql, v)) {
        while (r->next()) {
            Member m;
            m.id = r->value(QStringLiteral("id")).toLongLong();
            m.gruppe = r->value(QStringLiteral("Gruppe")).toInt();
            m.pos = r->value(QStringLiteral("Pos")).toInt();
            m.copy = readCopy(*r);
            out.append(m);
        }
    }
    return out;
}

// ---------------------------------------------------------------- the draw

DrawResult groupDraw(const RoundKey& round, int groups, const Progress& progress)
{
    // The checks come before the transaction, so a refused draw leaves the existing groups,
    // matches and standings untouched.
    DrawResult result;
    const int n = registration::entrantCount(round);
    if (n > 2 * state().FieldCapacity) {
        result.outcome = DrawOutcome::TooManyEntrants;
        return result;
    }
    // A group count above the number of entrants would leave groups empty. With no entrants
    // exactly one group is allowed, and the draw then merely clears the old data.
    if (groups < 1 || groups > qMax(n, 1)) {
        result.outcome = DrawOutcome::BadGroupCount;
        return result;
    }
    if (computeGroupSizes(n, groups).tooLarge) {
        result.outcome = DrawOutcome::GroupTooLarge;
        return result;
    }

    Random::seedForUse();
    const bool ok = Db::transaction([&] {
        if (!roundExists(round))
            return false;
        const QVariantList rv = roundValues(round);
        // Matches and standings go together with the old groups because they hold copies of the
        // members and group numbers that this draw replaces. Results already entered for the round
        // are lost with them.
        if (!Db::exec(QStringLiteral("DELETE from W_Auslosung")) ||
            !Db::exec(QStringLiteral("DELETE from T_Gruppen WHERE Pokalanid = ? AND Rundenid = ?"), rv) ||
            !Db::exec(QStringLiteral("DELETE from T_RRSchema WHERE Pokalanid = ? AND Rundenid = ?"), rv) ||
            !Db::exec(QStringLiteral("delete from T_Tabelle WHERE Pokalanid = ? AND Rundenid = ?"), rv))
            return false;

        // The entrants still to be placed, in name order.
        QVector<PlayerCopy> left;
        auto rows = Db::query(QStringLiteral("select ") + kCopyColumns +
                                  QStringLiteral(" from T_Spieler WHERE Pokalanid = ? AND Rundenid = ? "
                                                 "ORDER BY Nachname COLLATE GERMAN, Vorname COLLATE GERMAN, id"),
                              rv);
        if (!rows)
            return false;
        // All entrants are read into memory first; from here on the list shrinks with each
        // placement, and what is left in it is what still has to be drawn.
        while (rows->next())
            left.append(readCopy(*rows));
        const qint64 total = left.size();
        qint64 done = 0;
        // Serves two purposes: the length of a list is the current size of the group, and its
        // contents are what the team mate check looks at. Group g is at index g - 1.
        QVector<QVector<qint32>> teams(groups);  // Teamid of each member, per group

        auto place = [&](int index, int g) {
            // Taking the entry out of the list shifts the indexes behind it, so an index into left
            // is valid for one call only.
            const PlayerCopy c = left.takeAt(index);
            // The next free position is the current size plus one, so the insert has to come
            // before the team is appended below.
            if (!insertMember(round, g, int(teams[g - 1].size()) + 1, c))
                return false;
            teams[g - 1].append(c.Teamid);
            ++result.placed;
            if (progress)
                progress(++done, total);
            return true;
        };

        // Seeds in turn over the groups, always in the same direction.
        QVector<int> seedOrder;
        for (int i = 0; i < left.size(); ++i)
            if (left[i].Setzung != registration::kNoSeed)
                seedOrder.append(i);
        // Entrants with the same seed number keep their name order, as the sort is stable.
        std::stable_sort(seedOrder.begin(), seedOrder.end(),
                         [&](int a, int b) { return left[a].Setzung < left[b].Setzung; });
        // The seeds are remembered by Spielerid because indexes go stale: once the entry at index
        // 1 is placed, the one formerly at index 3 is at index 2.
        QVector<qint32> seeds;
        for (int i : seedOrder)
            seeds.append(left[i].Spielerid);
        int g = 0;
        // With 5 seeds and 3 groups they go to groups 1, 2, 3, 1 and 2. The group number wraps
        // round to 1 and does not run back.
        for (qint32 id : seeds) {
            if (++g > groups)
                g = 1;
            // The search finds an entry, since the ids were taken from this list and each
            // placement removes just one of them.
            const auto it = std::find_if(left.begin(), left.end(), [id](const PlayerCopy& c) { return c.Spielerid == id; });
            if (!place(int(it - left.begin()), g))
                return false;
        }

        // Random layers: each layer tops every group below its depth up by
        // one entrant, keeping team mates of the members out while others
        // are left.
        for (int layer = 1; layer <= 10; ++layer) {
            for (g = 1; g <= groups; ++g) {
                // A group that seeds have already filled to this depth sits the layer out. With 11
                // entrants, 3 groups and 5 seeds the sizes start at 2, 2, 1; layer 2 gives 2, 2,
                // 2, layer 3 gives 3, 3, 3 and layer 4 ends at 4, 4, 3, the sizes that
                // computeGroupSizes announces.
                if (teams[g - 1].size() >= layer)
                    continue;
                // This leaves only the inner loop; the remaining layers then find nothing to place
                // either.
                if (left.isEmpty())
                    break;
                // The candidates are indexes into left and are collected anew for each pick,
                // because the previous placement shifted them and changed the teams present.
                QVector<int> candidates;
                for (int i = 0; i < left.size(); ++i)
                    if (!teams[g - 1].contains(left[i].Teamid))
                        candidates.append(i);
                // If only team mates of the members remain, separation gives way and all of them
                // may be drawn, so that nobody is left without a group.
                if (candidates.isEmpty())
                    for (int i = 0; i < left.size(); ++i)
                        candidates.append(i);
                const int pick = candidates[Random::uniform(0, int(candidates.size()) - 1)];
                if (!place(pick, g))
                    return false;
            }
        }
        // buildSchedule takes its group range from this stored number, so it is written in the
        // same transaction as the groups.
        return Db::exec(QStringLiteral("Update Pokalanrunden set Gruppen = ? WHERE Pokalanid = ? AND Rundenid = ?"),
                        {groups, round.pokalanid, round.rundenid});
    });
    result.outcome = ok ? DrawOutcome::Done : DrawOutcome::Failed;
    // The count was raised during the placements, so it is reset when the draw as a whole did not
    // succeed.
    if (!ok)
        result.placed = 0;
    return result;
}

// ---------------------------------------------------------------- schedules

ScheduleResult buildSchedule(const RoundKey& round, const Progress& progress)
{
    ScheduleResult result;
    result.ok = Db::transaction([&] {
        if (!roundExists(round))
            return false;
        const int groups = readRoundSettings(round).gruppen;
        const QVariantList rv = roundValues(round);
        // The whole round is cleared, including groups above the current count, so no old matches
        // of such groups survive.
        if (!Db::exec(QStringLiteral("DELETE from T_RRSchema WHERE Pokalanid = ? AND Rundenid = ?"), rv) ||
            !Db::exec(QStringLiteral("delete from T_Tabelle WHERE Pokalanid = ? AND Rundenid = ?"), rv))
            return false;
        // Group numbers run from 1 to the stored count; a group without members is harmless here
        // and produces no matches.
        QVector<int> list;
        for (int g = 1; g <= groups; ++g)
            list.append(g);
        // Members can sit in groups outside that range, for instance when the count was lowered
        // after the draw. They get no matches, and their groups are listed for scheduleWarning.
        // With a count of 4, a member in group 5 leads to the entry 5.
        if (auto r = Db::query(QStringLiteral("select distinct Gruppe from T_Gruppen WHERE Pokalanid = ? AND "
                                              "Rundenid = ? AND (Gruppe > ? OR Gruppe < 1) ORDER BY Gruppe"),
                               {round.pokalanid, round.rundenid, groups})) {
            while (r->next())
                result.groupsBeyondCount.append(r->value(0).toInt());
        }
        return writeSchedules(round, list, result, progress);
    });
    // The counts and lists were filled while the transaction ran, so after a failure they would
    // describe matches that were not kept.
    if (!result.ok)
        result = ScheduleResult{};
    return result;
}

ScheduleResult buildGroupSchedule(const RoundKey& round, int gruppe)
{
    ScheduleResult result;
    result.ok = Db::transaction([&] {
        if (!roundExists(round))
            return false;
        // Only this group's matches and standings are replaced, and the results of the other
        // groups stay. The group number is not compared with the round's group count here.
        const QVariantList v{round.pokalanid, round.rundenid, gruppe};
        if (!Db::exec(QStringLiteral("DELETE from T_RRSchema WHERE Pokalanid = ? AND Rundenid = ? AND Gruppe = ?"), v) ||
            !Db::exec(QStringLiteral("delete from T_Tabelle WHERE Pokalanid = ? AND Rundenid = ? AND Gruppe = ?"), v))
            return false;
        return writeSchedules(round, {gruppe}, result, {});
    });
    if (!result.ok)
        result = ScheduleResult{};
    return result;
}

QString scheduleWarning(const ScheduleResult& r)
{
    auto list = [](const QVector<int>& gs) {
        QStringList t;
        for (int g : gs)
            t << QString::number(g);
        return t.join(QStringLiteral(", "));
    };
    // Each kind of warning takes one line, with its groups listed as in 3, 5. The text is empty
    // when there is nothing to warn about, so callers can test for that.
    QStringList parts;
    if (!r.groupsWithoutMatches.isEmpty())
        parts << mod_language::text(QStringLiteral("msgboxrrkeinespiele"),
                                    QStringLiteral("Für diese Gruppen gibt es keine Spielpaarungen:")) +
                     QLatin1Char(' ') + list(r.groupsWithoutMatches);
    if (!r.groupsBeyondCount.isEmpty())
        parts << mod_language::text(QStringLiteral("msgboxrrgruppenzahl"),
                                    QStringLiteral("Diese Gruppen liegen über der Anzahl Gruppen der Runde und "
                                                   "erhalten keine Spiele:")) +
                     QLatin1Char(' ') + list(r.groupsBeyondCount);
    return parts.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------- standings

QVector<Match> readMatches(const RoundKey& round, int gruppe)
{
    // The names come from the copies stored with the match, so a player who has since left the
    // group still appears here. An empty list can mean either no matches or a failed query.
    QVector<Match> out;
    if (auto r = Db::query(QStringLiteral("select Spielid, Spielerid1, Nachname1, Vorname1, Spielerid2, Nachname2, "
                                          "Vorname2, games1, games2 from T_RRSchema WHERE Pokalanid = ? AND "
                                          "Rundenid = ? AND Gruppe = ? ORDER BY Spielid, id"),
                           {round.pokalanid, round.rundenid, gruppe})) {
        while (r->next()) {
            Match m;
            m.spielid = r->value(0).toInt();
            m.spielerid1 = qint32(r->value(1).toLongLong());
            m.nachname1 = r->value(2).toString();
            m.vorname1 = r->value(3).toString();
            m.name1 = m.nachname1 + QLatin1Char(' ') + m.vorname1;
            m.spielerid2 = qint32(r->value(4).toLongLong());
            m.nachname2 = r->value(5).toString();
            m.vorname2 = r->value(6).toString();
            m.name2 = m.nachname2 + QLatin1Char(' ') + m.vorname2;
            m.games1 = r->value(7).toInt();
            m.games2 = r->value(8).toInt();
            out.append(m);
        }
    }
    return out;
}

QVector<StandingRow> computeStandings(const QVector<Member>& members, const QVector<Match>& matches,
                                      const StandingsRules& rules)
{
    QVector<StandingRow> rows;
    // Maps a player to an index in rows, not to a pointer, because rows still grows while the map
    // is filled. The indexes hold only until the sort, so all matches have to be booked before it.
    QHash<qint32, int> byPlayer;
    for (const Member& m : members) {
        // A player listed twice gets one row, made from the first entry.
        if (byPlayer.contains(m.copy.Spielerid))
            continue;
        StandingRow row;
        row.copy = m.copy;
        byPlayer.insert(m.copy.Spielerid, int(rows.size()));
        rows.append(row);
    }
    // Books one match from one player's side, so it is called twice per match with the legs
    // swapped. With 2 points for a win and 1 for a draw, 3:1 gives the winner 2 points won and the
    // loser 2 points lost, and 2:2 gives each player 1 won and 1 lost.
    auto book = [&](qint32 player, int own, int other) {
        const auto it = byPlayer.constFind(player);
        if (it == byPlayer.constEnd())
            return;  // no longer a member: only his opponent is booked
        StandingRow& r = rows[*it];
        // A 0:0 passes all three branches without points, because it stands for a match not yet
        // played.
        if (own > other)
            r.pointsp += rules.points.win;
        else if (other > own)
            r.pointsm += rules.points.win;
        else if (own > 0) {
            r.pointsp += rules.points.draw;
            r.pointsm += rules.points.draw;
        }
        r.gamesp += own;
        r.gamesm += other;
    };
    for (const Match& m : matches) {
        book(m.spielerid1, m.games1, m.games2);
        book(m.spielerid2, m.games2, m.games1);
    }

    // Points won come first: with 2 for a win and 1 for a draw (and equal
    // matches played) that is the order of the points difference, with any
    // other points it keeps a player with more points above one with fewer.
    std::stable_sort(rows.begin(), rows.end(), [](const StandingRow& a, const StandingRow& b) {
        if (a.pointsp != b.pointsp)
            return a.pointsp > b.pointsp;
        if (a.pointsd() != b.pointsd())
            return a.pointsd() > b.pointsd();
        if (a.gamesd() != b.gamesd())
            return a.gamesd() > b.gamesd();
        if (a.pointsp != b.pointsp)
            return a.pointsp > b.pointsp;
        if (a.gamesp != b.gamesp)
            return a.gamesp > b.gamesp;
        if (a.pointsm != b.pointsm)
            return a.pointsm < b.pointsm;
        // Rows equal in all values keep the order of the members, since the sort is stable; before
        // any result is entered the table follows the drawn positions.
        return a.gamesm < b.gamesm;
    });
    const int n = int(rows.size());
    // Placings are unique even for level players; ties show only in the mark set below.
    for (int i = 0; i < n; ++i)
        rows[i].platz = i + 1;

    // With no criterion switched on, tie would mean equal points alone, and the direct comparison
    // of pairs is skipped entirely.
    const bool anyCriterion = rules.dvdifp || rules.dvdifg || rules.dvwong;
    // Players are level only on equal points, and then on the round's
    // criteria (a pair) or on both differences (three or more).
    auto tie = [&](int a, int b) {
        const StandingRow &x = rows[a], &y = rows[b];
        return x.pointsp == y.pointsp && (!rules.dvdifp || x.pointsd() == y.pointsd()) &&
               (!rules.dvdifg || x.gamesd() == y.gamesd()) && (!rules.dvwong || x.gamesp == y.gamesp);
    };
    // This test includes whatever tie may ask for, so three players level here are also level
    // there and cannot be treated as a pair.
    auto threeWay = [&](int a, int b) {
        const StandingRow &x = rows[a], &y = rows[b];
        return x.pointsp == y.pointsp && x.pointsd() == y.pointsd() && x.gamesd() == y.gamesd() &&
               (!rules.dvwong || x.gamesp == y.gamesp);
    };
    // The rows keep their computed order while the pairs are decided; a
    // swap changes only the two placings.
    for (int i = 0; i + 1 < n; ++i) {
        // The direct match decides only between exactly two level players, so both the row after
        // and the row before must differ. With 6, 4, 4 and 2 points and otherwise equal values,
        // only the two rows with 4 are compared.
        if (anyCriterion && tie(i, i + 1) && (i + 2 >= n || !tie(i, i + 2)) && (i == 0 || !tie(i - 1, i))) {
            const qint32 upper = rows[i].copy.Spielerid, lower = rows[i + 1].copy.Spielerid;
            int upperLegs = 0, lowerLegs = 0;
            bool found = false;
            // The schedule can name the two players in either order. The order of the table is
            // tried first, and the second search, with the legs turned round, runs only if that
            // finds nothing.
            for (const Match& m : matches)
                if (m.spielerid1 == upper && m.spielerid2 == lower) {
                    upperLegs = m.games1;
                    lowerLegs = m.games2;
                    found = true;
                }
            if (!found)
                for (const Match& m : matches)
                    if (m.spielerid1 == lower && m.spielerid2 == upper) {
                        upperLegs = m.games2;
                        lowerLegs = m.games1;
                    }
            // The placings are exchanged only if the lower player won the direct match. A draw, or
            // no match between them, leaves both at 0 or equal legs and keeps the computed order.
            if (upperLegs < lowerLegs)
                std::swap(rows[i].platz, rows[i + 1].platz);
            // The mark shows that the direct comparison was applied, whether or not it changed the
            // placings.
            rows[i].kzdv = rows[i + 1].kzdv = QStringLiteral("*");
        }
        // Three or more level players are marked but keep their computed order. A run of four is
        // covered by two overlapping steps, at i and at i + 1.
        if (i + 2 < n && threeWay(i, i + 1) && threeWay(i + 1, i + 2))
            rows[i].kzdv = rows[i + 1].kzdv = rows[i + 2].kzdv = QStringLiteral("**");
    }
    // Brings the rows into the order of the placings after the swaps, so callers can use the list
    // as it stands.
    std::stable_sort(rows.begin(), rows.end(), [](const StandingRow& a, const StandingRow& b) { return a.platz < b.platz; });
    return rows;
}

std::optional<int> readResultBox(const QString& text)
{
    if (!ResultBox::holdsOnlyDigits(text))
        return std::nullopt;
    // Underscores are the padding that padResult adds and are skipped: __12 gives 12. A text that
    // passes the check but has no digits gives 0.
    int value = 0, digits = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('_'))
            continue;
        // Digits after the fourth are ignored, so 12345 gives 1234 and the value cannot exceed
        // 9999.
        if (++digits > 4)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

QString padResult(int value, int digits)
{
    // A value of 7 padded to 3 places becomes __7. A number longer than the width is returned
    // whole, because the padding length is held at 0.
    const QString v = QString::number(value);
    return QString(qMax(0, digits - int(v.size())), QLatin1Char('_')) + v;
}

namespace {

// Whether the stored standings are what a rebuild gives, apart from the
// placing and mark of the rows set by hand.
bool sameApartFromHand(const QVector<StandingRow>& stored, const QVector<StandingRow>& rebuilt)
{
    if (stored.size() != rebuilt.size())
        return false;
    // The pointers refer to elements of stored, which is not changed while they are in use.
    QHash<qint32, const StandingRow*> byPlayer;
    for (const StandingRow& r : stored)
        byPlayer.insert(r.copy.Spielerid, &r);
    for (const StandingRow& n : rebuilt) {
        // A player without a stored row gives a null pointer and counts as a difference. Together
        // with the equal sizes this shows that both tables hold the same players.
        const StandingRow* s = byPlayer.value(n.copy.Spielerid);
        if (!s || s->pointsp != n.pointsp || s->pointsm != n.pointsm || s->gamesp != n.gamesp ||
            s->gamesm != n.gamesm)
            return false;
        // A row set by hand is compared on points and games only: a stored placing of 1 is
        // accepted where the rebuild gives 2. For the other rows placing and mark must agree as
        // well.
        if (!s->handSet && (s->platz != n.platz || s->kzdv != n.kzdv))
            return false;
    }
    return true;
}

}  // namespace

bool saveGroupResults(const RoundKey& round, int gruppe, const QVector<TypedResult>& results,
                      const StandingsRules& rules, const QString& rundenbezeichnung, bool* matchMissing,
                      bool* handPlacingRecomputed)
{
    // The flag is cleared at once, so the caller gets a defined value on each path, including a
    // failed transaction.
    if (matchMissing)
        *matchMissing = false;
    bool recomputed = false;
    const bool ok = Db::transaction([&] {
        const QVariantList gv{round.pokalanid, round.rundenid, gruppe};
        // A placing set by hand asks what the save changes.
        const bool anyByHand = Db::scalar(QStringLiteral("select count(*) from T_Tabelle WHERE Pokalanid = ? AND "
                                                         "Rundenid = ? AND Gruppe = ? AND platzhand <> 0"),
                                          gv, 0)
                                   .toInt() > 0;
        bool resultsChanged = false;
        if (anyByHand) {
            // The stored results must be read before the updates below; afterwards the comparison
            // would find the new values and never see a change.
            QHash<int, QPair<int, int>> storedResults;
            for (const Match& m : readMatches(round, gruppe))
                storedResults.insert(m.spielid, {m.games1, m.games2});
            for (const TypedResult& t : results)
                resultsChanged = resultsChanged || storedResults.value(t.spielid) != qMakePair(t.games1, t.games2);
        }
        for (const TypedResult& t : results) {
            QString sql = QStringLiteral("Update T_RRSchema set games1 = ?, games2 = ? WHERE Pokalanid = ? AND "
                                         "Rundenid = ? AND Gruppe = ? AND Spielid = ?");
            QVariantList v{t.games1, t.games2, round.pokalanid, round.rundenid, gruppe, t.spielid};
            // A rebuilt schedule numbers its matches from 1 again, so the same Spielid may now
            // stand for other players. When the caller supplies the players, the row must still
            // name both of them in this order; with both at 0 the number alone decides.
            if (t.spielerid1 != 0 || t.spielerid2 != 0) {
                sql += QStringLiteral(" AND Spielerid1 = ? AND Spielerid2 = ?");
                v << t.spielerid1 << t.spielerid2;
            }
            if (!Db::exec(sql, v))
                return false;
            // No row touched means the match is no longer there in the expected form. The save is
            // then given up as a whole, and matchMissing lets the caller tell this from a database
            // error.
            if (Db::rowsAffected() < 1) {
                if (matchMissing)
                    *matchMissing = true;
                return false;
            }
        }
        // Read after the updates and inside the same transaction, so the standings include the
        // results just written.
        const QVector<StandingRow> rows = computeStandings(readMembers(round, gruppe), readMatches(round, gruppe), rules);
        if (anyByHand) {
            // The organiser's decision stands while what it decided on does.
            if (!resultsChanged && sameApartFromHand(readStandings(round, gruppe), rows))
                return true;
            recomputed = true;
        }
        // The group's table is replaced as a whole, so rows of players who have left the group
        // disappear. The insert below does not carry platzhand over, so earlier placings by hand
        // end here.
        if (!Db::exec(QStringLiteral("delete from T_Tabelle WHERE Pokalanid = ? AND Rundenid = ? AND Gruppe = ?"), gv))
            return false;
        for (const StandingRow& r : rows) {
            const PlayerCopy& c = r.copy;
            if (!Db::exec(QStringLiteral("Insert into T_Tabelle(Pokalanid, Rundenid, Rundenbezeichnung, Gruppe, "
                                         "Spielerid, Vorname, Nachname, Vereinsid, Verein, Vereink, Teamid, Team, "
                                         "Teamk, pointsp, pointsm, pointsd, gamesp, gamesm, gamesd, Platz, kzdv) "
                                         "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {round.pokalanid, round.rundenid, rundenbezeichnung, gruppe, c.Spielerid, c.Vorname,
                           c.Nachname, c.Vereinsid, c.Verein, c.Vereink, c.Teamid, c.Team, c.Teamk, r.pointsp,
                           r.pointsm, r.pointsd(), r.gamesp, r.gamesm, r.gamesd(), r.platz, r.kzdv}))
                return false;
        }
        return true;
    });
    // The loss of a placing by hand is reported only if the save succeeded; after a failure the
    // caller is not told of a change that was not kept.
    if (handPlacingRecomputed)
        *handPlacingRecomputed = ok && recomputed;
    return ok;
}

QVector<StandingRow> readStandings(const RoundKey& round, int gruppe)
{
    // Rows with the same placing, which setPlacing can bring about, are ordered by id so that the
    // sequence stays stable. The select has no Setzung, so the copies come back as unseeded.
    QVector<StandingRow> out;
    if (auto r = Db::query(QStringLiteral("select id, Spielerid, Nachname, Vorname, Vereinsid, Verein, Vereink, "
                                          "Teamid, Team, Teamk, pointsp, pointsm, gamesp, gamesm, Platz, kzdv, "
                                          "platzhand from T_Tabelle WHERE Pokalanid = ? AND Rundenid = ? AND Gruppe = ? "
                                          "ORDER BY Platz, id"),
                           {round.pokalanid, round.rundenid, gruppe})) {
        while (r->next()) {
            StandingRow s;
            s.id = r->value(QStringLiteral("id")).toLongLong();
            s.copy = readCopy(*r);
            s.pointsp = r->value(QStringLiteral("pointsp")).toInt();
            s.pointsm = r->value(QStringLiteral("pointsm")).toInt();
            s.gamesp = r->value(QStringLiteral("gamesp")).toInt();
            s.gamesm = r->value(QStringLiteral("gamesm")).toInt();
            s.platz = r->value(QStringLiteral("Platz")).toInt();
            s.kzdv = r->value(QStringLiteral("kzdv")).toString();
            s.handSet = kdb::isTrue(r->value(QStringLiteral("platzhand")));
            out.append(s);
        }
    }
    return out;
}

std::optional<int> parsePlacing(const QString& text, int rows) { return oneTo(text, rows); }

EditOutcome setPlacing(qint64 tabelleId, int platz)
{
    // The lambda can only return true or false, so this flag carries the reason out and separates
    // a missing record from a failed statement.
    bool missing = false;
    const bool ok = Db::transaction([&] {
        if (Db::scalar(QStringLiteral("select count(*) from T_Tabelle WHERE id = ?"), {tabelleId}, 0).toInt() == 0) {
            missing = true;
            return false;
        }
        // Only this row changes and the others are not moved up or down, so two rows can share a
        // placing. Setting platzhand is what makes saveGroupResults check whether the placing may
        // stay.
        return Db::exec(QStringLiteral("Update T_Tabelle set Platz = ?, kzdv = '*', platzhand = 1 WHERE id = ?"), {platz, tabelleId});
    });
    return ok ? EditOutcome::Done : (missing ? EditOutcome::NoRecord : EditOutcome::Failed);
}

EditOutcome withdrawMember(const RoundKey& round, qint64 gruppenId)
{
    bool missing = false;
    const bool ok = Db::transaction([&] {
        // The player's id is taken from the group row and has to be read before that row is
        // deleted. The condition on the round keeps an id from another round from being accepted.
        const QVariant player = Db::scalar(QStringLiteral("select Spielerid from T_Gruppen WHERE id = ? AND "
                                                          "Pokalanid = ? AND Rundenid = ?"),
                                           {gruppenId, round.pokalanid, round.rundenid});
        if (!player.isValid()) {
            missing = true;
            return false;
        }
        // The player leaves both the group and the round's entrants, so a new draw no longer
        // includes him. His matches stay in T_RRSchema, and computeStandings then books them for
        // his opponents only.
        return Db::exec(QStringLiteral("Delete from T_Gruppen WHERE id = ?"), {gruppenId}) &&
               Db::exec(QStringLiteral("Delete from T_Spieler WHERE Pokalanid = ? AND Rundenid = ? AND Spielerid = ?"),
                        {round.pokalanid, round.rundenid, player});
    });
    return ok ? EditOutcome::Done : (missing ? EditOutcome::NoRecord : EditOutcome::Failed);
}

// ---------------------------------------------------------------- pages

int groupPageSize(const RoundKey& round, int groups)
{
    return desk::resultPageSize(desk::groupMemberCounts(round.pokalanid, round.rundenid, groups));
}

}  // namespace kordavin::groups
