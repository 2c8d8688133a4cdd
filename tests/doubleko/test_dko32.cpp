// The two windows of a 32-place double knock-out round and their print
// versions, on rounds drawn as the program draws them: the first sheet's
// states, locks, draw positions and destination labels; a result saved and
// corrected in the first sheet moving both players on the second; the next
// games of both sheets and the referee candidates; the bye sweep of each
// sheet; the switch between the two windows; the second final by the
// numbers; the placings and coin money of a finished round; late entry on the
// first sheet only, and the late entry taking the keys in the main window once
// the full-screen sheet has made way for it; the desk opening the real
// windows; pictures and printouts in German and English.
#include "dko_window_fixture.h"
#include "own_files.h"

#include "doubleko/frm_dkoraster32.h"
#include "foundation/db.h"
#include "foundation/frame/demomdi.h"
#include "foundation/flexgrid.h"
#include "foundation/twips.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"
#include "setup/control_desk.h"
#include "setup/register.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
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

const QString kFirst = QStringLiteral("frmDKORaster321_fs");
const QString kSecond = QStringLiteral("frmDKORaster322_fs");

class DoubleKo32 : public DkoWindowFixture {
protected:
    DoubleKoWindow* open(const KoRound& r, qint32 gruppe)
    {
        return openOn<DoubleKoWindow>(r, gruppe, gruppe == 21 ? kFirst : kSecond);
    }
    // A result typed into the game dialog as a person does: a click on the
    // first name, the legs typed, Enter.
    void typeResult(DoubleKoWindow* w, qint32 game, const QString& a, const QString& b)
    {
        GameBoxWidget* box = w->boxForGame(game);
        ASSERT_TRUE(box);
        QTest::mouseClick(box->name(1), Qt::LeftButton);
        ASSERT_TRUE(w->dialogGame()) << game;
        ASSERT_EQ(w->dialogGame()->spielid, game);
        for (int slot : {1, 2}) {
            QLineEdit* field = w->dialog()->result(slot);
            QTest::keyClick(field, Qt::Key_Home);
            QTest::keyClicks(field, slot == 1 ? a : b);
        }
        QTest::keyClick(w->dialog()->result(2), Qt::Key_Return);
        ASSERT_FALSE(w->dialogGame()) << "game " << game << " was not saved";
    }
    // The same through the functions behind the dialog (for whole rounds).
    void save(const KoRound& r, qint32 gruppe, qint32 game, const QString& a, const QString& b)
    {
        const SaveResult res = saveThroughDialog(r, gruppe, game, a, b);
        ASSERT_TRUE(res.ok) << res.message.toStdString();
    }
    // The next open game with two players, the first sheet before the second.
    std::optional<GameRow> nextOpen(const KoRound& r)
    {
        for (qint32 g : {21, 20})
            for (const GameRow& row : readSheetGames(r.sheet(g))) {
                if (!row.bothPlayers() || row.ended())
                    continue;
                if (row.spielid == 65 && !secondFinalNeeded(this->row(r, 20, 62)))
                    continue;
                return row;
            }
        return std::nullopt;
    }
    // Plays on (byes swept on both sheets) until `games` are saved or the
    // round is over; slot 1 wins but in the games of `slot2Wins`.
    void playOn(const KoRound& r, int games = 1000, const QSet<qint32>& slot2Wins = {})
    {
        const RoundSettings s = settings(r);
        for (int n = 0; n < games; ++n) {
            for (qint32 g : {21, 20})
                ASSERT_TRUE(sweepByes(r.sheet(g), s, sheetKindFor(QStringLiteral("DKO"), g)).ok);
            const std::optional<GameRow> next = nextOpen(r);
            if (!next)
                return;
            const bool two = slot2Wins.contains(next->spielid);
            save(r, next->gruppe, next->spielid, two ? "1" : "3", two ? "3" : "1");
        }
    }
    // The slot a link names, on the round's sheets.
    qint32 playerAt(const KoRound& r, qint32 gruppe, qint32 game, int slot)
    {
        const GameRow g = row(r, gruppe, game);
        return (slot == 1 ? g.player1 : g.player2).spielerid;
    }
};

// ---------------------------------------------------------------- the first sheet

