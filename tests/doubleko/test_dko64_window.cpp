// The two sheets of a double knock-out round of 33 to 64 places and their
// print versions: the winners' sheet (81 games) and the losers' sheet (48
// games) at their places, every box, number and label taking its own clicks
// on a full-HD screen, nothing cut or overlapping in either language; the
// save that sends a loser across to the other sheet and its correction; the
// next games of both sheets; the information and loser-entry panels; late
// entries on the first round only; the bye sweeps; the switch between the
// sheets; the coin list; the printouts on one landscape page.
#include "dko_window_fixture.h"

#include "doubleko/dko_sheet64.h"
#include "doubleko/frm_dkoraster64.h"
#include "doubleko/register.h"
#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/numbers.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/window_registry.h"
#include "knockout/draw.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"
#include "knockout/register.h"
#include "registration/register.h"
#include "setup/control_desk.h"
#include "setup/desk_tree.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QTest>

#ifdef KORDAVIN_HAVE_PLAY_ROUND
#include "play_round.h"
#endif

namespace kordavin::kotest {
namespace {

using namespace knockout;
using namespace doubleko;
using kdb::Db;

// The two sheet kinds stand for the two Gruppe values of a 64-place round: winners() goes with
// Gruppe 61, losers() with Gruppe 60. Calls that take both a sheet and a kind, such as sweepByes
// and readSheetView, have to be given a matching pair.
const SheetKind& winners() { return sheetKind(SheetKindId::DoubleKO64Winners); }
const SheetKind& losers() { return sheetKind(SheetKindId::DoubleKO64Losers); }

// Offers two routes to the same tables: play, sweepBoth and playOut go through the engine without
// a window, while open and save work on a real sheet window. A window already open shows changes
// made behind its back after Refresh, so the tests that write by SQL call it before they read the
// boxes.
class DoubleKo64 : public DkoWindowFixture {
protected:
    void SetUp() override
    {
        DkoWindowFixture::SetUp();
        // Whole rounds are played here: no commit needs to reach the disk.
        sql(QStringLiteral("PRAGMA synchronous = OFF"));
    }
    // Takes the spec by value and overwrites its modus, so a test names just the fields that
    // matter to it and cannot build a round of another kind by accident.
    KoRound round(RoundSpec spec)
    {
        spec.modus = QStringLiteral("DKO");
        return makeRound(spec);
    }
    // Gruppe 61 opens the winners' window and any other value the losers' window, so callers pass
    // 61 or 60. The tests check the returned pointer before they use it.
    DoubleKoWindow* open(const KoRound& r, qint32 gruppe)
    {
        return openOn<DoubleKoWindow>(
            r, gruppe, gruppe == 61 ? QStringLiteral("frmDKORaster641_fs") : QStringLiteral("frmDKORaster642_fs"),
            11520);
    }
    // A game saved through the engine, as the dialog of its sheet saves it.
    SaveResult play(const KoRound& r, qint32 gruppe, qint32 game, int a, int b)
    {
        // The legs are handed over as text, the way a dialog field holds them. The SaveResult
        // comes back unchecked, so that a test can also expect a save to fail.
        return saveThroughDialog(r, gruppe, game, QString::number(a), QString::number(b));
    }
    // A game saved in the window's dialog.
    void save(DoubleKoWindow* w, qint32 game, const QString& a, const QString& b)
    {
        w->OpenGame(game);
        // The game must be one the window agrees to open, with both players in place. An ASSERT in
        // a helper leaves the helper alone; the calling test goes on after it.
        ASSERT_TRUE(w->dialogGame()) << game;
        w->dialog()->result(1)->setText(a);
        w->dialog()->result(2)->setText(b);
        w->dialog()->beginn()->setText(QStringLiteral("14:00:00"));
        w->dialog()->ende()->setText(QStringLiteral("14:21:00"));
        w->SaveGame();
        // A closed dialog is the sign that the save was accepted, so a refused entry is reported
        // here with its game number.
        ASSERT_FALSE(w->dialogGame()) << game;
    }
    // Sweeps the winners' sheet first, because settling its byes can push new byes across to the
    // losers' sheet, which the second sweep then finds. If the first sweep fails, the && skips the
    // second.
    bool sweepBoth(const KoRound& r)
    {
        const RoundSettings s = settings(r);
        return sweepByes(r.sheet(61), s, winners()).ok && sweepByes(r.sheet(60), s, losers()).ok;
    }
    // The next game of the round with two players and no end, winners' sheet
    // first; the second final only when it is due.
    std::optional<GameRow> nextGame(const KoRound& r)
    {
        // Descending Gruppe puts 61 before 60, and Spielid then gives the order within a sheet.
        // Asking for ids above 0 leaves out both an unfilled slot (0) and a bye (-1). An end of
        // '00:00:00' stands for a game not finished.
        auto q = Db::query("select Gruppe, Spielid from T_KOSchema where Pokalanid = ? and Rundenid = ? and Spielerid1 > 0 "
                           "and Spielerid2 > 0 and Ende = '00:00:00' order by Gruppe desc, Spielid",
                           {r.pokalanId, r.rundenId});
        while (q && q->next()) {
            const GameRow g = row(r, q->value(0).toInt(), q->value(1).toInt());
            // Both sheets have a game 127: on Gruppe 61 it is the second final, on Gruppe 60 the
            // game for place 5. The test on Gruppe keeps the place game playable while the second
            // final is skipped until the result of game 126 calls for it.
            if (g.gruppe == 61 && g.spielid == 127 && !secondFinalNeeded(row(r, 61, 126)))
                continue;
            return g;
        }
        // No game is ready. That means either that the round is over or that byes block the way,
        // and playOut tells the two apart by sweeping and asking again.
        return std::nullopt;
    }
    // Plays the round out: slot 1 wins but in every third game and, with
    // `secondFinal`, in the final.
    void playOut(const KoRound& r, bool secondFinal, int stopAfter = 1000)
    {
        // Counts saved games, not sweeps, so stopAfter = 40 means forty results entered, whatever
        // number of byes were settled between them.
        int played = 0;
        // The guard ends the loop if a round stops making progress. The two sheets hold 81 + 48 =
        // 129 games together, so 400 turns leave ample room for a whole round.
        for (int guard = 0; guard < 400 && played < stopAfter; ++guard) {
            std::optional<GameRow> g = nextGame(r);
            // With nothing ready, both sheets are swept once and the search is repeated, since a
            // settled bye may have completed a pair. A second empty answer means that the round is
            // played out.
            if (!g) {
                ASSERT_TRUE(sweepBoth(r));
                g = nextGame(r);
                if (!g)
                    return;
            }
            // Game 33 is divisible by three, so slot 2 wins it 1:3, while game 34 goes 3:1 to slot
            // 1. Game 126 of the winners' sheet is the exception: secondFinal decides it, because
            // a win for slot 2 there makes game 127 due. The game 126 of the losers' sheet follows
            // the rule of three.
            const bool slot2 = g->gruppe == 61 && g->spielid == 126 ? secondFinal : g->spielid % 3 == 0;
            ASSERT_TRUE(play(r, g->gruppe, g->spielid, slot2 ? 1 : 3, slot2 ? 3 : 1).ok) << g->spielid;
            ++played;
        }
    }
    // Maps each Platz to the number of entrants who share it. A place nobody holds is missing from
    // the map, so value() gives 0 for it and a comparison of whole maps fails on a missing or
    // surplus place.
    QMap<int, int> placeCounts(const KoRound& r)
    {
        QMap<int, int> out;
        auto q = Db::query("select Platz, count(*) from T_Tabelle where Pokalanid = ? and Rundenid = ? group by Platz "
                           "order by Platz",
                           {r.pokalanId, r.rundenId});
        while (q && q->next())
            out.insert(q->value(0).toInt(), q->value(1).toInt());
        return out;
    }
    void language(int index)
    {
        // LoadGlobalTexts takes no argument, so the index has to be stored in a_system before the
        // call. Index 1 sets the German locale and any other the English one. The picture test
        // calls this before it opens its first window.
        Db::exec("update a_system set sy_lgidx = ?", {index});
        mod_language::LoadGlobalTexts();
        setUserLocale(QLocale(index == 1 ? QLocale::German : QLocale::English));
    }
};

// ---------------------------------------------------------------- the sheets

TEST_F(DoubleKo64, WinnersSheetShowsItsGamesNumbersDrawPositionsAndLabels)
{
    const KoRound r = round({.entrants = 64});
    auto* w = open(r, 61);
    ASSERT_TRUE(w);
    // An opened sheet stays above other windows and enters itself as ReturnForm in the shared
    // state.
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(state().ReturnForm.data(), w);
    // The 81 boxes include the one of the second final, which exists from the start and is merely
    // hidden until it is due.
    ASSERT_EQ(w->boxCount(), 81);
    // The numbers are gathered in a set and compared with those the engine reads for the same
    // sheet. Two boxes with the same number would leave this set one short.
    QSet<qint32> games;
    for (int i = 0; i < w->boxCount(); ++i)
        games.insert(w->box(i)->game());
    QSet<qint32> expected;
    for (const GameBox& b : readSheetView(r.sheet(61), settings(r), winners()).boxes)
        expected.insert(b.game.spielid);
    EXPECT_EQ(games, expected);
    EXPECT_TRUE(w->header()->text().startsWith("Doppel-KO 64, Siegerrunde    "));
    struct Number {
        qint32 game;
        const char* caption;
        QColor colour;
    };
    // Samples of the three number colours: black for game 2 of the first round, blue for game 33
    // of the losers' round, red for games 49 and 124 and for the final, which has a word in place
    // of its number.
    for (const Number& n : {Number{2, "2", Qt::black}, Number{33, "33", QColor(0, 0, 0xFF)},
                            Number{49, "49", QColor(0xFF, 0, 0)}, Number{124, "124", QColor(0xFF, 0, 0)},
                            Number{126, "Finale", QColor(0xFF, 0, 0)}}) {
        SCOPED_TRACE(n.game);
        GameBoxWidget* b = w->boxForGame(n.game);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->caption()->text(), n.caption);
        EXPECT_EQ(b->caption()->palette().color(QPalette::WindowText), n.colour);
    }
    // Game 127 stays out of sight because the final has no result yet.
    EXPECT_TRUE(w->boxForGame(127)->isHidden());
    // The number of a first-round game stands left of it, of the losers'
    // round right of it, from the third round on above it.
    const auto at = [&](qint32 game) { return w->boxForGame(game)->caption()->mapTo(w, QPoint()); };
    // Number and name are both measured from the window's corner, so their positions can be
    // compared directly, wherever they sit inside their box.
    const auto nameAt = [&](qint32 game) { return w->boxForGame(game)->name(1)->mapTo(w, QPoint()); };
    EXPECT_LT(at(3).x(), nameAt(3).x());
    EXPECT_GT(at(35).x(), nameAt(35).x());
    EXPECT_LT(at(90).y(), nameAt(90).y());
    // "(position) Name" in the first round, by the draw's pairs.
    const GameRow one = row(r, 61, 1), two = row(r, 61, 2), last = row(r, 61, 32);
    // Positions 1 and 64 meet in game 1, position 33 opens game 2 and position 2 closes game 32,
    // so the two top positions stand at opposite ends of the sheet.
    EXPECT_EQ(w->boxForGame(1)->name(1)->text(), "(1) " + one.player1.displayName());
    EXPECT_EQ(w->boxForGame(1)->name(2)->text(), "(64) " + one.player2.displayName());
    EXPECT_EQ(w->boxForGame(2)->name(1)->text(), "(33) " + two.player1.displayName());
    EXPECT_EQ(w->boxForGame(32)->name(2)->text(), "(2) " + last.player2.displayName());
    // Game 49 takes the winners of games 1 and 2; neither is played, so its names are empty and no
    // draw position stands in for them.
    EXPECT_TRUE(w->boxForGame(49)->name(1)->text().isEmpty());
    // The route labels of the losers' round and the losers' side's entry.
    EXPECT_EQ(w->sheetLabel("Label1(48)")->text(), "72");
    EXPECT_EQ(w->sheetLabel("Label1(79)")->text(), "73");
    EXPECT_EQ(w->sheetLabel("Label2")->text(), "Sieger Verliererrunde");
    EXPECT_TRUE(w->mainButton("but_referee")->isHidden());
    // The button carries the name of the sheet it leads to, not of the one it stands on.
    EXPECT_EQ(w->mainButton("but_switch")->text(), "Verliererrunde");
}

// Stores one final result after another straight in the table and checks that the window and its
// print version agree on whether game 127 is shown. The decision rests on the legs, as the update
// leaves the end time alone.
TEST_F(DoubleKo64, SecondFinalShowsByTheFinalsResultAsNumbersOnSheetAndPrint)
{
    const KoRound r = round({.entrants = 64});
    auto* w = open(r, 61);
    ASSERT_TRUE(w);
    struct Case {
        int a, b;
        bool shown;
    };
    // 0:0 counts as not played and hides the second final, a win for slot 2 shows it, and so does
    // 2:2. The pair 10:9 needs a comparison as numbers: as text "10" sorts before "9", which would
    // make slot 2 the winner and show game 127 wrongly.
    for (const Case& c : {Case{0, 0, false}, Case{3, 1, false}, Case{1, 3, true}, Case{10, 9, false}, Case{2, 2, true}}) {
        SCOPED_TRACE(QStringLiteral("%1:%2").arg(c.a).arg(c.b).toStdString());
        sql("update T_KOSchema set Games1 = ?, Games2 = ?, Spielerid1 = ?, Spielerid2 = ?, Nachname1 = 'A', Nachname2 = "
            "'B' where Pokalanid = ? and Gruppe = 61 and Spielid = 126",
            {c.a, c.b, r.players[0], r.players[1], r.pokalanId});
        // The row was changed behind the open window, so the window has to read its tables again.
        w->Refresh();
        EXPECT_EQ(!w->boxForGame(127)->isHidden(), c.shown);
        EXPECT_EQ(w->boxForGame(127)->caption()->text(), "Finale 2");
        EXPECT_EQ(w->boxForGame(126)->caption()->text(), "Finale");  // never "Finale 1" here
        // The print version is opened anew in every turn, after the result has been stored, and
        // closed at the end of it. Otherwise find could return the window of the case before.
        w->OpenPrintVersion();
        auto* p = qobject_cast<DoubleKoPrintVersion*>(WindowRegistry::find("frmDKORaster641_print"));
        ASSERT_TRUE(p);
        // The print version is asked by box index, not by game number, so the layout table
        // translates 127 into its index first.
        ASSERT_TRUE(p->box(dkoSheet641().layout.boxOf(127)));
        EXPECT_EQ(!p->box(dkoSheet641().layout.boxOf(127))->isHidden(), c.shown);
        p->close();
        flush();
    }
}

// Checks the losers' sheet of a round in which nothing is played yet, so the texts seen come from
// the sheet itself and not from results.
TEST_F(DoubleKo64, LosersSheetShowsItsGamesLoserEntryLabelsAndPlaceGames)
{
    const KoRound r = round({.entrants = 64});
    auto* w = open(r, 60);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->boxCount(), 48);
    // Game 89 belongs to the winners' sheet. A window answers null for a game it has no box for,
    // and the label count below relies on the same answer from loserLabel.
    EXPECT_FALSE(w->boxForGame(89));
    EXPECT_TRUE(w->header()->text().startsWith("Doppel-KO 64, Verliererrunde    "));
    for (int i = 0; i < w->boxCount(); ++i)
        EXPECT_FALSE(w->box(i)->isHidden()) << w->box(i)->game();  // nothing waits for a result here
    EXPECT_EQ(w->boxForGame(65)->caption()->text(), "65");
    EXPECT_EQ(w->boxForGame(117)->caption()->text(), "117");  // no loser target after the number
    // The numbers 126 and 127 are used on both sheets: here they are the games for places 7 and 5,
    // on the winners' sheet the two finals. A game is therefore identified by Gruppe and Spielid
    // together.
    EXPECT_EQ(w->boxForGame(126)->caption()->text(), "Spiel um Platz 7");
    EXPECT_EQ(w->boxForGame(127)->caption()->text(), "Spiel um Platz 5");
    EXPECT_EQ(w->boxForGame(65)->caption()->palette().color(QPalette::WindowText), QColor(0, 0, 0xFF));
    // The entries from the winners' sheet: numbers, then "Verlierer Spiel n".
    EXPECT_EQ(w->loserLabel(33)->text(), "33");
    EXPECT_EQ(w->loserLabel(64)->text(), "64");
    EXPECT_EQ(w->loserLabel(89)->text(), " Verlierer Spiel 89");
    EXPECT_EQ(w->loserLabel(124)->text(), " Verlierer Spiel 124");
    // Tries every number from 1 to 127 and counts the labels that exist and are visible.
    int labels = 0;
    for (qint32 g = 1; g <= 127; ++g)
        labels += w->loserLabel(g) && !w->loserLabel(g)->isHidden() ? 1 : 0;
    // 32 labels belong to games 33 to 64, the other 15 to later games of the winners' sheet such
    // as 89, 90 and 124.
    EXPECT_EQ(labels, 32 + 15);
    // Each stands level with the slot its game fills: 33 beside game 72's
    // first name, 56 beside its second, 90 beside game 98's second.
    const auto levelWith = [&](qint32 label, qint32 game, int slot) {
        // Only the height is compared, and to the exact pixel; how far the label stands to the
        // side of the box does not matter.
        return w->loserLabel(label)->mapTo(w, QPoint()).y() == w->boxForGame(game)->name(slot)->mapTo(w, QPoint()).y();
    };
    EXPECT_TRUE(levelWith(33, 72, 1));
    EXPECT_TRUE(levelWith(56, 72, 2));
    // The loser of game 49 fills slot 2 of game 65, the same way the playing test below sends him.
    EXPECT_TRUE(levelWith(49, 65, 2));
    EXPECT_TRUE(levelWith(90, 98, 2));
    EXPECT_TRUE(levelWith(124, 125, 2));
    EXPECT_EQ(w->sheetLabel("Label1(67)")->text(), "Finale");
    EXPECT_EQ(w->mainButton("but_switch")->text(), "Siegerrunde");
}

