// The rebuild of the cumulative and per-tournament rankings, the place
// numbering and the average.
#include "rankings_fixture.h"

#include "rankings/rankings_data.h"

using namespace kordavin;
using namespace kordavin::rankings;

namespace {

TEST(RankNumbering, TiesShareThePlaceOfTheFirstTiedRow)
{
    struct Case {
        QVector<qint64> points;
        QStringList places;
    };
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
    const Case cases[] = {{18, 3, 6}, {7, 2, 4}, {5, 2, 2}, {8, 1, 8}, {0, 0, 0}, {100000, 3, 33333}};
    for (const Case& c : cases)
        EXPECT_EQ(averagePoints(c.points, c.results), c.average) << c.points << "/" << c.results;
}

class RankingDataTest : public test::RankingsFixture {};

TEST_F(RankingDataTest, SingleRankingAddsUpTheCountedTournaments)
{
    const qint64 l = twoTournamentList();
    EXPECT_EQ(countRankingResults(l, false), 5);
    ASSERT_TRUE(rebuildSingleRanking(l));
    const auto rows = loadSingleRanking(l);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->at(0).Spielerid, 1);
    EXPECT_EQ(rows->at(0).rlpoints, 18);
    EXPECT_EQ(rows->at(0).teilnahmen, 3);
    EXPECT_EQ(averagePoints(rows->at(0).rlpoints, rows->at(0).teilnahmen), 6);
    // The names of the player's earliest result, not those of a later one.
    EXPECT_EQ(rows->at(0).Nachname, QStringLiteral("Xaver"));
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
    EXPECT_EQ(scalar(QStringLiteral("select rlpoints from R_Einzelrangliste where Ranglistenid = ? and Spielerid = 1"),
                     {l})
                  .toLongLong(),
              18);
    EXPECT_EQ(countRankingResults(l, false), 5);
}

TEST_F(RankingDataTest, RebuildReplacesOnlyItsOwnListsRows)
{
    const qint64 l = twoTournamentList();
    const qint64 other = list(QStringLiteral("Andere"), 1);
    sql(QStringLiteral("Insert into R_Einzelrangliste(Ranglistenid, Spielerid, rlpoints, teilnahmen) values(?, 99, 5, 1)"),
        {other});
    sql(QStringLiteral("Insert into R_Einzelrangliste(Ranglistenid, Spielerid, rlpoints, teilnahmen) values(?, 98, 5, 1)"),
        {l});
    ASSERT_TRUE(rebuildSingleRanking(l));
    ASSERT_TRUE(rebuildSingleRanking(l));
    EXPECT_EQ(count(QStringLiteral("R_Einzelrangliste"), QStringLiteral("Ranglistenid = ?"), {l}), 3);
    EXPECT_EQ(count(QStringLiteral("R_Einzelrangliste"), QStringLiteral("Ranglistenid = ?"), {other}), 1);
}

TEST_F(RankingDataTest, SumsPassTheSixteenBitRange)
{
    const qint64 a = tournament(QStringLiteral("A"));
    const qint64 b = tournament(QStringLiteral("B"));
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
    EXPECT_EQ(countRankingResults(l, true), 4);
    ASSERT_TRUE(rebuildTeamRanking(l));
    const auto rows = loadTeamRanking(l);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).Teamid, 7);
    EXPECT_EQ(rows->at(0).Team, QStringLiteral("Adler"));
    EXPECT_EQ(rows->at(0).rlpoints, 18);
    EXPECT_EQ(rows->at(0).teilnahmen, 3);
    EXPECT_EQ(rows->at(1).Teamid, 9);
    EXPECT_EQ(rows->at(1).rlpoints, 8);
    EXPECT_EQ(count(QStringLiteral("R_Teamrangliste"), QStringLiteral("Teamid = 0")), 0);
}

TEST_F(RankingDataTest, AListWithoutCountedTournamentsIsEmpty)
{
    twoTournamentList();
    const qint64 empty = list(QStringLiteral("Leer"), 1);
    ASSERT_TRUE(rebuildSingleRanking(empty));
    ASSERT_TRUE(rebuildTeamRanking(empty));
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
    EXPECT_EQ(rows->at(0).rlpoints, 10);
    EXPECT_EQ(rows->at(1).rlpoints, 8);
    EXPECT_EQ(rows->at(2).rlpoints, 4);
    EXPECT_EQ(rows->at(2).Rundenbezeichnung, QStringLiteral("Vorrunde"));
}

TEST_F(RankingDataTest, TournamentTeamRankingHasOneRowPerRealTeam)
{
    const qint64 p = tournament(QStringLiteral("Cup"));
    result(p, {1, QStringLiteral("A"), 10, 7, QStringLiteral("Adler")});
    result(p, {2, QStringLiteral("B"), 5, 7, QStringLiteral("Adler Süd")});  // the team's name copied differently
    result(p, {3, QStringLiteral("C"), 6, 0, QStringLiteral("ohne")});
    result(p, {4, QStringLiteral("D"), 0, 8, QStringLiteral("Dachse")});     // a team without points
    const qint64 other = tournament(QStringLiteral("Anderer"));
    result(other, {5, QStringLiteral("E"), 50, 7, QStringLiteral("Adler")});
    sql(QStringLiteral("Insert into T_Teamrangliste(Pokalanid, Teamid, rlpoints) values(?, 99, 1)"), {p});

    ASSERT_TRUE(rebuildTournamentTeamRanking(p));
    ASSERT_TRUE(rebuildTournamentTeamRanking(p));
    const auto rows = loadTournamentTeamRanking(p);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).Teamid, 7);
    EXPECT_EQ(rows->at(0).Team, QStringLiteral("Adler"));
    EXPECT_EQ(rows->at(0).rlpoints, 15);
    EXPECT_EQ(rows->at(1).Teamid, 8);
    EXPECT_EQ(rows->at(1).rlpoints, 0);
}

}  // namespace
