// Whole round-robin rounds of 2 to 128 entrants with several group counts
// and seeds, played by the round player: every check that must hold for any
// round.
#include "groups_fixture.h"
#include "rr_play.h"

#include <QSet>

using namespace kordavin;
using namespace kordavin::groups;
using kordavin::test::GroupsFixture;

// Plays complete rounds for many combinations of entrants, groups and seeds, then checks from the
// database what has to hold for each. The test inserts the players, lets playRoundRobinRound place
// them and play the matches, and hands the round to checkRound. That reads members, matches and
// standings back and adds up points and legs on its own, so the stored standings are compared with
// an independent count. Each play uses a new round id, which keeps earlier rounds out of the
// reads.
class RrSweep : public GroupsFixture {
protected:
    // Checks one played round.
    void checkRound(qint32 rundenid, int entrants, int groups, bool headToHead)
    {
        const RoundKey r{kTour, rundenid};
        // Group 0 reads the members of all groups of the round.
        const QVector<Member> all = readMembers(r, 0);
        ASSERT_EQ(all.size(), entrants);
        QSet<qint32> seen;
        for (const Member& m : all) {
            EXPECT_FALSE(seen.contains(m.copy.Spielerid)) << "placed twice: " << m.copy.Spielerid;
            seen.insert(m.copy.Spielerid);
            EXPECT_TRUE(m.gruppe >= 1 && m.gruppe <= groups);
        }
        const PointRules pts = readPointRules();
        int withMark = 0;
        for (int g = 1; g <= groups; ++g) {
            const QVector<Member> members = readMembers(r, g);
            const int n = int(members.size());
            // Group sizes may differ by one at most: 17 entrants in 3 groups give 17 / 3 = 5, so 5
            // or 6 members each.
            EXPECT_GE(n, entrants / groups);
            EXPECT_LE(n, entrants / groups + 1);
            const QVector<Match> matches = readMatches(r, g);
            ASSERT_EQ(matches.size(), n * (n - 1) / 2) << "group " << g << " of " << n;
            QSet<QPair<qint32, qint32>> pairs;
            for (int i = 0; i < matches.size(); ++i) {
                const Match& m = matches[i];
                EXPECT_EQ(m.spielid, i + 1);
                EXPECT_FALSE(m.games1 == 0 && m.games2 == 0) << "unplayed match";
                // The smaller id goes first, so 3 against 7 and 7 against 3 give the same key and
                // a return match is caught.
                const auto key = qMakePair(qMin(m.spielerid1, m.spielerid2), qMax(m.spielerid1, m.spielerid2));
                EXPECT_NE(m.spielerid1, m.spielerid2);
                EXPECT_FALSE(pairs.contains(key)) << "pair played twice";
                pairs.insert(key);
            }
            const QVector<StandingRow> rows = readStandings(r, g);
            ASSERT_EQ(rows.size(), n);
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(rows[i].platz, i + 1) << "placings 1..n without gaps";
                int pp = 0, pm = 0, gp = 0, gm = 0;
                for (const Match& m : matches) {
                    const bool first = m.spielerid1 == rows[i].copy.Spielerid;
                    if (!first && m.spielerid2 != rows[i].copy.Spielerid)
                        continue;
                    const int own = first ? m.games1 : m.games2, other = first ? m.games2 : m.games1;
                    // The winner's points are also the loser's minus points. With 2 for a win and
                    // 1 for a draw, 3:1 adds 2 to pp for one player and 2 to pm for the other; a
                    // draw adds 1 to both sums of both.
                    pp += own > other ? pts.win : own == other ? pts.draw : 0;
                    pm += other > own ? pts.win : own == other ? pts.draw : 0;
                    gp += own;
                    gm += other;
                }
                EXPECT_EQ(rows[i].pointsp, pp);
                EXPECT_EQ(rows[i].pointsm, pm);
                EXPECT_EQ(rows[i].gamesp, gp);
                EXPECT_EQ(rows[i].gamesm, gm);
                if (rows[i].kzdv == QLatin1String("*"))
                    ++withMark;
            }
        }
        if (!headToHead) {
            EXPECT_EQ(withMark, 0) << "no pair marks without a criterion";
        }
    }
};

TEST_F(RrSweep, RoundsOfTwoToOneHundredTwentyEightEntrants)
{
    sql("PRAGMA synchronous = OFF");  // a scratch database: speed over safety
    const int sizes[] = {2, 3, 5, 8, 9, 16, 17, 31, 64, 100, 128};
    qint32 rundenid = 10;
    for (int n : sizes) {
        // Rounds up so that no group needs more than 8 members: 17 entrants give 24 / 8 = 3
        // groups.
        const int least = (n + 7) / 8;
        QVector<int> counts{least, least + 1, least + 3, n / 2};
        for (int g : counts) {
            // Small rounds yield impossible counts: for 2 entrants the list is 1, 2, 4, 1, and 4
            // is dropped as more groups than players.
            if (g < least || g > n || g < 1)
                continue;
            for (std::uint32_t seed : {1u, 2u}) {
                ++rundenid;
                // Odd seeds switch both options on and even seeds switch them off; checkRound is
                // later told the same through its last argument.
                addRound(rundenid, g, seed % 2 == 1, seed % 2 == 1);
                // Seeds 1..G, teams 0..4.
                sql("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname, Teamid, Setzung) "
                    "with recursive k(i) as (select 0 union all select i + 1 from k where i + 1 < ?) "
                    "select ?, ?, ? + i, 'S' || i, 'Vor', i % 5, case when i < ? then i + 1 else 99 end from k",
                    {n, kTour, rundenid, 1000 * rundenid, g});
                SCOPED_TRACE(QStringLiteral("N=%1 G=%2 seed=%3").arg(n).arg(g).arg(seed).toStdString());
                const test::RrPlayResult res = test::playRoundRobinRound(kTour, rundenid, seed);
                ASSERT_TRUE(res.ok) << res.failure.toStdString();
                EXPECT_EQ(res.placed, n);
                checkRound(rundenid, n, g, seed % 2 == 1);
                // An ASSERT inside checkRound leaves only that function, so the test has to stop
                // itself here.
                if (HasFatalFailure())
                    return;
            }
        }
    }
}
