// The standings of a group as a pure function of its members and matches,
// and the reading of the result boxes.
#include "groups_fixture.h"

#include <QFile>
#include <QHash>
#include <tuple>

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

// ---------------------------------------------------------------- points first

namespace {

// A group of the fixture and the standings recorded for it.
struct FixtureGroup {
    int number = 0;
    QVector<Member> members;
    QVector<Match> matches;
    QHash<QString, QStringList> recorded;  // criteria "pgw" -> players in placing order with marks
};

QVector<FixtureGroup> readFixtureGroups()
{
    QVector<FixtureGroup> out;
    QFile f(kordavin::test::sourceFile(QStringLiteral("tests/groups/fixtures/standings_two_one.txt")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "fixture missing";
        return out;
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("group "))) {
            FixtureGroup g;
            const int colon = int(line.indexOf(QLatin1Char(':')));
            g.number = line.mid(6, colon - 6).toInt();
            const QStringList parts = line.mid(colon + 1).split(QLatin1Char('|'));
            for (const QString& id : parts.value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                g.members << member(id.toInt());
            const QStringList m = parts.value(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (int i = 0; i + 1 < m.size(); i += 2) {
                const QStringList players = m[i].split(QLatin1Char('-')), legs = m[i + 1].split(QLatin1Char(':'));
                g.matches << match(int(g.matches.size()) + 1, players.value(0).toInt(), players.value(1).toInt(),
                                   legs.value(0).toInt(), legs.value(1).toInt());
            }
            out << g;
            continue;
        }
        const int colon = int(line.indexOf(QLatin1Char(':')));
        const QStringList head = line.left(colon).split(QLatin1Char(' '));
        if (out.isEmpty() || head.value(0).toInt() != out.last().number) {
            ADD_FAILURE() << "stray fixture line " << line.toStdString();
            continue;
        }
        out.last().recorded.insert(head.value(1), line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    return out;
}

QStringList placingList(const QVector<StandingRow>& rows)
{
    QStringList out;
    for (const StandingRow& r : rows)
        out << QString::number(r.copy.Spielerid) + r.kzdv;
    return out;
}

// What every table must satisfy, whatever the points: rows in placing order,
// nobody with more points below somebody with fewer, a "*" pair only of two
// neighbours level on points and on the round's criteria, "**" only among
// players level on points and both differences, and where nothing is marked
// the order of the keys.
void expectSoundTable(const QVector<StandingRow>& rows, const StandingsRules& rules)
{
    const auto level = [&](const StandingRow& a, const StandingRow& b) {
        return a.pointsp == b.pointsp && (!rules.dvdifp || a.pointsd() == b.pointsd()) &&
               (!rules.dvdifg || a.gamesd() == b.gamesd()) && (!rules.dvwong || a.gamesp == b.gamesp);
    };
    const auto key = [](const StandingRow& r) {
        return std::make_tuple(r.pointsp, r.pointsd(), r.gamesd(), r.gamesp, -r.pointsm, -r.gamesm);
    };
    // Pairs are the "*" rows two by two, in placing order.
    QVector<bool> pairedWithNext(rows.size(), false);
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].platz, i + 1);
        if (rows[i].kzdv != QLatin1String("*"))
            continue;
        EXPECT_TRUE(i + 1 < rows.size() && rows[i + 1].kzdv == QLatin1String("*")) << "a \"*\" without its pair";
        if (i + 1 < rows.size()) {
            EXPECT_TRUE(level(rows[i], rows[i + 1])) << "pair of players who are not level at place " << i + 1;
            pairedWithNext[i] = true;
        }
        ++i;
    }
    for (int i = 1; i < rows.size(); ++i) {
        const StandingRow &a = rows[i - 1], &b = rows[i];
        EXPECT_GE(a.pointsp, b.pointsp) << "more points below fewer at place " << i + 1;
        if (!pairedWithNext[i - 1]) {
            EXPECT_GE(key(a), key(b)) << "keys out of order at place " << i + 1;
        }
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].kzdv != QLatin1String("**"))
            continue;
        bool withLevelNeighbour = false;
        for (int j : {i - 1, i + 1})
            if (j >= 0 && j < rows.size())
                withLevelNeighbour = withLevelNeighbour ||
                                     (rows[j].kzdv == QLatin1String("**") && rows[j].pointsp == rows[i].pointsp &&
                                      rows[j].pointsd() == rows[i].pointsd() && rows[j].gamesd() == rows[i].gamesd());
        EXPECT_TRUE(withLevelNeighbour) << "\"**\" without a level neighbour at place " << i + 1;
    }
}

}  // namespace