TEST_F(DoubleKo32, FirstSheetShowsItsStatesLocksDrawPositionsAndDestinations)
{
    KoRound r = drawnRound({.entrants = 27, .referee = true, .startgeld = 5});
    auto* w = open(r, 21);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->boxCount(), 16);
    EXPECT_TRUE(w->header()->text().startsWith("Doppel-KO 32, Spiele 1 - 16    "));
    EXPECT_EQ(w->sheetLabel("lblSieger(3)")->text(), "Gewinner in Spiel 20");
    EXPECT_EQ(w->sheetLabel("lblVerlierer(3)")->text(), "Verlierer in Spiel 28");
    EXPECT_TRUE(w->coinList()->isHidden());
    // The draw positions beside the slots are the positions the draw gave them.
    for (qint32 game = 1; game <= 16; ++game) {
        const GameRow g = row(r, 21, game);
        for (int slot : {1, 2}) {
            const PlayerCopy& p = slot == 1 ? g.player1 : g.player2;
            if (!p.isPlayer())
                continue;
            const qint64 pos = scalar("select Pos from T_Gruppen where Pokalanid = ? and Rundenid = ? and Spielerid = ?",
                                      {r.pokalanId, r.rundenId, p.spielerid})
                                   .toLongLong();
            EXPECT_EQ(w->seedLabel(2 * (game - 1) + slot - 1)->text(), QString::number(pos)) << game << "/" << slot;
        }
    }

    // One game of each state: a bye, a ready one, a running one (started from
    // the popup), a finished one and one locked by a refereeing player.
    qint32 bye = 0;
    QVector<qint32> pairs;
    for (qint32 game = 1; game <= 16; ++game) {
        const GameRow g = row(r, 21, game);
        if (g.player1.isBye() || g.player2.isBye())
            bye = bye ? bye : game;
        else
            pairs << game;
    }
    ASSERT_TRUE(bye && pairs.size() >= 4);
    const qint32 ready = pairs[0], running = pairs[1], finished = pairs[2], locked = pairs[3];
    prompts_->answer(0);  // "Spiel starten"
    QTest::mouseClick(w->boxForGame(running)->name(2), Qt::RightButton);
    typeResult(w, finished, "3", "1");
    const GameRow lockedGame = row(r, 21, locked);
    sql("update T_Spieler set refing = -1, refautomat = 'Automat 2', refgame = 7, refround = 'Vorrunde' where "
        "Pokalanid = ? and Spielerid = ?",
        {r.pokalanId, lockedGame.player2.spielerid});
    w->Refresh();

    struct Case {
        qint32 game;
        GameBoxState name1, name2;
        bool detail;      // machine or a time shows
        bool openable;
    };
    const QColor waiting = boxStateColor(GameBoxState::Waiting);
    for (const Case& c : {Case{bye, GameBoxState::Waiting, GameBoxState::Waiting, false, true},
                          Case{ready, GameBoxState::Ready, GameBoxState::Ready, false, true},
                          Case{running, GameBoxState::Running, GameBoxState::Running, true, true},
                          // saved without a start: no played time of 00:00:00
                          Case{finished, GameBoxState::Finished, GameBoxState::Finished, false, true},
                          Case{locked, GameBoxState::Waiting, GameBoxState::Locked, false, true}}) {
        SCOPED_TRACE(c.game);
        GameBoxWidget* b = w->boxForGame(c.game);
        EXPECT_EQ(b->name(1)->back(), boxStateColor(c.name1));
        EXPECT_EQ(b->name(2)->back(), boxStateColor(c.name2));
        const bool detail = !b->runningTime()->isHidden() || !b->playedTime()->isHidden();
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(b->openable(), c.openable);
    }
    const GameRow byeGame = row(r, 21, bye);
    EXPECT_EQ(w->boxForGame(bye)->name(byeGame.player1.isBye() ? 1 : 2)->text(), state().texts.TxtBye);
    EXPECT_EQ(w->boxForGame(locked)->name(1)->back(), waiting);
    EXPECT_TRUE(w->boxForGame(locked)->data().locked);
    EXPECT_EQ(w->boxForGame(locked)->data().lockText,
              lockedGame.player2.nachname + " " + lockedGame.player2.vorname +
                  ": ist Schreiber an Automat 2\r\nSpiel 7 - Vorrunde\r\n\r\n");
    EXPECT_EQ(w->boxForGame(finished)->result(1)->text(), "3");
    EXPECT_EQ(w->boxForGame(ready)->result(1)->text(), "");  // 0:0 shows no result
    // The locked game asks first; "abbrechen" opens nothing.
    prompts_->clear();
    prompts_->answer(2);
    QTest::mouseClick(w->boxForGame(locked)->name(1), Qt::LeftButton);
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->log().last().text, w->boxForGame(locked)->data().lockText);
    EXPECT_FALSE(w->dialogGame());

    // An unpaid entry fee replaces the referee line of the game.
    sql("update T_Spieler set sgbezahlt = 0 where Pokalanid = ? and Spielerid = ?",
        {r.pokalanId, lockedGame.player1.spielerid});
    w->Refresh();
    EXPECT_EQ(w->boxForGame(locked)->data().lockText,
              lockedGame.player1.nachname + " " + lockedGame.player1.vorname +
                  " hat das Startgeld noch nicht bezahlt.");
}

TEST_F(DoubleKo32, ResultOnTheFirstSheetMovesWinnerAndLoserToTheSecondAndACorrectionSwapsThem)
{
    KoRound r = drawnRound({.entrants = 32, .referee = true});
    auto* w = open(r, 21);
    ASSERT_TRUE(w);
    for (qint32 game : {5, 6}) {
        SCOPED_TRACE(game);
        const GameRow g = row(r, 21, game);
        const qint32 winnerGame = 17 + (game - 1) / 2, loserGame = 25 + (game - 1) / 2;
        const int slot = (game - 1) % 2 + 1;
        typeResult(w, game, "3", "1");
        EXPECT_EQ(row(r, 21, game).games1, 3);
        EXPECT_EQ(playerAt(r, 20, winnerGame, slot), g.player1.spielerid);
        EXPECT_EQ(playerAt(r, 20, loserGame, slot), g.player2.spielerid);
        EXPECT_EQ(scalar("select lostgames from T_Spieler where Pokalanid = ? and Spielerid = ?",
                         {r.pokalanId, g.player2.spielerid}).toInt(), 1);
        // Corrected: the two change places, and so does the loss.
        typeResult(w, game, "1", "3");
        EXPECT_EQ(playerAt(r, 20, winnerGame, slot), g.player2.spielerid);
        EXPECT_EQ(playerAt(r, 20, loserGame, slot), g.player1.spielerid);
        EXPECT_EQ(scalar("select lostgames from T_Spieler where Pokalanid = ? and Spielerid = ?",
                         {r.pokalanId, g.player2.spielerid}).toInt(), 0);
        EXPECT_EQ(scalar("select lostgame from T_Spieler where Pokalanid = ? and Spielerid = ?",
                         {r.pokalanId, g.player1.spielerid}).toInt(), game);
    }
    // The second sheet shows both pairs.
    w->SwitchSheet();
    flush();
    auto* second = qobject_cast<DoubleKoWindow*>(WindowRegistry::find(kSecond));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->boxForGame(19)->bothNamesShown());
    EXPECT_TRUE(second->boxForGame(27)->bothNamesShown());
    EXPECT_EQ(second->boxForGame(19)->caption()->text(), "Spiel 19 (V-41)");
}

