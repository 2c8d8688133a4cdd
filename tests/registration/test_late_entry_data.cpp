/*
 * Checks late entries into a round already drawn: a player or a bye put into one slot of a bracket
 * game, and a player added to a group. A successful entry touches two tables, the entrant list and
 * the bracket or group table, so the tests read both back and expect a refusal to leave them
 * unchanged. SlotEntry prepares a bracket sheet with one bye game and one game between two
 * players; GroupEntry starts with an empty round-robin round. The tests alter that state with SQL
 * before the call, standing in for changes made while the entry window was open.
 */
#include "reg_fixture.h"

#include "registration/entrants.h"

using namespace kordavin;
using namespace kordavin::registration;

namespace kordavin::test {
namespace {

class SlotEntry : public RegFixture {
protected:
    void SetUp() override
    {
        RegFixture::SetUp();
        addRound(1, "KO");
        // Sheet 21, game 3: Alt (entrant) against a bye; game 4: two players.
        alt = addPlayer("Alt", "Vor", 4, "ALT");
        // Neu exists as a master player only. An entry has to create his entrant row, which makes
        // it visible whether one was written.
        neu = addPlayer("Neu", "Nils", 8, "NEU");
        addEntrant(1, alt);
        addGame(1, 21, 3, alt, kByeId);
        // 501 and 502 have no master row. Being replaced needs just their entrant rows and the
        // slot.
        addGame(1, 21, 4, 501, 502);
        addEntrant(1, 501);
        addEntrant(1, 502);
    }
    // The sheet is fixed at 21. The slot is 1 or 2 for the side of the game, and old is the
    // occupant to be replaced.
    SlotTarget target(int spielid, int slot, qint32 old) const { return {round(1), 21, spielid, slot, old}; }
    // Joins the ten columns of one side with the game's Beginn and Ende. arg() puts the side
    // number into each %1 at once. A single Null would turn the whole text into Null, so a
    // comparison also proves that empty fields are stored as empty strings or 0.
    QString slot(int spielid, int s)
    {
        return scalar(QStringLiteral("select Spielerid%1 || '|' || Nachname%1 || '|' || Vorname%1 || '|' || "
                                     "Vereinsid%1 || '|' || Verein%1 || '|' || Vereink%1 || '|' || Teamid%1 || '|' || "
                                     "Team%1 || '|' || Teamk%1 || '|' || Setzung%1 || '|' || Beginn || '|' || Ende "
                                     "from T_KOSchema WHERE Gruppe = 21 AND Spielid = ?")
                          .arg(s),
                      {spielid})
            .toString();
    }
    qint32 alt = 0, neu = 0;
};

TEST_F(SlotEntry, FillingAByeEntersThePlayerAndWritesTheSlotsTenColumns)
{
    sql("update T_KOSchema set Beginn = '10:00:00' WHERE Spielid = 3");  // begun, not settled
    const auto r = lateEntryIntoSlot(target(3, 2, kByeId), {neu, "Neu Nils"}, "Freilos");
    ASSERT_EQ(r.outcome, Outcome::Entered);
    // Beginn was set to 10:00:00 above and must be back at 00:00:00. A bye game that has begun can
    // thus still take a player, and its clock is reset.
    EXPECT_EQ(slot(3, 2), QStringLiteral("%1|Neu|Nils|8|NEU e.V.|NEU|0|||99|00:00:00|00:00:00").arg(neu));
    EXPECT_EQ(entrantRows(1, neu), 1);
    EXPECT_EQ(entrantRows(1, alt), 1);  // nobody deleted
    // A late entrant in a bracket has group 0, no seed and an unpaid fee.
    EXPECT_EQ(scalar("select Gruppe || '|' || Setzung || '|' || sgbezahlt from T_Spieler WHERE Spielerid = ?", {neu})
                  .toString(),
              "0|99|0");
}

// Setting Ende as well makes the difference from the fill above: with Beginn alone the bye can
// still be replaced, with both it cannot.
TEST_F(SlotEntry, AByeTheSweepSettledIsRefusedWithItsGame)
{
    // The sweep stamped game 3 and sent Alt on: the bye cannot take anyone now.
    sql("update T_KOSchema set Beginn = '10:00:00', Ende = '10:00:00' WHERE Spielid = 3");
    const auto r = lateEntryIntoSlot(target(3, 2, kByeId), {neu, "Neu Nils"}, "Freilos");
    EXPECT_EQ(r.outcome, Outcome::ByeSettled);
    EXPECT_EQ(outcomeMessage(r),
              "Neu Nils kann nicht mehr in Spiel 3: das Freilos dort ist schon vergeben, der Gegner steht bereits im "
              "nächsten Spiel.");
    EXPECT_EQ(slot(3, 2).left(2), "-1");
    EXPECT_EQ(entrantRows(1, neu), 0);
}

// The old occupant leaves the entrant list when the new one joins, so the number of entrants stays
// the same.
TEST_F(SlotEntry, SwapReplacesTheOldOccupantsEntrantRow)
{
    const auto r = lateEntryIntoSlot(target(4, 1, 501), {neu, "Neu Nils"}, "Freilos");
    ASSERT_EQ(r.outcome, Outcome::Entered);
    EXPECT_EQ(entrantRows(1, 501), 0);
    EXPECT_EQ(entrantRows(1, neu), 1);
    EXPECT_TRUE(slot(4, 1).startsWith(QStringLiteral("%1|Neu|Nils|").arg(neu)));
    EXPECT_TRUE(slot(4, 2).startsWith("502|"));  // the other side stays
}

// A bye is written into the slot but gets no entrant row, so the round ends up with one entrant
// fewer.
TEST_F(SlotEntry, TheByeIntoAPlayersSlotRemovesHimAndWritesTheByeValues)
{
    const auto r = lateEntryIntoSlot(target(4, 2, 502), {kByeId, "Freilos"}, "Freilos");
    ASSERT_EQ(r.outcome, Outcome::Entered);
    EXPECT_EQ(entrantRows(1, 502), 0);
    EXPECT_EQ(count("T_Spieler", "Spielerid = -1"), 0);
    EXPECT_EQ(slot(4, 2), "-1|Freilos||0|||0|||99|00:00:00|00:00:00");
}

TEST_F(SlotEntry, APlayerInTheBracketIsRefusedWithTheSheetNumber)
{
    // Neu already stands on sheet 22 while the target is on sheet 21. The search must cover the
    // whole round, and the message ends with the sheet where he was found.
    addGame(1, 22, 1, neu, 777);
    const auto r = lateEntryIntoSlot(target(3, 2, kByeId), {neu, "Neu Nils"}, "Freilos");
    EXPECT_EQ(r.outcome, Outcome::AlreadyInBracket);
    EXPECT_EQ(outcomeMessage(r), "Neu Nils " + state().texts.MsgAnmeldenT + " 22");
    EXPECT_EQ(slot(3, 2).left(2), "-1");
    // The slot's own occupant counts as in the bracket.
    EXPECT_EQ(lateEntryIntoSlot(target(4, 1, 501), {501, "S501"}, "Freilos").outcome, Outcome::AlreadyInBracket);
}

TEST_F(SlotEntry, ARegisteredPlayerOutsideTheBracketKeepsHisOneEntrantRow)
{
    // The name differs from the master name "Neu" on purpose. The slot must show this one, which
    // proves that an existing entrant row is preferred to the master data.
    addEntrant(1, neu, "NeuAlsEntrant");
    const auto r = lateEntryIntoSlot(target(3, 2, kByeId), {neu, "Neu Nils"}, "Freilos");
    ASSERT_EQ(r.outcome, Outcome::Entered);
    EXPECT_EQ(entrantRows(1, neu), 1);
    EXPECT_TRUE(slot(3, 2).startsWith(QStringLiteral("%1|NeuAlsEntrant|").arg(neu)));
}

struct GameState {
    const char* what;
    const char* update;
};
class SwapOnPlayedGame : public SlotEntry, public ::testing::WithParamInterface<GameState> {};

TEST_P(SwapOnPlayedGame, IsRefusedAndChangesNothing)
{
    sql(GetParam().update);
    // Read after the state was set, so the comparison below covers just what the entry call does.
    const QString before = slot(4, 1);
    const auto r = lateEntryIntoSlot(target(4, 1, 501), {neu, "Neu Nils"}, "Freilos");
    EXPECT_EQ(r.outcome, Outcome::GameUnderway) << GetParam().what;
    // The message names the player who cannot be changed, not the incoming one.
    EXPECT_TRUE(outcomeMessage(r).startsWith("S501 ")) << outcomeMessage(r).toStdString();
    EXPECT_EQ(slot(4, 1), before);
    EXPECT_EQ(entrantRows(1, 501), 1);
    EXPECT_EQ(entrantRows(1, neu), 0);
}

// Each state changes a single column, so a start time, an end time or a score must be enough on
// its own to block a swap.
INSTANTIATE_TEST_SUITE_P(
    States, SwapOnPlayedGame,
    ::testing::Values(GameState{"begun", "update T_KOSchema set Beginn = '10:00:00' WHERE Spielid = 4"},
                      GameState{"ended", "update T_KOSchema set Ende = '10:30:00' WHERE Spielid = 4"},
                      GameState{"scored", "update T_KOSchema set Games1 = 2 WHERE Spielid = 4"}),
    [](const auto& i) {
        // GoogleTest does not accept spaces in test names, so they would become underscores if a
        // future state were described in several words.
        std::string n = i.param.what;
        for (char& ch : n)
            if (ch == ' ')
                ch = '_';
        return n;
    });

// A player who won his first game (or had a bye) stands in an untouched
// later game: there he can be replaced or given a bye; the earlier game keeps him.
TEST_F(SlotEntry, APlayerWhoMovedOnCanBeSwappedInHisUntouchedLaterGame)
{
    sql("update T_KOSchema set Beginn = '10:00:00', Ende = '10:20:00', Games1 = 2 WHERE Spielid = 4");
    // The winner of game 4 now meets Alt in game 9, which has neither times nor a score. Whether a
    // swap is allowed depends on the target game, not on the finished game 4.
    addGame(1, 21, 9, 501, alt);
    const auto r = lateEntryIntoSlot(target(9, 1, 501), {neu, "Neu Nils"}, "Freilos");
    ASSERT_EQ(r.outcome, Outcome::Entered);
    EXPECT_TRUE(slot(9, 1).startsWith(QStringLiteral("%1|Neu|").arg(neu)));
    EXPECT_TRUE(slot(4, 1).startsWith("501|"));
    EXPECT_EQ(entrantRows(1, neu), 1);

    const auto bye = lateEntryIntoSlot(target(9, 2, alt), {kByeId, "Freilos"}, "Freilos");
    ASSERT_EQ(bye.outcome, Outcome::Entered);
    EXPECT_TRUE(slot(9, 2).startsWith("-1|Freilos|"));
    EXPECT_TRUE(slot(3, 1).startsWith(QStringLiteral("%1|").arg(alt)));
}

// The round was deleted (or drawn anew) while the window was open: nothing is written.
TEST_F(SlotEntry, NothingIsWrittenIntoARoundDeletedMeanwhile)
{
    // The bracket games stay in T_KOSchema, so the slot could still be written. The call must look
    // at the round itself to notice the deletion.
    sql("delete from Pokalanrunden");
    const auto r = lateEntryIntoSlot(target(3, 2, kByeId), {neu, "Neu Nils"}, "Freilos");
    EXPECT_EQ(r.outcome, Outcome::RoundGone);
    EXPECT_EQ(outcomeMessage(r), state().texts.MsgNoRecord);
    EXPECT_EQ(entrantRows(1, neu), 0);
    EXPECT_TRUE(slot(3, 2).startsWith("-1|"));
}

// A swap is used here so that the loss could do harm: if the missing master player were noticed
// after the old occupant's removal, 501 would be gone without a replacement.
TEST_F(SlotEntry, AMasterPlayerDeletedMeanwhileIsNotEntered)
{
    sql("delete from Spieler WHERE m_id = ?", {neu});
    const auto r = lateEntryIntoSlot(target(4, 1, 501), {neu, "Neu Nils"}, "Freilos");
    EXPECT_EQ(r.outcome, Outcome::MasterMissing);
    EXPECT_EQ(entrantRows(1, 501), 1);
    EXPECT_TRUE(slot(4, 1).startsWith("501|"));
}

TEST_F(SlotEntry, DeleteInsertAndSlotUpdateAreOneTransaction)
{
    // The trigger stops the slot update alone, so changes to the entrant list can succeed first.
    // Afterwards 501 must still be listed and Neu must not, which holds only if they are rolled
    // back together.
    sql("CREATE TRIGGER refuse BEFORE UPDATE ON T_KOSchema BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto r = lateEntryIntoSlot(target(4, 1, 501), {neu, "Neu Nils"}, "Freilos");
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(entrantRows(1, 501), 1);
    EXPECT_EQ(entrantRows(1, neu), 0);
}

TEST_F(SlotEntry, PlayerIdsBeyondSixteenBitsArePassedWhole)
{
    // 70000 is above 65535. Cut to 16 bits it would become 70000 - 65536 = 4464, another player's
    // id.
    sql("update Spieler set m_id = 70000 WHERE m_id = ?", {neu});
    const auto r = lateEntryIntoSlot(target(3, 2, kByeId), {70000, "Neu Nils"}, "Freilos");
    ASSERT_EQ(r.outcome, Outcome::Entered);
    EXPECT_TRUE(slot(3, 2).startsWith("70000|"));
    state().lateEntry.LateEntryPlayerId = 70000;
    EXPECT_EQ(state().lateEntry.LateEntryPlayerId, 70000);
}

// ---------------------------------------------------------------- groups

class GroupEntry : public RegFixture {
protected:
    void SetUp() override
    {
        RegFixture::SetUp();
        addRound(1, "RR");
        p = addPlayer("Gast", "Gerd", 2, "GST");
        // Taken before a test deletes the player. The pick then still carries complete data, so
        // the entry has to look up the master row again and cannot rely on the copy.
        copy = *readMasterPlayer(p);
    }
    GroupPick pick() const { return {copy, "Gast Gerd"}; }
    qint32 p = 0;
    PlayerCopy copy;
};

// Free positions in between are not filled: with 1, 2 and 4 taken the next is 5, not 3. An empty
// group starts at 9, so the second late entry there gets 10.
TEST_F(GroupEntry, PositionIsNineInAnEmptyGroupOtherwiseOneMoreThanTheHighest)
{
    EXPECT_EQ(nextGroupPosition(round(1), 1), 9);
    for (int pos : {1, 2, 4})
        addMember(1, 2, pos, 600 + pos);
    EXPECT_EQ(nextGroupPosition(round(1), 2), 5);

    ASSERT_EQ(lateEntryIntoGroup(round(1), 1, pick()).outcome, Outcome::Entered);
    EXPECT_EQ(scalar("select Pos from T_Gruppen WHERE Spielerid = ?", {p}).toInt(), 9);
    // The empty last part is the pass number: a late entry into a group leaves it blank although
    // the master row has "P-Gast". registerPlayers does copy it.
    EXPECT_EQ(scalar("select Gruppe || '|' || Setzung || '|' || Vereink || '|' || passnr from T_Spieler "
                     "WHERE Spielerid = ?", {p}).toString(),
              "1|99|GST|");
    const qint32 q = addPlayer("Zweit");
    ASSERT_EQ(lateEntryIntoGroup(round(1), 1, {*readMasterPlayer(q), "Zweit Max"}).outcome, Outcome::Entered);
    EXPECT_EQ(scalar("select Pos from T_Gruppen WHERE Spielerid = ?", {q}).toInt(), 10);
}

TEST_F(GroupEntry, APlayerInAGroupOfTheRoundIsRefusedWithThatGroup)
{
    // He is in group 3 while the entry aims at group 1, so the check covers the groups of the
    // whole round. He has no entrant row, which means the group table alone decides.
    addMember(1, 3, 1, p);
    addMember(2, 1, 1, 999);  // another round does not count
    const auto r = lateEntryIntoGroup(round(1), 1, pick());
    EXPECT_EQ(r.outcome, Outcome::AlreadyInGroup);
    EXPECT_EQ(outcomeMessage(r), "Gast Gerd " + state().texts.MsgAnmeldenRR + " 3");
    EXPECT_EQ(count("T_Spieler"), 0);
}

TEST_F(GroupEntry, AFullRoundRefusesANewEntrant)
{
    // With 127 fillers the first late entry takes the 128th and last place. The next one aims at
    // group 2 and is refused all the same, because the limit counts the round and not the group.
    fillRound(1, 127);
    ASSERT_EQ(lateEntryIntoGroup(round(1), 1, pick()).outcome, Outcome::Entered);
    const qint32 q = addPlayer("Zuviel");
    const auto r = lateEntryIntoGroup(round(1), 2, {*readMasterPlayer(q), "Zuviel Max"});
    EXPECT_EQ(r.outcome, Outcome::RoundFull);
    EXPECT_EQ(outcomeMessage(r), "Zuviel Max " + state().texts.MsgAnmeldenCnt);
    EXPECT_EQ(count("T_Gruppen", "Spielerid = ?", {q}), 0);
}

// He and the 127 fillers make 128. Since no row is added, the limit does not apply; his existing
// row just gets the new group, and the group table takes its name from that row.
TEST_F(GroupEntry, ARegisteredPlayerInNoGroupJoinsWithHisExistingRow)
{
    addEntrant(1, p, "GastAlsEntrant");
    fillRound(1, 127);  // full, but he is no new entrant
    ASSERT_EQ(lateEntryIntoGroup(round(1), 4, pick()).outcome, Outcome::Entered);
    EXPECT_EQ(entrantRows(1, p), 1);
    EXPECT_EQ(scalar("select Gruppe from T_Spieler WHERE Spielerid = ?", {p}).toInt(), 4);
    EXPECT_EQ(scalar("select Nachname from T_Gruppen WHERE Spielerid = ?", {p}).toString(), "GastAlsEntrant");
}

TEST_F(GroupEntry, AMasterPlayerDeletedMeanwhileIsNotEntered)
{
    sql("delete from Spieler WHERE m_id = ?", {p});
    EXPECT_EQ(lateEntryIntoGroup(round(1), 1, pick()).outcome, Outcome::MasterMissing);
    EXPECT_EQ(count("T_Spieler"), 0);
    EXPECT_EQ(count("T_Gruppen"), 0);
}

}  // namespace
}  // namespace kordavin::test
