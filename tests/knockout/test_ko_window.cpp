// The single knock-out window and its print version: layout, refresh, the
// mouse on the boxes, the popup, the lock prompt, the game dialog bound to
// its own game, the side lists, the late entry round trip and the printout.
#include "ko_fixture.h"

#include "foundation/frame/demomdi.h"
#include "foundation/frame/frame.h"
#include "setup/register.h"

#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/window_registry.h"
#include "knockout/frm_koraster16.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"
#include "knockout/register.h"
#include "registration/frm_spielernachm_t.h"
#include "registration/register.h"
#include "setup/control_desk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QFileInfo>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace kordavin::kotest {
namespace {

using namespace knockout;
using kdb::Db;

// ---------------------------------------------------------------- layout

TEST(KoLayout, ResultDigitsShapeTheBoxAndTheDialog)
{
    // Expected values, in twips, for one count of result digits. The window tests below compare
    // pixel widths against the same numbers after twipsToPx.
    struct Case {
        int digits, nameWidth, resultLeft, resultWidth, secondTop, detailTop, dialogWidth;
    };
    // One and two digits share one box geometry and differ only in the dialog field, 255 against
    // 365. Three digits take room from the names: the result field starts at 1715 instead of 1800
    // and is 340 wide instead of 255, so its right edge stays at 2055 either way (1800 + 255, 1715
    // + 340).
    for (const Case& c : {Case{1, 1815, 1800, 255, 240, 480, 255}, Case{2, 1815, 1800, 255, 240, 480, 365},
                          Case{3, 1725, 1715, 340, 245, 480, 475}}) {
        // Adds the digit count to a failure message, since the checks below are the same for the
        // three cases.
        SCOPED_TRACE(c.digits);
        const GameBoxGeometry g = gameBoxGeometry(c.digits);
        EXPECT_EQ(g.name1.width(), c.nameWidth);
        EXPECT_EQ(g.name2.width(), c.nameWidth);
        EXPECT_EQ(g.result1.left(), c.resultLeft);
        EXPECT_EQ(g.result1.width(), c.resultWidth);
        // The second player's name and result start at the same height, so the two rows of a box
        // stay level; at three digits both move down from 240 to 245.
        EXPECT_EQ(g.name2.top(), c.secondTop);
        EXPECT_EQ(g.result2.top(), c.secondTop);
        // Referee and time share the detail line under the two players.
        EXPECT_EQ(g.refname.top(), c.detailTop);
        EXPECT_EQ(g.time.top(), c.detailTop);
        EXPECT_EQ(dialogResultWidth(c.digits), c.dialogWidth);
    }
}

TEST(KoLayout, ConnectorsLeadIntoTheNextColumnAndNotesStandAfterTheLastGame)
{
    // Boxes are indexed from 0 while games count from 1, so box i is game i + 1. Fifteen boxes are
    // a sixteen-place bracket: 8 + 4 + 2 + 1.
    const SheetLayout& l = koSheetLayout();
    ASSERT_EQ(l.boxes.size(), 15);
    // Game 3 (origin 360, 3000) goes into game 10 (2880, 3600).
    const Connector c = connector(l, 2);
    // The line leaves game 3 at its second row, 3000 + 240 = 3240, and runs to x 2640, halfway
    // between the box's edge at 2400 and the next box at 2880.
    EXPECT_EQ(c.out, QLine(2400, 3240, 2640, 3240));
    // The upright joins the two heights, from 3240 down to 3840, which is the second row of game
    // 10 (3600 + 240).
    EXPECT_EQ(c.upright, QLine(2640, 3240, 2640, 3840));
    EXPECT_EQ(c.in, QLine(2640, 3840, 2880, 3840));
    EXPECT_EQ(connector(l, 13).in.p2(), QPoint(7920, 4920));  // game 14 into the final
    // The final leads nowhere, and -1 marks that; code that follows next has to test for it before
    // using it as an index.
    EXPECT_EQ(l.boxes[14].next, -1);

    // Marks the first "last" games as held by the sheet and returns the box indexes where a note
    // would be drawn. With 8, indexes 0 to 7 are held and the rest are free.
    auto shown = [&](int last) {
        QVector<bool> held(15, false);
        for (int i = 0; i < last; ++i)
            held[i] = true;
        QVector<int> notes;
        for (int i = 0; i < 15; ++i)
            if (noteShown(l, i, held, last))
                notes << i;
        return notes;
    };
    // Notes take the places of the round that would follow: after 8 games the four places of games
    // 9 to 12, after 12 the two semifinals, after 14 the final. A sheet that holds the final has
    // nowhere to point to and shows none.
    EXPECT_EQ(shown(8), QVector<int>({8, 9, 10, 11}));
    EXPECT_EQ(shown(12), QVector<int>({12, 13}));
    EXPECT_EQ(shown(14), QVector<int>({14}));
    EXPECT_TRUE(shown(15).isEmpty());
}

// ---------------------------------------------------------------- window

class KoWindow : public KoFixture {
protected:
    // The base fixture comes first, then the windows are registered, because open() asks the
    // registry for them by name. The referee switch and the shared state outlive a single window,
    // so each test starts from set values instead of those the test before left behind.
    void SetUp() override
    {
        KoFixture::SetUp();
        register_registration_windows();
        register_knockout_windows();
        BracketWindow::setShowReferees(false);
        state().PrintGameSlip = false;
        state().ResultDigits = 1;
        // A fixed time of 14:30:00 makes start times, running times and the print's time line
        // exact; tests that need time to pass set a later one.
        Clock::setNow([] { return QDateTime(QDate(2026, 5, 9), QTime(14, 30, 0)); });
    }
    // Windows are closed and flushed before the base fixture is torn down, so none is left to work
    // on state that is gone. The clock and the printer output are reset, as both are set globally
    // and would carry over into other tests.
    void TearDown() override
    {
        WindowRegistry::closeAll();
        flush();
        Clock::setNow({});
        PrinterSeam::setPdfOutput({});
        KoFixture::TearDown();
    }
    // Opens a sheet as the desk would: the choice is written to the shared desk state as text and
    // the window is then shown by name, with no other argument. The state must therefore be set
    // before show(). Returns null when the window is not of the expected type, so callers assert
    // the result.
    frmKORaster16* open(const KoRound& r, qint32 gruppe)
    {
        auto& d = state().desk;
        d.CurrentPokalanId = QString::number(r.pokalanId);
        d.CurrentRundenId = QString::number(r.rundenId);
        d.CurrentGruppe = QString::number(gruppe);
        d.DeskCaption = state().texts.TxtBracket + QStringLiteral(" - Stadtpokal / Hauptrunde");
        auto* w = qobject_cast<frmKORaster16*>(WindowRegistry::show(QStringLiteral("frmKORaster16")));
        // A fixed size, given in twips, keeps positions and pictures independent of the size the
        // window happens to open with.
        if (w)
            w->resize(twipsToPx(12480), twipsToPx(10080));
        return w;
    }
    // The first game of the sheet whose two slots hold players.
    qint32 playableGame(const KoRound& r, qint32 gruppe)
    {
        // Goes through the stored games in the order they are read, so the answer comes from the
        // database and not from an open window. Returns 0 when no game has two players and is
        // still unstarted; 0 is no game number, and callers check for it.
        for (const GameRow& g : readSheetGames(r.sheet(gruppe)))
            if (g.bothPlayers() && !g.begun())
                return g.spielid;
        return 0;
    }
    // Real-looking names for the pictures.
    void realNames()
    {
        // Last and first names are paired by index, 32 of each. The loop runs over the last names,
        // so the second list must not be shorter than the first.
        const QStringList last{"Becker", "Schäfer", "Wagner", "Hoffmann", "Krüger", "Lehmann", "Brandt", "Vogel",
                               "Roth", "Frank", "Busch", "Jung", "Graf", "Haas", "Sommer", "Kuhn",
                               "Albrecht", "Böhm", "Dietrich", "Engel", "Fuchs", "Günther", "Hartmann", "Jäger",
                               "Keller", "Lorenz", "Möller", "Neumann", "Otto", "Peters", "Ritter", "Seidel"};
        const QStringList first{"Jonas", "Lea", "Tim", "Mia", "Paul", "Emma", "Max", "Lina",
                                "Ben", "Sara", "Lukas", "Nele", "Finn", "Ida", "Jan", "Ella",
                                "Anton", "Clara", "David", "Frieda", "Henri", "Greta", "Karl", "Hanna",
                                "Leon", "Marie", "Noah", "Paula", "Theo", "Rosa", "Elias", "Sophie"};
        for (int i = 0; i < last.size(); ++i) {
            // Builds the generated name with three digits: i = 0 gives "Spieler001", i = 31 gives
            // "Spieler032". A number the round does not have matches no row, so smaller rounds
            // work as well.
            const QString from = QStringLiteral("Spieler%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            // A player can stand in either slot, so both column pairs are tried. The slot number
            // is put into the statement's text because a column name can't be a bound value; the
            // names themselves are bound.
            for (const char* s : {"1", "2"})
                Db::exec(QStringLiteral("update T_KOSchema set Nachname%1 = ?, Vorname%1 = ? where Nachname%1 = ?")
                             .arg(QLatin1String(s)),
                         {last[i], first[i], from});
            // The player table gets the same names as the games, so that the two go on agreeing
            // about who is who.
            Db::exec("update T_Spieler set Nachname = ?, Vorname = ? where Nachname = ?", {last[i], first[i], from});
        }
    }
    // Only fills the dialog's two fields. Nothing is stored until the caller saves the game.
    void enterResult(GameDialog* d, const QString& a, const QString& b)
    {
        d->result(1)->setText(a);
        d->result(2)->setText(b);
    }
};

TEST_F(KoWindow, LoadShowsTheSheetsGamesAndClosesUpWithoutReferees)
{
    const KoRound r = makeRound({.entrants = 16});
    auto* w = open(r, 1);
    ASSERT_TRUE(w);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(w->box(i)->isHidden());
        EXPECT_EQ(w->box(i)->caption()->text(), QStringLiteral("Spiel  %1").arg(i + 1));
        // A place may have no note at all, so the pointer is tested first. Where one exists it
        // stays hidden, because this sheet holds all fifteen games.
        if (w->note(i)) {
            EXPECT_TRUE(w->note(i)->isHidden());
        }
    }
    EXPECT_FALSE(w->box(0)->name(1)->text().isEmpty());
    EXPECT_TRUE(w->mainButton("but_referee")->isHidden());
    // Without referees the row closes up: refresh and close take the places
    // of the referee switch and of refresh.
    const int step = w->mainButton("but_print")->x() - w->mainButton("but_freilose")->x();
    // The spacing is measured between two buttons that keep their places, so the check holds at
    // any pixel scale.
    EXPECT_EQ(w->mainButton("but_refresh")->x(), w->mainButton("but_print")->x() + step);
    EXPECT_EQ(w->mainButton("but_ende")->x(), w->mainButton("but_print")->x() + 2 * step);
    EXPECT_TRUE(w->refereeList()->isHidden());
    EXPECT_FALSE(w->freeMachineList()->isHidden());  // machines per round
    EXPECT_EQ(w->freeMachineList()->dataRows(), 4);
    EXPECT_EQ(state().ReturnForm.data(), w);
    // Neither coin games nor referees: the dialog is 1320 lower and 660 further down.
    EXPECT_EQ(w->dialog()->height(), twipsToPx(6495 - 1320));
    // The dialog loses 1320 in height and moves down by half of that, so its middle stays where it
    // was: 1680 + 6495 / 2 and 2340 + 5175 / 2 are both 4927.5 twips.
    EXPECT_EQ(w->dialog()->y(), twipsToPx(1680 + 660));
    EXPECT_TRUE(w->dialog()->referees()->isHidden());
}

// A plan that passes midnight stores "24:10:00": the box and the list of
// next games show the time of day.
TEST_F(KoWindow, PlannedStartsAfterMidnightShowAsTheTimeOfDay)
{
    const KoRound r = makeRound({.entrants = 16, .zeitmgm = true});
    // The hour is taken modulo 24 and the seconds are dropped: 24:10:00 becomes 00:10 and 25:45:00
    // becomes 01:45. The case at 23:50 lies before midnight and must come through unchanged.
    const struct {
        int spielid;
        const char* stored;
        const char* shown;
    } cases[] = {{1, "23:50:00", "23:50"}, {2, "24:10:00", "00:10"}, {3, "25:45:00", "01:45"}};
    for (const auto& c : cases)
        sql("update T_KOSchema set gameseq = ?, schedule = ? where Pokalanid = ? and Gruppe = 1 and Spielid = ?",
            {c.spielid, c.stored, r.pokalanId, c.spielid});
    // Opened after the updates, so the window reads the planned times as it loads and needs no
    // refresh.
    auto* w = open(r, 1);
    ASSERT_TRUE(w);
    ASSERT_GE(w->nextGamesList()->dataRows(), 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Only the end is compared, since the field may carry other text in front of the time.
        EXPECT_TRUE(w->box(c.spielid - 1)->playedTime()->text().endsWith(QString::fromLatin1(c.shown)))
            << w->box(c.spielid - 1)->playedTime()->text().toStdString();
        bool listed = false;
        for (int row = 1; row <= w->nextGamesList()->dataRows(); ++row)
            for (int col = 0; col < w->nextGamesList()->Cols(); ++col) {
                // Grid rows count from 1, with row 0 left to the heading, while columns count from
                // 0.
                const QString cell = w->nextGamesList()->TextMatrix(row, col);
                // The blank after the number keeps game 1 from matching the entries of games 10 to
                // 15.
                if (cell.contains(QStringLiteral("Spiel %1 ").arg(c.spielid))) {
                    listed = true;
                    EXPECT_TRUE(cell.endsWith(QStringLiteral("ca. ") + QString::fromLatin1(c.shown)))
                        << cell.toStdString();
                }
            }
        // Without this a game missing from the list would pass unnoticed, because the comparison
        // above runs only for a cell that was found.
        EXPECT_TRUE(listed);
    }
}

TEST_F(KoWindow, SmallSheetCountsCaptionsFromOneAndThreeDigitsNarrowTheNames)
{
    // Set before the window opens, so that its boxes and the dialog's input mask are built for
    // three digits.
    state().ResultDigits = 3;
    const KoRound r = makeRound({.entrants = 6, .referee = true});
    auto* w = open(r, 1);
    ASSERT_TRUE(w);
    // At most 8 entrants start in game 9: captions count the sheet's rows.
    EXPECT_TRUE(w->box(0)->isHidden());
    // Box 8 is the first one in use and is captioned 1, box 14 is captioned 7: the four, two and
    // one games of an eight-place bracket. The stored game numbers stay 9 to 15.
    EXPECT_EQ(w->box(8)->caption()->text(), "Spiel  1");
    EXPECT_EQ(w->box(14)->caption()->text(), "Spiel  7");
    EXPECT_EQ(w->box(8)->name(1)->width(), twipsToPx(1725));
    EXPECT_EQ(w->box(8)->result(1)->width(), twipsToPx(340));
    EXPECT_FALSE(w->mainButton("but_referee")->isHidden());
    // One digit place in the mask for each result digit; an empty place shows as an underscore.
    EXPECT_EQ(w->dialog()->result(1)->inputMask(), "999;_");
}

TEST_F(KoWindow, TheDialogSavesItsOwnGameWhateverIsClickedMeanwhile)
{
    const KoRound r = makeRound({.entrants = 16});
    auto* w = open(r, 1);
    ASSERT_TRUE(w);
    // OpenGame takes a game number from 1, while ShowGamePopup and BoxPressed take a box index
    // from 0. ShowGamePopup(1) below is therefore game 2.
    w->OpenGame(1);
    ASSERT_TRUE(w->dialogGame());
    // While a game is open in the dialog the sheet can't be left by its close button; saving or
    // cancelling gives the button back.
    EXPECT_FALSE(w->mainButton("but_ende")->isEnabled());
    // Game 2 is started from its popup while the dialog shows game 1.
    prompts_->answer(0);
    w->ShowGamePopup(1);
    EXPECT_NE(row(r, 1, 2).beginn, "00:00:00");
    // The shared current game has moved on to 2 although the dialog still shows game 1. If saving
    // went by this value, the result would land in the wrong game.
    EXPECT_EQ(state().lateEntry.CurrentGame, "2");
    enterResult(w->dialog(), "2", "0");
    w->SaveGame();
    EXPECT_FALSE(w->dialogGame());
    EXPECT_TRUE(w->mainButton("but_ende")->isEnabled());
    const GameRow g1 = row(r, 1, 1), g2 = row(r, 1, 2);
    // The result and the end time went to game 1, the one the dialog was opened for.
    EXPECT_EQ(g1.games1, 2);
    EXPECT_NE(g1.ende, "00:00:00");
    // Game 2 has only its start time: no result and no end.
    EXPECT_EQ(g2.games1, 0);
    EXPECT_EQ(g2.ende, "00:00:00");
    // The winner stands in game 9 and the box shows him red.
    EXPECT_EQ(row(r, 1, 9).player1.spielerid, g1.player1.spielerid);
    // The box of game 9 was refilled by the save itself, without a call to Refresh.
    EXPECT_EQ(w->box(8)->name(1)->text(), g1.player1.displayName());
    EXPECT_EQ(w->box(0)->name(1)->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
    // The background tells the states apart: game 1 is finished and game 2, started from the
    // popup, is running.
    EXPECT_EQ(w->box(0)->name(1)->back(), boxStateColor(GameBoxState::Finished));
    EXPECT_EQ(w->box(1)->name(1)->back(), boxStateColor(GameBoxState::Running));
}

TEST_F(KoWindow, AnIncompleteTimeIsMarkedAndNothingIsWritten)
{
    const KoRound r = makeRound({.entrants = 16});
    auto* w = open(r, 1);
    ASSERT_TRUE(w);
    w->OpenGame(3);
    // The minutes lack a digit, so the text is no full time, although the result entered next is
    // complete.
    w->dialog()->beginn()->setText("12:3");
    enterResult(w->dialog(), "2", "1");
    w->SaveGame();
    // A refused save keeps the dialog and its entries, so the user can correct the one field that
    // is marked.
    EXPECT_TRUE(w->dialogGame());  // still open
    EXPECT_EQ(prompts_->count(), 1);
    // The shared colour is stored with blue in the high byte and has to be converted before it can
    // be compared with a palette colour.
    EXPECT_EQ(w->dialog()->beginn()->palette().color(QPalette::Base), colorFromBgr(state().FieldColorError));
    // The result was valid, yet it was not written either: the save is all or nothing.
    EXPECT_EQ(row(r, 1, 3).games1, 0);
    // Esc cancels: nothing written, the buttons back.
    w->CancelGame();
    EXPECT_FALSE(w->dialog()->isVisible());
    EXPECT_TRUE(w->mainButton("but_print")->isEnabled());
    EXPECT_EQ(row(r, 1, 3).beginn, "00:00:00");
}

TEST_F(KoWindow, PopupOfAnIncompleteBoxShowsNoMenuAndBlocksItsNamesUntilTheBackgroundIsClicked)
{
    const KoRound r = makeRound({.entrants = 16});
    auto* w = open(r, 1);
    ASSERT_TRUE(w);
    w->ShowGamePopup(8);  // game 9: nobody yet
    // With no item to offer, not even an empty menu is asked for.
    EXPECT_EQ(prompts_->count(), 0);
    EXPECT_FALSE(w->box(8)->name(1)->isEnabled());
    w->BackgroundClicked();
    EXPECT_TRUE(w->box(8)->name(1)->isEnabled());

    // A full first-round game offers start, manage and the two exchanges.
    w->ShowGamePopup(0);
    ASSERT_EQ(prompts_->count(), 1);
    const PromptRequest& menu = prompts_->log().last();
    EXPECT_EQ(menu.kind, PromptRequest::Kind::Popup);
    BoxField* first = w->box(0)->name(1);
    // The menu opens in screen coordinates, 5 pixels in from the right edge of the first name and
    // 21 above its top.
    EXPECT_EQ(menu.position, first->mapToGlobal(QPoint(first->width() - 5, -21)));
    // A popup is answered by the index of its choice, counted from 0: 0 starts the game, 1 manages
    // it, 2 and 3 exchange the players of slots 1 and 2. Tests that answer a popup rely on this
    // order.
    ASSERT_EQ(menu.choices.size(), 4);
    EXPECT_EQ(menu.choices[0], "Spiel starten 1");
    EXPECT_EQ(menu.choices[1], "Spiel verwalten 1");
    EXPECT_TRUE(menu.choices[2].startsWith("Spieler wechseln "));
}

TEST_F(KoWindow, AnUnpaidFeeLocksTheGameBehindThePromptAndThePopupMarksItPaid)
{
    const KoRound r = makeRound({.entrants = 16, .startgeld = 5, .feesPaid = false});
    auto* w = open(r, 1);
    ASSERT_TRUE(w);
    GameBoxWidget* b = w->box(0);
    // The round asks for a fee of 5 and nobody has paid, so the box is locked as soon as it loads.
    ASSERT_TRUE(b->data().locked);
    EXPECT_EQ(b->name(1)->back(), boxStateColor(GameBoxState::Locked));
    // A prompt with captions is answered from 1, unlike a popup: 1 is the first caption, which
    // opens the game anyway, and 2 is the cancel. The choices list itself is still indexed from 0.
    prompts_->answer(2);  // "abbrechen"
    w->BoxPressed(0, Qt::LeftButton);
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->log().last().kind, PromptRequest::Kind::Captions);
    EXPECT_EQ(prompts_->log().last().choices.value(0), "trotzdem öffnen");
    EXPECT_TRUE(prompts_->lastText().contains("Startgeld"));
    // Declining leaves the dialog closed; the same click answered with 1 opens game 1.
    EXPECT_FALSE(w->dialogGame());
    prompts_->answer(1);
    w->BoxPressed(0, Qt::LeftButton);
    ASSERT_TRUE(w->dialogGame());
    EXPECT_EQ(w->dialogGame()->spielid, 1);
    w->CancelGame();

    // The popup's fee item (after start, manage and the two exchanges).
    prompts_->answer(4);
    // With a fee outstanding the popup has a fifth item, at index 4, after the four a free game
    // offers.
    w->ShowGamePopup(0);
    EXPECT_TRUE(prompts_->log().last().choices.value(4).endsWith("Startgeld bezahlt"));
    // Paying from the popup repaints the box straight away; the window is not opened again.
    EXPECT_NE(w->box(0)->name(1)->back(), boxStateColor(GameBoxState::Locked));
}

TEST_F(KoWindow, RunningGameWithMachineAndRefereeAndTheDoubleClickOnTheList)
{
    const KoRound r = makeRound({.entrants = 16, .referee = true});
    auto* w = open(r, 1);
    ASSERT_TRUE(w);
    const qint32 game = playableGame(r, 1);
    ASSERT_GT(game, 0);
    w->OpenGame(game);
    GameDialog* d = w->dialog();
    // A separator or foreign row does nothing; a candidate becomes the referee.
    FlexGrid* list = w->refereeList();
    // Needs real rows to choose from, since row 1 is used as the candidate below.
    ASSERT_GT(list->dataRows(), 2);
    // Column 0 holds the player's id as text; it is read now because the row leaves the list once
    // the game is saved.
    const qint32 candidate = list->TextMatrix(1, 0).toInt();
    // Row 0 is the heading and the next call points past the last row. Both must leave the choice
    // at 0, which stands for no referee.
    w->RefereeDoubleClicked(0);
    w->RefereeDoubleClicked(list->dataRows() + 5);
    EXPECT_EQ(d->chosenRefereeId(), 0);
    w->RefereeDoubleClicked(1);
    EXPECT_EQ(d->chosenRefereeId(), candidate);
    // The machine is chosen before the start and its text kept, because saving closes the dialog
    // and the stored game is compared with it.
    d->machines()->setCurrentIndex(1);
    const QString machine = d->chosenMachineText();
    // The button only puts the clock's time into the start field; the game counts as started once
    // it is saved.
    d->startNowButton()->click();
    EXPECT_EQ(d->beginn()->text(), "14:30:00");
    w->SaveGame();
    const GameRow g = row(r, 1, game);
    EXPECT_EQ(g.beginn, "14:30:00");
    EXPECT_EQ(g.automat, machine);
    EXPECT_EQ(g.refid, candidate);
    GameBoxWidget* b = w->box(game - 1);
    EXPECT_EQ(b->name(1)->back(), boxStateColor(GameBoxState::Running));
    // isVisibleTo asks whether the field would show if the window did, so the check does not
    // depend on the window being on screen. Machine and referee take turns, and the referee switch
    // is off here.
    EXPECT_TRUE(b->machine()->isVisibleTo(w));
    EXPECT_FALSE(b->refname()->isVisibleTo(w));
    // The switch shows the referee instead; the clock counts the running time.
    w->ToggleReferees();
    EXPECT_TRUE(w->box(game - 1)->refname()->isVisibleTo(w));
    EXPECT_FALSE(w->box(game - 1)->machine()->isVisibleTo(w));
    // The game started at 14:30:00, so at 15:02:05 it has run for 00:32:05.
    Clock::setNow([] { return QDateTime(QDate(2026, 5, 9), QTime(15, 2, 5)); });
    // Called by hand, so the test need not wait for a timer.
    w->Tick();
    EXPECT_EQ(w->clock()->text(), "15:02:05 Uhr");
    EXPECT_EQ(w->box(game - 1)->runningTime()->text(), "00:32:05");
    // The candidate referees now and is no longer listed.
    for (int i = 1; i <= w->refereeList()->dataRows(); ++i)
        EXPECT_NE(w->refereeList()->TextMatrix(i, 0).toInt(), candidate);
}

TEST_F(KoWindow, LendingRoundsShowSeparatorAndHeadingRowsThatPickNoCandidate)
{
    const KoRound r = makeRound({.entrants = 16, .referee = true});
    // A second round whose players may referee elsewhere (refall). It needs only its players, so
    // no games are built for it.
    RoundSpec lender{.entrants = 4, .refall = true, .rundenId = 2, .roundName = "Damen", .buildGames = false};
    // Both rounds must belong to the same cup; otherwise the first would have no lender. The
    // lender is made before the window opens, so its players are in the list from the start.
    lender.pokalanId = r.pokalanId;
    makeRound(lender);
    auto* w = open(r, 1);
    ASSERT_TRUE(w);
    FlexGrid* list = w->refereeList();
    int separator = 0, heading = 0;
    for (int i = 1; i <= list->dataRows(); ++i) {
        // The first row without an id is kept as the separator; 0 means not found, as grid rows
        // start at 1.
        if (list->TextMatrix(i, 0).isEmpty() && !separator)
            separator = i;
        if (list->TextMatrix(i, 1) == "- Damen -")
            heading = i;
    }
    ASSERT_GT(separator, 0);
    // The list runs in a fixed order: the round's own candidates, the separator, the lender's
    // heading, then the lent players. The row after the heading is thus the first one lent.
    ASSERT_EQ(heading, separator + 1);
    ASSERT_GT(list->dataRows(), heading);
    const qint32 lent = list->TextMatrix(heading + 1, 0).toInt();
    w->OpenGame(playableGame(r, 1));
    GameDialog* d = w->dialog();
    // A lent player is chosen just like one of the round's own.
    w->RefereeDoubleClicked(heading + 1);
    EXPECT_EQ(d->chosenRefereeId(), lent);
    // The two kinds of row without a player differ: the separator leaves the earlier choice alone,
    // while the heading sets it back to 0.
    w->RefereeDoubleClicked(separator);  // ignored
    EXPECT_EQ(d->chosenRefereeId(), lent);
    w->RefereeDoubleClicked(heading);  // the heading picks the no-referee entry
    EXPECT_EQ(d->chosenRefereeId(), 0);
}

TEST_F(KoWindow, AGroupSheetShowsWhereItsSurvivorsGoOn)
{
    // Twenty entrants do not fit one sixteen-place sheet, so the round is split and its group
    // sheets are numbered from 21.
    const KoRound r = makeRound({.entrants = 20});
    ASSERT_TRUE(r.sheets.contains(21));
    auto* w = open(r, 21);
    ASSERT_TRUE(w);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        // The group sheet holds only its first eight games, boxes 0 to 7.
        EXPECT_EQ(w->box(i)->isHidden(), i >= 8);
        if (i >= 8) {
            // Notes stand in the places of games 9 to 12, indexes 8 to 11; from 12 on they stay
            // hidden. This is the case of 8 held games in the layout test above.
            EXPECT_EQ(w->note(i)->isHidden(), i > 11);
        }
    }
    EXPECT_EQ(w->note(8)->text(), "  Raster 1");
}