TEST_F(DoubleKo32, LossesOfAByeOrOfAPlayerWithoutEntryAreNotTakenBack)
{
    KoRound r = drawnRound({.entrants = 27, .referee = true});
    auto* w = open(r, 21);
    ASSERT_TRUE(w);
    qint32 bye = 0, pair = 0;
    for (qint32 game = 1; game <= 16; ++game) {
        const GameRow g = row(r, 21, game);
        if (!bye && (g.player1.isBye() != g.player2.isBye()))
            bye = game;
        if (!pair && g.bothPlayers())
            pair = game;
    }
    ASSERT_TRUE(bye && pair);
    // The bye loses, then wins, then loses again: only the player's own loss counts.
    const GameRow b = row(r, 21, bye);
    const qint32 real = b.player1.isBye() ? b.player2.spielerid : b.player1.spielerid;
    const bool realFirst = b.player1.isPlayer();
    for (const bool realWins : {true, false, true}) {
        const bool firstWins = realWins == realFirst;
        typeResult(w, bye, firstWins ? "3" : "0", firstWins ? "0" : "3");
        EXPECT_EQ(scalar("select lostgames from T_Spieler where Pokalanid = ? and Spielerid = ?", {r.pokalanId, real})
                      .toInt(),
                  realWins ? 0 : 1);
    }
    // A player who has left the round's entrants meanwhile.
    const GameRow p = row(r, 21, pair);
    typeResult(w, pair, "3", "1");
    sql("delete from T_Spieler where Pokalanid = ? and Spielerid = ?", {r.pokalanId, p.player2.spielerid});
    typeResult(w, pair, "1", "3");
    EXPECT_EQ(playerAt(r, 20, 17 + (pair - 1) / 2, (pair - 1) % 2 + 1), p.player2.spielerid);
    EXPECT_EQ(scalar("select lostgames from T_Spieler where Pokalanid = ? and Spielerid = ?",
                     {r.pokalanId, p.player1.spielerid}).toInt(), 1);
}

// ---------------------------------------------------------------- side lists

TEST_F(DoubleKo32, BothWindowsListTheNextGamesOfBothSheetsAndEveryIdleEntrant)
{
    KoRound r = drawnRound({.entrants = 24, .referee = true, .zeitmgm = true});
    const RoundSpec lending{.modus = "DKO", .entrants = 2, .refall = true, .pokalanId = r.pokalanId, .rundenId = 150,
                            .roundName = "Damen", .buildGames = false};
    makeRound(lending);
    const auto plan = [&](qint32 g, qint32 game, int seq, const char* at) { planGame(r, g, game, seq, at); };
    plan(20, 17, 5, "15:30:00");
    plan(21, 4, 5, "15:30:00");
    plan(21, 2, 9, "15:00:00");
    plan(21, 3, 5, "15:30:00");   // a player against a bye: the sweep decides it, not listed
    plan(20, 25, 1, "14:40:00");  // no player known yet: not listed
    putPlayer(r, 20, 17, 1, r.players[0]);
    const QStringList expected{"Spiel 2 ca. 15:00", "Spiel 4 ca. 15:30", "Spiel 17 ca. 15:30"};
    for (qint32 gruppe : {21, 20}) {
        SCOPED_TRACE(gruppe);
        auto* w = open(r, gruppe);
        ASSERT_TRUE(w);
        FlexGrid* next = w->nextGamesList();
        ASSERT_FALSE(next->isHidden());
        QStringList shown;
        for (int row = 1; row <= next->dataRows(); ++row)
            shown << next->TextMatrix(row, 1);
        EXPECT_EQ(shown, expected);
        // Every entrant of the round is a candidate, then the lending round.
        FlexGrid* refs = w->refereeList();
        int candidates = 0;
        for (int row = 1; row <= refs->dataRows(); ++row)
            candidates += refs->TextMatrix(row, 0).toInt() > 0 ? 1 : 0;
        EXPECT_EQ(candidates, 24 + 2);
        // A double click on the separator row, or past the last row, does nothing.
        const qint32 own = gruppe == 21 ? 1 : 17;
        w->NextGameDoubleClicked(next->dataRows() + 1);
        w->NextGameDoubleClicked(0);
        EXPECT_FALSE(w->dialogGame());
        w->OpenGame(own);
        ASSERT_TRUE(w->dialogGame());
        const int chosen = w->dialog()->referees()->currentIndex();
        for (int row = 1; row <= refs->dataRows(); ++row)
            if (refs->TextMatrix(row, 0).isEmpty())
                w->RefereeDoubleClicked(row);
        w->RefereeDoubleClicked(refs->dataRows() + 3);
        EXPECT_EQ(w->dialog()->referees()->currentIndex(), chosen);
        w->CancelGame();
        WindowRegistry::closeAll();
        flush();
    }
}

