// The bracket engine: saving, correcting and clearing results, the running
// save, the bye sweep, locks, popup items, the side lists and the placings.
#include "ko_fixture.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "knockout/engine.h"
#include "knockout/side_lists.h"
#include "results/placings.h"

#include <QDateTime>

using namespace kordavin;
using namespace kordavin::knockout;
using kordavin::kotest::KoFixture;
using kordavin::kotest::KoRound;
using kordavin::kotest::RoundSpec;

namespace {

// Runs the bracket engine on rounds made through the fixture and checks what it leaves in the
// tables. A test makes a round, changes it through engine calls or plain SQL, then reads rows,
// counts and views again, so that stored state is compared as well as return values. Results
// mostly go through save(), which takes the dialog path: open, fill in, store. Stamped times come
// from a clock that at() moves by hand, which makes them exact. Steps inside a test build on the
// rows left by earlier steps, so their order matters.
class Engine : public KoFixture {
protected:
    void SetUp() override
    {
        KoFixture::SetUp();
        // The lambda reads now_ each time it is called, so at() can move the time without
        // installing the clock again.
        Clock::setNow([this] { return now_; });
    }
    void TearDown() override
    {
        // The installed lambda holds a pointer to this fixture. It has to be replaced before the
        // object is destroyed, or a later look at the clock would read freed memory.
        Clock::setNow({});
        KoFixture::TearDown();
    }
    // Changes the time of day and keeps the date fixed. The text has to match hh:mm:ss exactly,
    // with two digits in each part.
    void at(const char* hms) { now_ = QDateTime(QDate(2026, 5, 1), QTime::fromString(QLatin1String(hms), "hh:mm:ss")); }

    // A KO round of 8 entrants: games 9..12 hold the drawn pairs.
    KoRound koRound(bool referee = true, double fee = 0)
    {
        RoundSpec spec;
        spec.entrants = 8;
        spec.referee = referee;
        spec.startgeld = fee;
        return makeRound(spec);
    }

    // Opens the dialog anew on each call, so the model shows the row as it is stored at that
    // moment. The entry starts from the model's own values, then takes the two results, and edit
    // runs last, so it can override anything set before it. A test that needs a model older than
    // some other change must open the dialog itself.
    SaveResult save(const KoRound& r, qint32 spielid, const QString& g1, const QString& g2,
                    const std::function<void(GameEntry&, const GameDialogModel&)>& edit = {})
    {
        const RoundSettings s = settings(r);
        const DialogOpen d = openGameDialog(r.game(1, spielid), s, 1, false);
        // An ASSERT cannot be used here, because it returns without a value and this method
        // returns a SaveResult.
        EXPECT_TRUE(d.ok) << d.message.toStdString();
        GameEntry e = entryOf(d.model);
        e.result1 = g1;
        e.result2 = g2;
        // The default edit is an empty std::function, and calling that would throw.
        if (edit)
            edit(e, d.model);
        return saveGame(d.model, e, s, sheetKind(SheetKindId::KnockOut16));
    }

    // Asks with tournament round and player together, because the same Spielerid can have a row in
    // more than one round.
    int lostgames(const KoRound& r, qint32 spielerid)
    {
        return scalar("select lostgames from T_Spieler where Pokalanid = ? and Rundenid = ? and Spielerid = ?",
                      {r.pokalanId, r.rundenId, spielerid})
            .toInt();
    }