// ---------------------------------------------------------------- playing

TEST_F(DoubleKo64, ATypedResultOnTheWinnersSheetSendsTheLoserAcrossAndItsCorrectionFollows)
{
    // Follows one loser through the tables of both sheets, first with a result typed by keyboard
    // and then with a correction that turns the winner round.
    const KoRound r = round({.entrants = 64, .referee = true});
    // Games 1 and 2 have to be played first, since their winners are the two players of game 49.
    ASSERT_TRUE(play(r, 61, 1, 3, 1).ok);
    ASSERT_TRUE(play(r, 61, 2, 3, 0).ok);
    // Slot 1 wins both games, so a becomes the first and b the second player of game 49. The ids
    // are kept here to follow them after the places change hands.
    const qint32 a = row(r, 61, 1).player1.spielerid, b = row(r, 61, 2).player1.spielerid;
    auto* w = open(r, 61);
    ASSERT_TRUE(w);
    // Game 49 by mouse and keyboard: the click, the legs typed, Enter.
    ASSERT_FALSE(w->boxForGame(49)->name(1)->text().isEmpty());
    QTest::mouseClick(w->boxForGame(49)->name(1), Qt::LeftButton);
    ASSERT_TRUE(w->dialogGame());
    EXPECT_EQ(w->dialogGame()->spielid, 49);
    QTest::keyClicks(w->dialog()->result(1), "1");
    QTest::keyClicks(w->dialog()->result(2), "3");
    // Enter in the second result field saves the game, and the closed dialog shows that the entry
    // was taken.
    QTest::keyClick(w->dialog()->result(2), Qt::Key_Return);
    ASSERT_FALSE(w->dialogGame());
    EXPECT_EQ(row(r, 61, 49).games2, 3);
    EXPECT_EQ(row(r, 61, 89).player1.spielerid, b);  // the winner on this sheet
    EXPECT_EQ(row(r, 60, 65).player2.spielerid, a);  // the loser across on the losers' sheet
    // The legs were 1:3, so a has lost once. The count is kept with the player in T_Spieler, apart
    // from the games.
    EXPECT_EQ(scalar("select lostgames from T_Spieler where Pokalanid = ? and Spielerid = ?", {r.pokalanId, a}).toInt(), 1);
    // The window is not told to refresh here: the save through its own dialog already brought the
    // box of the next game up to date.
    EXPECT_EQ(w->boxForGame(89)->name(1)->text(), row(r, 61, 89).player1.displayName());

    // Corrected: both places change hands, the loss moves with them.
    save(w, 49, "3", "2");
    // With 3:2 the winner is now a, who replaces b in game 89, while b replaces a in game 65.
    EXPECT_EQ(row(r, 61, 89).player1.spielerid, a);
    EXPECT_EQ(row(r, 60, 65).player2.spielerid, b);
    // The earlier loss is taken back before the new one counts, so a drops from 1 to 0 and b rises
    // from 0 to 1. Without the take-back both would stand at 1.
    EXPECT_EQ(scalar("select lostgames from T_Spieler where Pokalanid = ? and Spielerid = ?", {r.pokalanId, a}).toInt(), 0);
    EXPECT_EQ(scalar("select lostgames from T_Spieler where Pokalanid = ? and Spielerid = ?", {r.pokalanId, b}).toInt(), 1);

    // The losers' sheet shows him, and its label 49 points at the game.
    w->SwitchSheet();
    // The change of sheets is allowed to finish in the event loop before the other window is
    // looked up by its name.
    flush();
    auto* l = qobject_cast<DoubleKoWindow*>(WindowRegistry::find("frmDKORaster642_fs"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->boxForGame(65)->name(2)->text(), row(r, 60, 65).player2.displayName());
}

// Uses database triggers to make one write fail in the middle of a longer operation, and then
// checks that the earlier writes of the same operation are gone as well.
TEST_F(DoubleKo64, ASaveOrSweepThatFailsOnTheWayLeavesEverythingAsItWas)
{
    const KoRound r = round({.entrants = 64, .referee = true});
    ASSERT_TRUE(play(r, 61, 1, 3, 1).ok);
    ASSERT_TRUE(play(r, 61, 2, 3, 0).ok);
    // The game as it stood before the save; its end time and its two player ids are what the
    // checks below compare with.
    const GameRow before = row(r, 61, 49);
    // The losers' sheet refuses the loser of game 49.
    sql("create trigger refuse_65 before update of Spielerid2 on T_KOSchema when new.Gruppe = 60 and new.Spielid = 65 "
        "begin select raise(abort, 'locked'); end");
    // Forget the messages so far, so that the count below covers the failing save alone.
    prompts_->clear();
    const SaveResult s = play(r, 61, 49, 3, 1);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(prompts_->count(), 1);  // told once, by the transaction that rolled back
    const GameRow after = row(r, 61, 49);
    // Neither the result, nor the winner's move to game 89, nor a loss in a player's count
    // survives, although the refused write concerned only the row on the other sheet.
    EXPECT_EQ(after.games1 + after.games2, 0);
    EXPECT_EQ(after.ende, before.ende);
    EXPECT_EQ(row(r, 61, 89).player1.spielerid, 0);
    for (const qint32 p : {before.player1.spielerid, before.player2.spielerid})
        EXPECT_EQ(scalar("select lostgames from T_Spieler where Pokalanid = ? and Spielerid = ?", {r.pokalanId, p}).toInt(), 0);
    // This trigger names no tournament, so it would also hit game 65 of the round built next; it
    // has to go first.
    sql("drop trigger refuse_65");

    // The sweep, too: a bye that cannot go on leaves the whole sheet untouched.
    const KoRound byes = round({.entrants = 40});
    // A trigger body cannot hold bound parameters in SQLite, so the tournament's id is written
    // into the statement text. Games 49 to 64 take the winners of the first round, so a bye
    // settled there runs into the refusal.
    sql(QStringLiteral("create trigger refuse_round2 before update on T_KOSchema when new.Pokalanid = %1 and "
                       "new.Gruppe = 61 and new.Spielid between 49 and 64 begin select raise(abort, 'locked'); end")
            .arg(byes.pokalanId));
    // Puts the times and player ids of every game of the tournament, on both sheets, into one
    // string. The inner select sorts the rows so that two pictures of the same state are built in
    // the same order, and a single changed field makes them differ.
    const auto picture = [&] {
        return scalar("select group_concat(Gruppe || '/' || Spielid || ':' || Beginn || Ende || ':' || Spielerid1 || ',' "
                      "|| Spielerid2, ' ') from (select * from T_KOSchema where Pokalanid = ? order by Gruppe, Spielid)",
                      {byes.pokalanId})
            .toString();
    };
    const QString untouched = picture();
    // 40 entrants leave 24 byes in the 64 places, so the sweep has work to do before it is
    // refused.
    EXPECT_FALSE(sweepByes(byes.sheet(61), settings(byes), winners()).ok);
    EXPECT_EQ(picture(), untouched);
}

TEST_F(DoubleKo64, ASaveAgainWhoseStoredLoserIsNoEntrantTakesNothingBack)
{
    // A stored loser that is a bye, or a player whose entry is gone: the
    // take-back of his loss finds nobody, and nobody's count moves.
    const KoRound r = round({.entrants = 40, .referee = true});
    // Takes the first game with a player in slot 1 and a bye in slot 2, and the first with two
    // players. Zero means not found. With 24 byes spread over 32 games, at least 8 games have no
    // bye at all.
    qint32 byeGame = 0, realGame = 0;
    for (qint32 g = 1; g <= 32; ++g) {
        const GameRow game = row(r, 61, g);
        if (!byeGame && game.player1.isPlayer() && game.player2.isBye())
            byeGame = g;
        if (!realGame && game.bothPlayers())
            realGame = g;
    }
    ASSERT_GT(byeGame, 0);
    ASSERT_GT(realGame, 0);
    // The sum over all entrants of the tournament: a loss taken back from somebody who never had
    // one would pull it below the expected number.
    const auto losses = [&] {
        return scalar("select sum(lostgames) from T_Spieler where Pokalanid = ?", {r.pokalanId}).toLongLong();
    };
    // The legs are written straight into the row, so the game looks as if it had been saved before
    // with the bye as its loser. The save that follows then has an old loss to take back, and
    // nobody to take it from.
    sql("update T_KOSchema set Games1 = 2, Games2 = 0 where Pokalanid = ? and Gruppe = 61 and Spielid = ?",
        {r.pokalanId, byeGame});
    SaveResult s = play(r, 61, byeGame, 3, 0);
    ASSERT_TRUE(s.ok) << s.message.toStdString();
    EXPECT_EQ(losses(), 0);

    ASSERT_TRUE(play(r, 61, realGame, 3, 1).ok);
    // An ordinary game between two entrants raises the sum by one, which shows that the count does
    // work in this round.
    EXPECT_EQ(losses(), 1);
    // With the loser's row his counted loss disappears too, so the sum is back at 0 before the
    // game is saved again.
    sql("delete from T_Spieler where Pokalanid = ? and Spielerid = ?", {r.pokalanId, row(r, 61, realGame).player2.spielerid});
    s = play(r, 61, realGame, 3, 2);
    ASSERT_TRUE(s.ok) << s.message.toStdString();
    // The second save, 3:2, has the same loser, who no longer has an entry. The sum stays at 0:
    // nobody else is charged with the loss or relieved of one.
    EXPECT_EQ(losses(), 0);
}

TEST_F(DoubleKo64, WholeRoundsPlaceEveryEntrantOnceInBothSecondFinalBranches)
{
    // Through the windows' save and sweep; the placings come from the
    // refresh of the losers' sheet (played games, with ranking points).
    struct Case {
        int entrants;
        bool secondFinal;
    };
    // A full round is played with and without the second final. The round of 40 adds byes, which
    // playOut sweeps on its way.
    for (const Case& c : {Case{64, false}, Case{64, true}, Case{40, true}}) {
        // The trace number joins both values: 641 stands for 64 entrants with a second final, 640
        // for the same without, 401 for 40 with one.
        SCOPED_TRACE(c.entrants * 10 + c.secondFinal);
        // The seed is made from the case as well, 64, 65 and 41, so each case starts from a seed
        // of its own.
        const KoRound r = round({.entrants = c.entrants, .seed = quint32(c.entrants + c.secondFinal), .ewspiele = 3,
                                 .ewbetrag = 1.5});
        playOut(r, c.secondFinal);
        EXPECT_EQ(row(r, 61, 127).ended(), c.secondFinal);
        // Once the round is played out, no game with a player in it may be left open. Game 127 of
        // the winners' sheet is excepted, since it stays open when the first final settled the
        // round.
        EXPECT_EQ(count("T_KOSchema", "Pokalanid = ? and Ende = '00:00:00' and (Spielerid1 > 0 or Spielerid2 > 0) and "
                                      "not (Gruppe = 61 and Spielid = 127)",
                        {r.pokalanId}),
                  0);
        // Opening the losers' sheet writes the placings, so the table of places is read after this
        // line and not before.
        auto* w = open(r, 60);
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->coinState().placings.ok);
        // Places 1 to 8 go to one entrant each; below that a group shares the first place of its
        // range. Four on place 9 make 13 the next, four more make it 17, and so on. The numbers
        // add up to 8 + 4 + 4 + 8 + 8 + 16 + 16 = 64.
        QMap<int, int> expected;
        for (int p = 1; p <= 8; ++p)
            expected.insert(p, 1);
        for (const auto& [place, n] : {std::pair{9, 4}, {13, 4}, {17, 8}, {25, 8}, {33, 16}, {49, 16}})
            expected.insert(place, n);
        const QMap<int, int> places = placeCounts(r);
        // The full map fits a full round only. With 40 entrants the shared places hold fewer, so
        // the total is checked there and the eight single places one by one.
        if (c.entrants == 64) {
            EXPECT_EQ(places, expected);
        } else {
            int placed = 0;
            for (int n : places)
                placed += n;
            EXPECT_EQ(placed, c.entrants);
            for (int p = 1; p <= 8; ++p)
                EXPECT_EQ(places.value(p), 1) << p;
        }
        // Exactly one entrant stands on place 1 and he has ranking points.
        EXPECT_EQ(count("T_Tabelle", "Pokalanid = ? and Platz = 1 and rlpoints > 0", {r.pokalanId}), 1);
        WindowRegistry::closeAll();
        flush();
        // The winners' sheet of the finished round shows the second final as played.
        SheetView v = readSheetView(r.sheet(61), settings(r), winners());
        // The hidden mark of game 127 is read after the captions of this sheet have been applied
        // to the view.
        applySheetCaptions(v, dkoSheet641());
        EXPECT_EQ(!v.box(127)->hidden, c.secondFinal);
    }
}

