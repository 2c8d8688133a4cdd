// The standings of a group as a pure function of its members and matches,
// and the reading of the result boxes.
#include "groups_fixture.h"

using namespace kordavin::groups;
using kordavin::test::match;
using kordavin::test::member;

namespace {

StandingsRules rulesOf(bool p, bool g, bool w)
{
    StandingsRules r;
    r.points = {2, 1};
    r.dvdifp = p;
    r.dvdifg = g;
    r.dvwong = w;
    return r;
}

const StandingRow& rowOf(const QVector<StandingRow>& rows, qint32 id)
{
    for (const StandingRow& r : rows)
        if (r.copy.Spielerid == id)
            return r;
    static StandingRow none;
    ADD_FAILURE() << "no row for " << id;
    return none;
}

}  // namespace

TEST(Standings, PointsAndLegsOfWinDrawAndUnplayed)
{
    const QVector<Member> m{member(1), member(2), member(3), member(4)};
    const QVector<Match> games{match(1, 1, 2, 3, 1), match(2, 3, 1, 2, 2), match(3, 2, 3, 0, 0),
                               match(4, 4, 1, 0, 0)};
    const auto rows = computeStandings(m, games, rulesOf(false, false, false));
    ASSERT_EQ(rows.size(), 4);
    const StandingRow& p1 = rowOf(rows, 1);
    EXPECT_EQ(p1.pointsp, 2 + 1);
    EXPECT_EQ(p1.pointsm, 1);
    EXPECT_EQ(p1.gamesp, 3 + 2);
    EXPECT_EQ(p1.gamesm, 1 + 2);
    const StandingRow& p2 = rowOf(rows, 2);
    EXPECT_EQ(p2.pointsp, 0);
    EXPECT_EQ(p2.pointsm, 2);
    EXPECT_EQ(p2.gamesp, 1);
    EXPECT_EQ(p2.gamesm, 3);
    const StandingRow& p3 = rowOf(rows, 3);
    EXPECT_EQ(p3.pointsp, 1);
    EXPECT_EQ(p3.pointsm, 1);
    // Only unplayed matches: nothing at all.
    const StandingRow& p4 = rowOf(rows, 4);
    EXPECT_EQ(p4.pointsp + p4.pointsm + p4.gamesp + p4.gamesm + p4.pointsd() + p4.gamesd(), 0);
    EXPECT_EQ(rows[0].copy.Spielerid, 1);
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].platz, i + 1);
}

TEST(Standings, RowsEqualInEveryKeyKeepDrawOrderWithDistinctPlacings)
{
    const QVector<Member> m{member(40000), member(7), member(12)};
    const auto rows = computeStandings(m, {}, rulesOf(false, false, false));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].copy.Spielerid, 40000);
    EXPECT_EQ(rows[1].copy.Spielerid, 7);
    EXPECT_EQ(rows[2].copy.Spielerid, 12);
    EXPECT_EQ(rows[2].platz, 3);
    // Three level players are marked whatever the round selects.
    for (const auto& r : rows)
        EXPECT_EQ(r.kzdv, "**");
}

// Two players level on points difference (dvdifp) between a clear first and
// a clear last: the direct match decides. Players: 1 = X, 2 = B, 3 = C, 4 = Y.
struct PairCase {
    const char* name;
    QVector<Match> games;
    bool swapped;
};

TEST(Standings, HeadToHeadPairSwapsOnlyWhenTheLowerWonTheDirectMatch)
{
    const QVector<PairCase> cases{
        {"lower won", {match(1, 2, 1, 3, 0), match(2, 2, 4, 3, 0), match(3, 2, 3, 2, 3), match(4, 1, 3, 3, 2),
                       match(5, 3, 4, 3, 2), match(6, 1, 4, 1, 1)}, true},
        {"upper won", {match(1, 1, 2, 3, 0), match(2, 2, 4, 3, 0), match(3, 2, 3, 3, 0), match(4, 3, 1, 3, 2),
                       match(5, 3, 4, 3, 2), match(6, 1, 4, 1, 1)}, false},
        {"drawn", {match(1, 1, 2, 3, 0), match(2, 1, 3, 3, 2), match(3, 2, 4, 3, 0), match(4, 3, 4, 3, 2),
                   match(5, 2, 3, 2, 2), match(6, 1, 4, 3, 0)}, false},
        {"unplayed", {match(1, 1, 2, 3, 0), match(2, 1, 3, 3, 2), match(3, 2, 4, 3, 0), match(4, 3, 4, 3, 2),
                      match(5, 2, 3, 0, 0), match(6, 1, 4, 3, 0)}, false},
    };
    const QVector<Member> m{member(1), member(2), member(3), member(4)};
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plain = computeStandings(m, c.games, rulesOf(false, false, false));
        const auto judged = computeStandings(m, c.games, rulesOf(true, false, false));
        // The pair is B and C, somewhere between X and Y.
        int upper = -1;
        for (int i = 0; i + 1 < plain.size(); ++i)
            if (plain[i].pointsd() == plain[i + 1].pointsd())
                upper = i;
        ASSERT_GE(upper, 0);
        const qint32 u = plain[upper].copy.Spielerid, l = plain[upper + 1].copy.Spielerid;
        ASSERT_TRUE((u == 2 && l == 3) || (u == 3 && l == 2));
        EXPECT_EQ(rowOf(judged, u).platz, c.swapped ? upper + 2 : upper + 1);
        EXPECT_EQ(rowOf(judged, l).platz, c.swapped ? upper + 1 : upper + 2);
        EXPECT_EQ(rowOf(judged, u).kzdv, "*");
        EXPECT_EQ(rowOf(judged, l).kzdv, "*");
        EXPECT_EQ(rowOf(judged, 1).kzdv, "");
        EXPECT_EQ(rowOf(judged, 4).kzdv, "");
        // Without a criterion nobody is compared directly.
        for (const auto& r : plain)
            EXPECT_EQ(r.kzdv, "");
        for (int i = 0; i < judged.size(); ++i)
            EXPECT_EQ(judged[i].platz, i + 1) << "rows come in placing order";
    }
}