    // GoogleTest builds a new fixture object for each test, so each one starts at 14:00:00
    // whatever an earlier test set.
    QDateTime now_{QDate(2026, 5, 1), QTime(14, 0, 0)};
};

TEST_F(Engine, SaveCorrectAndClearMoveTheWinnerAndKeepTheLossesExact)
{
    const KoRound r = koRound();
    const GameRow g = row(r, 1, 9);
    ASSERT_TRUE(g.bothPlayers());
    // A link reads sheet, game, slot: "1-13-1" sends the winner of game 9 to sheet 1, game 13,
    // slot 1. The checks on player1 of game 13 below rest on this.
    ASSERT_EQ(g.winnerLink, QStringLiteral("1-13-1"));
    const qint32 a = g.player1.spielerid, b = g.player2.spielerid;

    // 3 : 1 on a game never started: times set to now, the whole copy of
    // player 1 in the target slot, the loss booked to player 2.
    at("14:05:00");
    ASSERT_TRUE(save(r, 9, "3", "1").ok);
    GameRow saved = row(r, 1, 9);
    EXPECT_EQ(saved.beginn, QStringLiteral("14:05:00"));
    EXPECT_EQ(saved.ende, QStringLiteral("14:05:00"));
    EXPECT_EQ(row(r, 1, 13).player1, g.player1);  // all ten columns
    EXPECT_EQ(lostgames(r, b), 1);
    // Joins game, sheet and time of the loss into one value. In SQLite a NULL in any part makes
    // the whole text NULL, so a column left unset fails the comparison too.
    EXPECT_EQ(scalar("select lostgame || '/' || lostraster || '/' || losttime from T_Spieler where Spielerid = ?", {b})
                  .toString(),
              QStringLiteral("9/1/14:05:00"));

    // Corrected to 1 : 3: the loss moves, the target now holds player 2.
    ASSERT_TRUE(save(r, 9, "1", "3").ok);
    EXPECT_EQ(lostgames(r, b), 0);
    // Taking back the count is not enough. The game of the loss has to go as well, since the
    // referee list prints it beside the player's name.
    EXPECT_EQ(scalar("select lostgame from T_Spieler where Spielerid = ?", {b}).toInt(), 0);
    EXPECT_EQ(lostgames(r, a), 1);
    EXPECT_EQ(row(r, 1, 13).player1, g.player2);

    // Saved unchanged: still one loss.
    ASSERT_TRUE(save(r, 9, "1", "3").ok);
    // Booking a loss on each save, without regard to the one already booked for this game, would
    // give 2 here.
    EXPECT_EQ(lostgames(r, a), 1);

    // Cleared to 0 : 0: the target slot is empty again, the loss taken back.
    ASSERT_TRUE(save(r, 9, "0", "0").ok);
    // Compares the whole copy with an empty one, so a name or club left behind in the slot fails
    // even if the player id is gone.
    EXPECT_EQ(row(r, 1, 13).player1, PlayerCopy{});
    EXPECT_EQ(lostgames(r, a), 0);

    // Taking back never goes below 0 (a count reset by hand meanwhile).
    ASSERT_TRUE(save(r, 9, "3", "0").ok);
    // Game 9 still holds its 3 : 0, so clearing it takes back one loss from a count that is
    // already 0. The result has to stay 0 and not become -1.
    sql("update T_Spieler set lostgames = 0 where Spielerid = ?", {b});
    ASSERT_TRUE(save(r, 9, "0", "0").ok);
    EXPECT_EQ(lostgames(r, b), 0);
}

TEST_F(Engine, RunningSaveOccupiesMachineRefereeAndPlayersAndTheEndReleasesThem)
{
    const KoRound r = koRound();
    const GameRow g = row(r, 1, 10);
    at("15:00:00");
    qint32 referee = 0;
    // A begin time with 0 : 0 is what makes this a running game and not a cleared one. The lambda
    // runs inside save(), so referee is filled in by the time the checks below use it.
    ASSERT_TRUE(save(r, 10, "0", "0", [&](GameEntry& e, const GameDialogModel& m) {
                    e.beginn = QStringLiteral("15:00:00");
                    e.machineIndex = 1;  // the first free machine after the no-entry item
                    e.refereeIndex = 1;
                    referee = m.referees[1].id;
                    // The game's own players are never offered.
                    for (const ChoiceEntry& c : m.referees)
                        EXPECT_TRUE(c.id != g.player1.spielerid && c.id != g.player2.spielerid);
                }).ok);
    const GameRow running = row(r, 1, 10);
    EXPECT_TRUE(running.running());
    EXPECT_EQ(running.automat, QStringLiteral("Automat 1"));
    // frei is a flag with -1 for free and 0 for occupied. The check after the result expects -1
    // again.
    EXPECT_EQ(scalar("select frei from T_Automaten where Automatenid = ?", {running.automatenid}).toInt(), 0);
    EXPECT_EQ(scalar("select refing || '/' || refgame || '/' || refraster || '/' || refautomat || '/' || refround "
                     "from T_Spieler where Spielerid = ?",
                     {referee})
                  .toString(),
              QStringLiteral("-1/10/1/Automat 1/Hauptrunde"));
    // The two opponents count as playing. The referee is marked through refing, so he must not
    // raise this number to 3.
    EXPECT_EQ(count("T_Spieler", "playing <> 0"), 2);

    // The result: machine free, nobody playing, the referee released.
    at("15:20:00");
    ASSERT_TRUE(save(r, 10, "0", "3").ok);
    EXPECT_EQ(scalar("select frei from T_Automaten where Automatenid = ?", {running.automatenid}).toInt(), -1);
    // Looks at the whole table instead of three known ids, so a flag left on anybody is found.
    EXPECT_EQ(count("T_Spieler", "playing <> 0 or refing <> 0"), 0);
    EXPECT_EQ(row(r, 1, 10).ende, QStringLiteral("15:20:00"));
}

TEST_F(Engine, AGameWithoutMachineOrRefereeStoresNoNameInAnyLanguage)
{
    const KoRound r = koRound();
    sql("update a_system set sy_lgidx = 2");
    // The texts are loaded again after the language index has changed. The placeholder expected in
    // the dialog below, "not specified", shows that the new language is in use.
    mod_language::LoadGlobalTexts();
    at("15:00:00");
    ASSERT_TRUE(save(r, 10, "0", "0", [](GameEntry& e, const GameDialogModel& m) {
                    e.beginn = QStringLiteral("15:00:00");
                    ASSERT_EQ(m.machines[0].text, QStringLiteral("not specified"));
                    e.machineIndex = 0;
                    e.refereeIndex = 0;
                }).ok);
    // The placeholder belongs to the dialog's choice list and must not reach the table. Ids of 0
    // and empty names give "0", "", "0", "" joined by slashes, which is "0//0/".
    EXPECT_EQ(scalar("select Automatenid || '/' || Automat || '/' || refid || '/' || refname from T_KOSchema "
                     "where Pokalanid = ? and Rundenid = ? and Gruppe = 1 and Spielid = 10",
                     {r.pokalanId, r.rundenId})
                  .toString(),
              QStringLiteral("0//0/"));
}

TEST_F(Engine, ResavingAnEndedGameLeavesItsOldMachineAndRefereeToTheirNewGames)
{
    const KoRound r = koRound();
    // He plays in game 10, which is not started in this test, so he is free to watch game 9 and
    // then game 11.
    const qint32 watcher = row(r, 1, 10).player1.spielerid;  // free to referee game 11 later
    ASSERT_TRUE(save(r, 9, "0", "0", [&](GameEntry& e, const GameDialogModel& m) {
                    e.beginn = QStringLiteral("14:00:00");
                    e.machineIndex = 1;
                    // Searches by player id, because the position in the list depends on how the
                    // candidates are sorted.
                    e.refereeIndex = *refereeEntryFor(m, watcher);
                }).ok);
    const GameRow first = row(r, 1, 9);
    ASSERT_TRUE(save(r, 9, "3", "0").ok);
    // The same machine and referee now serve game 11.
    ASSERT_TRUE(save(r, 11, "0", "0", [&](GameEntry& e, const GameDialogModel& m) {
                    e.beginn = QStringLiteral("14:30:00");
                    // Finds the machine by its id, as its position may differ from the one in the
                    // first dialog. If it were not offered, the index would stay as it was and the
                    // ASSERT on automatenid below would stop the test.
                    for (int i = 0; i < m.machines.size(); ++i)
                        if (m.machines[i].id == first.automatenid)
                            e.machineIndex = i;
                    for (int i = 0; i < m.referees.size(); ++i)
                        if (m.referees[i].id == first.refid)
                            e.refereeIndex = i;
                }).ok);
    ASSERT_EQ(row(r, 1, 11).automatenid, first.automatenid);
    ASSERT_EQ(row(r, 1, 11).refid, first.refid);
    // Taken while game 11 is running, so that the correction of game 9 can be shown to add no
    // playing flag and clear none.
    const qint64 playing = count("T_Spieler", "playing <> 0");

    // Game 9 corrected: its old machine and referee stay busy with game 11.
    ASSERT_TRUE(save(r, 9, "3", "1").ok);
    EXPECT_EQ(scalar("select frei from T_Automaten where Automatenid = ?", {first.automatenid}).toInt(), 0);
    EXPECT_NE(scalar("select refing from T_Spieler where Spielerid = ?", {first.refid}).toInt(), 0);
    EXPECT_EQ(count("T_Spieler", "playing <> 0"), playing);
}

TEST_F(Engine, AResultCannotChangeOnceTheGameItFedHasBegun)
{
    const KoRound r = koRound(false);
    ASSERT_TRUE(save(r, 9, "3", "0").ok);
    ASSERT_TRUE(save(r, 10, "3", "0").ok);
    // Games 9 and 10 are decided first so that game 13 can begin. From here on its players are
    // fixed.
    ASSERT_TRUE(startGame(r.game(1, 13)).ok);

    // Two ways to upset game 13: 0 : 3 would put the other player into its slot, and 0 : 0 would
    // empty the slot.
    for (const auto& [g1, g2] : {std::pair{"0", "3"}, std::pair{"0", "0"}}) {
        const SaveResult res = save(r, 9, g1, g2);
        EXPECT_FALSE(res.ok);
        // The message has to name the game that stands in the way, here 13, so that the user knows
        // why the change is refused.
        EXPECT_TRUE(res.message.contains(QStringLiteral("13"))) << res.message.toStdString();
        // A refusal must leave both ends alone: game 9 keeps its 3, and game 13 keeps the winner
        // it was given.
        EXPECT_EQ(row(r, 1, 9).games1, 3);
        EXPECT_EQ(row(r, 1, 13).player1.spielerid, row(r, 1, 9).player1.spielerid);
    }
    // Saving the same winner again is fine.
    EXPECT_TRUE(save(r, 9, "3", "1").ok);
}

TEST_F(Engine, AnIncompleteTimeIsRefusedBeforeAnythingIsWritten)
{
    const KoRound r = koRound(false);
    // A half-filled mask, an hour that does not exist and an empty begin time, each with the field
    // that has to be reported.
    const struct {
        const char* beginn;
        const char* ende;
        EntryField field;
    } cases[] = {{"14:3_:__", "00:00:00", EntryField::Beginn},
                 {"14:30:00", "25:00:00", EntryField::Ende},
                 {"", "00:00:00", EntryField::Beginn}};
    for (const auto& c : cases) {
        const SaveResult res = save(r, 9, "3", "0", [&](GameEntry& e, const GameDialogModel&) {
            e.beginn = QString::fromLatin1(c.beginn);
            e.ende = QString::fromLatin1(c.ende);
        });
        EXPECT_FALSE(res.ok);
        EXPECT_EQ(res.field, c.field) << c.beginn << " " << c.ende;
        EXPECT_FALSE(res.message.isEmpty());
        // The untouched row is also what lets the next case start from the same state, since the
        // loop uses one round throughout.
        EXPECT_EQ(row(r, 1, 9).games1, 0);
        EXPECT_EQ(row(r, 1, 13).player1.spielerid, 0);
    }
}

TEST_F(Engine, TheDialogSavesTheGameItWasOpenedFor)
{
    const KoRound r = koRound(false);
    const RoundSettings s = settings(r);
    // Opened by hand and not through save(), because the model has to be older than the start of
    // game 11.
    const DialogOpen d = openGameDialog(r.game(1, 9), s, 1, false);
    ASSERT_TRUE(d.ok);
    // Meanwhile another game is started from its popup.
    ASSERT_TRUE(startGame(r.game(1, 11)).ok);
    GameEntry e = entryOf(d.model);
    e.result1 = QStringLiteral("2");
    ASSERT_TRUE(saveGame(d.model, e, s, sheetKind(SheetKindId::KnockOut16)).ok);
    // The result must go to the game named in the model, not to the one touched last.
    EXPECT_EQ(row(r, 1, 9).games1, 2);
    EXPECT_EQ(row(r, 1, 11).games1, 0);
    EXPECT_FALSE(row(r, 1, 11).ended());
}

TEST_F(Engine, ByeSweepStampsForwardsWithoutSeedAndRepeatsItsWrites)
{
    RoundSpec spec;
    spec.entrants = 5;  // games 9, 11 and 12 hold a player against a bye
    spec.timebeginn = QStringLiteral("13:30:00");
    const KoRound r = makeRound(spec);
    const RoundSettings s = settings(r);
    const GameRow g11 = row(r, 1, 11);
    ASSERT_TRUE(g11.player1.isPlayer());
    ASSERT_TRUE(g11.player2.isBye());
    // Gives the player a seed in game 11, so that the 99 expected in the target slot shows the
    // seed was dropped and not merely missing from the start.
    sql("update T_KOSchema set Setzung1 = 1 where Pokalanid = ? and Spielid = 11", {r.pokalanId});

    const SweepResult first = sweepByes(r.sheet(1), s, sheetKind(SheetKindId::KnockOut16));
    ASSERT_TRUE(first.ok);
    // Five players on eight places leave three byes, in games 9, 11 and 12. Game 10 has two
    // players and is not counted.
    EXPECT_EQ(first.swept, 3);
    const GameRow swept = row(r, 1, 11);
    // The round's start time serves as both begin and end, since nobody plays a game against a
    // bye.
    EXPECT_EQ(swept.beginn, QStringLiteral("13:30:00"));
    EXPECT_EQ(swept.ende, QStringLiteral("13:30:00"));
    const GameRow target = row(r, 1, 14);  // 11 -> 14 slot 1
    EXPECT_EQ(target.player1.spielerid, g11.player1.spielerid);
    EXPECT_EQ(target.player1.verein, g11.player1.verein);
    // The seed is the part of the copy that does not travel: player and club match game 11, while
    // its seed of 1 arrives as 99.
    EXPECT_EQ(target.player1.setzung, 99);
    EXPECT_TRUE(target.freilos);
    EXPECT_TRUE(row(r, 1, 10).bothPlayers());
    EXPECT_FALSE(row(r, 1, 10).ended());  // a real game is not swept

    // Again, without a round start: the current time, the same targets.
    sql("update Pokalanrunden set timebeginn = '00:00:00' where Pokalanid = ?", {r.pokalanId});
    at("16:45:10");
    // Reads the settings again, because s still holds the old start of 13:30:00 and would hide the
    // switch to the current time.
    const SweepResult second = sweepByes(r.sheet(1), settings(r), sheetKind(SheetKindId::KnockOut16));
    // Games already stamped are swept again and counted again. The time changes, but the player in
    // the target slot must stay the same.
    EXPECT_EQ(second.swept, 3);
    EXPECT_EQ(row(r, 1, 11).ende, QStringLiteral("16:45:10"));
    EXPECT_EQ(row(r, 1, 14).player1, target.player1);
}

TEST_F(Engine, DoubleKnockOutSweepSendsTheByeAlongTheLoserLink)
{
    RoundSpec spec;
    spec.modus = QStringLiteral("DKO");
    spec.entrants = 15;  // game 1: position 1 against a bye
    const KoRound r = makeRound(spec);
    const GameRow g = row(r, 1, 1);
    // Takes whichever side holds the player, so the test does not depend on which slot the draw
    // gives the bye.
    const qint32 player = g.player1.isPlayer() ? g.player1.spielerid : g.player2.spielerid;
    ASSERT_TRUE(g.player1.isBye() || g.player2.isBye());
    ASSERT_TRUE(sweepByes(r.sheet(1), settings(r), sheetKind(SheetKindId::DoubleKO16)).ok);
    const auto win = parseLink(g.winnerLink), lose = parseLink(g.loserLink);
    ASSERT_TRUE(win && lose);
    const GameRow w = row(r, win->gruppe, win->spielid), l = row(r, lose->gruppe, lose->spielid);
    // The slot in the link decides which side of the target to look at, so the test follows the
    // stored links instead of fixed game numbers.
    EXPECT_EQ((win->slot == 1 ? w.player1 : w.player2).spielerid, player);
    EXPECT_TRUE(w.freilos);
    EXPECT_TRUE((lose->slot == 1 ? l.player1 : l.player2).isBye());
    // The flag goes with the player who moves on without playing. The loser's target receives the
    // bye itself and must not carry the flag.
    EXPECT_FALSE(l.freilos);
}

TEST_F(Engine, LocksForRefereesAndUnpaidFeesWithTheirTexts)
{
    const KoRound r = koRound(true, 5.0);
    const GameRow g9 = row(r, 1, 9), g10 = row(r, 1, 10);
    const qint32 a = g9.player1.spielerid, b = g9.player2.spielerid;
    // Marks everybody as paid first, so that refereeing is the only reason for a lock in the first
    // view. The flag uses -1 for paid and 0 for unpaid.
    sql("update T_Spieler set sgbezahlt = -1 where Pokalanid = ?", {r.pokalanId});
    // Player a referees game 10 on machine 2.
    sql("update T_Spieler set refing = -1, refautomat = 'Automat 2', refraster = 1, refgame = 10, "
        "refround = 'Hauptrunde' where Spielerid = ?",
        {a});
    SheetView v = readSheetView(r.sheet(1), settings(r), sheetKind(SheetKindId::KnockOut16));
    const GameBox* box = v.box(9);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->state, GameBoxState::Locked);
    EXPECT_TRUE(box->locked);
    EXPECT_EQ(box->reason[0], LockReason::Refereeing);
    EXPECT_TRUE(box->slotLocked[0]);
    EXPECT_FALSE(box->slotLocked[1]);
    EXPECT_EQ(box->lockText, g9.player1.nachname + " " + g9.player1.vorname
                                 + ": ist Schreiber an Automat 2\r\nRaster 1 - Spiel 10 - Hauptrunde\r\n\r\n");
    // Game 10 is the one being refereed. Having a referee does not lock it, as its own two players
    // are free.
    EXPECT_EQ(v.box(10)->state, GameBoxState::Ready);

