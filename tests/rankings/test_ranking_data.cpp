// The rebuild of the cumulative and per-tournament rankings, the place
// numbering and the average.
#include "rankings_fixture.h"

#include <functional>

#include "rankings/rankings_data.h"

#include <QMap>
#include <QSet>

using namespace kordavin;
using namespace kordavin::rankings;

namespace {

// Checks the ranking arithmetic and the rebuilding of stored rankings. Results go into T_Tabelle,
// a list names its tournaments in R_Ranglistendet, a rebuild call fills the stored ranking and a
// load call reads it back, so the rebuild has to come before the load. The small tests use a
// handful of results whose totals can be added up in the head. The large ones generate 1,000
// tournaments and compare the stored rows with sums that expected() makes on its own. They also
// watch how much a rebuild writes and when a stored ranking counts as current.
TEST(RankNumbering, TiesShareThePlaceOfTheFirstTiedRow)
{
    struct Case {
        QVector<qint64> points;
        QStringList places;
    };
    // A place is the row's number, not the count of different totals: after 50, 40, 40 the row
    // with 30 is fourth and gets 4, not 3. A tied row further down gets an empty text, and no rows
    // give no places. The points come in already sorted, highest first.
    const Case cases[] = {
        {{50, 40, 40, 30}, {"1", "2", "", "4"}},
        {{7, 7, 7}, {"1", "", ""}},
        {{0}, {"1"}},
        {{9, 9, 3, 3, 1}, {"1", "", "3", "", "5"}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RankNumbering(c.points), c.places) << c.points.size();
}

TEST(AveragePoints, RoundsHalvesToTheEvenNeighbour)
{
    struct Case {
        qint64 points, results, average;
    };
    // 7 / 2 = 3.5 goes up to 4 while 5 / 2 = 2.5 goes down to 2, as both halves move to the even
    // number. Anything but a half rounds as usual, 33333.33 to 33333. No results at all give 0
    // instead of a division by zero.
    const Case cases[] = {{18, 3, 6}, {7, 2, 4}, {5, 2, 2}, {8, 1, 8}, {0, 0, 0}, {100000, 3, 33333}};
    for (const Case& c : cases)
        EXPECT_EQ(averagePoints(c.points, c.results), c.average) << c.points << "/" << c.results;
}

class RankingDataTest : public test::RankingsFixture {};

TEST_F(RankingDataTest, SingleRankingAddsUpTheCountedTournaments)
{
    const qint64 l = twoTournamentList();
    // Six results are stored, but the one with 0 points is left out.
    EXPECT_EQ(countRankingResults(l, false), 5);
    ASSERT_TRUE(rebuildSingleRanking(l));
    const auto rows = loadSingleRanking(l);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->at(0).Spielerid, 1);
    EXPECT_EQ(rows->at(0).rlpoints, 18);
    // teilnahmen counts results with points, not tournaments: two rounds in the first and one
    // result in the second make 3, and 10 + 4 + 4 = 18 points over 3 gives the average of 6.
    EXPECT_EQ(rows->at(0).teilnahmen, 3);
    EXPECT_EQ(averagePoints(rows->at(0).rlpoints, rows->at(0).teilnahmen), 6);
    // The names of the player's earliest result, not those of a later one.
    EXPECT_EQ(rows->at(0).Nachname, QStringLiteral("Xaver"));
    // Ypsilon and Zett are level at 8, so only the points are checked here and not which of them
    // comes first.
    EXPECT_EQ(rows->at(1).rlpoints, 8);
    EXPECT_EQ(rows->at(2).rlpoints, 8);
    EXPECT_EQ(RankNumbering({rows->at(0).rlpoints, rows->at(1).rlpoints, rows->at(2).rlpoints}),
              QStringList({"1", "2", ""}));
}

TEST_F(RankingDataTest, ATournamentCountedTwiceCountsOnce)
{
    const qint64 l = twoTournamentList();
    const qint64 first = scalar(QStringLiteral("select min(Pokalanid) from Pokalane")).toLongLong();
    countIn(l, first);  // an old database may count it twice
    ASSERT_TRUE(rebuildSingleRanking(l));
    // Were the doubled row joined as it stands, the first tournament's 10 + 4 would be added again
    // and the total would be 32.
    EXPECT_EQ(scalar(QStringLiteral("select rlpoints from R_Einzelrangliste where Ranglistenid = ? and Spielerid = 1"),
                     {l})
                  .toLongLong(),
              18);
    // The count has to ignore the doubled row too; otherwise the first tournament's three results
    // with points would make it 8.
    EXPECT_EQ(countRankingResults(l, false), 5);
}

TEST_F(RankingDataTest, RebuildReplacesOnlyItsOwnListsRows)
{
    const qint64 l = twoTournamentList();
    const qint64 other = list(QStringLiteral("Andere"), 1);
    // A row of another list. It has no result behind it, so it would vanish if the rebuild reached
    // beyond its own list.
    sql(QStringLiteral("Insert into R_Einzelrangliste(Ranglistenid, Spielerid, rlpoints, teilnahmen) values(?, 99, 5, 1)"),
        {other});
    // A leftover in the list's own ranking: player 98 has no result and must be gone after the
    // rebuild.
    sql(QStringLiteral("Insert into R_Einzelrangliste(Ranglistenid, Spielerid, rlpoints, teilnahmen) values(?, 98, 5, 1)"),
        {l});
    // The second run has to leave the same three rows, neither doubled nor added to.
    ASSERT_TRUE(rebuildSingleRanking(l));
    ASSERT_TRUE(rebuildSingleRanking(l));
    EXPECT_EQ(count(QStringLiteral("R_Einzelrangliste"), QStringLiteral("Ranglistenid = ?"), {l}), 3);
    EXPECT_EQ(count(QStringLiteral("R_Einzelrangliste"), QStringLiteral("Ranglistenid = ?"), {other}), 1);
}

TEST_F(RankingDataTest, SumsPassTheSixteenBitRange)
{
    const qint64 a = tournament(QStringLiteral("A"));
    const qint64 b = tournament(QStringLiteral("B"));
    // Each result fits in sixteen bits, whose signed limit is 32767, but the sum of 60000 does
    // not.
    result(a, {1, QStringLiteral("Viel"), 30000, 5, QStringLiteral("T")});
    result(b, {1, QStringLiteral("Viel"), 30000, 5, QStringLiteral("T")});
    const qint64 l = list(QStringLiteral("L"), 1);
    countIn(l, a);
    countIn(l, b);
    ASSERT_TRUE(rebuildSingleRanking(l));
    ASSERT_TRUE(rebuildTeamRanking(l));
    EXPECT_EQ(loadSingleRanking(l)->at(0).rlpoints, 60000);
    EXPECT_EQ(loadTeamRanking(l)->at(0).rlpoints, 60000);
}

TEST_F(RankingDataTest, TeamRankingLeavesOutResultsWithoutATeam)
{
    const qint64 l = twoTournamentList(3);
    // One less than for players, because Ypsilon's result has team 0.
    EXPECT_EQ(countRankingResults(l, true), 4);
    ASSERT_TRUE(rebuildTeamRanking(l));
    const auto rows = loadTeamRanking(l);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).Teamid, 7);
    EXPECT_EQ(rows->at(0).Team, QStringLiteral("Adler"));
    // Team 7 adds up 10 + 4 from the first tournament and 4 from the second. Its player without
    // points adds neither to the total nor to the 3 results.
    EXPECT_EQ(rows->at(0).rlpoints, 18);
    EXPECT_EQ(rows->at(0).teilnahmen, 3);
    EXPECT_EQ(rows->at(1).Teamid, 9);
    EXPECT_EQ(rows->at(1).rlpoints, 8);
    EXPECT_EQ(count(QStringLiteral("R_Teamrangliste"), QStringLiteral("Teamid = 0")), 0);
}