#ifdef KORDAVIN_HAVE_PLAY_ROUND
// Built only where the round player is available. It plays a round by its own means; the test then
// checks that its games belong to the two sheets tested here.
TEST_F(DoubleKo64, RoundPlayerPlaysThirtyThreeToSixtyFourOnTheseSheets)
{
    // Every size and seed is played by the engine's round tests; here one
    // round, on the sheets of these windows.
    for (const int n : {47}) {
        SCOPED_TRACE(n);
        playround::PlayRoundOptions o;
        o.mode = QStringLiteral("DKO");
        o.entrants = n;
        o.seed = quint32(7 * n);
        const playround::PlayRoundResult res = playround::playRound(o);
        ASSERT_TRUE(res.ok) << res.message.toStdString();
        // The player's own list of problems is checked besides its ok flag, and printed in full if
        // it is not empty.
        EXPECT_TRUE(res.problems.isEmpty()) << res.problems.join("; ").toStdString();
        EXPECT_EQ(res.placed, n);
        QStringList windows;
        // Ascending Gruppe lists 60 before 61, which is why the losers' window comes first in the
        // expected names.
        auto q = Db::query("select distinct Gruppe from T_KOSchema where Pokalanid = ? and Rundenid = ? order by Gruppe",
                           {res.pokalanId, res.rundenId});
        while (q && q->next())
            windows << sheetKindFor("DKO", q->value(0).toInt()).window;
        EXPECT_EQ(windows, (QStringList{"frmDKORaster642_fs", "frmDKORaster641_fs"}));
        for (const QString& name : windows)
            EXPECT_TRUE(WindowRegistry::hasFactory(name));
    }
}
#endif

