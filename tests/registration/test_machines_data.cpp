/*
 * Exercises the data layer behind machine assignment and the player sheet against the fixture's
 * database. A machine has its own row in Automaten, with an availability flag, and assigning it
 * adds a row to T_Automaten for the tournament, round and group while clearing that flag. The
 * tests assign and release through the registration functions, then read both tables back with
 * SQL, because the two have to change together. The last test does the same for master players:
 * save, load, search by name and remove.
 */
#include "reg_fixture.h"

#include "registration/machines.h"
#include "masterdata/players.h"

using namespace kordavin;
using namespace kordavin::registration;

namespace kordavin::test {
namespace {

class Machines : public RegFixture {
protected:
    void SetUp() override
    {
        RegFixture::SetUp();
        addRound(2, "KO");
        addRound(3, "KO");
    }
    bool available(qint32 key) { return kdb::isTrue(scalar("select a_available from Automaten WHERE a_key = ?", {key})); }
    qint64 rows(qint32 rundenid, qint32 key)
    {
        // Counts by tournament, round and machine, since the same machine may hold rows in two
        // rounds at once.
        return count("T_Automaten", "Pokalanid = ? AND Rundenid = ? AND Automatenid = ?", {kTour, rundenid, key});
    }
};

TEST_F(Machines, AssignsTheAvailableAndRefusesOneAlreadyAssignedHere)
{
    const qint32 a = addMachine("A1"), b = addMachine("B2"), c = addMachine("C3");
    // B2 goes in first, so the batch of three below has its refusal in the middle and shows that
    // A1 and C3 on either side are still assigned.
    ASSERT_EQ(assignMachines(round(2), 0, {{b, "B2"}}).value(0).outcome, AssignOutcome::Assigned);
    const auto res = assignMachines(round(2), 0, {{a, "A1"}, {b, "B2"}, {c, "C3"}});
    ASSERT_EQ(res.size(), 3);
    EXPECT_EQ(res[0].outcome, AssignOutcome::Assigned);
    EXPECT_EQ(res[1].outcome, AssignOutcome::AlreadyAssigned);
    EXPECT_EQ(assignMessage(res[1]), "B2 " + state().texts.MsgZuordnen);
    EXPECT_EQ(res[2].outcome, AssignOutcome::Assigned);
    EXPECT_EQ(count("T_Automaten"), 3);
    EXPECT_FALSE(available(a));
    EXPECT_FALSE(available(c));
    EXPECT_EQ(scalar("select Automatenbezeichnung || '|' || frei || '|' || Gruppe from T_Automaten "
                     "WHERE Automatenid = ?", {a}).toString(),
              "A1|-1|0");
}

TEST_F(Machines, AMachineOfTheWholeTournamentIsRefusedFromARoundAsBusy)
{
    const qint32 a = addMachine("A1");
    // Round 0 stands for the whole tournament. Its row does not count as a duplicate for round 2,
    // so the refusal there comes from the cleared flag and gives NotAvailable instead of
    // AlreadyAssigned.
    ASSERT_EQ(assignMachines(round(0), 0, {{a, "A1"}}).value(0).outcome, AssignOutcome::Assigned);
    const auto res = assignMachines(round(2), 0, {{a, "A1"}});
    EXPECT_EQ(res.value(0).outcome, AssignOutcome::NotAvailable);
    EXPECT_EQ(assignMessage(res[0]), "A1 " + state().texts.MsgZuordnenBelegt);
    EXPECT_EQ(rows(2, a), 0);
}

TEST_F(Machines, ReleaseDeletesTheRowAndMakesTheMachineAvailableEvenWhileBusy)
{
    const qint32 a = addMachine("A1"), b = addMachine("B2");
    assignMachines(round(2), 0, {{a, "A1"}, {b, "B2"}});
    sql("update T_Automaten set frei = 0 WHERE Automatenid = ?", {a});  // a game runs on it
    // Releasing takes the id of the assignment row together with the machine's key: the first
    // names the row to delete, the second the machine to make available.
    const qint64 id = scalar("select id from T_Automaten WHERE Automatenid = ?", {a}).toLongLong();
    EXPECT_TRUE(releaseMachines({{id, a}}));
    EXPECT_EQ(rows(2, a), 0);
    EXPECT_EQ(rows(2, b), 1);
    EXPECT_TRUE(available(a));
    EXPECT_FALSE(available(b));
}

TEST_F(Machines, AlleFreigebenMakesEveryMachineAssignableElsewhereButNotTwiceHere)
{
    const qint32 a = addMachine("A1"), b = addMachine("B2", false);
    assignMachines(round(2), 0, {{a, "A1"}});
    EXPECT_TRUE(releaseAllMachines());
    EXPECT_TRUE(available(a));
    EXPECT_TRUE(available(b));
    EXPECT_EQ(rows(2, a), 1);  // assignments stay
    EXPECT_EQ(assignMachines(round(2), 0, {{a, "A1"}}).value(0).outcome, AssignOutcome::AlreadyAssigned);
    EXPECT_EQ(assignMachines(round(3), 0, {{a, "A1"}}).value(0).outcome, AssignOutcome::Assigned);
    EXPECT_EQ(count("T_Automaten", "Automatenid = ?", {a}), 2);
}

TEST_F(Machines, AssignAndReleaseAreOneTransactionEach)
{
    const qint32 a = addMachine("A1"), b = addMachine("B2");
    // The trigger aborts the update of machine 2 only. A1 comes first in the batch, so zero rows
    // and a still available A1 show that its part was rolled back too.
    sql("CREATE TRIGGER refuse BEFORE UPDATE ON Automaten WHEN NEW.a_key = 2 BEGIN SELECT RAISE(ABORT, 'x'); END");
    // The trigger has the key written into it, so the test means something only if B2 really
    // received key 2.
    ASSERT_EQ(b, 2);
    const auto res = assignMachines(round(2), 0, {{a, "A1"}, {b, "B2"}});
    EXPECT_EQ(res.value(0).outcome, AssignOutcome::Failed);
    EXPECT_EQ(count("T_Automaten"), 0);
    EXPECT_TRUE(available(a));
}

TEST_F(Machines, AMachineSetUnavailableInTheSheetIsRefusedAsBusy)
{
    const qint32 a = addMachine("A1");
    EXPECT_TRUE(saveMachine(a, "A1 neu", false));
    EXPECT_EQ(assignMachines(round(2), 0, {{a, "A1 neu"}}).value(0).outcome, AssignOutcome::NotAvailable);
    // Key 0 adds a new machine, while the call above with an existing key changes that one.
    EXPECT_TRUE(saveMachine(0, "Kneipe's Automat", true));
    EXPECT_EQ(count("Automaten", "a_desc = ?", {"Kneipe's Automat"}), 1);  // stored as typed
}

TEST_F(Machines, ListsOfTheRound)
{
    const qint32 a = addMachine("Zora"), b = addMachine("Anna");
    assignMachines(round(0), 0, {{a, "Zora"}, {b, "Anna"}});
    sql("update T_Automaten set frei = 0 WHERE Automatenid = ?", {a});
    const auto tour = assignedMachines(round(0), 0, "Automatenbezeichnung");
    ASSERT_EQ(tour.size(), 2);
    EXPECT_EQ(tour[0].name, "Anna");
    EXPECT_TRUE(assignedMachines(round(2), 0, "Automatenbezeichnung").isEmpty());
    // frei DESC lists the free machines last (true is -1).
    EXPECT_EQ(assignedMachines(round(0), 0, "frei DESC, Automatenbezeichnung").first().name, "Zora");
    EXPECT_EQ(machines("a_desc").first().desc, "Anna");
}

// ---------------------------------------------------------------- player sheet

TEST_F(Machines, PlayerSheetSavesAsTypedWithShortNamesLookedUp)
{
    sql("insert into Vereine(v_id, v_name, v_namek) values(3, 'Dartclub Nord', 'DCN')");
    players::PlayerRecord p;
    p.nname = "O'Neill";
    p.vname = "Sean";
    p.evid = 3;
    p.evname = "Dartclub Nord";
    p.teamid = 0;
    p.teamname = " ";
    const auto id = players::save(p);
    ASSERT_TRUE(id.has_value());
    const auto back = players::load(*id);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->nname, "O'Neill");
    EXPECT_EQ(back->evnamek, "DCN");
    EXPECT_EQ(back->teamname, "");
    // The name search finds it with the quote and with a LIKE character typed.
    const SortState byName(QStringLiteral("m_nname, m_vname"), {});
    auto masterPlayers = [&](const QString& search, const QString& order) { return players::records(search, order, byName); };
    // A leading star searches inside the name and case is ignored: 'nei is found in O'Neill.
    // Without the star the text has to match from the start, as O' does below. The percent sign is
    // taken literally and finds nobody.
    EXPECT_EQ(masterPlayers("*'nei", "m_nname, m_vname").size(), 1);
    EXPECT_EQ(masterPlayers("*%", "m_nname, m_vname").size(), 0);
    EXPECT_EQ(masterPlayers("O'", "m_nname, m_vname").size(), 1);
    EXPECT_EQ(masterPlayers("P", "m_nname, m_vname").size(), 0);
    EXPECT_TRUE(players::remove(*id));
    EXPECT_FALSE(players::load(*id).has_value());
}

}  // namespace
}  // namespace kordavin::test
