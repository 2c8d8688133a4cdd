// The shipped round-robin pairings: every pair of a group once, nobody twice
// on one match day, home and away balanced.
#include "test_support.h"

#include "foundation/db.h"

#include <QSet>

using namespace kordavin::test;

class RoundRobinRows : public DbFixture {};

TEST_F(RoundRobinRows, EveryGroupSizeIsACompleteFairRoundRobin)
{
    for (int n = 2; n <= 8; ++n) {
        QSet<QPair<int, int>> pairs;
        QMap<int, QSet<int>> perDay;
        QVector<int> first(n + 1, 0);
        int days = 0;
        auto rows = kdb::Db::query(QStringLiteral("select s1_spieltag, s1_team1, s1_team2 from RRSchema WHERE s1_sid = ? ORDER BY s1_spieltag"), {n});
        ASSERT_TRUE(rows);
        while (rows->next()) {
            const int day = rows->value(0).toInt(), a = rows->value(1).toInt(), b = rows->value(2).toInt();
            ASSERT_TRUE(a >= 1 && a <= n && b >= 1 && b <= n && a != b) << n;
            EXPECT_FALSE(pairs.contains({qMin(a, b), qMax(a, b)})) << "pair twice, n=" << n;
            pairs.insert({qMin(a, b), qMax(a, b)});
            EXPECT_FALSE(perDay[day].contains(a) || perDay[day].contains(b)) << "twice on day " << day << ", n=" << n;
            perDay[day] << a << b;
            ++first[a];
            days = qMax(days, day);
        }
        EXPECT_EQ(pairs.size(), n * (n - 1) / 2) << n;
        EXPECT_EQ(days, n % 2 ? n : n - 1) << n;
        // Nobody plays first (team 1) much more often than the others.
        for (int p = 1; p <= n; ++p)
            EXPECT_LE(qAbs(2 * first[p] - (n - 1)), 1) << "n=" << n << " player " << p;
    }
}