TEST_F(RankingDataTest, AListWithoutCountedTournamentsIsEmpty)
{
    // Results exist, but only for another list; an empty ranking shows that the rebuild goes by
    // the list's own counted tournaments.
    twoTournamentList();
    const qint64 empty = list(QStringLiteral("Leer"), 1);
    ASSERT_TRUE(rebuildSingleRanking(empty));
    ASSERT_TRUE(rebuildTeamRanking(empty));
    // An empty ranking is a successful load with no rows, which is why the result is dereferenced
    // here.
    EXPECT_TRUE(loadSingleRanking(empty)->isEmpty());
    EXPECT_TRUE(loadTeamRanking(empty)->isEmpty());
    EXPECT_EQ(countRankingResults(empty, false), 0);
}

TEST_F(RankingDataTest, TournamentResultsListEveryResultWithPoints)
{
    twoTournamentList();
    const qint64 a = scalar(QStringLiteral("select min(Pokalanid) from Pokalane")).toLongLong();
    const auto rows = loadTournamentResults(a);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3);  // Xaver twice (two rounds), Ypsilon; not the row without points
    // The rows come with the highest points first and are not summed per player: Xaver's 10 and 4
    // stay apart, with Ypsilon's 8 between them.
    EXPECT_EQ(rows->at(0).rlpoints, 10);
    EXPECT_EQ(rows->at(1).rlpoints, 8);
    EXPECT_EQ(rows->at(2).rlpoints, 4);
    EXPECT_EQ(rows->at(2).Rundenbezeichnung, QStringLiteral("Vorrunde"));
}