// ---------------------------------------------------------------- lists and panels

TEST_F(DoubleKo64, NextGamesOfBothSheetsWithTheirSideMarksOnEitherSheet)
{
    // Puts three games of two sheets into the plan and expects the same list on either sheet,
    // marked SR for Gruppe 61 and VR for Gruppe 60.
    const KoRound r = round({.entrants = 64, .zeitmgm = true});
    ASSERT_TRUE(play(r, 61, 1, 3, 1).ok);  // its loser waits in game 33
    // The sequence number is the game number, so the three games, all planned for 16:00, are
    // listed as 2, 33 and 65.
    sql("update T_KOSchema set gameseq = Spielid, schedule = '16:00:00' where Pokalanid = ? and "
        "((Gruppe = 61 and Spielid in (2, 33)) or (Gruppe = 60 and Spielid = 65))",
        {r.pokalanId});
    // Game 65 gets its two players directly, as none of the games that lead to it has been played.
    putPlayer(r, 60, 65, 1, r.players[6]);
    putPlayer(r, 60, 65, 2, r.players[5]);
    const QStringList expected{"SR: Spiel 2 ca. 16:00", "SR: Spiel 33 ca. 16:00", "VR: Spiel 65 ca. 16:00"};
    for (const qint32 sheet : {61, 60}) {
        SCOPED_TRACE(sheet);
        auto* w = open(r, sheet);
        ASSERT_TRUE(w);
        // Row 0 of the grid holds the headings, so the games are read from row 1 on, with their
        // text in column 1.
        FlexGrid* g = w->nextGamesList();
        ASSERT_FALSE(g->isHidden());
        QStringList shown;
        for (int row = 1; row <= g->dataRows(); ++row)
            shown << g->TextMatrix(row, 1);
        EXPECT_EQ(shown, expected);
        // A double click opens a game of the own sheet only.
        w->NextGameDoubleClicked(sheet == 61 ? 3 : 1);
        EXPECT_FALSE(w->dialogGame());
        // Row 1 holds game 2 of the winners' sheet and row 3 game 65 of the losers' sheet. Each
        // window is first sent to the row that belongs to the other sheet and then to its own.
        w->NextGameDoubleClicked(sheet == 61 ? 1 : 3);
        ASSERT_TRUE(w->dialogGame());
        EXPECT_EQ(w->dialogGame()->spielid, sheet == 61 ? 2 : 65);
        w->CancelGame();
        WindowRegistry::closeAll();
        flush();
    }
}

TEST_F(DoubleKo64, InformationPanelShowsPlayersLegsMachineRefereeAndTime)
{
    const KoRound r = round({.entrants = 64, .referee = true});
    // Game 5 gets a start but no end, which makes it a running game, together with a machine and a
    // referee.
    sql("update T_KOSchema set Beginn = '14:10:00', Automatenid = 2, Automat = 'Automat 2', refid = ?, refname = "
        "'Huber Max' where Pokalanid = ? and Gruppe = 61 and Spielid = 5",
        {r.players[60], r.pokalanId});
    ASSERT_TRUE(play(r, 61, 6, 3, 2).ok);
    auto* w = open(r, 61);
    ASSERT_TRUE(w);
    const GameRow five = row(r, 61, 5);
    QTest::mouseClick(w->boxForGame(5)->caption(), Qt::LeftButton);
    ASSERT_FALSE(w->infoPanel()->isHidden());
    EXPECT_FALSE(w->dialogGame());  // the number opens no game
    EXPECT_EQ(w->infoPanel()->title(), "Infos Spiel 5");
    EXPECT_EQ(w->infoLine(0)->text(), (five.player1.nachname + " " + five.player1.vorname).trimmed());
    EXPECT_EQ(w->infoLine(2)->text(), "0");
    // The start was 14:10 and the tests' clock stands at 14:30, as the time line of the print
    // version also shows, so the playing time is 20 minutes.
    const QStringList lines{w->infoLine(4)->text(), w->infoLine(5)->text(), w->infoLine(6)->text()};
    EXPECT_EQ(lines, (QStringList{"Automat 2", "Ref.: Huber Max", "Spielzeit: 00:20:00"}));
    QTest::mouseClick(w->boxForGame(6)->caption(), Qt::LeftButton);
    EXPECT_EQ(w->infoPanel()->title(), "Infos Spiel 6");
    EXPECT_EQ(w->infoLine(3)->text(), "2");
    // A finished game shows its duration in the line where the running one shows its machine, and
    // the line after it is hidden again, so nothing of game 5 is left over.
    EXPECT_EQ(w->infoLine(4)->text(), "Spieldauer: 00:20:00");
    EXPECT_TRUE(w->infoLine(5)->isHidden());
    // The panel of a game near the foot of the sheet stays on the window.
    w->ShowGameInfo(32);
    EXPECT_LE(w->infoPanel()->geometry().bottom(), w->height());
    // Two moves to different points, so that the second is a real movement of the mouse over the
    // window and away from the panel.
    QTest::mouseMove(w, QPoint(w->width() - 3, w->height() - 5));
    QTest::mouseMove(w, QPoint(w->width() - 3, w->height() - 3));
    flush();
    EXPECT_TRUE(w->infoPanel()->isHidden());
}

// Clicks the labels through which losers arrive. The panel shows the game on the winners' sheet
// behind the label, with the player who comes over marked in blue.
TEST_F(DoubleKo64, LoserEntryPanelReadsItsGameFromTheWinnersSheet)
{
    const KoRound r = round({.entrants = 64});
    // Game 1 is won by slot 1 and game 2 by slot 2. Their losers meet in game 33 and their winners
    // in game 49, so these four saves have to keep this order.
    ASSERT_TRUE(play(r, 61, 1, 3, 1).ok);
    ASSERT_TRUE(play(r, 61, 2, 1, 3).ok);
    ASSERT_TRUE(play(r, 61, 33, 3, 1).ok);  // its winner goes to game 72
    ASSERT_TRUE(play(r, 61, 49, 3, 1).ok);  // its loser goes to game 65
    // Game 3 sends its winner to game 50. Game 4 is not played, so game 50 has one of its two
    // players.
    ASSERT_TRUE(play(r, 61, 3, 3, 1).ok);
    auto* w = open(r, 60);
    ASSERT_TRUE(w);
    struct Case {
        qint32 label;
        int marked;        // the name shown blue: the player who comes here
        bool besideLeft;   // the panel opens left of the label
        QColor back;
    };
    // Game 33 is won by slot 1 and it is the winner who comes across, so name 1 is marked. Game 49
    // ends the same way but sends its loser, so name 2 is marked. The back colour differs between
    // the two kinds as well.
    for (const Case& c : {Case{33, 1, true, colorFromBgr(0x80FFFF)}, Case{49, 2, true, Qt::white}}) {
        SCOPED_TRACE(c.label);
        QTest::mouseClick(w->loserLabel(c.label), Qt::LeftButton);
        QFrame* panel = w->loserPanel();
        ASSERT_FALSE(panel->isHidden());
        const GameRow g = row(r, 61, c.label);
        EXPECT_EQ(w->loserPanelName(1)->text(), (g.player1.nachname + " " + g.player1.vorname).trimmed());
        EXPECT_EQ(w->loserPanelLegs(1)->text(), "3");
        EXPECT_TRUE(w->loserPanelName(c.marked)->styleSheet().contains("blue"));
        // 3 - marked is the other slot: 1 gives 2 and 2 gives 1.
        EXPECT_FALSE(w->loserPanelName(3 - c.marked)->styleSheet().contains("blue"));
        EXPECT_TRUE(panel->styleSheet().contains(c.back.name()));
        // QRect::right() is the last column inside the rectangle, x + width - 1, so one more gives
        // the edge. The panel thus touches the left side of its label without covering it.
        EXPECT_EQ(panel->geometry().right() + 1, w->loserLabel(c.label)->x());
        EXPECT_EQ(panel->y(), w->loserLabel(c.label)->y());
    }
    // Game 89 waits for the winner of game 50: its pair, in a wide panel below the label.
    QTest::mouseClick(w->loserLabel(89), Qt::LeftButton);
    const GameRow fifty = row(r, 61, 50);
    // Those of the pair it has: a place not filled yet shows nothing, and no separator.
    QStringList pair;
    // Collects the names that are filled. With a single name, join adds no separator; with two it
    // gives "A / B".
    for (const knockout::PlayerCopy* p : {&fifty.player1, &fifty.player2})
        if (!p->displayName().trimmed().isEmpty())
            pair << p->displayName();
    // If the winner of game 3 had not reached game 50, the comparison below would compare two
    // empty texts and prove nothing.
    ASSERT_FALSE(pair.isEmpty());
    EXPECT_EQ(w->loserPanelName(2)->text(), pair.join(" / "));
    EXPECT_TRUE(w->loserPanelLegs(1)->text().isEmpty());
    // This panel starts at the label's lower edge, unlike those of games 33 and 49, which open
    // beside theirs.
    EXPECT_EQ(w->loserPanel()->y(), w->loserLabel(89)->y() + w->loserLabel(89)->height());
    // The information panel of a game of this sheet, by its number.
    QTest::mouseClick(w->boxForGame(65)->caption(), Qt::LeftButton);
    EXPECT_EQ(w->infoPanel()->title(), "Infos Spiel 65");
    EXPECT_EQ(w->infoLine(1)->text(), row(r, 60, 65).player2.displayName());
    // One movement over the free area has to close both panels, the one of the label and the one
    // of the number.
    QTest::mouseMove(w, QPoint(w->width() - 5, w->height() - 9));
    QTest::mouseMove(w, QPoint(w->width() - 4, w->height() - 8));
    flush();
    EXPECT_TRUE(w->loserPanel()->isHidden());
    EXPECT_TRUE(w->infoPanel()->isHidden());
}