// Three players who each won one match: A beats B 3:0, B beats C 3:1, C
// beats A 3:2. All level on points; B and C also level on legs difference.
TEST(Standings, ThreeLevelPlayersAndCriteriaTable)
{
    const QVector<Member> m{member(1), member(2), member(3)};
    const QVector<Match> games{match(1, 1, 2, 3, 0), match(2, 2, 3, 3, 1), match(3, 3, 1, 3, 2)};
    struct Row {
        const char* name;
        StandingsRules rules;
        QStringList marks;  // of players 1, 2, 3
    };
    const QVector<Row> table{
        {"none", rulesOf(false, false, false), {"", "", ""}},
        {"points difference: three level form no pair", rulesOf(true, false, false), {"", "", ""}},
        {"points and legs difference: B and C are a pair", rulesOf(true, true, false), {"", "*", "*"}},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        const auto rows = computeStandings(m, games, r.rules);
        for (int p = 1; p <= 3; ++p)
            EXPECT_EQ(rowOf(rows, p).kzdv, r.marks[p - 1]) << "player " << p;
    }
    // Fully level (each 3:0): "**" for all three, with or without criteria,
    // and the placings of the order stay.
    const QVector<Match> level{match(1, 1, 2, 3, 0), match(2, 2, 3, 3, 0), match(3, 3, 1, 3, 0)};
    for (const auto& rules : {rulesOf(false, false, false), rulesOf(true, true, true)}) {
        const auto rows = computeStandings(m, level, rules);
        const auto plain = computeStandings(m, level, rulesOf(false, false, false));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rows[i].kzdv, "**");
            EXPECT_EQ(rows[i].copy.Spielerid, plain[i].copy.Spielerid);
        }
    }
}

TEST(Standings, TwoPlayerGroupAndWithdrawnPlayer)
{
    // A group of two level players is a pair; the drawn match swaps nothing.
    const auto two = computeStandings({member(70000), member(70001)}, {match(1, 70000, 70001, 2, 2)},
                                      rulesOf(false, true, false));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].kzdv, "*");
    EXPECT_EQ(two[1].kzdv, "*");
    EXPECT_EQ(two[0].copy.Spielerid, 70000);

    // Player 9 left the group: his matches count for his opponents only.
    const auto rows = computeStandings({member(1), member(2)},
                                       {match(1, 1, 9, 3, 1), match(2, 9, 2, 3, 0), match(3, 1, 2, 1, 3)},
                                       rulesOf(false, false, false));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rowOf(rows, 1).pointsp, 2);
    EXPECT_EQ(rowOf(rows, 1).pointsm, 2);
    EXPECT_EQ(rowOf(rows, 1).gamesp, 4);
    EXPECT_EQ(rowOf(rows, 2).pointsm, 2);
    EXPECT_EQ(rowOf(rows, 2).gamesm, 4);
}

TEST(ResultBox, DigitsAreReadIgnoringThePromptCharacter)
{
    const QVector<QPair<QString, int>> cases{
        {"5", 5},    {"_", 0},    {"", 0},      {"3_", 3},   {"_3", 3},   {"03", 3},
        {"__", 0},   {"12", 12},  {"_3_", 3},   {"1_2", 12}, {"__7", 7},  {"123", 123},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readResultBox(c.first), c.second) << c.first.toStdString();
    EXPECT_EQ(padResult(5, 2), "_5");
    EXPECT_EQ(padResult(5, 3), "__5");
    EXPECT_EQ(padResult(0, 1), "0");
    EXPECT_EQ(padResult(12, 2), "12");
}