TEST_F(KoWindow, ByeSweepMovesThePlayersOnAndTheBoxesShowIt)
{
    // Eleven entrants in sixteen places leave five to be filled with byes.
    const KoRound r = makeRound({.entrants = 11});
    auto* w = open(r, 1);
    ASSERT_TRUE(w);
    int byes = 0;
    // Counts first-round games with a bye in either slot. It counts games and not slots, because
    // one game sends at most one player on.
    for (const GameRow& g : readSheetGames(r.sheet(1)))
        byes += g.spielid <= 8 && (g.player1.isBye() || g.player2.isBye());
    ASSERT_GT(byes, 0);
    w->SweepByes();
    int filledSecondRound = 0;
    // Boxes 8 to 11 are the second round. No result has been entered, so a name found there can
    // only have come from the sweep, and the names must equal the games with a bye.
    for (int i = 8; i < 12; ++i)
        filledSecondRound += !w->box(i)->name(1)->text().isEmpty() + !w->box(i)->name(2)->text().isEmpty();
    EXPECT_EQ(filledSecondRound, byes);
}

TEST_F(KoWindow, ResultEntryPadsStoredResultsRefusesTooLongOnesAndKeysSaveAndCancel)
{
    state().ResultDigits = 2;
    const KoRound r = makeRound({.entrants = 16});
    // Written straight to the table, so the window meets stored results and not ones typed into
    // its own fields.
    Db::exec("update T_KOSchema set Games1 = 3, Games2 = 1 where Gruppe = 1 and Spielid = 1");
    // Three digits are more than the two the field has room for; this is the game that must be
    // refused below.
    Db::exec("update T_KOSchema set Games1 = 123 where Gruppe = 1 and Spielid = 2");
    auto* w = open(r, 1);
    ASSERT_TRUE(w);
    w->OpenGame(1);
    ASSERT_TRUE(w->dialogGame());
    // The single digit is padded on the left to the width of the field: 3 becomes "_3".
    EXPECT_EQ(w->dialog()->resultText(1), "_3");
    EXPECT_EQ(w->dialog()->resultText(2), "_1");
    // Esc cancels through the window's keys, Enter saves.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key is sent to the result field, where the focus would be, so it has to travel the
    // window's own key handling to cancel the game.
    QApplication::sendEvent(w->dialog()->result(1), &esc);
    EXPECT_FALSE(w->dialogGame());
    w->OpenGame(1);
    // Only the second result changes, and it is set without padding; it must still be read as 4.
    w->dialog()->result(2)->setText("4");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w->dialog()->result(2), &enter);
    EXPECT_FALSE(w->dialogGame());
    EXPECT_EQ(row(r, 1, 1).games2, 4);
    // A stored result longer than the field: the message, and no dialog.
    prompts_->clear();
    w->OpenGame(2);
    // The game is refused before anything is shown, and the sheet's buttons must stay usable
    // because there is no dialog to give them back.
    EXPECT_FALSE(w->dialogGame());
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains("Ergebnis"));
    EXPECT_TRUE(w->mainButton("but_ende")->isEnabled());
}