// Opens the menu of a game with the right mouse button and counts its entries: four in the first
// round of the winners' sheet, two elsewhere.
TEST_F(DoubleKo64, LateEntryIsOfferedOnTheFirstRoundOfTheWinnersSheetOnly)
{
    const KoRound r = round({.entrants = 64});
    // Games 33 and 65 are filled by hand, because the menu is tested on boxes that show both names
    // and no earlier game has been played.
    putPlayer(r, 61, 33, 1, r.players[0]);
    putPlayer(r, 61, 33, 2, r.players[1]);
    putPlayer(r, 60, 65, 1, r.players[2]);
    putPlayer(r, 60, 65, 2, r.players[3]);
    struct Case {
        qint32 sheet, game;
        int items;
    };
    // Game 32 comes last, as its answer opens the late-entry window and the checks after the loop
    // read what that choice left in the shared state.
    for (const Case& c : {Case{61, 1, 4}, Case{61, 33, 2}, Case{60, 65, 2}, Case{61, 32, 4}}) {
        SCOPED_TRACE(c.game);
        auto* w = open(r, c.sheet);
        ASSERT_TRUE(w);
        GameBoxWidget* b = w->boxForGame(c.game);
        ASSERT_TRUE(b->bothNamesShown());
        // Old messages are dropped, so that the single message counted below is the menu of this
        // click.
        prompts_->clear();
        if (c.game == 32)
            prompts_->answer(3);  // exchange the player in slot 2
        // The answer for game 32 had to be set before this click, which brings up the menu. Answer
        // 3 counts from zero and is the fourth entry, the one checked below for the name of the
        // player in slot 2.
        QTest::mouseClick(b->name(2), Qt::RightButton);
        ASSERT_EQ(prompts_->count(), 1);
        const QStringList items = prompts_->log().last().choices;
        EXPECT_EQ(items.size(), c.items) << items.join(" | ").toStdString();
        EXPECT_TRUE(items.value(0).endsWith(QStringLiteral(" %1").arg(c.game)));
        if (c.items == 4) {
            EXPECT_TRUE(items.value(3).endsWith(row(r, 61, c.game).player2.displayName()));
        }
        flush();
        WindowRegistry::closeAll();
        flush();
    }
    // The exchange went to the late-entry window with the game and the slot.
    EXPECT_EQ(state().lateEntry.CurrentGame, "32");
    EXPECT_EQ(state().lateEntry.LateEntrySlot, "2");
    EXPECT_EQ(state().lateEntry.LateEntryPlayerId, row(r, 61, 32).player2.spielerid);
    // The desk's Gruppe still belongs to game 32, the sheet opened last.
    EXPECT_EQ(state().desk.CurrentGruppe, "61");
}

TEST_F(DoubleKo64, SweepsOfBothSheetsSettleTheirRangesInOneClick)
{
    // 40 entrants: 24 byes on the winners' sheet.
    const KoRound r = round({.entrants = 40});
    // Remembers which player has to advance from which game. The != picks games with exactly one
    // bye; a game of two byes has nobody to send on.
    QVector<std::pair<qint32, qint32>> movedOn;  // game with one bye: its player
    for (qint32 g = 1; g <= 32; ++g) {
        const GameRow game = row(r, 61, g);
        if (game.player1.isBye() != game.player2.isBye())
            movedOn.append({g, game.player1.isBye() ? game.player2.spielerid : game.player1.spielerid});
    }
    ASSERT_FALSE(movedOn.isEmpty());
    // A bye is planted in game 64, beyond the range of the sweep, to show that it is left alone.
    sql("update T_KOSchema set Spielerid2 = -1, Nachname2 = '' where Pokalanid = ? and Gruppe = 61 and Spielid = 64",
        {r.pokalanId});
    auto* w = open(r, 61);
    ASSERT_TRUE(w);
    QTest::mouseClick(w->mainButton("but_freilose"), Qt::LeftButton);
    // Every game of 1 to 63 with a bye is settled, also the byes it moved
    // into the losers' round in the same click; each player went on. A bye
    // beside a slot whose player is still to come waits, not begun.
    const char* unsettled = "Pokalanid = ? and Gruppe = ? and Spielid <= ? and (Spielerid1 = -1 or Spielerid2 = -1) and "
                            "Spielerid1 <> 0 and Spielerid2 <> 0 and Ende = '00:00:00'";
    // The counterpart of the text above: games with a bye beside an empty slot that carry a start
    // or an end all the same. Both conditions take the tournament, the Gruppe and the highest game
    // number, so they serve both sheets.
    const char* stampedWaiting = "Pokalanid = ? and Gruppe = ? and Spielid <= ? and (Spielerid1 = -1 or Spielerid2 = -1) "
                                 "and (Spielerid1 = 0 or Spielerid2 = 0) and (Beginn <> '00:00:00' or Ende <> '00:00:00')";
    EXPECT_EQ(count("T_KOSchema", unsettled, {r.pokalanId, 61, 63}), 0);
    EXPECT_EQ(count("T_KOSchema", stampedWaiting, {r.pokalanId, 61, 63}), 0);
    for (const auto& [game, player] : movedOn) {
        // The stored link of the game names the sheet, the game and the slot its winner goes to,
        // so the check follows the round's own links and not a table of its own.
        const LinkTarget to = *parseLink(row(r, 61, game).winnerLink);
        const GameRow next = row(r, to.gruppe, to.spielid);
        EXPECT_EQ((to.slot == 1 ? next.player1 : next.player2).spielerid, player) << game;
    }
    EXPECT_FALSE(row(r, 61, 64).ended());  // game 64 is never swept
    // Byes must have reached the losers' sheet by now; without them the second half of the test
    // would have nothing to settle.
    EXPECT_GT(count("T_KOSchema", "Pokalanid = ? and Gruppe = 60 and (Spielerid1 = -1 or Spielerid2 = -1)", {r.pokalanId}), 0);
    WindowRegistry::closeAll();
    flush();

    // The losers' sheet: the byes that came across are settled up to game
    // 125; the games for places 7 and 5 are never swept.
    sql("update T_KOSchema set Spielerid1 = -1 where Pokalanid = ? and Gruppe = 60 and Spielid = 126", {r.pokalanId});
    auto* l = open(r, 60);
    ASSERT_TRUE(l);
    // Game 126 has just been given a bye, so the upper limit of 125 on this sheet is tested in the
    // same way as that of 63 on the other.
    QTest::mouseClick(l->mainButton("but_freilose"), Qt::LeftButton);
    EXPECT_EQ(count("T_KOSchema", unsettled, {r.pokalanId, 60, 125}), 0);
    EXPECT_EQ(count("T_KOSchema", stampedWaiting, {r.pokalanId, 60, 125}), 0);
    EXPECT_FALSE(row(r, 60, 126).ended());
}