TEST_F(DoubleKo32, RefereeTextsKnowTheRoundWhateverItsNumber)
{
    // A round numbered beyond 99; an empty second sheet shows an empty bracket.
    KoRound r = makeRound({.modus = "DKO", .entrants = 20, .referee = true, .rundenId = 150, .buildGames = false});
    sql("update T_Spieler set refgame = 7, refround = 'Hauptrunde' where Pokalanid = ? and Spielerid = ?",
        {r.pokalanId, r.players[0]});
    sql("update T_Spieler set refgame = 9, refround = 'Vorrunde der Damen' where Pokalanid = ? and Spielerid = ?",
        {r.pokalanId, r.players[1]});
    auto* w = open(r, 21);
    ASSERT_TRUE(w);
    for (int i = 0; i < w->boxCount(); ++i)
        EXPECT_TRUE(w->box(i)->isHidden());
    QHash<qint32, QString> refereed;
    for (int row = 1; row <= w->refereeList()->dataRows(); ++row)
        refereed.insert(w->refereeList()->TextMatrix(row, 0).toInt(), w->refereeList()->TextMatrix(row, 3));
    EXPECT_EQ(refereed.value(r.players[0]), "Spiel 7");
    EXPECT_EQ(refereed.value(r.players[1]), "Spiel 9 (Vorrunde der Da)");
}

// ---------------------------------------------------------------- byes, switch, late entry

TEST_F(DoubleKo32, EachSheetSweepsItsOwnByes)
{
    KoRound r = drawnRound({.entrants = 27});
    auto* w = open(r, 21);
    ASSERT_TRUE(w);
    QTest::mouseClick(w->mainButton("but_freilose"), Qt::LeftButton);
    int swept = 0;
    for (qint32 game = 1; game <= 16; ++game) {
        const GameRow g = row(r, 21, game);
        if (!g.player1.isBye() && !g.player2.isBye()) {
            EXPECT_FALSE(g.ended()) << game;
            continue;
        }
        ++swept;
        EXPECT_TRUE(g.ended()) << game;
        const PlayerCopy& on = g.player1.isBye() ? g.player2 : g.player1;
        const int slot = (game - 1) % 2 + 1;
        EXPECT_EQ(playerAt(r, 20, 17 + (game - 1) / 2, slot), on.spielerid) << game;
        EXPECT_EQ(playerAt(r, 20, 25 + (game - 1) / 2, slot), kBye) << game;
        EXPECT_TRUE(w->boxForGame(game)->playedTime()->isHidden());  // a bye game shows no time
    }
    EXPECT_EQ(swept, 5);
    // The first round played, the second sheet sweeps the losers' side.
    for (qint32 game = 1; game <= 16; ++game)
        if (row(r, 21, game).bothPlayers())
            save(r, 21, game, "3", "1");
    w->SwitchSheet();
    flush();
    auto* second = qobject_cast<DoubleKoWindow*>(WindowRegistry::find(kSecond));
    ASSERT_TRUE(second);
    QTest::mouseClick(second->mainButton("but_freilose"), Qt::LeftButton);
    int losersSwept = 0;
    for (qint32 game = 25; game <= 32; ++game) {
        const GameRow g = row(r, 20, game);
        if (!g.player1.isBye() && !g.player2.isBye())
            continue;
        ++losersSwept;
        EXPECT_TRUE(g.ended()) << game;
        const PlayerCopy& on = g.player1.isBye() ? g.player2 : g.player1;
        EXPECT_EQ(playerAt(r, 20, 37 + (game - 25), 1), on.spielerid) << game;
    }
    EXPECT_EQ(losersSwept, 5);
    EXPECT_FALSE(row(r, 20, 17).ended());  // the winners' side has no byes left
}

TEST_F(DoubleKo32, SwitchGoesToTheOtherSheetOfTheSameRoundAndBack)
{
    KoRound r = drawnRound({.entrants = 20, .referee = true});
    KoRound other = drawnRound({.entrants = 30, .seed = 4});
    auto* first = open(r, 21);
    ASSERT_TRUE(first);
    QTest::mouseClick(first->mainButton("but_referee"), Qt::LeftButton);  // referees in the boxes
    // The desk has moved on to another round meanwhile.
    state().desk.CurrentPokalanId = QString::number(other.pokalanId);
    state().desk.CurrentGruppe = "20";
    EXPECT_EQ(first->mainButton("but_switch")->text(), "Sp.17 - Finale");
    QTest::mouseClick(first->mainButton("but_switch"), Qt::LeftButton);
    flush();
    EXPECT_FALSE(WindowRegistry::isOpen(kFirst));
    auto* second = qobject_cast<DoubleKoWindow*>(WindowRegistry::find(kSecond));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->sheet().pokalanId, r.pokalanId);
    EXPECT_EQ(second->sheet().rundenId, r.rundenId);
    EXPECT_EQ(second->sheet().gruppe, 20);
    EXPECT_EQ(state().ReturnForm.data(), second);
    EXPECT_TRUE(BracketWindow::showReferees());
    EXPECT_EQ(second->mainButton("but_referee")->text(), "Spielgeräte anzeigen");
    EXPECT_EQ(second->mainButton("but_switch")->text(), "Sp.1 - 16");
    // Not while a game is open.
    putPlayer(r, 20, 17, 1, r.players[0]);
    putPlayer(r, 20, 17, 2, r.players[1]);
    second->Refresh();
    second->OpenGame(17);
    EXPECT_FALSE(second->mainButton("but_switch")->isEnabled());
    second->SwitchSheet();
    EXPECT_TRUE(WindowRegistry::isOpen(kSecond));
    second->CancelGame();
    QTest::mouseClick(second->mainButton("but_switch"), Qt::LeftButton);
    flush();
    auto* back = qobject_cast<DoubleKoWindow*>(WindowRegistry::find(kFirst));
    ASSERT_TRUE(back);
    EXPECT_FALSE(WindowRegistry::isOpen(kSecond));
    EXPECT_EQ(back->sheet().pokalanId, r.pokalanId);
    EXPECT_EQ(back->sheet().gruppe, 21);
    EXPECT_EQ(state().desk.CurrentGruppe, "21");
}