    // b has not paid: the fee text follows the referee text.
    sql("update T_Spieler set sgbezahlt = 0 where Spielerid = ?", {b});
    v = readSheetView(r.sheet(1), settings(r), sheetKind(SheetKindId::KnockOut16));
    // The old pointer led into the view that has just been replaced, so the box must be fetched
    // again after each new view.
    box = v.box(9);
    EXPECT_EQ(box->reason[1], LockReason::FeeUnpaid);
    EXPECT_TRUE(box->lockText.endsWith("\r\n" + g9.player2.nachname + " " + g9.player2.vorname
                                       + " hat das Startgeld noch nicht bezahlt."))
        << box->lockText.toStdString();

    // The fee lock also marks a finished game; the referee lock does not
    // touch a running one.
    sql("update T_KOSchema set Beginn = '14:00:00', Ende = '14:20:00', Games2 = 3 where Pokalanid = ? and Spielid = 9",
        {r.pokalanId});
    sql("update T_KOSchema set Beginn = '14:00:00' where Pokalanid = ? and Spielid = 10", {r.pokalanId});
    sql("update T_Spieler set refing = -1 where Spielerid = ?", {g10.player1.spielerid});
    v = readSheetView(r.sheet(1), settings(r), sheetKind(SheetKindId::KnockOut16));
    EXPECT_EQ(v.box(9)->state, GameBoxState::Finished);
    // Game 9 is finished, so its two locks part: player b still owes the fee and stays locked,
    // while player a is still marked as refereeing and is not.
    EXPECT_TRUE(v.box(9)->slotLocked[1]);
    EXPECT_FALSE(v.box(9)->slotLocked[0]);
    EXPECT_EQ(v.box(10)->state, GameBoxState::Running);
    EXPECT_FALSE(v.box(10)->locked);