// Every group of the fixture under 2/1, 3/1, 2/0 and 1/0 points, with each of
// the eight combinations of the three criteria.
TEST(Standings, PointsWonDecideFirstUnderEveryPointsRule)
{
    const QVector<FixtureGroup> groups = readFixtureGroups();
    ASSERT_FALSE(groups.isEmpty());
    QHash<QString, int> keptExactly;  // per criteria: 2/1 tables compared with the recorded ones
    for (const FixtureGroup& g : groups) {
        for (const PointRules points : {PointRules{2, 1}, PointRules{3, 1}, PointRules{2, 0}, PointRules{1, 0}}) {
            for (int c = 0; c < 8; ++c) {
                StandingsRules rules = rulesOf(c & 4, c & 2, c & 1);
                rules.points = points;
                const QString criteria = QStringLiteral("%1%2%3").arg(c >> 2).arg((c >> 1) & 1).arg(c & 1);
                SCOPED_TRACE(QStringLiteral("group %1, %2/%3 points, criteria %4")
                                 .arg(g.number).arg(points.win).arg(points.draw).arg(criteria)
                                 .toStdString());
                const QVector<StandingRow> rows = computeStandings(g.members, g.matches, rules);
                ASSERT_EQ(rows.size(), g.members.size());
                expectSoundTable(rows, rules);
                if (points.win != 2 || points.draw != 1)
                    continue;
                // The recorded 2/1 table stays as it was unless it treated two
                // neighbours of different points as level, or had them in the
                // wrong order: exactly what points first corrects.
                const QStringList recorded = g.recorded.value(criteria);
                ASSERT_EQ(recorded.size(), rows.size());
                QVector<StandingRow> before;
                for (const QString& cell : recorded) {
                    const qint32 id = QString(cell).remove(QLatin1Char('*')).toInt();
                    for (const StandingRow& r : rows)
                        if (r.copy.Spielerid == id)
                            before << r;
                }
                ASSERT_EQ(before.size(), rows.size());
                bool corrected = false;
                for (int i = 1; i < before.size(); ++i) {
                    const StandingRow &a = before[i - 1], &b = before[i];
                    if (a.pointsp == b.pointsp)
                        continue;
                    const bool levelOnCriteria = (c != 0) && (!rules.dvdifp || a.pointsd() == b.pointsd()) &&
                                                 (!rules.dvdifg || a.gamesd() == b.gamesd()) &&
                                                 (!rules.dvwong || a.gamesp == b.gamesp);
                    const bool levelOnDifferences = a.pointsd() == b.pointsd() && a.gamesd() == b.gamesd() &&
                                                    (!rules.dvwong || a.gamesp == b.gamesp);
                    corrected = corrected || a.pointsp < b.pointsp || levelOnCriteria || levelOnDifferences;
                }
                if (corrected)
                    continue;
                EXPECT_EQ(placingList(rows), recorded);
                ++keptExactly[criteria];
            }
        }
    }
    for (int c = 0; c < 8; ++c) {
        const QString criteria = QStringLiteral("%1%2%3").arg(c >> 2).arg((c >> 1) & 1).arg(c & 1);
        EXPECT_GT(keptExactly.value(criteria), 10) << "too few recorded tables to compare for " << criteria.toStdString();
    }
}

// Two tables from practice. Legs won ticked alone, 2/1 points: player 4
// (3:3 points) has won as many legs as player 1 (4:2) and beat him, yet stays
// below him, unmarked. 3 points for a win: player 1 on 6:3 points stands
// above player 4 on 5:2.
TEST(Standings, PlayersOfDifferentPointsAreNeverLevel)
{
    const QVector<Member> m{member(1), member(2), member(3), member(4)};
    const QVector<Match> pairAcross{match(1, 1, 2, 2, 0), match(2, 1, 3, 2, 0), match(3, 1, 4, 0, 2),
                                    match(4, 2, 3, 2, 0), match(5, 2, 4, 1, 1), match(6, 3, 4, 2, 1)};
    const auto judged = computeStandings(m, pairAcross, rulesOf(false, false, true));
    EXPECT_EQ(placingList(judged), (QStringList{"1", "4", "2", "3"}));
    EXPECT_EQ(rowOf(judged, 1).pointsp, 4);
    EXPECT_EQ(rowOf(judged, 4).pointsp, 3);
    EXPECT_EQ(rowOf(judged, 1).gamesp, rowOf(judged, 4).gamesp);

    const QVector<Match> threeForAWin{match(1, 1, 2, 2, 0), match(2, 1, 3, 2, 1), match(3, 1, 4, 0, 2),
                                      match(4, 2, 3, 2, 0), match(5, 2, 4, 1, 1), match(6, 3, 4, 1, 1)};
    StandingsRules rules = rulesOf(true, true, false);
    rules.points = {3, 1};
    const auto rows = computeStandings(m, threeForAWin, rules);
    EXPECT_EQ(placingList(rows), (QStringList{"1", "4", "2", "3"}));
    EXPECT_EQ(rows[0].pointsp, 6);
    EXPECT_EQ(rows[0].pointsm, 3);
    EXPECT_EQ(rows[1].pointsp, 5);
    EXPECT_EQ(rows[1].pointsm, 2);
}