TEST_F(DoubleKo32, LateEntryIsOfferedOnTheFirstSheetOnly)
{
    KoRound r = drawnRound({.entrants = 27});
    auto* w = open(r, 21);
    ASSERT_TRUE(w);
    qint32 bye = 0;
    for (qint32 game = 16; game >= 1 && !bye; --game)
        if (row(r, 21, game).player2.isBye())
            bye = game;
    ASSERT_TRUE(bye);
    // The menu of a bye game: start, manage, exchange the player, fill the bye.
    prompts_->clear();
    w->ShowGamePopup(bye - 1);
    ASSERT_EQ(prompts_->count(), 1);
    const QStringList items = prompts_->log().last().choices;
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[3], "Freilos besetzen (2)");
    EXPECT_TRUE(items[2].startsWith("Spieler wechseln "));
    // Filling it hands the slot to the late entry and closes the sheet.
    prompts_->clear();
    prompts_->answer(3);
    w->ShowGamePopup(bye - 1);
    flush();
    EXPECT_EQ(state().lateEntry.CurrentGame, QString::number(bye));
    EXPECT_EQ(state().lateEntry.LateEntrySlot, "2");
    EXPECT_EQ(state().lateEntry.LateEntryPlayerId, -1);
    EXPECT_EQ(state().desk.CurrentGruppe, "21");
    EXPECT_TRUE(WindowRegistry::isOpen("frmSpielernachm_T"));
    EXPECT_FALSE(WindowRegistry::isOpen(kFirst));
    WindowRegistry::closeAll();
    flush();

    playOn(r, 20);  // the second sheet holds players now
    auto* second = open(r, 20);
    ASSERT_TRUE(second);
    int offered = 0;
    for (int i = 0; i < second->boxCount(); ++i) {
        GameBoxWidget* b = second->box(i);
        if (b->isHidden() || !b->bothNamesShown())
            continue;
        prompts_->clear();
        second->ShowGamePopup(i);
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_EQ(prompts_->log().last().choices.size(), 2) << b->game();
        ++offered;
    }
    EXPECT_GT(offered, 4);
}

// Fault: where the window manager had kept the focus on the main window
// while the full-screen sheet was shown, filling a bye left the program
// without an active window once the sheet had made way: the late entry stood
// in the main window without the keys, as nothing told the program that the
// main window had them. Offscreen nothing tells it either: the late entry
// takes the keys in the main window because the program asks for them.
TEST_F(DoubleKo32, TheLateEntryOfAFullScreenSheetTakesTheKeysInTheMainWindow)
{
    KoRound r = drawnRound({.entrants = 27});
    DemoMDI m;
    m.show();
    flush();
    auto* w = open(r, 21);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->isWindow());
    ASSERT_EQ(QApplication::activeWindow(), w);
    int bye = -1;
    for (int i = 0; i < w->boxCount() && bye < 0; ++i)
        if (!w->box(i)->isHidden() && w->box(i)->playerId(2) == kBye)
            bye = i;
    ASSERT_GE(bye, 0);
    prompts_->answer(3);  // fill the bye
    test::click(w->box(bye)->name(1), {}, Qt::RightButton);
    flush();
    flush();
    EXPECT_FALSE(WindowRegistry::isOpen(kFirst));
    QWidget* late = WindowRegistry::find(QStringLiteral("frmSpielernachm_T"));
    ASSERT_TRUE(late);
    ASSERT_TRUE(m.mdiArea()->activeSubWindow());
    EXPECT_EQ(m.mdiArea()->activeSubWindow()->widget(), late);
    EXPECT_EQ(QApplication::activeWindow(), &m);
    EXPECT_TRUE(late->isAncestorOf(QApplication::focusWidget()));
}

// ---------------------------------------------------------------- the second sheet