    // Paid through the popup: the lock is gone.
    ASSERT_TRUE(markFeePaid(r.sheet(1), b).ok);
    // Player a is still marked as refereeing, but a finished game ignores that. The unpaid fee was
    // the last thing locking the box.
    EXPECT_FALSE(readSheetView(r.sheet(1), settings(r), sheetKind(SheetKindId::KnockOut16)).box(9)->locked);
    EXPECT_FALSE(markFeePaid(r.sheet(1), 999999).ok);
}

TEST_F(Engine, PopupItemsFollowTheBoxAndTheSheet)
{
    RoundSpec spec;
    spec.entrants = 12;  // positions 1..4 meet byes
    spec.startgeld = 2;
    spec.feesPaid = false;
    const KoRound r = makeRound(spec);
    const SheetView v = readSheetView(r.sheet(1), settings(r), sheetKind(SheetKindId::KnockOut16));
    // Turns the menu of a game into its action numbers, so that content and order are checked in
    // one comparison.
    auto actions = [&](qint32 spielid) {
        QVector<int> out;
        for (const PopupItem& i : popupItems(*v.box(spielid), settings(r), sheetKind(SheetKindId::KnockOut16)))
            out << int(i.action);
        return out;
    };
    // Game 1: a player against a bye, fee unpaid: start, manage, exchange,
    // fill the bye, fee paid for player 1.
    EXPECT_EQ(actions(1), (QVector<int>{1, 2, 3, 4, 5}));
    const auto items = popupItems(*v.box(1), settings(r), sheetKind(SheetKindId::KnockOut16));
    // The number in brackets is the slot of the bye, and the late-entry request below asks for the
    // same slot.
    EXPECT_EQ(items[3].caption, QStringLiteral("Freilos besetzen (2)"));
    EXPECT_TRUE(items[2].caption.startsWith(QStringLiteral("Spieler wechseln ")));
    // Game 2: two players, both unpaid.
    EXPECT_EQ(actions(2), (QVector<int>{1, 2, 3, 4, 5, 6}));
    // Game 9: nobody yet: no menu.
    EXPECT_TRUE(actions(9).isEmpty());
    // The late-entry hand-over of a bye carries -1.
    const LateEntryRequest req = lateEntryRequest(*v.box(1), r.sheet(1), 2);
    EXPECT_EQ(req.playerId, -1);
    EXPECT_EQ(req.playerName, QStringLiteral("Freilos"));
    // Holds although both players of game 2 still owe the fee.
    EXPECT_TRUE(popupStartsDirectly(*v.box(2)));
}