// The window has to go by the round it was opened for, not by what the desk points to at the
// moment of the click.
TEST_F(DoubleKo64, SwitchGoesToTheOtherSheetOfTheSameRoundAndBack)
{
    const KoRound r = round({.entrants = 40});
    const KoRound other = round({.entrants = 20, .seed = 5});
    auto* first = open(r, 61);
    ASSERT_TRUE(first);
    state().desk.CurrentPokalanId = QString::number(other.pokalanId);  // the desk moved on meanwhile
    // The desk now points to a sheet of the other tournament. A switch that read the round from
    // here would open the wrong one.
    state().desk.CurrentGruppe = "21";
    QTest::mouseClick(first->mainButton("but_switch"), Qt::LeftButton);
    flush();
    // The switch replaces the window: the first sheet is closed and only its counterpart is found.
    EXPECT_FALSE(WindowRegistry::isOpen("frmDKORaster641_fs"));
    auto* second = qobject_cast<DoubleKoWindow*>(WindowRegistry::find("frmDKORaster642_fs"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->sheet().pokalanId, r.pokalanId);
    EXPECT_EQ(second->sheet().rundenId, r.rundenId);
    EXPECT_EQ(second->sheet().gruppe, 60);
    // The switch also brings the desk's Gruppe and ReturnForm into line with the new window, so
    // what is opened from there belongs to the sheet on the screen.
    EXPECT_EQ(state().desk.CurrentGruppe, "60");
    EXPECT_EQ(state().ReturnForm.data(), second);
    // Not while a game is open.
    putPlayer(r, 60, 66, 1, r.players[0]);
    putPlayer(r, 60, 66, 2, r.players[1]);
    // The players were put into the table behind the window, and their box cannot open a game
    // before it has read them.
    second->Refresh();
    QTest::mouseClick(second->boxForGame(66)->name(1), Qt::LeftButton);
    ASSERT_TRUE(second->dialogGame());
    // The button is disabled while the dialog is open, and the direct call below shows that
    // SwitchSheet itself refuses as well, without relying on the button.
    EXPECT_FALSE(second->mainButton("but_switch")->isEnabled());
    second->SwitchSheet();
    EXPECT_FALSE(WindowRegistry::isOpen("frmDKORaster641_fs"));
    // Escape gives up the open game, after which the same button leads back to the winners' sheet.
    QTest::keyClick(second->dialog()->result(1), Qt::Key_Escape);
    QTest::mouseClick(second->mainButton("but_switch"), Qt::LeftButton);
    flush();
    auto* back = qobject_cast<DoubleKoWindow*>(WindowRegistry::find("frmDKORaster641_fs"));
    ASSERT_TRUE(back);
    EXPECT_FALSE(WindowRegistry::isOpen("frmDKORaster642_fs"));
    EXPECT_EQ(back->sheet().pokalanId, r.pokalanId);
    EXPECT_EQ(back->sheet().gruppe, 61);
    EXPECT_EQ(state().desk.CurrentGruppe, "61");
}

// Goes through the desk as a user does, from the size of the round to the name of the window and
// from there to the open sheet, with 33 entrants as the smallest round that uses these sheets.
TEST_F(DoubleKo64, TheDeskOpensBothSheetsOfRoundsOfThirtyThreeToSixtyFour)
{
    const KoRound r = round({.entrants = 33});
    for (const qint32 sheet : {61, 60}) {
        SCOPED_TRACE(sheet);
        const QString name = desk::bracketWindow(QStringLiteral("DKO"), 33, sheet);
        EXPECT_EQ(name, sheet == 61 ? "frmDKORaster641_fs" : "frmDKORaster642_fs");
        auto& d = state().desk;
        // The window is opened by its name alone, so it learns its round from these three fields.
        // They hold the ids as text and have to be set before the call.
        d.CurrentPokalanId = QString::number(r.pokalanId);
        d.CurrentRundenId = QString::number(r.rundenId);
        d.CurrentGruppe = QString::number(sheet);
        auto* w = qobject_cast<DoubleKoWindow*>(openStepWindow(name));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->sheet().gruppe, sheet);
        EXPECT_FALSE(findStepWindow(standInName(name)));
        WindowRegistry::closeAll();
        flush();
    }
}

// ---------------------------------------------------------------- what the refresh reads

TEST_F(DoubleKo64, BoxesFollowTheStoredStartSlotsAndFeeOfTheirOwnRound)
{
    // Takes one game through the states Ready, Running, Waiting and Locked by changing the tables
    // alone, with a Refresh after each change.
    const KoRound r = round({.entrants = 64});
    // Another round of the tournament charges a fee; this one charges none,
    // so an unpaid player of this round is not locked here.
    RoundSpec later{.modus = "DKO", .entrants = 2, .startgeld = 7, .feesPaid = false, .pokalanId = r.pokalanId,
                    .rundenId = 2, .roundName = "Damen", .buildGames = false};
    makeRound(later);
    // The player is unpaid in round 1, which has no fee, while round 2 of the same tournament
    // charges 7. Looking up the fee by tournament alone would lock him here.
    sql("update T_Spieler set sgbezahlt = 0 where Pokalanid = ? and Rundenid = 1 and Spielerid = ?",
        {r.pokalanId, r.players[0]});
    putPlayer(r, 60, 66, 1, r.players[0]);
    putPlayer(r, 60, 66, 2, r.players[1]);
    auto* w = open(r, 60);
    ASSERT_TRUE(w);
    GameBoxWidget* b = w->boxForGame(66);
    // Two players, no start and no fee: the game can be played.
    EXPECT_EQ(b->name(1)->back(), boxStateColor(GameBoxState::Ready));
    // Begun twenty minutes past midnight: running.
    sql("update T_KOSchema set Beginn = '00:20:00' where Pokalanid = ? and Gruppe = 60 and Spielid = 66", {r.pokalanId});
    w->Refresh();
    // A start is missing only when it is exactly '00:00:00'. At 00:20:00 the hour is zero too, and
    // the game still counts as begun.
    EXPECT_EQ(b->name(1)->back(), boxStateColor(GameBoxState::Running));
    // A slot emptied since: the box forgets its player.
    sql("update T_KOSchema set Beginn = '00:00:00', Spielerid2 = 0, Nachname2 = '', Vorname2 = '' where Pokalanid = ? and "
        "Gruppe = 60 and Spielid = 66",
        {r.pokalanId});
    w->Refresh();
    // The id has to go along with the name. An id kept from before would leave the box with a
    // pair, and the click below could open a game that lacks a player.
    EXPECT_EQ(b->playerId(2), 0);
    EXPECT_TRUE(b->name(2)->text().isEmpty());
    EXPECT_EQ(b->name(1)->back(), boxStateColor(GameBoxState::Waiting));
    QTest::mouseClick(b->name(1), Qt::LeftButton);
    EXPECT_FALSE(w->dialogGame());
    // Once this round charges a fee, its unpaid player is locked.
    putPlayer(r, 60, 66, 2, r.players[1]);
    // Now round 1 itself charges a fee, and the player marked unpaid at the start is locked
    // without any further change to him.
    sql("update Pokalanrunden set startgeld = 5 where Pokalanid = ? and Rundenid = 1", {r.pokalanId});
    w->Refresh();
    EXPECT_EQ(b->name(1)->back(), boxStateColor(GameBoxState::Locked));
    // The lock shows on the unpaid player's own field; his opponent keeps the colour of a game
    // that is ready.
    EXPECT_EQ(b->name(2)->back(), boxStateColor(GameBoxState::Ready));
}

// Settles one entrant's coin money on each sheet by mouse and prints the list, with both results
// checked outside the window: in the player table and on the disk.
TEST_F(DoubleKo64, CoinListsSettleByDoubleClickAndPrint)
{
    const KoRound r = round({.entrants = 64, .ewspiele = 3, .ewbetrag = 1.5, .zeitmgm = true, .machines = 6});
    // Forty games are enough to fill the coin list; the round need not be finished for it.
    playOut(r, false, 40);
    for (const qint32 sheet : {61, 60}) {
        SCOPED_TRACE(sheet);
        auto* w = open(r, sheet);
        ASSERT_TRUE(w);
        FlexGrid* g = w->coinList();
        ASSERT_FALSE(g->isHidden());
        const int rows = g->dataRows();
        ASSERT_GT(rows, 6);
        EXPECT_EQ(g->TextMatrix(0, 1), "Spieler");
        QPushButton* print = w->coinPrintButton();
        // The two sheets place the list differently, so the print button is checked against other
        // edges: beside the list on the losers' sheet, above it on the winners' sheet.
        if (sheet == 60) {
            // Level with the clock right of the machines, its button beside it.
            EXPECT_EQ(g->y(), w->clock()->y());
            EXPECT_GT(g->x(), w->freeMachineList()->geometry().right());
            EXPECT_EQ(print->x(), g->geometry().right() + 1 + twipsToPx(50));
            EXPECT_EQ(print->y(), g->y());
        } else {
            // Above the list's right end, 50 twips clear of it.
            EXPECT_EQ(print->y() + print->height() + twipsToPx(50), g->y());
            EXPECT_EQ(print->x() + print->width(), g->x() + g->width());
        }
        const QRect cell = g->visualRect(g->model()->index(0, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        // The entrant leaves the list as soon as he is settled, without a Refresh from the test.
        EXPECT_EQ(g->dataRows(), rows - 1);
        const QString pdf = dir_->filePath(QStringLiteral("coins%1.pdf").arg(sheet));
        PrinterSeam::setPdfOutput(pdf);
        QTest::mouseClick(print, Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(pdf));
        WindowRegistry::closeAll();
        flush();
    }
    // One entrant was settled on each of the two sheets. The mark is stored with the player, so
    // the second sheet started without the one settled on the first.
    EXPECT_EQ(count("T_Spieler", "Pokalanid = ? and ewbezahlt <> 0", {r.pokalanId}), 2);
}


// ---------------------------------------------------------------- pictures and places

// Every visible part of a sheet a user reads or clicks.
QVector<Part> partsOf(DoubleKoWindow* w)
{
    // Gathers the parts with an owner's name for overlaps(). Parts of the same owner are not
    // compared with each other, so the five fields of a box share one name and may touch.
    QVector<Part> parts;
    const auto add = [&](const QString& owner, QWidget* c) { addPart(parts, w, owner, c); };
    for (int i = 0; i < w->boxCount(); ++i) {
        GameBoxWidget* b = w->box(i);
        // A hidden box, such as that of the second final before it is due, takes no room a user
        // could see.
        if (b->isHidden())
            continue;
        const QString owner = QStringLiteral("box %1").arg(b->game());
        for (QWidget* f : {static_cast<QWidget*>(b->name(1)), static_cast<QWidget*>(b->name(2)),
                           static_cast<QWidget*>(b->result(1)), static_cast<QWidget*>(b->result(2)),
                           static_cast<QWidget*>(b->caption())})
            add(owner, f);
    }
    // Labels and buttons come from the sheet's own table, so an entry added there is checked
    // without a change here.
    const DkoSheet& sheet = w->dkoSheet();
    for (const LoserEntryLabel& l : sheet.loserLabels)
        add(QStringLiteral("LostIdx(%1)").arg(l.game), w->loserLabel(l.game));
    for (const SheetLabel& l : sheet.labels)
        add(l.name, w->sheetLabel(l.name));
    add("header", w->header());
    add("clock", w->clock());
    add("free machines", w->freeMachineList());
    add("next games", w->nextGamesList());
    add("coin list", w->coinList());
    add("coin print", w->coinPrintButton());
    for (const DkoSheet::Button& b : sheet.buttons)
        add(QString::fromLatin1(b.name), w->mainButton(QString::fromLatin1(b.name)));
    return parts;
}

// What stands over something else.
QStringList overlaps(const QVector<Part>& parts)
{
    QStringList out;
    // Each pair is looked at once, with j running after i. Rectangles that merely share an edge do
    // not intersect. The names of both owners go into the list, so a failure tells what stands
    // over what.
    for (int i = 0; i < parts.size(); ++i)
        for (int j = i + 1; j < parts.size(); ++j)
            if (parts[i].owner != parts[j].owner && parts[i].rect.intersects(parts[j].rect))
                out << parts[i].owner + " / " + parts[j].owner;
    return out;
}

// Labels and buttons whose text does not fit (the names of the boxes end in
// an ellipsis with the whole name as tooltip and are left out).
QStringList cutTexts(QWidget* w)
{
    QStringList out;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w) || qobject_cast<BoxField*>(c))
            continue;
        if (auto* l = qobject_cast<QLabel*>(c)) {
            // Spaces at the ends, as in " Verlierer Spiel 89", are no text that could be cut, so
            // they are not measured.
            const QString t = l->text().trimmed();
            // A label that wraps has several lines, and the width of its text in one line says
            // nothing about it. One pixel of excess is tolerated.
            if (!t.isEmpty() && !l->wordWrap() && l->fontMetrics().horizontalAdvance(t) > l->contentsRect().width() + 1)
                out << c->objectName() + ": " + t;
        } else if (auto* b = qobject_cast<QPushButton*>(c)) {
            const QString t = b->text().trimmed();
            // A button's icon takes its width and 4 pixels of gap from the text, and 8 pixels are
            // kept for the edges. On a button 100 pixels wide with a 16-pixel icon, a text of up
            // to 72 pixels fits.
            const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            if (!t.isEmpty() && b->fontMetrics().horizontalAdvance(t) + icon > b->width() - 8)
                out << c->objectName() + ": " + t;
        }
    }
    return out;
}

