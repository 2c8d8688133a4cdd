// Deleting tournaments and rounds with their working rows, and the list.
#include "setup_fixture.h"

#include "setup/setup_data.h"

using namespace kordavin;
using namespace kordavin::setup;

namespace {

// Fills two tournaments with identical rounds and working rows, deletes a round or the whole of
// the first, and counts rows to prove that just the right ones went. The second is the control:
// where a delete succeeds, its count must be the same before and after. setUpTwoTournaments has to
// run first in these tests because it assigns the ids a and b. A separate fixture class at the end
// checks order and columns of the tournament list.
class DeleteTest : public test::SetupFixture {
protected:
    // Rows in every working table for round r of tournament p (r = 0: the
    // tournament-wide rows).
    void workingRows(qint32 p, qint32 r)
    {
        // The table name is joined into the statement because SQL can bind values but not
        // identifiers.
        for (const char* t : {"T_Automaten", "T_Gruppen", "T_KOSchema", "T_RRSchema", "T_Spieler", "T_Tabelle"})
            sql(QStringLiteral("Insert into ") + QLatin1String(t) +
                    QStringLiteral("(Pokalanid, Rundenid, Gruppe) values(?, ?, 1)"),
                {p, r});
    }
    // Without r it counts the whole tournament, round 0 included. Pokalane, T_Teamrangliste and
    // R_Ranglistendet are left out, so the tests count those themselves. After the setup a round
    // gives 7 (its Pokalanrunden row plus six) and a tournament 15 (two rounds plus the round 0
    // row).
    qint64 rowsOf(qint32 p, std::optional<qint32> r = std::nullopt)
    {
        qint64 n = 0;
        for (const char* t : {"Pokalanrunden", "T_Automaten", "T_Gruppen", "T_KOSchema", "T_RRSchema", "T_Spieler",
                              "T_Tabelle"}) {
            n += r ? count(QLatin1String(t), QStringLiteral("Pokalanid = ? AND Rundenid = ?"), {p, *r})
                   : count(QLatin1String(t), QStringLiteral("Pokalanid = ?"), {p});
        }
        return n;
    }
    void setUpTwoTournaments()
    {
        a = tournament(QStringLiteral("A"));
        b = tournament(QStringLiteral("B"));
        for (qint32 p : {a, b}) {
            round(p, 1, QStringLiteral("Vorrunde"), QStringLiteral("RR"));
            round(p, 2, QStringLiteral("Finale"), QStringLiteral("KO"));
            workingRows(p, 1);
            workingRows(p, 2);
            sql(QStringLiteral("Insert into T_Automaten(Pokalanid, Rundenid) values(?, 0)"), {p});
            sql(QStringLiteral("Insert into T_Teamrangliste(Pokalanid, Teamid) values(?, 1)"), {p});
        }
        sql(QStringLiteral("Insert into R_Ranglistendet(rlid, Pokalanid) values(1, ?)"), {a});
    }
    qint32 a = 0, b = 0;
};

TEST_F(DeleteTest, DeletingARoundTouchesExactlyItsRows)
{
    setUpTwoTournaments();
    const qint64 before = rowsOf(b);
    ASSERT_TRUE(deleteRound(a, 1));
    EXPECT_EQ(rowsOf(a, 1), 0);
    EXPECT_EQ(rowsOf(a, 2), 7);
    EXPECT_EQ(count(QStringLiteral("T_Automaten"), QStringLiteral("Pokalanid = ? AND Rundenid = 0"), {a}), 1);
    EXPECT_EQ(count(QStringLiteral("T_Teamrangliste"), QStringLiteral("Pokalanid = ?"), {a}), 1);
    EXPECT_EQ(count(QStringLiteral("Pokalane"), QStringLiteral("Pokalanid = ?"), {a}), 1);
    EXPECT_EQ(rowsOf(b), before);
}

TEST_F(DeleteTest, DeletingATournamentTouchesExactlyItsRows)
{
    setUpTwoTournaments();
    const qint64 before = rowsOf(b);
    ASSERT_TRUE(deleteTournament(a));
    EXPECT_EQ(rowsOf(a), 0);
    EXPECT_EQ(count(QStringLiteral("Pokalane"), QStringLiteral("Pokalanid = ?"), {a}), 0);
    EXPECT_EQ(count(QStringLiteral("T_Teamrangliste"), QStringLiteral("Pokalanid = ?"), {a}), 0);
    // This row names the tournament but must outlive it, unlike the T_Teamrangliste row.
    EXPECT_EQ(count(QStringLiteral("R_Ranglistendet"), QStringLiteral("Pokalanid = ?"), {a}), 1);
    EXPECT_EQ(rowsOf(b), before);
    EXPECT_EQ(count(QStringLiteral("T_Teamrangliste"), QStringLiteral("Pokalanid = ?"), {b}), 1);
}

TEST_F(DeleteTest, AStatementFailingMidwayChangesNothing)
{
    setUpTwoTournaments();
    // RAISE(ABORT) undoes only the statement that hit the trigger, so rows removed by earlier
    // statements come back only through a rollback. The trigger fires per row, which works here
    // because both rounds of a have a T_Spieler row.
    sql(QStringLiteral("CREATE TRIGGER keep_players BEFORE DELETE ON T_Spieler BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    const qint64 allA = rowsOf(a);
    // Drops earlier messages so that the count below covers just the failed tournament delete.
    prompts_->clear();
    EXPECT_FALSE(deleteTournament(a));
    EXPECT_EQ(rowsOf(a), allA);
    EXPECT_EQ(count(QStringLiteral("Pokalane"), QStringLiteral("Pokalanid = ?"), {a}), 1);
    EXPECT_EQ(count(QStringLiteral("T_Teamrangliste"), QStringLiteral("Pokalanid = ?"), {a}), 1);
    EXPECT_EQ(prompts_->count(), 1);  // told once

    EXPECT_FALSE(deleteRound(a, 2));
    EXPECT_EQ(rowsOf(a), allA);
}

// ---------------------------------------------------------------- the list

class ListTest : public test::SetupFixture {};

TEST_F(ListTest, TournamentsByNameEachFollowedByItsRoundsByNumber)
{
    const qint32 z = tournament(QStringLiteral("Zeller Cup"), true, false, true, true, true);
    // By plain code points Ö (U+00D6) comes after Z, so neither creation order nor a binary
    // comparison would list this tournament first.
    const qint32 o = tournament(QStringLiteral("Ölberg Open"));
    // Inserted in the wrong order, with numbers whose text order differs too: as text 12 comes
    // before 2.
    round(z, 12, QStringLiteral("Finale"), QStringLiteral("KO"));
    round(z, 2, QStringLiteral("Vorrunde"), QStringLiteral("RR"), 4);
    const auto rows = pokalaneListRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0][2], QStringLiteral("Ölberg Open"));  // Ö sorts beside O
    EXPECT_EQ(rows[0][0], QString::number(o));
    EXPECT_EQ(rows[1][2], QStringLiteral("Zeller Cup"));
    EXPECT_EQ(rows[1][1], QStringLiteral("0"));
    EXPECT_TRUE(flagFromText(rows[1][25]));   // spielgr
    EXPECT_TRUE(flagFromText(rows[1][27]));   // zeitmgm
    EXPECT_TRUE(flagFromText(rows[1][28]));   // tarvolin
    EXPECT_FALSE(flagFromText(rows[1][17]));  // spielg
    EXPECT_EQ(rows[2][2], QStringLiteral(" - 2 Vorrunde"));
    EXPECT_EQ(rows[2][1], QStringLiteral("1"));
    EXPECT_EQ(rows[2][3], QStringLiteral("Einzel"));
    EXPECT_EQ(rows[2][4], QStringLiteral("RR"));
    EXPECT_EQ(rows[2][5], QStringLiteral("4"));
    EXPECT_EQ(rows[2][14], QStringLiteral("2"));
    EXPECT_EQ(rows[3][2], QStringLiteral(" - 12 Finale"));
    for (const auto& r : rows)
        EXPECT_EQ(r.size(), kListColumns);
}

}  // namespace