TEST_F(Engine, NextGamesInPlayOrderWithTheirTexts)
{
    RoundSpec spec;
    spec.entrants = 20;  // sheets 1, 21, 22
    spec.zeitmgm = true;
    const KoRound r = makeRound(spec);
    // Game 4 of sheet 21 gets the same number and time as the real games set further down, so
    // nothing but its bye can keep it off the list.
    sql("update T_KOSchema set gameseq = 2, schedule = '15:30:00' where Pokalanid = ? and Gruppe = 21 and Spielid = 4",
        {r.pokalanId});
    sql("update T_KOSchema set gameseq = 1, schedule = '15:00:00' where Pokalanid = ? and Gruppe = 1 and Spielid = 9",
        {r.pokalanId});
    sql("update T_KOSchema set gameseq = 2, schedule = '15:30:00' where Pokalanid = ? and Gruppe = 22 and Spielid = 4",
        {r.pokalanId});
    // Has a place in the order but has already begun, so it must not appear among the next games.
    sql("update T_KOSchema set gameseq = 3, Beginn = '14:00:00' where Pokalanid = ? and Gruppe = 22 and Spielid = 8",
        {r.pokalanId});
    // Game 4 of each group sheet puts a player against a bye: the sweep, not
    // a machine, decides it. Game 2 holds two players.
    ASSERT_TRUE(row(r, 21, 4).player2.isBye());
    ASSERT_TRUE(row(r, 22, 2).bothPlayers() && row(r, 21, 2).bothPlayers());
    sql("update T_KOSchema set gameseq = 2, schedule = '15:30:00' where Pokalanid = ? and Gruppe in (21, 22) and "
        "Spielid = 2",
        {r.pokalanId});
    QStringList texts;
    for (const NextGameRow& n : nextGames(r.sheet(1), settings(r), sheetKind(SheetKindId::KnockOut16)))
        texts << n.text;
    // Order number 1 comes before 2, and with equal numbers sheet 22 comes before sheet 21. A game
    // on another sheet shows its sheet after the slash, one on the sheet asked for does not, and
    // the seconds are dropped from the time.
    EXPECT_EQ(texts, (QStringList{"Hauptrunde Spiel 9 ca. 15:00", "Hauptrunde Spiel 2/22 ca. 15:30",
                                  "Hauptrunde Spiel 2/21 ca. 15:30"}));
}