// A round of 64 under way or finished, with names as a club has them.
// Shown texts that are German where the English interface has none of its own.
QStringList germanTexts(QWidget* w)
{
    // Sorts the program's own texts into two sets by language. A text found in both sets, a word
    // the two languages share, is no sign of a missing translation.
    QSet<QString> english, german;
    auto rows = Db::query(QStringLiteral("select lg_lgidx, lg_text from a_language order by rowid"));
    while (rows && rows->next())
        (rows->value(0).toInt() == 2 ? english : german).insert(rows->value(1).toString().trimmed());
    QStringList out;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w))
            continue;
        // Labels, buttons and group boxes have one text, checked after the chain. A grid has many
        // headings and reports them itself, leaving t empty; columns of width 0 are passed over,
        // since nobody sees them.
        QString t;
        if (auto* l = qobject_cast<QLabel*>(c))
            t = l->text();
        else if (auto* b = qobject_cast<QPushButton*>(c))
            t = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c))
            t = g->title();
        else if (auto* grid = qobject_cast<FlexGrid*>(c))
            for (int col = 0; col < grid->Cols(); ++col)
                if (grid->ColWidth(col) > 0 && german.contains(grid->TextMatrix(0, col).trimmed())
                    && !english.contains(grid->TextMatrix(0, col).trimmed()))
                    out << c->objectName() + ": " + grid->TextMatrix(0, col);
        t = t.trimmed();
        // Texts of up to three characters are left out. What remains is reported if it stands
        // among the German texts and not among the English ones.
        if (t.size() > 3 && german.contains(t) && !english.contains(t))
            out << c->objectName() + ": " + t;
    }
    return out;
}

// Adds two ready-made rounds, one under way and one finished, and the checks that run on a window
// showing them. Both checks enlarge the window to 1920 x 1080 and set it back to its usual size
// when they are through.
class DoubleKo64Sheets : public DoubleKo64 {
protected:
    void realNames(const KoRound& r)
    {
        const QStringList last{"Becker", "Schäfer", "Wagner", "Hoffmann", "Krüger", "Lehmann", "Brandt", "Vogel",
                               "Roth", "Frank", "Busch", "Jung", "Graf", "Haas", "Sommer", "Kuhn",
                               "Albrecht", "Seidel", "Dietrich", "Engel", "Horn", "Kraus", "Lange", "Winter",
                               "Otto", "Pohl", "Ritter", "Stein", "Thiel", "Ulrich", "Voigt", "Weber"};
        const QStringList first{"Jonas", "Lea", "Tim", "Mia", "Paul", "Emma", "Max", "Lina"};
        for (int i = 0; i < r.players.size(); ++i) {
            // Last names repeat after 32 players, and i / 32 shifts the first name when they do.
            // Player 0 gets Becker, Jonas; player 32 gets Becker again but, with (32 + 1) % 8 = 1,
            // Lea. Without the shift both would have the same full name.
            const QString to = last[i % 32], given = first[(i + i / 32) % 8];
            // The games keep copies of the names in two sets of columns, one per slot. Both are
            // changed besides the player's own row, or sheets and lists would show different
            // names.
            for (const char* s : {"1", "2"})
                Db::exec(QStringLiteral("update T_KOSchema set Nachname%1 = ?, Vorname%1 = ? where Pokalanid = ? and "
                                        "Spielerid%1 = ?")
                             .arg(QLatin1String(s)),
                         {to, given, r.pokalanId, r.players[i]});
            Db::exec("update T_Spieler set Nachname = ?, Vorname = ? where Pokalanid = ? and Spielerid = ?",
                     {to, given, r.pokalanId, r.players[i]});
        }
    }
    // A round well under way: the first round and half the first losers'
    // round played, a game running with machine and referee, the waiting
    // games planned, one player's fee unpaid; every list of the sheets full.
    KoRound inProgress()
    {
        const KoRound r = round({.entrants = 64, .referee = true, .startgeld = 5, .ewspiele = 3, .ewbetrag = 1.5,
                                 .zeitmgm = true, .machines = 8});
        // The names are changed before any game is played, while each player still stands in few
        // places.
        realNames(r);
        // 44 games are the 32 of the first round and games 33 to 44, since nextGame takes the
        // winners' sheet first, in the order of the numbers. Games 49 to 64 then have both players
        // and are still unplayed.
        playOut(r, false, 44);
        const GameRow running = row(r, 61, 57);
        const RoundSettings s = settings(r);
        DialogOpen d = openGameDialog(running.ref(), s, 1, false);
        GameEntry e = entryOf(d.model);
        // A start without an end makes this a running game. The save goes through the dialog's
        // model and not through SQL, so machine and referee are booked the way the program does
        // it.
        e.beginn = QStringLiteral("14:12:00");
        e.machineIndex = 2;
        e.refereeIndex = 2;
        // An EXPECT and not an ASSERT, because a function that returns a value cannot be left by
        // an ASSERT.
        EXPECT_TRUE(saveGame(d.model, e, s, winners()).ok);
        // The higher game numbers come first and the losers' sheet before the winners': game 65
        // gets 60000 - 65 = 59935, game 59 gets 61000 - 59 = 60941. The minute lies between 10 and
        // 59, so it has two digits in each row; game 59 is planned for 15:19. The running game is
        // left out by its start.
        sql("update T_KOSchema set gameseq = Gruppe * 1000 - Spielid, schedule = '15:' || (10 + Spielid % 50) || ':00' "
            "where Pokalanid = ? and Ende = '00:00:00' and Beginn = '00:00:00'",
            {r.pokalanId});
        // This round charges a fee of 5, so the unpaid player in game 58 gives the pictures a
        // locked name.
        sql("update T_Spieler set sgbezahlt = 0 where Pokalanid = ? and Spielerid = ?",
            {r.pokalanId, row(r, 61, 58).player2.spielerid});
        return r;
    }
    KoRound finished()
    {
        // A round played to its end with slot 2 winning the final, so that the second final is
        // shown and has a result.
        const KoRound r = round({.entrants = 64, .seed = 3, .ewspiele = 3, .ewbetrag = 1.5});
        realNames(r);
        playOut(r, true);
        return r;
    }
    DoubleKoWindow* switched(DoubleKoWindow* from)
    {
        // The name of the other window is copied before the switch, because the switch closes the
        // window it comes from; from is not to be used afterwards. The result is null if the other
        // sheet did not open, which the callers check.
        const QString other = from->dkoSheet().switchTo.window;
        from->SwitchSheet();
        flush();
        auto* w = qobject_cast<DoubleKoWindow*>(WindowRegistry::find(other));
        if (w)
            w->resize(twipsToPx(15360), twipsToPx(11520));
        return w;
    }
    // On a screen of 1920 x 1080: nothing over anything else, every text whole.
    void checkPlaces(DoubleKoWindow* w)
    {
        w->resize(1920, 1080);
        flush();
        EXPECT_TRUE(overlaps(partsOf(w)).isEmpty()) << overlaps(partsOf(w)).join("\n").toStdString();
        EXPECT_TRUE(cutTexts(w).isEmpty()) << cutTexts(w).join("\n").toStdString();
        // In German every text may be German, so this check runs in English only.
        if (state().LanguageIndex == 2) {
            EXPECT_TRUE(germanTexts(w).isEmpty()) << germanTexts(w).join("\n").toStdString();
        }
        w->resize(twipsToPx(15360), twipsToPx(11520));
        flush();
    }
    // Every field of the boxes of `games` (all without) takes its own clicks
    // (the middle button opens nothing), every number its own, every
    // loser-entry label its own; real clicks at points of the full-HD window.
    void checkClicks(DoubleKoWindow* w, const QSet<qint32>& games = {})
    {
        // Listens to the signals of every box while it clicks through the window, and compares the
        // index that answers with the index of the box aimed at.
        w->resize(1920, 1080);
        flush();
        // childAt gives the topmost widget at a point, which is the one a real click would reach.
        // If a label lies over a field, the label gets the click, the box stays silent and the
        // check fails.
        const auto target = [&](const QPoint& p) {
            QWidget* at = w->childAt(p);
            return at ? at : w;
        };
        int pressed = -1, number = -1;
        // The connections write into the local variables above and are kept so that they can be
        // cut at the end; the window lives on after this method returns.
        QVector<QMetaObject::Connection> links;
        for (int i = 0; i < w->boxCount(); ++i) {
            links << QObject::connect(w->box(i), &GameBoxWidget::pressed, w,
                                      [&pressed](int index, Qt::MouseButton) { pressed = index; });
            links << QObject::connect(w->box(i), &GameBoxWidget::numberPressed, w, [&number](int index) { number = index; });
        }
        int checked = 0;
        for (int i = 0; i < w->boxCount(); ++i) {
            GameBoxWidget* b = w->box(i);
            if (b->isHidden() || (!games.isEmpty() && !games.contains(b->game())))
                continue;
            ++checked;
            for (QWidget* f : {static_cast<QWidget*>(b->name(1)), static_cast<QWidget*>(b->name(2)),
                               static_cast<QWidget*>(b->result(1)), static_cast<QWidget*>(b->result(2))}) {
                const QRect r(f->mapTo(w, QPoint()), f->size());
                // The second point lies near the lower edge, where a part of the next row could
                // reach over the field while the centre is still free.
                for (const QPoint& p : {r.center(), QPoint(r.center().x(), r.bottom() - 1)}) {
                    // Set back before each click, so that an answer left from the click before
                    // cannot pass for this one.
                    pressed = -1;
                    QWidget* t = target(p);
                    QTest::mouseClick(t, Qt::MiddleButton, {}, t->mapFrom(w, p));
                    EXPECT_EQ(pressed, i) << b->game() << " " << f->objectName().toStdString();
                }
            }
            const QPoint n = QRect(b->caption()->mapTo(w, QPoint()), b->caption()->size()).center();
            number = pressed = -1;
            QWidget* t = target(n);
            QTest::mouseClick(t, Qt::LeftButton, {}, t->mapFrom(w, n));
            EXPECT_EQ(number, i) << b->game();
            // The title is built from the current language's text, so the check works in German
            // and in English.
            EXPECT_EQ(w->infoPanel()->title(), QStringLiteral("%1 %2").arg(dkoText("txt_frame3")).arg(b->game()));
            // The panel would otherwise lie over boxes that are still to be clicked.
            w->HideGameInfo();
        }
        // With a list of games, each of them must have been found and visible. For {126, 127} two
        // boxes are needed, so a hidden second final fails here instead of being passed over.
        EXPECT_EQ(checked, games.isEmpty() ? checked : games.size());
        // The labels are tested with the whole sheet only; a call for single games leaves them
        // out.
        if (games.isEmpty())
            for (const LoserEntryLabel& l : w->dkoSheet().loserLabels) {
                QLabel* label = w->loserLabel(l.game);
                EXPECT_EQ(w->childAt(label->geometry().center()), label) << l.game;
                QTest::mouseClick(label, Qt::LeftButton);
                EXPECT_FALSE(w->loserPanel()->isHidden());
                w->HideLoserSource();
            }
        for (const QMetaObject::Connection& c : links)
            QObject::disconnect(c);
        // None of the clicks on fields, numbers or labels may have opened a game.
        EXPECT_FALSE(w->dialogGame());
        w->resize(twipsToPx(15360), twipsToPx(11520));
        flush();
    }
};