TEST_F(RankingDataTest, TournamentTeamRankingHasOneRowPerRealTeam)
{
    const qint64 p = tournament(QStringLiteral("Cup"));
    // Team 7 gets 10 + 5 = 15 under the name of its first result. The rows are joined by Teamid,
    // so the different spelling in the next one does not split the team.
    result(p, {1, QStringLiteral("A"), 10, 7, QStringLiteral("Adler")});
    result(p, {2, QStringLiteral("B"), 5, 7, QStringLiteral("Adler Süd")});  // the team's name copied differently
    // The team's id decides, not its name: with id 0 this result belongs to no team although a
    // text is there.
    result(p, {3, QStringLiteral("C"), 6, 0, QStringLiteral("ohne")});
    result(p, {4, QStringLiteral("D"), 0, 8, QStringLiteral("Dachse")});     // a team without points
    const qint64 other = tournament(QStringLiteral("Anderer"));
    // The same team in another tournament; its 50 points must not get into this one.
    result(other, {5, QStringLiteral("E"), 50, 7, QStringLiteral("Adler")});
    // A stale row for a team that did not play here. Only two rows may be left after the rebuild,
    // so it has to go.
    sql(QStringLiteral("Insert into T_Teamrangliste(Pokalanid, Teamid, rlpoints) values(?, 99, 1)"), {p});

    ASSERT_TRUE(rebuildTournamentTeamRanking(p));
    ASSERT_TRUE(rebuildTournamentTeamRanking(p));
    const auto rows = loadTournamentTeamRanking(p);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).Teamid, 7);
    EXPECT_EQ(rows->at(0).Team, QStringLiteral("Adler"));
    EXPECT_EQ(rows->at(0).rlpoints, 15);
    // Unlike the rankings of a list, the ranking of one tournament keeps a team whose total is 0.
    EXPECT_EQ(rows->at(1).Teamid, 8);
    EXPECT_EQ(rows->at(1).rlpoints, 0);
}

// ---------------------------------------------------------------- 1,000 tournaments