TEST_F(KoWindow, TheStartButtonsPrintTheGameSlipOnlyWhenTicked)
{
    const KoRound r = makeRound({.entrants = 16, .referee = true, .timebeginn = "19:00:00", .gewinnspiele = 3,
                                 .gewinnsaetze = 5});
    auto* w = open(r, 1);
    ASSERT_TRUE(w);
    const qint32 game = playableGame(r, 1);
    const QString pdf = dir_->filePath("slip.pdf");
    // Sends print jobs to a file, whose existence then tells whether a slip was printed.
    PrinterSeam::setPdfOutput(pdf);
    w->OpenGame(game);
    // Takes the round's own start time of 19:00:00, not the clock's. The slip is not ticked, so no
    // file may appear.
    w->dialog()->roundStartButton()->click();
    EXPECT_EQ(w->dialog()->beginn()->text(), "19:00:00");
    EXPECT_FALSE(QFile::exists(pdf));
    w->dialog()->slip()->setChecked(true);
    // A second start replaces the time entered before, now with the clock's 14:30:00, and prints
    // because of the tick.
    w->dialog()->startNowButton()->click();
    EXPECT_EQ(w->dialog()->beginn()->text(), "14:30:00");
    ASSERT_TRUE(QFile::exists(pdf));
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    ASSERT_EQ(doc.pageCount(), 1);
    const QString text = doc.getAllText(0).text();
    EXPECT_TRUE(text.contains(QStringLiteral("Hauptrunde / Raster 1 / Spiel %1").arg(game))) << text.toStdString();
    EXPECT_TRUE(text.contains("Schreiber:"));
    // Both numbers come from the round: gewinnspiele = 3 and gewinnsaetze = 5.
    EXPECT_TRUE(text.contains("( Best of 3 Games of 5 of Legs )"));
    // The tick is remembered for the next game once the game is saved.
    w->SaveGame();
    // SetUp had turned the setting off, so it is the save that carries the dialog's tick over.
    EXPECT_TRUE(state().PrintGameSlip);
}