TEST_F(Engine, RefereeCandidatesMostLossesFirstThenLendingRounds)
{
    RoundSpec spec;
    spec.entrants = 4;
    spec.referee = true;
    const KoRound r = makeRound(spec);
    RoundSpec other = spec;
    other.pokalanId = r.pokalanId;
    other.rundenId = 2;
    other.roundName = QStringLiteral("Damenrunde mit langem Namen");
    other.entrants = 2;
    // Makes the second round lend its players as referees to the first, which is where the second
    // block of the list comes from.
    other.refall = true;
    const KoRound r2 = makeRound(other);
    const qint32 p1 = r.players[0], p2 = r.players[1], p3 = r.players[2], p4 = r.players[3];
    sql("update T_Spieler set lostgames = 1, losttime = '14:05:00', lostgame = 3, lostraster = 21 where Spielerid = ?",
        {p3});
    sql("update T_Spieler set lostgames = 1, losttime = '14:40:00', lostgame = 9, lostraster = 1 where Spielerid = ?",
        {p2});
    // He is playing, so he must be missing from the list. That leaves three candidates from the
    // round itself.
    sql("update T_Spieler set playing = -1 where Spielerid = ?", {p4});
    sql("update T_Spieler set refgame = 5, refraster = 1, refround = 'Damenrunde mit langem Namen' where Spielerid = ?",
        {p1});
    const QVector<RefereeRow> rows = refereeCandidates(r.sheet(1), settings(r), sheetKind(SheetKindId::KnockOut16));
    // Three players of this round without p4, then a separator and a heading, then the two players
    // of the lending round.
    ASSERT_EQ(rows.size(), 3 + 2 + 2);
    EXPECT_EQ(rows[0].spielerid, p2);  // the latest loser first
    EXPECT_EQ(rows[0].lost, QStringLiteral("14:40  Spiel 9 "));
    EXPECT_EQ(rows[1].spielerid, p3);
    // The loss was on sheet 21 and the list is asked for sheet 1, so the sheet is added. Game 9
    // above was on sheet 1 and stands alone.
    EXPECT_EQ(rows[1].lost, QStringLiteral("14:05  Spiel 3/21 "));
    EXPECT_EQ(rows[2].spielerid, p1);
    // The round name is cut to its first 15 characters, which here end in a space, and that space
    // stays in front of the bracket.
    EXPECT_EQ(rows[2].referee, QStringLiteral("Spiel 5 (Damenrunde mit )"));
    EXPECT_EQ(rows[3].kind, RefereeRow::Kind::Separator);
    EXPECT_EQ(rows[4].kind, RefereeRow::Kind::Heading);
    EXPECT_EQ(rows[4].name, QStringLiteral("- Damenrunde mit langem Namen -"));
    EXPECT_EQ(rows[5].spielerid, r2.players[0]);
    // A round without a name adds no empty brackets.
    sql("update T_Spieler set refround = '' where Spielerid = ?", {p1});
    EXPECT_EQ(refereeCandidates(r.sheet(1), settings(r), sheetKind(SheetKindId::KnockOut16)).value(2).referee,
              QStringLiteral("Spiel 5"));

    // The dialog offers the lending round's players too, never the game's own.
    sql("update T_KOSchema set Spielerid1 = ?, Spielerid2 = ? where Pokalanid = ? and Rundenid = 1 and Spielid = 9",
        {p1, r2.players[0], r.pokalanId});
    // Gives the lent player a row in this round too, so he could enter the choices by two ways.
    // Both have to leave him out while he plays in game 9.
    sql("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname) values(?, 1, ?, 'Doppel')",
        {r.pokalanId, r2.players[0]});
    const DialogOpen d = openGameDialog(r.game(1, 9), settings(r), 1, false);
    ASSERT_TRUE(d.ok);
    for (const ChoiceEntry& c : d.model.referees)
        EXPECT_TRUE(c.id != p1 && c.id != r2.players[0]) << c.text.toStdString();
    EXPECT_EQ(refereeEntryFor(d.model, 0), std::optional<int>(0));  // a heading picks "no referee"
    // An unknown id gives no entry at all, which is different from index 0, the choice of no
    // referee.
    EXPECT_FALSE(refereeEntryFor(d.model, 424242).has_value());
}