class LargeRankingTest : public test::RankingsFixture {
protected:
    // 1,000 tournaments of 32 placings each over 700 players, set-based: a
    // player's names differ from tournament to tournament, every fifth
    // placing earns nothing, every seventh player has no team.
    void SetUp() override
    {
        RankingsFixture::SetUp();
        // The ids are given as 1 to 1000, so that the tests can name a tournament by its number
        // later on.
        sql(QStringLiteral("with recursive t(i) as (select 1 union all select i + 1 from t where i < 1000) "
                           "insert into Pokalane(Pokalanid, Pokalanbezeichnung) select i, 'Turnier ' || i from t "
                           "ORDER BY i"));
        // Tournament 1, place 1 gives player (37 + 101) % 700 + 1 = 139, team 139 % 23 + 1 = 2 and
        // 33 - 1 = 32 points; place 5 gives 0 points. The 32 players of a tournament are all
        // different. Names and team names end in the tournament's number, so it shows which result
        // a name was taken from. The final ORDER BY matters: it makes the row ids follow
        // tournament and place, and the first result is found by id.
        sql(QStringLiteral(
            "with recursive t(i) as (select 1 union all select i + 1 from t where i < 1000), "
            "k(j) as (select 1 union all select j + 1 from k where j < 32), "
            "p(i, j, s) as (select i, j, (i * 37 + j * 101) % 700 + 1 from t, k) "
            "insert into T_Tabelle(Pokalanid, Rundenid, Platz, Spielerid, Vorname, Nachname, Teamid, Team, Teamk, "
            "rlpoints) select i, 1 + j % 2, j, s, 'V' || s, 'Name ' || s || '/' || i, case when s % 7 = 0 then 0 "
            "else s % 23 + 1 end, 'Team ' || (s % 23 + 1) || '/' || i, 'T', case when j % 5 = 0 then 0 else "
            "33 - j end from p ORDER BY i, j"));
        single_ = list(QStringLiteral("Liga"), 1);
        team_ = list(QStringLiteral("Teams"), 3);
        // Both lists count all the tournaments, so that the two kinds of ranking are built from
        // the same results.
        for (qint64 l : {single_, team_})
            sql(QStringLiteral("Insert into R_Ranglistendet(rlid, Pokalanid, Pokalanbezeichnung) select ?, "
                               "Pokalanid, Pokalanbezeichnung from Pokalane ORDER BY Pokalanid"),
                {l});
    }

    // What a list must hold, summed here row by row from every counted result
    // in the order of the rows: per key the names of its first result, the
    // points and the number of results. Keyed by player or team.
    QMap<qint64, QStringList> expected(qint64 rlid, bool teams)
    {
        // A set, so a tournament counted twice in the list still counts once.
        QSet<qint64> counted;
        auto d = kdb::Db::query(QStringLiteral("select Pokalanid from R_Ranglistendet WHERE rlid = ? ORDER BY id"),
                                {rlid});
        while (d->next())
            counted.insert(d->value(0).toLongLong());
        QMap<qint64, QStringList> out;
        QMap<qint64, QPair<qint64, qint64>> sums;
        // Read in the order of id, because the first row met for a key supplies its names.
        auto r = kdb::Db::query(QStringLiteral("select Pokalanid, Spielerid, Vorname, Nachname, Teamid, Team, "
                                               "rlpoints from T_Tabelle ORDER BY id"));
        while (r->next()) {
            const qint64 points = r->value(6).toLongLong();
            const qint64 key = r->value(teams ? 4 : 1).toLongLong();
            // These rows are passed over before any name is taken, so a result without points
            // never supplies one. Team 0 is left out only for the team ranking; a player without a
            // team stays in the single ranking.
            if (points <= 0 || !counted.contains(r->value(0).toLongLong()) || (teams && key == 0))
                continue;
            if (!out.contains(key))
                out.insert(key, teams ? QStringList{r->value(5).toString()}
                                      : QStringList{r->value(2).toString(), r->value(3).toString(),
                                                    r->value(5).toString()});
            sums[key].first += points;
            sums[key].second += 1;
        }
        // Points and number of results go behind the names, which gives the same order of cells as
        // stored() reads.
        for (auto it = out.begin(); it != out.end(); ++it)
            *it << QString::number(sums[it.key()].first) << QString::number(sums[it.key()].second);
        return out;
    }

    // Brings the stored ranking into the form of expected(): the first column becomes the key and
    // the rest follow as text. The columns selected here and the cells put together there have to
    // stay in step, or the maps differ although the ranking is right. A NULL name reads as an
    // empty text.
    QMap<qint64, QStringList> stored(qint64 rlid, bool teams)
    {
        QMap<qint64, QStringList> out;
        auto r = kdb::Db::query(teams ? QStringLiteral("select Teamid, Team, rlpoints, teilnahmen from R_Teamrangliste "
                                                       "WHERE Ranglistenid = ? ORDER BY Teamid")
                                      : QStringLiteral("select Spielerid, Vorname, Nachname, Team, rlpoints, teilnahmen "
                                                       "from R_Einzelrangliste WHERE Ranglistenid = ? ORDER BY Spielerid"),
                                {rlid});
        while (r->next()) {
            QStringList cells;
            for (int c = 1; c < r->record().count(); ++c)
                cells << r->value(c).toString();
            out.insert(r->value(0).toLongLong(), cells);
        }
        return out;
    }