// Runs the click check on both sheets of a round under way, where game 127 is hidden and so left
// out, and then on a finished round for the two finals alone.
TEST_F(DoubleKo64Sheets, EveryBoxNumberAndLabelTakesItsOwnClicksOnAFullHdScreen)
{
    const KoRound r = inProgress();
    auto* w = open(r, 61);
    ASSERT_TRUE(w);
    checkClicks(w);
    auto* l = switched(w);
    ASSERT_TRUE(l);
    checkClicks(l);
    WindowRegistry::closeAll();
    flush();
    // The second final, once it is due.
    const KoRound done = finished();
    auto* f = open(done, 61);
    ASSERT_TRUE(f);
    ASSERT_FALSE(f->boxForGame(127)->isHidden());
    checkPlaces(f);
    checkClicks(f, {126, 127});
}

// The parameter is the Gruppe of the sheet, 61 or 60.
class DoubleKo64Print : public DoubleKo64Sheets, public ::testing::WithParamInterface<int> {};

// Opens the print version over its sheet, prints it into a file and reads that file back to count
// its pages and measure the first.
TEST_P(DoubleKo64Print, PrintVersionGoesOnOneLandscapePage)
{
    const KoRound r = inProgress();
    auto* w = open(r, GetParam());
    ASSERT_TRUE(w);
    // The names of both windows are taken from the sheet's table, so the same steps serve either
    // sheet.
    const DkoSheet& table = w->dkoSheet();
    w->OpenPrintVersion();
    auto* p = qobject_cast<DoubleKoPrintVersion*>(WindowRegistry::find(table.printWindow));
    ASSERT_TRUE(p);
    EXPECT_TRUE(WindowRegistry::isOpen(table.window));
    EXPECT_TRUE(p->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(p->timeLine()->text(), "Stand: 14:30 Uhr");
    EXPECT_TRUE(p->header()->text().startsWith(GetParam() == 61 ? "Doppel-KO 64, Siegerrunde" : "Doppel-KO 64, Verliererrunde"));
    const QString name = GetParam() == 61 ? QStringLiteral("dko64_winners_print") : QStringLiteral("dko64_losers_print");
    const QString pdf = dir_->filePath(name + ".pdf");
    // The output file has to be set before the click, as the button prints at once and then closes
    // its window.
    PrinterSeam::setPdfOutput(pdf);
    QTest::mouseClick(p->printButton(), Qt::LeftButton);
    flush();
    EXPECT_FALSE(WindowRegistry::isOpen(table.printWindow));  // printed and closed
    EXPECT_TRUE(WindowRegistry::isOpen(table.window));
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    ASSERT_EQ(doc.pageCount(), 1);
    // A landscape page is wider than high. The page is then drawn at one and a half times its size
    // in points and saved as a picture to look at.
    const QSizeF page = doc.pagePointSize(0);
    EXPECT_GT(page.width(), page.height());
    doc.render(0, (page * 1.5).toSize()).save(QDir::current().filePath("screenshots/" + name + "_pdf.png"));
}

INSTANTIATE_TEST_SUITE_P(Sheets, DoubleKo64Print, ::testing::Values(61, 60));

// Here the parameter is the language index, 1 for German and 2 for English, and not a Gruppe as in
// the print test.
class DoubleKo64Pictures : public DoubleKo64Sheets, public ::testing::WithParamInterface<int> {
protected:
    // The open dialog and the referee frame cover neither each other nor the
    // box of their game.
    static void expectBesideTheBox(DoubleKoWindow* w, qint32 game)
    {
        const GameBoxWidget* box = w->boxForGame(game);
        ASSERT_TRUE(box);
        // The box is mapped to window coordinates, because it is compared with the geometry of
        // dialog and referee frame, which are given relative to their parent.
        const QRect boxRect(box->mapTo(w, QPoint(0, 0)), box->size());
        const QRect dialog = w->dialog()->geometry();
        const QRect frame = w->refereeFrame()->geometry();
        EXPECT_FALSE(dialog.intersects(frame));
        EXPECT_FALSE(dialog.intersects(boxRect));
        EXPECT_FALSE(frame.intersects(boxRect));
    }
    // Adds the language to the name, so that the runs for both languages do not overwrite each
    // other's pictures.
    void shoot(QWidget* w, const QString& name) { test::grabToPng(w, name + (GetParam() == 1 ? "_de" : "_en")); }
    // The print version as it stands on the screen, whole in every text.
    void shootPrintVersion(DoubleKoWindow* w, const QString& name)
    {
        w->OpenPrintVersion();
        auto* p = qobject_cast<DoubleKoPrintVersion*>(WindowRegistry::find(w->dkoSheet().printWindow));
        ASSERT_TRUE(p);
        p->resize(twipsToPx(15360), twipsToPx(11520));
        flush();
        EXPECT_TRUE(cutTexts(p).isEmpty()) << cutTexts(p).join("\n").toStdString();
        shoot(p, name);
        // Closed before returning, so that a later call finds the print version it opened itself
        // and not this one.
        p->close();
        flush();
    }
};

TEST_P(DoubleKo64Pictures, BothSheetsUnderWayAndFinished)
{
    // The language is set before the round is built and a window opened, so that every text shown
    // comes from it.
    language(GetParam());
    const KoRound r = inProgress();
    auto* w = open(r, 61);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->coinList()->isHidden());
    EXPECT_FALSE(w->nextGamesList()->isHidden());
    EXPECT_FALSE(w->freeMachineList()->isHidden());
    // The places are checked while no panel or dialog is open, since these lie over the sheet on
    // purpose.
    checkPlaces(w);
    w->ShowGameInfo(57);
    shoot(w, "dko64_winners");
    w->HideGameInfo();
    // The dialog with the referees beside it.
    w->OpenGame(59);
    ASSERT_TRUE(w->dialogGame());
    EXPECT_FALSE(w->refereeFrame()->isHidden());
    expectBesideTheBox(w, 59);
    shoot(w, "dko64_winners_dialog");
    // The dialog has to be closed before the sheets are switched below, because SwitchSheet does
    // nothing while a game is open.
    w->CancelGame();
    shootPrintVersion(w, "dko64_winners_print");
    auto* l = switched(w);
    ASSERT_TRUE(l);
    checkPlaces(l);
    // The panel of the loser-entry label for game 90 is open for the picture and closed again
    // before the dialog comes up.
    l->ShowLoserSource(90);
    shoot(l, "dko64_losers");
    l->HideLoserSource();
    l->OpenGame(65);
    ASSERT_TRUE(l->dialogGame());
    expectBesideTheBox(l, 65);
    shoot(l, "dko64_losers_dialog");
    l->CancelGame();
    shootPrintVersion(l, "dko64_losers_print");
    WindowRegistry::closeAll();
    flush();

    // The second part repeats the places and pictures with a finished round, whose winners' sheet
    // shows the second final as well.
    const KoRound done = finished();
    auto* f = open(done, 61);
    ASSERT_TRUE(f);
    checkPlaces(f);
    shoot(f, "dko64_winners_finished");
    shootPrintVersion(f, "dko64_winners_finished_print");
    auto* g = switched(f);
    ASSERT_TRUE(g);
    checkPlaces(g);
    shoot(g, "dko64_losers_finished");
}

// Both values also choose the ending of the picture names: 1 gives "_de" and 2 gives "_en".
INSTANTIATE_TEST_SUITE_P(Languages, DoubleKo64Pictures, ::testing::Values(1, 2));

}  // namespace
}  // namespace kordavin::kotest