TEST_F(Engine, ResultEntryTimesAndLinks)
{
    // Blanks before the first digit are skipped, and reading ends at the first blank after one:
    // "_3" gives 3 but "1_2" gives 1, not 12. Without a digit the value is 0.
    const struct {
        const char* masked;
        int value;
    } results[] = {{"_3", 3}, {"3_", 3}, {"1_2", 1}, {"__", 0}, {"12", 12}, {"", 0}, {"_", 0}};
    for (const auto& c : results)
        EXPECT_EQ(resultValueOf(QString::fromLatin1(c.masked)), c.value) << c.masked;
    // The sides are compared as numbers, 9 against 10. Compared as text, "_9" would come after
    // "10" and side 1 would lead.
    EXPECT_EQ(leaderOf("_9", "10"), 2);

    // An end earlier than the begin means the game ran past midnight: 10:00 up to midnight and
    // 10:30 after it make 00:20:30.
    EXPECT_EQ(elapsedText("23:50:00", "00:10:30"), QStringLiteral("00:20:30"));
    EXPECT_EQ(elapsedText("10:00:00", "11:02:03"), QStringLiteral("01:02:03"));

    EXPECT_TRUE(parseLink("21-9-2").has_value());
    // A leading zero, a leading space, a slot other than 1 or 2, a missing part, an empty text and
    // sheet 0 all have to be turned down.
    for (const char* bad : {"1-09-2", " 1-9-2", "1-9-3", "1-9", "", "0-9-1"})
        EXPECT_FALSE(parseLink(QString::fromLatin1(bad)).has_value()) << bad;

    GameRow final;
    final.ende = QStringLiteral("18:00:00");
    final.games1 = 9;
    final.games2 = 10;
    // Slot 2 wins 10 : 9, which calls for a second final. With 8 against 9 slot 1 wins and the
    // round is decided.
    EXPECT_TRUE(secondFinalNeeded(final));
    final.games2 = 8;
    EXPECT_FALSE(secondFinalNeeded(final));

    EXPECT_EQ(bestOfText(1, 5), QStringLiteral("( Best of 5 Legs )"));
    EXPECT_EQ(bestOfText(3, 5), QStringLiteral("( Best of 3 Games of 5 of Legs )"));
    // No number of legs set: no line rather than "( Best of 0 Legs )".
    EXPECT_EQ(bestOfText(1, 0), QString());
    EXPECT_EQ(bestOfText(3, 0), QString());
}

TEST_F(Engine, FeederSearchMatchesTheWholeLink)
{
    const KoRound r = koRound(false);
    // Game 13 slot 1 is fed by game 9 ("1-13-1"); "1-1-1" must not match it.
    const auto feeder = feederOf(r.game(1, 13), 1, false);
    ASSERT_TRUE(feeder.has_value());
    EXPECT_EQ(feeder->spielid, 9);
    // Nothing leads into game 1, so the search has to come back empty instead of taking a link
    // that merely contains similar digits.
    EXPECT_FALSE(feederOf(r.game(1, 1), 1, false).has_value());
}

TEST_F(Engine, TooLongStoredResultKeepsTheDialogClosed)
{
    const KoRound r = koRound(false);
    // Written by SQL, because the dialog opened with the same arguments could not show two digits.
    // With 3 in place of 1 the field has room, and the value is set to the right as "_12".
    sql("update T_KOSchema set Games1 = 12 where Pokalanid = ? and Spielid = 9", {r.pokalanId});
    const DialogOpen d = openGameDialog(r.game(1, 9), settings(r), 1, false);
    EXPECT_FALSE(d.ok);
    EXPECT_FALSE(d.message.isEmpty());
    const DialogOpen two = openGameDialog(r.game(1, 9), settings(r), 3, false);
    ASSERT_TRUE(two.ok);
    EXPECT_EQ(two.model.result1Text, QStringLiteral("_12"));
    // A game number that is not on the sheet is reported through ok, like the result that does not
    // fit.
    EXPECT_FALSE(openGameDialog(r.game(1, 99), settings(r), 1, false).ok);
}

TEST_F(Engine, SecondFinalOverridesTheFinalAndEveryRebuildAwardsPoints)
{
    RoundSpec spec;
    spec.modus = QStringLiteral("DKO");
    spec.entrants = 16;
    const KoRound r = makeRound(spec);
    const qint32 a = r.players[0], b = r.players[1];
    // The final (30) won by slot 2, the second final (33) won by slot 1.
    putPlayer(r, 1, 30, 1, a);
    putPlayer(r, 1, 30, 2, b);
    putPlayer(r, 1, 33, 1, a);
    putPlayer(r, 1, 33, 2, b);
    sql("update T_KOSchema set Games1 = 1, Games2 = 3, Beginn = '17:00:00', Ende = '17:30:00' where Pokalanid = ? "
        "and Spielid = 30",
        {r.pokalanId});
    // Reverses the outcome: b won the final 3 : 1, a wins this game 3 : 2. Placings taken from
    // game 30 alone would put b first.
    sql("update T_KOSchema set Games1 = 3, Games2 = 2, Beginn = '17:40:00', Ende = '18:00:00' where Pokalanid = ? "
        "and Spielid = 33",
        {r.pokalanId});
    // The win of slot 2 in game 30 makes the second final necessary, so its box has to be visible.
    EXPECT_FALSE(readSheetView(r.sheet(1), settings(r), sheetKind(SheetKindId::DoubleKO16)).box(33)->hidden);
    ASSERT_TRUE(results::placingsToList(r.pokalanId, r.rundenId));
    EXPECT_EQ(scalar("select Platz from T_Tabelle where Pokalanid = ? and Spielerid = ?", {r.pokalanId, a}).toInt(), 1);
    EXPECT_EQ(scalar("select Platz from T_Tabelle where Pokalanid = ? and Spielerid = ?", {r.pokalanId, b}).toInt(), 2);
    // The points of the scheme come with the rebuild (100 / place).
    EXPECT_EQ(scalar("select rlpoints from T_Tabelle where Pokalanid = ? and Spielerid = ?", {r.pokalanId, a}).toInt(),
              100);
    EXPECT_EQ(scalar("select rlpoints from T_Tabelle where Pokalanid = ? and Spielerid = ?", {r.pokalanId, b}).toInt(),
              50);
}