    // Rebuilds both rankings and compares them with the sums made by hand; the text names the
    // stage in a failure message. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    void expectBothListsRight(const char* state)
    {
        SCOPED_TRACE(state);
        ASSERT_TRUE(rebuildSingleRanking(single_));
        ASSERT_TRUE(rebuildTeamRanking(team_));
        EXPECT_EQ(stored(single_, false), expected(single_, false));
        EXPECT_EQ(stored(team_, true), expected(team_, true));
    }

    // SQLite's running total of rows inserted, updated and deleted on the connection. The
    // difference between two readings is the number of rows written in between.
    qint64 changes() { return scalar(QStringLiteral("select total_changes()")).toLongLong(); }

    qint64 single_ = 0, team_ = 0;
};

TEST_F(LargeRankingTest, ListsOverAThousandTournamentsAreTheSameWithTheRankingIndexAndWithout)
{
    expectBothListsRight("the shipped index");
    EXPECT_EQ(stored(single_, false).size(), 700);
    const QString shipped = scalar(QStringLiteral("select sql from sqlite_master WHERE name = "
                                                  "'T_Tabelle_ranking_points'")).toString();
    // Pins the index's columns, their order and its condition, so a change to the shipped index
    // has to be made here as well.
    EXPECT_TRUE(shipped.contains(QStringLiteral("(Pokalanid, Spielerid, rlpoints, Teamid) WHERE rlpoints > 0"))) << shipped.toStdString();
    sql(QStringLiteral("DROP INDEX T_Tabelle_ranking_points"));
    // The same name with fewer columns. Another index can make SQLite visit the rows in another
    // order, and the names of the first result must not depend on that.
    sql(QStringLiteral("CREATE INDEX T_Tabelle_ranking_points ON T_Tabelle (Pokalanid) WHERE rlpoints > 0"));
    expectBothListsRight("the index by tournament alone");
    sql(QStringLiteral("DROP INDEX T_Tabelle_ranking_points"));
    expectBothListsRight("no index");
}

TEST_F(LargeRankingTest, ARebuildWritesOnlyWhatChanged)
{
    expectBothListsRight("first build");
    // Nothing changed since: nothing is written.
    const qint64 before = changes();
    // Rows deleted and put back unchanged would raise the counter as well, so an equal reading
    // means that they were left alone.
    ASSERT_TRUE(rebuildSingleRanking(single_));
    ASSERT_TRUE(rebuildTeamRanking(team_));
    EXPECT_EQ(changes(), before);

    // A result corrected, a tournament no longer counted, a newcomer: the
    // lists follow, and only the rows concerned are written.
    sql(QStringLiteral("update T_Tabelle set rlpoints = rlpoints + 5 WHERE Pokalanid = 3 AND Platz = 1"));
    sql(QStringLiteral("delete from R_Ranglistendet WHERE Pokalanid = 7"));
    // Player and team are both new, and no first name is given.
    sql(QStringLiteral("Insert into T_Tabelle(Pokalanid, Rundenid, Spielerid, Nachname, Teamid, Team, rlpoints) "
                       "values(9, 1, 5000, 'Neu', 99, 'Neuteam', 3)"));
    // Read after the edits, so that only the writes of the rebuild are counted.
    const qint64 edited = changes();
    expectBothListsRight("after the changes");
    EXPECT_GT(changes(), edited);
    // At most 28 players are concerned (one corrected, 26 with points in tournament 7, one new)
    // and at most 24 teams. Writing the single ranking anew would take some 700 rows, so the limit
    // tells the two apart with room to spare.
    EXPECT_LT(changes() - edited, 200);
    // The first cell is the missing first name, NULL in the table; then come 3 points from 1
    // result.
    EXPECT_EQ(stored(single_, false).value(5000), (QStringList{"", "Neu", "Neuteam", "3", "1"}));
}