// ---------------------------------------------------------------- late entry

TEST_F(KoWindow, ExchangingAPlayerGoesThroughTheLateEntryAndBackIntoAFreshWindow)
{
    const KoRound r = makeRound({.entrants = 16});
    // The newcomer goes into Spieler, not into the round's T_Spieler, so he is known but not yet
    // entered in this round.
    Db::exec("insert into Spieler(m_nname, m_vname) values('Neumann', 'Nora')");
    const qint32 neu = Db::scalar("select max(m_id) from Spieler").toInt();
    auto* w = open(r, 1);
    ASSERT_TRUE(w);
    // Read before the popup, because the exchange replaces this window; w is not used again after
    // it.
    const qint32 old = w->box(2)->playerId(2);
    prompts_->answer(3);  // "Spieler wechseln" for slot 2
    w->ShowGamePopup(2);
    auto* late = qobject_cast<registration::frmSpielernachm_T*>(WindowRegistry::find("frmSpielernachm_T"));
    ASSERT_TRUE(late);
    // Box index 2 is game 3. The late entry has to be told the game, the slot and the player who
    // leaves, as it replaces exactly that one place.
    EXPECT_EQ(late->target().spielid, 3);
    EXPECT_EQ(late->target().slot, 2);
    EXPECT_EQ(late->target().oldPlayerId, old);
    int rowOf = 0;
    for (int i = 1; i <= late->grid1()->dataRows(); ++i)
        if (late->grid1()->TextMatrix(i, 0).toInt() == neu)
            rowOf = i;
    ASSERT_GT(rowOf, 0);
    // Row and selection end are set to the same row, so the selection covers just the newcomer.
    late->grid1()->setRow(rowOf);
    late->grid1()->setRowSel(rowOf);
    late->Register();
    flush();
    // The pause after registering is recorded as 1000.
    EXPECT_EQ(pauses_, QVector<int>({1000}));
    EXPECT_FALSE(WindowRegistry::isOpen("frmSpielernachm_T"));
    // Looked up again by name, since the sheet is a new window; its box must show the newcomer in
    // the slot he took over.
    auto* again = qobject_cast<frmKORaster16*>(WindowRegistry::find("frmKORaster16"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->box(2)->playerId(2), neu);
    EXPECT_EQ(again->box(2)->name(2)->text(), "Neumann Nora");
}

TEST_F(KoWindow, TheDeskOpensTheRealWindowForKnockOutSheets)
{
    const KoRound r = makeRound({.entrants = 16});
    auto& d = state().desk;
    d.CurrentPokalanId = QString::number(r.pokalanId);
    d.CurrentRundenId = QString::number(r.rundenId);
    d.CurrentGruppe = "1";
    // Takes the desk's way of opening a step, where open() goes to the registry directly. The desk
    // state has to be filled first in both cases.
    QWidget* w = openStepWindow(QStringLiteral("frmKORaster16"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(qobject_cast<frmKORaster16*>(w));
    EXPECT_FALSE(findStepWindow(standInName(QStringLiteral("frmKORaster16"))));
}

// ---------------------------------------------------------------- print version

TEST_F(KoWindow, PrintVersionPutsTheWholeSheetOnOneLandscapePage)
{
    const KoRound r = makeRound({.entrants = 16});
    // Names are replaced before the window opens, so the sheet and its print version load them.
    realNames();
    auto* w = open(r, 1);
    ASSERT_TRUE(w);
    w->OpenPrintVersion();
    auto* p = qobject_cast<frmKORaster16_print*>(WindowRegistry::find("frmKORaster16_print"));
    ASSERT_TRUE(p);
    // The print version opens beside the sheet and does not replace it.
    EXPECT_TRUE(WindowRegistry::isOpen("frmKORaster16"));
    EXPECT_EQ(p->timeLine()->text(), "Stand: 14:30 Uhr");
    const GameRow g1 = row(r, 1, 1);
    EXPECT_EQ(p->box(0)->name(1)->text(),
              g1.player1.nachname + " " + g1.player1.vorname + " (" + g1.player1.teamk + ")");
    EXPECT_FALSE(p->box(14)->isHidden());

    // Without a short name the name stands alone, no empty "()".
    Db::exec("update T_KOSchema set Teamk2 = '' where Pokalanid = ? and Rundenid = ? and Spielid = 1",
             {r.pokalanId, r.rundenId});
    // Reads the games again, which brings the emptied short name into the open print version.
    p->FillBracket();
    EXPECT_EQ(p->box(0)->name(2)->text(), g1.player2.nachname + " " + g1.player2.vorname);

    // A job that fails is said once and leaves the print version open.
    PrinterSeam::setPdfOutput(dir_->filePath("gone/sheet.pdf"));
    // The folder "gone" does not exist, so the job can't write its file. Earlier prompts are
    // cleared to let the count show that the failure is reported once.
    prompts_->clear();
    EXPECT_FALSE(p->PrintSheet());
    // Flushing first makes sure that a close still waiting to be carried out would be noticed.
    flush();
    EXPECT_TRUE(WindowRegistry::isOpen("frmKORaster16_print"));
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->lastText(), "Der Druck ist fehlgeschlagen.");

    const QString pdf = dir_->filePath("sheet.pdf");
    PrinterSeam::setPdfOutput(pdf);
    // A successful job closes the print version; a failed one, as above, leaves it open for
    // another try.
    ASSERT_TRUE(p->PrintSheet());
    flush();
    EXPECT_FALSE(WindowRegistry::isOpen("frmKORaster16_print"));
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    ASSERT_EQ(doc.pageCount(), 1);
    const QSizeF page = doc.pagePointSize(0);
    EXPECT_GT(page.width(), page.height());
    // Drawn, not photographed: the names are text and the file is small.
    // (Where a sheet holds little text across, the reader takes its lines
    // for columns and breaks them between the letters: what counts is the
    // order of the letters.)
    const auto letters = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s+"))); };
    // White space is taken out of both sides, so names broken between letters still match.
    EXPECT_TRUE(letters(doc.getAllText(0).text()).contains(letters(g1.player1.nachname + g1.player1.vorname)))
        << doc.getAllText(0).text().toStdString();
    // A page stored as one large picture would be expected to go well over 300 KB.
    EXPECT_LT(QFileInfo(pdf).size(), 300 * 1024);
    // PDF points are 1/72 inch, so a factor of 1.5 renders at 108 dots per inch.
    const QImage img = doc.render(0, (page * 1.5).toSize());
    img.save(QDir::current().filePath("screenshots/ko_print_pdf.png"));
}

// ---------------------------------------------------------------- screenshots

class KoScreenshots : public KoWindow, public ::testing::WithParamInterface<int> {
protected:
    // Stores the language and then reloads the texts. It must run before a window is opened,
    // because windows take their captions from the loaded texts. Parameter 1 is German, 2 English.
    void language()
    {
        Db::exec("update a_system set sy_lgidx = ?", {GetParam()});
        mod_language::LoadGlobalTexts();
    }
    QString suffix() const { return GetParam() == 1 ? "_de" : "_en"; }
};

TEST_P(KoScreenshots, FullSheetGroupSheetDialogAndPopup)
{
    language();
    const KoRound r = makeRound({.entrants = 32, .referee = true, .ewspiele = 10, .ewbetrag = 0.5, .zeitmgm = true});
    realNames();
    // A played and a running game, and some queued games for the list.
    auto* w = open(r, 21);
    ASSERT_TRUE(w);
    // The sweep comes first, so that games 1 and 2 are then played on a sheet already moved on.
    w->SweepByes();
    w->OpenGame(1);
    enterResult(w->dialog(), "3", "1");
    w->SaveGame();
    // Gives the games after 2 an order and a time built from their number: game 3 gets 15:13:00,
    // game 8 gets 15:18:00. Games 1 and 2 are left out, as one is finished and the other is about
    // to run.
    Db::exec("update T_KOSchema set gameseq = Spielid, schedule = '15:' || (10 + Spielid) || ':00' "
             "where Gruppe = 21 and Spielid > 2");
    w->OpenGame(2);
    w->dialog()->machines()->setCurrentIndex(1);
    w->RefereeDoubleClicked(1);
    w->dialog()->startNowButton()->click();
    w->SaveGame();
    // Seventeen minutes and twelve seconds after the start, so the running game shows a time other
    // than zero.
    Clock::setNow([] { return QDateTime(QDate(2026, 5, 9), QTime(14, 47, 12)); });
    // The queue was written behind the window's back, so a refresh has to read it before the tick
    // updates the clock and running times.
    w->Refresh();
    w->Tick();
    test::grabToPng(w, "ko_group_sheet" + suffix());
    EXPECT_EQ(w->mainButton("but_freilose")->text(), GetParam() == 1 ? "Freilose weiter" : "Advance byes");
    EXPECT_EQ(w->box(0)->caption()->text(), GetParam() == 1 ? "Spiel  1" : "Game  1");

    // The dialog open on the running game.
    w->OpenGame(2);
    test::grabToPng(w, "ko_dialog_running" + suffix());
    w->CancelGame();

    // The popup of a ready game, drawn where it opens.
    QStringList captions;
    // The items are computed from the box's data without opening the popup, which would go to the
    // prompt fixture and never be drawn.
    for (const PopupItem& it : popupItems(w->box(2)->data(), w->settings(), w->kind()))
        captions << it.caption;
    QMenu menu;
    for (const QString& c : captions)
        menu.addAction(c);
    QPixmap shot = w->grab();
    {
        // The painter lives in its own block so that it has finished with the pixmap before this
        // is saved.
        QPainter p(&shot);
        // The field's corner is given relative to its box and has to be mapped to the window,
        // because the picture was taken of the whole window.
        const QPoint at = w->box(2)->mapTo(w, w->box(2)->name(1)->geometry().topRight() + QPoint(-5, 4));
        p.drawPixmap(at, menu.grab());
    }
    shot.save(QDir::current().filePath("screenshots/ko_popup" + suffix() + ".png"));

    // Sheet 1 of the round: the full sixteen-place bracket.
    WindowRegistry::closeAll();
    flush();
    const KoRound full = makeRound({.entrants = 16, .startgeld = 5});
    // Needed again for the second round. The names of the first no longer match the generated
    // pattern, so they stay as they are.
    realNames();
    // Everyone is marked paid with -1, then a single player is set back to 0, so the picture shows
    // the fee lock beside open games.
    Db::exec("update T_Spieler set sgbezahlt = -1 where Pokalanid = ?", {full.pokalanId});
    Db::exec("update T_Spieler set sgbezahlt = 0 where Pokalanid = ? and Nachname = 'Becker'", {full.pokalanId});
    auto* f = open(full, 1);
    ASSERT_TRUE(f);
    for (qint32 game : {1, 2, 3, 4}) {
        f->OpenGame(game);
        // Odd games end 2:1 and even ones 1:2, so winners advance from both slots.
        enterResult(f->dialog(), game % 2 ? "2" : "1", game % 2 ? "1" : "2");
        f->SaveGame();
    }
    test::grabToPng(f, "ko_full_sheet" + suffix());
    f->OpenPrintVersion();
    QWidget* print = WindowRegistry::find("frmKORaster16_print");
    ASSERT_TRUE(print);
    print->resize(twipsToPx(15240), twipsToPx(11520));
    test::grabToPng(print, "ko_print" + suffix());
}

// Runs the pictures once for each language; the suffix keeps the files of the two runs apart.
INSTANTIATE_TEST_SUITE_P(Languages, KoScreenshots, ::testing::Values(1, 2));

// ---------------------------------------------------------------- small main window

// Fault: beside the desk in a main window of 640 x 480 and 800 x 600, Tab
// went round the sheet's side lists alone: Freilose weiter, Druckansicht,
// Referees anzeigen, Refresh and Beenden never took the keys, so no key
// reached them; at 640 x 480 the game window opened on a page scrolled to
// its middle, its title, first player, the result field that had the keys
// and Speichern/Abbrechen out of view. In both sizes and languages, opened
// from the desk: the sheet starts at its top left with its heading in view;
// Tab gives each of its buttons the keys and brings it whole into view, and
// the space bar presses it; a click on a game opens its game window whole
// in view, the first result field with the keys; Esc closes the game window
// and leaves the sheet open, as at full size.
TEST_F(KoWindow, BesideTheDeskInASmallMainWindowTheSheetAndItsGameWindowShowWhatHasTheKeys)
{
    const KoRound r = makeRound({.entrants = 16, .referee = true, .zeitmgm = true});
    realNames();
    // SetUp registers only the registration and knock-out windows; this test needs the desk as
    // well.
    register_setup_windows();
    for (const QSize& size : {QSize(640, 480), QSize(800, 600)}) {
        for (int language : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height() << ", language " << language);
            // The language is set before the main window is built, so each pass gets a main window
            // in its own language.
            sql(QStringLiteral("update a_system set sy_lgidx = ?"), {language});
            mod_language::LoadGlobalTexts();
            DemoMDI* main = frame::loadMainWindow();
            flush();
            main->showNormal();
            main->resize(size);
            test::activate(main);
            main->item(QStringLiteral("controldesk"))->trigger();
            flush();
            ControlDesk* desk = ControlDesk::instance();
            ASSERT_TRUE(desk);
            // Finds the sheet's entry by its window and group and clicks it, so the sheet opens
            // beside the desk the way a user opens it.
            for (const desk::DeskNode& n : desk->tree().nodes)
                if (n.window == QLatin1String("frmKORaster16") && n.Gruppe == 1)
                    test::clickItem(desk->orgTree(), desk->item(n.key));
            test::settle();
            auto* w = qobject_cast<frmKORaster16*>(WindowRegistry::find(QStringLiteral("frmKORaster16")));
            ASSERT_TRUE(w);
            // The surface is a separate widget only when the sheet scrolls. At these sizes it
            // must, or the checks below would prove nothing.
            ASSERT_TRUE(w->surface() != w) << "the sheet does not scroll: nothing to try";
            EXPECT_EQ(w->surface()->pos(), QPoint(0, 0)) << "the sheet opens scrolled";
            EXPECT_TRUE(wholeInView(w->header()));
            test::grabToPng(main, QStringLiteral("ko_small_main_%1_%2").arg(size.width()).arg(language));

            QVector<QPushButton*> buttons;
            for (const char* name : {"but_freilose", "but_print", "but_referee", "but_refresh", "but_ende"})
                buttons << w->mainButton(QLatin1String(name));
            // Collects the buttons that took the focus while tabbing; a set, so that going round
            // more than once does not count a button twice.
            const QSet<QPushButton*> reached = tabThrough(buttons);
            EXPECT_EQ(reached.size(), buttons.size()) << "Tab does not reach every button";
            // Tried only if Tab reached the button, because setting the focus by hand would
            // otherwise cover up that failure.
            if (reached.contains(w->mainButton(QStringLiteral("but_referee")))) {
                w->mainButton(QStringLiteral("but_referee"))->setFocus(Qt::TabFocusReason);
                test::hitKey(Qt::Key_Space);
                EXPECT_TRUE(BracketWindow::showReferees()) << "the space bar does not press the button";
                // The second press switches back. The setting is shared between windows, so the
                // next pass has to find it off.
                test::hitKey(Qt::Key_Space);
                EXPECT_FALSE(BracketWindow::showReferees());
            }

            // Looked up by game number, so no index has to be worked out from it.
            GameBoxWidget* box = w->boxForGame(playableGame(r, 1));
            ASSERT_TRUE(box);
            QTest::mouseClick(box->name(1), Qt::LeftButton, {}, box->name(1)->rect().center());
            test::settle();
            ASSERT_TRUE(w->dialogGame());
            EXPECT_TRUE(wholeInView(w->dialog())) << "the game window opens partly out of view";
            EXPECT_TRUE(w->dialog()->result(1)->hasFocus());
            EXPECT_TRUE(wholeInView(w->dialog()->saveButton()));
            test::grabToPng(main, QStringLiteral("ko_small_main_game_%1_%2").arg(size.width()).arg(language));
            // The first Esc goes to the game window and closes it. The second one finds only the
            // sheet and must not close that.
            test::hitKey(Qt::Key_Escape);
            test::settle();
            EXPECT_FALSE(w->dialogGame());
            test::hitKey(Qt::Key_Escape);
            test::settle();
            EXPECT_TRUE(WindowRegistry::isOpen(QStringLiteral("frmKORaster16")));
            // The sheets go before the main window that holds them, with a flush in between; the
            // next pass then starts with a new main window and desk.
            WindowRegistry::closeAll();
            flush();
            main->unload();
            delete main;
            flush();
        }
    }
    // Puts the language back to 1 and reloads, since the texts are shared and later tests expect
    // the German ones.
    sql(QStringLiteral("update a_system set sy_lgidx = 1"));
    mod_language::LoadGlobalTexts();
}

}  // namespace
}  // namespace kordavin::kotest