TEST_F(Engine, PlacingFormsAndThePointsRowForTheFieldSize)
{
    // A final of a player against a bye, swept: the bye-aware form places
    // him first, the played-games form places nobody.
    RoundSpec spec;
    spec.entrants = 8;
    spec.pointsScheme = kotest::createPointsScheme(QStringLiteral("Leer"));
    sql("delete from RLSchemapos where spshid = ?", {spec.pointsScheme});
    // The largest field, 16, is neither first nor last here, so picking a row by its position
    // would not give the expected 50.
    for (const auto& [anzsp, punkte] : {std::pair{8, 30}, std::pair{16, 50}, std::pair{12, 40}})
        sql("insert into RLSchemapos(spshid, platz, anzsp, punkte) values(?, 1, ?, ?)",
            {spec.pointsScheme, anzsp, punkte});
    const KoRound r = makeRound(spec);
    const qint32 a = r.players[0];
    putPlayer(r, 1, 15, 1, a);
    sql("update T_KOSchema set Spielerid2 = -1, Beginn = '12:00:00', Ende = '12:00:00' where Pokalanid = ? and "
        "Spielid = 15",
        {r.pokalanId});
    auto placeOf = [&](qint32 p) {
        return scalar("select Platz from T_Tabelle where Pokalanid = ? and Spielerid = ?", {r.pokalanId, p}).toInt();
    };
    const auto rebuild = [&](results::PlacingForm form) {
        // Both forms are rebuilt by the same call inside a transaction, so the form is the one
        // thing that differs between the two results.
        return kdb::Db::transaction([&] { return results::rebuildFinalTable({r.pokalanId, r.rundenId, 1}, form); });
    };
    ASSERT_TRUE(rebuild(results::PlacingForm::PlayedGames));
    // A place of 0 means not placed. The swept final has times but no legs, so this form does not
    // count it as played.
    EXPECT_EQ(placeOf(a), 0);
    ASSERT_TRUE(rebuild(results::PlacingForm::ByeAware));
    EXPECT_EQ(placeOf(a), 1);
    // 8 entrants: the row made for exactly 8.
    EXPECT_EQ(scalar("select rlpoints from T_Tabelle where Pokalanid = ? and Spielerid = ?", {r.pokalanId, a}).toInt(),
              30);
    // 9 entrants: no row for 9, so the row made for the largest field.
    sql("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname) values(?, ?, 777777, 'Nachzügler')",
        {r.pokalanId, r.rundenId});
    ASSERT_TRUE(rebuild(results::PlacingForm::ByeAware));
    // The row for 16 applies although 12 is nearer to 9. Taking the next larger size would give
    // 40.
    EXPECT_EQ(scalar("select rlpoints from T_Tabelle where Pokalanid = ? and Spielerid = ?", {r.pokalanId, a}).toInt(),
              50);
}

TEST_F(Engine, CoinListCountsChargedLegsOfPlayersWhoAreOut)
{
    RoundSpec spec;
    spec.entrants = 8;
    spec.ewspiele = 3;
    spec.ewbetrag = 1.5;
    const KoRound r = makeRound(spec);
    const GameRow g9 = row(r, 1, 9);
    sql("update T_KOSchema set Games1 = 4, Games2 = 3, Ende = '14:00:00' where Pokalanid = ? and Spielid = 9",
        {r.pokalanId});
    // Puts the same player into a second game that is marked as free of charge. If its 1 + 1 legs
    // were counted, the list would show 9 instead of 7.
    sql("update T_KOSchema set Spielerid1 = ?, Games1 = 1, Games2 = 1, nocharge = -1 where Pokalanid = ? and "
        "Spielid = 13",
        {g9.player2.spielerid, r.pokalanId});
    // The place in the table is what marks him as out. His opponent in game 9 played the same 7
    // legs but has no place, so the list holds one row.
    sql("insert into T_Tabelle(Pokalanid, Rundenid, Spielerid, Platz) values(?, ?, ?, 5)",
        {r.pokalanId, r.rundenId, g9.player2.spielerid});
    const QVector<CoinRow> rows = coinList(r.pokalanId, r.rundenId, settings(r));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].spielerid, g9.player2.spielerid);
    EXPECT_EQ(rows[0].games, 7);
    // The price of 1.5 covers 3 legs, and parts of a block are charged in proportion: 7 * 1.5 / 3
    // = 3.5.
    EXPECT_DOUBLE_EQ(rows[0].amount, 3.5);
    ASSERT_TRUE(markCoinPaid(rows[0].id).ok);
    EXPECT_TRUE(coinList(r.pokalanId, r.rundenId, settings(r)).isEmpty());
}

}  // namespace