// A stored ranking is rebuilt on opening only when something it is built
// from (or the ranking itself) changed; kept, it is exactly what a full
// rebuild writes. After each kind of change: whether it asks for a rebuild,
// the ranking as the windows leave it (rebuilt only when not current), and
// the same ranking built anew from nothing.
TEST_F(LargeRankingTest, AKeptRankingIsWhatAFullRebuildWrites)
{
    // Whole rows as text, so columns that stored() does not select are compared too. The table's
    // name is put in with arg() because SQL takes no placeholder for it.
    const auto allRows = [this](const char* table, qint64 rlid) {
        QStringList out;
        auto r = kdb::Db::query(QStringLiteral("select * from %1 WHERE Ranglistenid = ? ORDER BY 2").arg(QLatin1String(table)),
                                {rlid});
        while (r->next()) {
            QStringList cells;
            for (int c = 0; c < r->record().count(); ++c)
                cells << r->value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    // Made before the loop, so that the case about schemes changes an existing one.
    const qint64 scheme = *addScheme(QStringLiteral("Jahreswertung"));
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool moves;  // whether the rankings are built again
    };
    // The cases run in this order on one database, and a change stays in place for those after it.
    // The last two cross the line of 0 points in both directions: place 5 of tournament 8 had none
    // and gets 9, place 1 of tournament 9 had 32 and loses them.
    const Change changes[] = {
        {"a result's points", [&] { sql(QStringLiteral("update T_Tabelle set rlpoints = rlpoints + 5 WHERE Pokalanid = 3 AND Platz = 1")); }, true},
        {"a name in a first result", [&] { sql(QStringLiteral("update T_Tabelle set Team = 'Neu' WHERE id = 2")); }, true},
        {"a placing rebuild", [&] {
             // Tournament 5 goes from 32 placings to two. The second has no team, so its 20 points
             // belong in the single ranking only.
             kdb::Db::transaction([&] {
                 return kdb::Db::exec(QStringLiteral("delete from T_Tabelle WHERE Pokalanid = 5")) &&
                        kdb::Db::exec(QStringLiteral("Insert into T_Tabelle(Pokalanid, Rundenid, Platz, Spielerid, Nachname, "
                                                     "Teamid, Team, rlpoints) values(5, 1, 1, 4000, 'Sieger', 3, 'Drei', 40), "
                                                     "(5, 1, 2, 4001, 'Zweiter', 0, '', 20)"));
             });
         }, true},
        {"a tournament added to the lists", [&] {
             sql(QStringLiteral("insert into Pokalane(Pokalanid, Pokalanbezeichnung) values(1001, 'Neu')"));
             sql(QStringLiteral("Insert into T_Tabelle(Pokalanid, Rundenid, Platz, Spielerid, Nachname, Teamid, Team, rlpoints) "
                                "values(1001, 1, 1, 1, 'Eins', 2, 'Zwei', 50)"));
             // The lists are separate, so the tournament has to be added to each for both rankings
             // to move.
             ASSERT_EQ(addCountedTournament(single_, 1001), WriteResult::Ok);
             ASSERT_EQ(addCountedTournament(team_, 1001), WriteResult::Ok);
         }, true},
        {"a tournament removed from the lists", [&] {
             // The call takes the id of the row in R_Ranglistendet, not the tournament's, so the
             // row is looked up for each list.
             for (qint64 l : {single_, team_})
                 ASSERT_EQ(deleteCountedTournament(scalar(QStringLiteral("select id from R_Ranglistendet WHERE rlid = ? AND "
                                                                         "Pokalanid = 7"), {l}).toLongLong()),
                           WriteResult::Ok);
         }, true},
        {"the stored rankings changed by hand", [&] {
             // One statement per table, since both rankings are expected to notice: a player's row
             // is missing in one, a total is wrong in the other.
             sql(QStringLiteral("delete from R_Einzelrangliste WHERE Spielerid = 8"));
             sql(QStringLiteral("update R_Teamrangliste set rlpoints = 0 WHERE Teamid = 4"));
         }, true},
        {"a points scheme changed", [&] {
             // Rankings are summed from the points stored with the results, so editing a scheme
             // alone leaves them current.
             ASSERT_EQ(addSchemeRow(scheme, 1, 0, 100), WriteResult::Ok);
             ASSERT_EQ(renameScheme(scheme, QStringLiteral("Wertung")), WriteResult::Ok);
         }, false},
        {"a column no ranking reads", [&] { sql(QStringLiteral("update T_Tabelle set pointsp = pointsp + 1, kzdv = 'x'")); }, false},
        {"values written over with what they were", [&] {
             // What counts is whether a value differs, not whether a row was written.
             sql(QStringLiteral("update T_Tabelle set id = id, Nachname = Nachname, Teamid = Teamid, rlpoints = rlpoints "
                                "WHERE Pokalanid = 3"));
             // The tournament's name does change here, but no ranking is built from it, so this
             // asks for no rebuild either.
             sql(QStringLiteral("update R_Ranglistendet set rlid = rlid, Pokalanid = Pokalanid, Pokalanbezeichnung = "
                                "'umbenannt' WHERE Pokalanid = 3"));
             sql(QStringLiteral("update R_Einzelrangliste set Nachname = Nachname, rlpoints = rlpoints"));
             sql(QStringLiteral("update R_Teamrangliste set Team = Team, teilnahmen = teilnahmen"));
         }, false},
        {"placings without points written, renamed and deleted", [&] {
             // Results with 0 points are not part of a ranking, so adding one, changing its name
             // and team or deleting it must not matter.
             sql(QStringLiteral("Insert into T_Tabelle(Pokalanid, Rundenid, Platz, Spielerid, Nachname, Teamid, rlpoints) "
                                "values(3, 1, 40, 1, 'Ohne', 2, 0)"));
             sql(QStringLiteral("update T_Tabelle set Nachname = 'Ohne', Teamid = 5 WHERE Pokalanid = 4 AND rlpoints = 0"));
             sql(QStringLiteral("delete from T_Tabelle WHERE Pokalanid = 6 AND rlpoints = 0"));
         }, false},
        {"a placing given points", [&] { sql(QStringLiteral("update T_Tabelle set rlpoints = 9 WHERE Pokalanid = 8 AND Platz = 5")); }, true},
        {"a placing's points taken away", [&] { sql(QStringLiteral("update T_Tabelle set rlpoints = 0 WHERE Pokalanid = 9 AND Platz = 1")); }, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Brings both rankings up to date first, so that what is seen after apply() comes from
        // this change alone.
        ASSERT_TRUE(rebuildSingleRanking(single_));
        ASSERT_TRUE(rebuildTeamRanking(team_));
        ASSERT_TRUE(singleRankingIsCurrent(single_));
        ASSERT_TRUE(teamRankingIsCurrent(team_));
        c.apply();
        EXPECT_EQ(singleRankingIsCurrent(single_), !c.moves);
        EXPECT_EQ(teamRankingIsCurrent(team_), !c.moves);
        // Rebuilds only when asked to, as the windows do. Were a needed rebuild not reported, the
        // old rows would stay and the comparison below would show it.
        if (!singleRankingIsCurrent(single_)) {
            ASSERT_TRUE(rebuildSingleRanking(single_));
        }
        if (!teamRankingIsCurrent(team_)) {
            ASSERT_TRUE(rebuildTeamRanking(team_));
        }
        EXPECT_TRUE(singleRankingIsCurrent(single_));
        EXPECT_TRUE(teamRankingIsCurrent(team_));
        // The rankings as kept or refreshed are noted before they are deleted, so that the build
        // from nothing can be held against them.
        const QStringList keptSingle = allRows("R_Einzelrangliste", single_);
        const QStringList keptTeam = allRows("R_Teamrangliste", team_);
        sql(QStringLiteral("delete from R_Einzelrangliste WHERE Ranglistenid = ?"), {single_});
        sql(QStringLiteral("delete from R_Teamrangliste WHERE Ranglistenid = ?"), {team_});
        // Emptying a ranking makes it out of date even though its results are the same.
        EXPECT_FALSE(singleRankingIsCurrent(single_));
        ASSERT_TRUE(rebuildSingleRanking(single_));
        ASSERT_TRUE(rebuildTeamRanking(team_));
        EXPECT_EQ(allRows("R_Einzelrangliste", single_), keptSingle);
        EXPECT_EQ(allRows("R_Teamrangliste", team_), keptTeam);
        // The two builds could agree and both be wrong, so the rows are checked against the
        // separate sums as well.
        EXPECT_EQ(stored(single_, false), expected(single_, false));
        EXPECT_EQ(stored(team_, true), expected(team_, true));
    }
}

}  // namespace