TEST_F(DoubleKo32, SecondFinalShowsWhenTheLosersSideDidNotLoseTheFinalByTheNumbers)
{
    KoRound r = drawnRound({.entrants = 17});
    sql("update T_KOSchema set Spielerid1 = ?, Nachname1 = 'Becker', Spielerid2 = ?, Nachname2 = 'Roth' where "
        "Pokalanid = ? and Gruppe = 20 and Spielid = 62",
        {r.players[0], r.players[1], r.pokalanId});
    auto* w = open(r, 20);
    ASSERT_TRUE(w);
    struct Case {
        int games1, games2;
        bool shown;
    };
    for (const Case& c : {Case{0, 0, false}, Case{3, 1, false}, Case{1, 3, true}, Case{10, 9, false},
                          Case{9, 10, true}, Case{2, 2, true}}) {
        SCOPED_TRACE(QStringLiteral("%1:%2").arg(c.games1).arg(c.games2).toStdString());
        const bool played = c.games1 || c.games2;
        sql("update T_KOSchema set Games1 = ?, Games2 = ?, Beginn = ?, Ende = ? where Pokalanid = ? and Gruppe = 20 "
            "and Spielid = 62",
            {c.games1, c.games2, played ? "14:00:00" : "00:00:00", played ? "14:20:00" : "00:00:00", r.pokalanId});
        w->Refresh();
        EXPECT_EQ(w->boxForGame(65)->isHidden(), !c.shown);
        EXPECT_EQ(w->boxForGame(62)->caption()->text(), c.shown ? "Finale 1" : "Finale");
        w->OpenPrintVersion();
        auto* print = qobject_cast<frmDKORaster322_print*>(WindowRegistry::find("frmDKORaster322_print"));
        ASSERT_TRUE(print);
        GameBoxWidget* second = print->box(65 - 17);
        EXPECT_EQ(second->isHidden(), !c.shown);
        EXPECT_EQ(print->box(62 - 17)->caption()->text(), c.shown ? "Finale 1" : "Finale");
        if (c.shown) {
            EXPECT_EQ(second->caption()->text(), "Finale 2");
        }
        print->close();
        flush();
    }
    // Captions with the losers' targets, colours by side, the entry labels.
    EXPECT_EQ(w->boxForGame(17)->caption()->text(), "Spiel 17 (V-43)");
    EXPECT_EQ(w->boxForGame(56)->caption()->text(), "Spiel 56 (V-P7)");
    EXPECT_EQ(w->boxForGame(58)->caption()->text(), "Spiel 58 (V-P5)");
    EXPECT_EQ(w->boxForGame(37)->caption()->text(), "Spiel 37");
    EXPECT_EQ(w->boxForGame(63)->caption()->text(), "Spiel um Platz 7");
    EXPECT_EQ(w->boxForGame(17)->caption()->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
    EXPECT_EQ(w->boxForGame(55)->caption()->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
    EXPECT_EQ(w->boxForGame(63)->caption()->palette().color(QPalette::WindowText), QColor(0, 0, 0xFF));
    EXPECT_EQ(w->loserLabel(23)->text(), "V 23");
    EXPECT_EQ(w->loserLabel(35)->text(), "Verl. 35");
    EXPECT_EQ(w->loserLabel(55)->text(), "Verlierer 55");
    // A click on a label shows the game it names, from either sheet's feeders.
    QTest::mouseClick(w->loserLabel(23), Qt::LeftButton);
    ASSERT_FALSE(w->loserPanel()->isHidden());
    // Game 23's places are still open: the players of the games that feed them.
    const QString fed = w->loserPanelName(1)->text();
    EXPECT_FALSE(fed.isEmpty());
    EXPECT_FALSE(fed.startsWith(" / ") || fed.endsWith(" / ")) << fed.toStdString();
}

TEST_F(DoubleKo32, FinishedRoundOfTwentySevenHasPlacesOneToEightOnceAndItsCoinMoney)
{
    KoRound r = drawnRound({.entrants = 27, .ewspiele = 3, .ewbetrag = 1.5});
    playOn(r, 1000, {62});  // the losers' side wins the first final
    ASSERT_FALSE(nextOpen(r));
    ASSERT_TRUE(row(r, 20, 65).ended());
    sql("update T_KOSchema set nocharge = -1 where Pokalanid = ? and Gruppe = 20 and Spielid = 33", {r.pokalanId});
    sql("delete from T_Tabelle where Pokalanid = ?", {r.pokalanId});
    auto* first = open(r, 21);
    ASSERT_TRUE(first);
    EXPECT_EQ(count("T_Tabelle", "Pokalanid = ?", {r.pokalanId}), 0);  // the first sheet writes no placings
    WindowRegistry::closeAll();
    flush();
    auto* w = open(r, 20);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->boxForGame(65)->isHidden());
    EXPECT_EQ(count("T_Tabelle", "Pokalanid = ? and Rundenid = ?", {r.pokalanId, r.rundenId}), 27);
    for (int place = 1; place <= 8; ++place)
        EXPECT_EQ(count("T_Tabelle", "Pokalanid = ? and Platz = ?", {r.pokalanId, place}), 1) << place;
    const GameRow second = row(r, 20, 65);
    EXPECT_EQ(scalar("select Spielerid from T_Tabelle where Pokalanid = ? and Platz = 1", {r.pokalanId}).toInt(),
              second.games1 > second.games2 ? second.player1.spielerid : second.player2.spielerid);

    // Every placed player owes coin money: his legs of both sheets, the game
    // not charged left out, per 3 legs 1,50.
    FlexGrid* coins = w->coinList();
    ASSERT_FALSE(coins->isHidden());
    ASSERT_EQ(coins->dataRows(), 27);
    EXPECT_EQ(coins->y(), w->clock()->y() + w->clock()->height());
    EXPECT_TRUE(w->nextGamesList()->isHidden());
    for (int row = 1; row <= coins->dataRows(); ++row) {
        const qint64 id = coins->TextMatrix(row, 0).toLongLong();
        const qint32 player = scalar("select Spielerid from T_Spieler where id = ?", {id}).toInt();
        const int legs = scalar("select coalesce(sum(Games1 + Games2), 0) from T_KOSchema where Pokalanid = ? and "
                                "nocharge = 0 and (Spielerid1 = ? or Spielerid2 = ?)",
                                {r.pokalanId, player, player})
                             .toInt();
        EXPECT_EQ(coins->TextMatrix(row, 2).trimmed(), QString::number(legs));
        EXPECT_TRUE(coins->TextMatrix(row, 3).startsWith(formatDecimal(legs / 3.0 * 1.5, 2)))
            << coins->TextMatrix(row, 3).toStdString();
    }
    // A double click settles a player.
    const QRect cell = coins->visualRect(coins->model()->index(0, 1));
    QTest::mouseClick(coins->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(coins->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(coins->dataRows(), 26);
    EXPECT_EQ(count("T_Spieler", "Pokalanid = ? and ewbezahlt <> 0", {r.pokalanId}), 1);
}

#ifdef KORDAVIN_HAVE_PLAY_ROUND
TEST_F(DoubleKo32, RoundPlayerPlaysFieldsOfSeventeenToThirtyTwoOnBothSheets)
{
    for (const int n : {17, 23, 27, 32}) {
        SCOPED_TRACE(n);
        playround::PlayRoundOptions o;
        o.mode = QStringLiteral("DKO");
        o.entrants = n;
        o.seed = quint32(300 + n);
        o.referees = n % 2;
        const playround::PlayRoundResult res = playround::playRound(o);
        ASSERT_TRUE(res.ok) << res.message.toStdString() << res.problems.join("; ").toStdString();
        EXPECT_EQ(res.placed, n);
        EXPECT_EQ(count("T_KOSchema", "Pokalanid = ? and Rundenid = ? and Gruppe = 21", {res.pokalanId, res.rundenId}),
                  16);
        EXPECT_EQ(count("T_KOSchema", "Pokalanid = ? and Rundenid = ? and Gruppe = 20", {res.pokalanId, res.rundenId}),
                  49);
        // The second sheet's refresh keeps the same places (without the byes' games).
        QMap<qint32, int> places;
        if (auto q = Db::query("select Spielerid, Platz from T_Tabelle where Pokalanid = ? order by Spielerid",
                               {res.pokalanId}))
            while (q->next())
                places.insert(q->value(0).toInt(), q->value(1).toInt());
        RoundSettings s = loadRoundSettings(res.pokalanId, res.rundenId);
        s.ewbetrag = 1;
        s.ewspiele = 1;
        const CoinState coins =
            refreshCoinMoney({res.pokalanId, res.rundenId, 20}, s, sheetKind(SheetKindId::DoubleKO32Second));
        ASSERT_TRUE(coins.placings.ok);
        QMap<qint32, int> kept;
        if (auto q = Db::query("select Spielerid, Platz from T_Tabelle where Pokalanid = ? order by Spielerid",
                               {res.pokalanId}))
            while (q->next())
                kept.insert(q->value(0).toInt(), q->value(1).toInt());
        EXPECT_EQ(kept, places);
    }
}
#endif

// ---------------------------------------------------------------- the desk

TEST_F(DoubleKo32, DeskOpensTheRealWindowsOfBothSheets)
{
    register_setup_windows();
    KoRound r = drawnRound({.entrants = 24});
    sql("update Pokalane set aktiv = -1 where Pokalanid = ?", {r.pokalanId});
    sql("update Pokalanrunden set gestartet = -1 where Pokalanid = ?", {r.pokalanId});
    auto* desk = qobject_cast<ControlDesk*>(WindowRegistry::show(kControlDeskName));
    ASSERT_TRUE(desk);
    flush();
    for (const QString& window : {kFirst, kSecond}) {
        SCOPED_TRACE(window.toStdString());
        QString key;
        for (const auto& n : desk->tree().nodes)
            if (n.kind == desk::NodeKind::Action && n.window == window && n.Pokalanid == r.pokalanId)
                key = n.key;
        ASSERT_FALSE(key.isEmpty());
        desk->clickNode(key);
        flush();
        auto* w = qobject_cast<DoubleKoWindow*>(findStepWindow(window));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->sheet().gruppe, window == kFirst ? 21 : 20);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    }
}

// ---------------------------------------------------------------- pictures and print

class DoubleKo32Pictures : public DoubleKo32, public ::testing::WithParamInterface<int> {
protected:
    QString suffix() const { return GetParam() == 1 ? "_de" : "_en"; }
    void shoot(QWidget* w, const QString& name)
    {
        w->resize(twipsToPx(15360), twipsToPx(10995));
        test::grabToPng(w, name + suffix());
    }
    // Prints onto one landscape page, into this run's own folder; a copy is
    // kept beside the pictures.
    void printToPdf(DoubleKoPrintVersion* p, const QString& name)
    {
        const QString pdf = test::ownFile(name + suffix() + ".pdf");
        QFile::remove(pdf);
        PrinterSeam::setPdfOutput(pdf);
        ASSERT_TRUE(p->PrintSheet());
        flush();
        QPdfDocument doc;
        ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
        ASSERT_EQ(doc.pageCount(), 1);
        const QSizeF page = doc.pagePointSize(0);
        EXPECT_GT(page.width(), page.height());
        test::keepToLookAt(pdf);
    }
};

TEST_P(DoubleKo32Pictures, RoundOfTwentySevenInProgressAndFinished)
{
    useLanguage(GetParam());
    KoRound r = drawnRound({.entrants = 27, .referee = true, .startgeld = 5, .ewspiele = 3, .ewbetrag = 1.5,
                       .zeitmgm = true});
    realNames();
    auto* first = open(r, 21);
    ASSERT_TRUE(first);
    first->SweepByes();
    // Most of the first round played, one game running, one locked.
    QVector<qint32> open21;
    for (qint32 game = 1; game <= 16; ++game)
        if (row(r, 21, game).bothPlayers())
            open21 << game;
    ASSERT_GE(open21.size(), 8);
    for (int i = 0; i < open21.size() - 3; ++i)
        save(r, 21, open21[i], i % 3 ? "3" : "1", i % 3 ? "1" : "3");
    const qint32 running = open21[open21.size() - 3];
    const qint32 locked = open21[open21.size() - 2];
    first->OpenGame(running);
    ASSERT_TRUE(first->dialogGame());
    first->dialog()->machines()->setCurrentIndex(1);
    for (int i = 0; i < first->dialog()->referees()->count(); ++i)
        if (first->dialogModel().referees[i].id == row(r, 21, locked).player1.spielerid)
            first->dialog()->referees()->setCurrentIndex(i);
    first->dialog()->beginn()->setText("14:12:00");
    first->SaveGame();
    sql("update T_Spieler set sgbezahlt = 0 where Pokalanid = ? and Spielerid = ?",
        {r.pokalanId, row(r, 21, open21.last()).player2.spielerid});
    sql("update T_KOSchema set gameseq = Gruppe * 100 + Spielid, schedule = '15:' || (10 + Spielid % 40) || ':00' "
        "where Pokalanid = ? and Ende = '00:00:00'",
        {r.pokalanId});
    Clock::setNow([] { return QDateTime(QDate(2026, 5, 9), QTime(14, 47, 12)); });
    first->Refresh();
    first->Tick();
    shoot(first, "dko32_first_in_progress");
    first->OpenGame(open21.last());
    shoot(first, "dko32_first_dialog");
    first->CancelGame();
    first->OpenPrintVersion();
    auto* print1 = qobject_cast<DoubleKoPrintVersion*>(WindowRegistry::find("frmDKORaster321_print"));
    ASSERT_TRUE(print1);
    EXPECT_EQ(print1->box(0)->caption()->text(), "Spiel 1");  // in every language
    EXPECT_EQ(print1->box(running - 1)->result(1)->text(), "0");  // as stored
    shoot(print1, "dko32_first_print");
    // One printout per language keeps the run short: this one in English.
    if (GetParam() == 2)
        printToPdf(print1, "dko32_first_print");
    else
        print1->close();

    // The second sheet: the first losers' round swept, a few games played.
    first->SwitchSheet();
    flush();
    auto* second = qobject_cast<DoubleKoWindow*>(WindowRegistry::find(kSecond));
    ASSERT_TRUE(second);
    second->SweepByes();
    for (qint32 game : {17, 18, 25, 26, 27, 28})
        if (row(r, 20, game).bothPlayers() && !row(r, 20, game).ended())
            save(r, 20, game, "3", "2");
    // One game running, refereed by a player of the next one, which is locked.
    QVector<qint32> ready20;
    for (qint32 game = 17; game <= 24; ++game)
        if (row(r, 20, game).bothPlayers() && !row(r, 20, game).begun())
            ready20 << game;
    ASSERT_GE(ready20.size(), 2);
    second->OpenGame(ready20[0]);
    ASSERT_TRUE(second->dialogGame());
    second->dialog()->machines()->setCurrentIndex(1);
    for (int i = 0; i < second->dialog()->referees()->count(); ++i)
        if (second->dialogModel().referees[i].id == row(r, 20, ready20[1]).player1.spielerid)
            second->dialog()->referees()->setCurrentIndex(i);
    second->dialog()->beginn()->setText("14:31:00");
    second->SaveGame();
    EXPECT_TRUE(second->boxForGame(ready20[1])->data().locked);
    second->ShowLoserSource(21);
    shoot(second, "dko32_second_in_progress");
    second->HideLoserSource();
    for (const GameBox& b : second->view().boxes)
        if (b.game.bothPlayers() && !b.game.begun()) {
            second->OpenGame(b.game.spielid);
            break;
        }
    shoot(second, "dko32_second_dialog");
    second->CancelGame();
    WindowRegistry::closeAll();
    flush();

    // Played to the end, the losers' side winning the first final.
    sql("update T_Spieler set sgbezahlt = -1, refing = 0 where Pokalanid = ?", {r.pokalanId});
    playOn(r, 1000, {62});
    auto* done = open(r, 20);
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->boxForGame(65)->isHidden());
    shoot(done, "dko32_second_finished");
    done->OpenPrintVersion();
    auto* print2 = qobject_cast<DoubleKoPrintVersion*>(WindowRegistry::find("frmDKORaster322_print"));
    ASSERT_TRUE(print2);
    EXPECT_FALSE(print2->box(65 - 17)->isHidden());
    shoot(print2, "dko32_second_print");
    if (GetParam() == 1)
        printToPdf(print2, "dko32_second_print");
}

INSTANTIATE_TEST_SUITE_P(DoubleKo32Languages, DoubleKo32Pictures, ::testing::Values(1, 2));

}  // namespace
}  // namespace kordavin::kotest
