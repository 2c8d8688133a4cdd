// The game dialog of the bracket windows driven the way an organiser drives
// it: clicks on the boxes, double clicks, digits typed into whichever field
// has the focus, Tab, Enter. What is typed must be what is stored, a second
// click never presses a dialog control, an ended game keeps its times, a
// drawn result and typed input that would be dropped are asked about, and a
// dialog whose game was changed meanwhile saves nothing.
#include "ko_fixture.h"

#include "app/register_windows.h"
#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/window_registry.h"
#include "knockout/frm_koraster16.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kordavin::kotest {
namespace {

using namespace knockout;
using kdb::Db;
using test::click;
using test::doubleClick;
using test::focused;
using test::hitKey;
using test::typeKeys;

void flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QRect inWindow(const QWidget* w, const QWidget* window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

class EntryByHand : public KoFixture {
protected:
    void SetUp() override
    {
        KoFixture::SetUp();
        registerAllWindows();
        setTime(14, 30);
        state().ResultDigits = 1;
        state().PrintGameSlip = false;
        BracketWindow::setShowReferees(false);
        interval_ = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(100);
    }
    void TearDown() override
    {
        QApplication::setDoubleClickInterval(interval_);
        WindowRegistry::closeAll();
        flush();
        Clock::setNow({});
        KoFixture::TearDown();
    }
    void setTime(int h, int m)
    {
        Clock::setNow([h, m] { return QDateTime(QDate(2026, 5, 9), QTime(h, m, 0)); });
    }
    BracketWindow* open(const KoRound& r, const QString& window, qint32 gruppe = 1)
    {
        auto& d = state().desk;
        d.CurrentPokalanId = QString::number(r.pokalanId);
        d.CurrentRundenId = QString::number(r.rundenId);
        d.CurrentGruppe = QString::number(gruppe);
        d.DeskCaption = QStringLiteral("Raster - Stadtpokal / Hauptrunde");
        auto* w = qobject_cast<BracketWindow*>(WindowRegistry::show(window));
        if (!w)
            return nullptr;
        w->resize(twipsToPx(15360), twipsToPx(11520));
        test::activate(w);
        return w;
    }
    // A click on the first name of a game's box.
    void clickGame(BracketWindow* w, qint32 game) { click(w->box(game - 1)->name(1)); }
    // The same: the clicks of click() lie apart as a person's separate
    // clicks do, by their own timestamps.
    void openByClick(BracketWindow* w, qint32 game) { clickGame(w, game); }
    // The player ids of a game whose two players are known and that has not begun.
    qint32 readyGame(const KoRound& r, qint32 gruppe = 1, qint32 after = 0)
    {
        for (const GameRow& g : readSheetGames(r.sheet(gruppe)))
            if (g.spielid > after && g.bothPlayers() && !g.begun())
                return g.spielid;
        return 0;
    }
    int interval_ = 400;
};

// Fault: a click into a result box put the cursor behind the placeholder of
// a full box, and the digit typed was dropped.
TEST_F(EntryByHand, WhatIsTypedAfterAClickOrATabIsWhatIsStored)
{
    struct Case {
        int digits;
        const char* first;   // typed into box 1, reached by the click that opens the dialog
        const char* second;  // typed into box 2, reached by a click (or Tab)
        bool byTab;
        int stored1, stored2;
    };
    for (const Case& c : {Case{1, "3", "1", false, 3, 1}, Case{2, "3", "12", false, 3, 12},
                          Case{2, "10", "7", true, 10, 7}, Case{3, "5", "2", false, 5, 2}}) {
        SCOPED_TRACE(c.digits);
        state().ResultDigits = c.digits;
        const KoRound r = makeRound({.entrants = 16});
        BracketWindow* w = open(r, QStringLiteral("frmKORaster16"));
        ASSERT_TRUE(w);
        const qint32 game = readyGame(r);
        openByClick(w, game);
        ASSERT_TRUE(w->dialogGame());
        GameDialog* d = w->dialog();
        EXPECT_EQ(focused(), d->result(1));
        typeKeys(QString::fromLatin1(c.first));
        if (c.byTab)
            hitKey(Qt::Key_Tab);
        else
            click(d->result(2), QPoint(d->result(2)->width() - 3, d->result(2)->height() / 2));  // at its right end
        EXPECT_EQ(focused(), d->result(2));
        typeKeys(QString::fromLatin1(c.second));
        hitKey(Qt::Key_Return);
        EXPECT_FALSE(w->dialogGame());
        const GameRow g = row(r, 1, game);
        EXPECT_EQ(g.games1, c.stored1);
        EXPECT_EQ(g.games2, c.stored2);
        // Correcting: click into the stored result and type over it.
        openByClick(w, game);
        click(d->result(1), QPoint(d->result(1)->width() - 2, 4));
        typeKeys(QStringLiteral("0"));
        click(d->result(2), QPoint(1, d->result(2)->height() / 2));
        typeKeys(QString::number(c.stored1 + 1));
        hitKey(Qt::Key_Return);
        EXPECT_EQ(row(r, 1, game).games1, 0);
        EXPECT_EQ(row(r, 1, game).games2, c.stored1 + 1);
        WindowRegistry::closeAll();
        flush();
    }
}

// Fault: the dialog always opened at one place, over other boxes, and the
// second click of a double click pressed whatever control lay there.
TEST_F(EntryByHand, TheDialogOpensBesideTheClickedBox)
{
    struct Case {
        const char* window;
        const char* modus;
        QVector<qint32> games;
    };
    for (const Case& c : {Case{"frmKORaster16", "KO", {1, 9, 10, 11, 12, 13}},
                          Case{"frmDKORaster16_fs", "DKO", {2, 3, 4, 5, 6, 7}}}) {
        SCOPED_TRACE(c.window);
        const KoRound r = makeRound({.modus = QString::fromLatin1(c.modus), .entrants = 16});
        // Every game of the test shows two players.
        for (qint32 g : c.games) {
            putPlayer(r, 1, g, 1, r.players[0]);
            putPlayer(r, 1, g, 2, r.players[1]);
        }
        BracketWindow* w = open(r, QString::fromLatin1(c.window));
        ASSERT_TRUE(w);
        for (qint32 g : c.games) {
            SCOPED_TRACE(g);
            clickGame(w, g);
            ASSERT_TRUE(w->dialogGame());
            ASSERT_EQ(w->dialogGame()->spielid, g);
            const QRect dialog = w->dialog()->geometry();
            const QRect box = inWindow(w->box(g - 1), w);
            EXPECT_FALSE(dialog.intersects(box)) << "dialog over its own box";
            EXPECT_TRUE(QRect(QPoint(0, 0), w->size()).contains(dialog));
            EXPECT_LE(std::min(std::abs(dialog.left() - box.right()), std::abs(box.left() - dialog.right())),
                      twipsToPx(100))
                << "beside the box";
            hitKey(Qt::Key_Escape);
        }
        WindowRegistry::closeAll();
        flush();
    }
}

// Fault: the shield over the dialog lasted the double-click interval of
// wall time, so a busy machine let the second click of a double click through
// and a fast one held a deliberate click. The clicks are judged by their own
// timestamps.
TEST_F(EntryByHand, TheSecondClickOfADoubleClickNeverActsOnTheDialog)
{
    const KoRound r = makeRound({.entrants = 16});
    BracketWindow* w = open(r, QStringLiteral("frmKORaster16"));
    ASSERT_TRUE(w);
    // A running game: started at 14:30 from its popup.
    const qint32 game = readyGame(r);
    prompts_->answer(0);
    w->ShowGamePopup(game - 1);
    ASSERT_EQ(row(r, 1, game).beginn, "14:30:00");
    setTime(14, 31);
    GameDialog* d = w->dialog();
    const ulong interval = ulong(QApplication::doubleClickInterval());
    QWidget* name = w->box(game - 1)->name(1);

    // A double click on the box (two presses within the interval, however
    // long the machine took between them): the dialog opens with the focus
    // in box 1.
    const ulong t = test::mouseTimeNow();
    test::clickAt(name, t);
    test::clickAt(name, t + interval / 4);
    ASSERT_TRUE(w->dialogGame());
    EXPECT_EQ(focused(), d->result(1));
    // Clicks whose times fall where the second click of a double click
    // falls: the start button, the machine list, the save button.
    test::clickAt(d->startNowButton(), t + interval / 2);
    test::clickAt(d->machines(), t + interval / 4 + interval / 2);
    test::clickAt(d->saveButton(), t + interval / 4 + interval - 1);
    EXPECT_EQ(d->beginn()->displayText(), "14:30:00") << "the start moved";
    EXPECT_FALSE(d->machines()->view()->isVisible()) << "the machine list opened";
    EXPECT_TRUE(w->dialogGame()) << "the save button acted";
    EXPECT_EQ(focused(), d->result(1)) << "the typed result would go elsewhere";
    typeKeys(QStringLiteral("3"));
    hitKey(Qt::Key_Tab);
    typeKeys(QStringLiteral("1"));
    hitKey(Qt::Key_Return);
    GameRow g = row(r, 1, game);
    EXPECT_EQ(g.games1, 3);
    EXPECT_EQ(g.games2, 1);
    EXPECT_EQ(g.beginn, "14:30:00");

    // A click the double-click interval after the opening one is the user's
    // own: the control answers, as soon as the events say so.
    const qint32 next = readyGame(r);
    const ulong t2 = test::mouseTimeNow();
    test::clickAt(w->box(next - 1)->name(1), t2);
    ASSERT_TRUE(w->dialogGame());
    test::clickAt(d->startNowButton(), t2 + interval);
    EXPECT_EQ(d->beginn()->displayText(), "14:31:00");
    hitKey(Qt::Key_Escape);

    // Opened without the mouse (from the next-games list, the popup or the
    // lock prompt), the dialog holds nothing back.
    w->OpenGame(next);
    ASSERT_TRUE(w->dialogGame());
    setTime(14, 32);
    test::clickAt(d->startNowButton(), t2 + 1);
    EXPECT_EQ(d->beginn()->displayText(), "14:32:00");
}

// Fault: "Start" stamped a new start after the end of an ended game.
TEST_F(EntryByHand, AnEndedGameKeepsItsTimesUnlessTheUserConfirms)
{
    const KoRound r = makeRound({.entrants = 16});
    BracketWindow* w = open(r, QStringLiteral("frmKORaster16"));
    ASSERT_TRUE(w);
    // Game 1 ended without a result shown (a bye game or a 0:0), game 2 ended 3:1.
    sql("update T_KOSchema set Beginn = '16:20:00', Ende = '16:32:00' where Pokalanid = ? and Spielid = 1",
        {r.pokalanId});
    GameDialogModel m2 = openGameDialog(r.game(1, 2), settings(r), 1, false).model;
    GameEntry e2 = entryOf(m2);
    e2.result1 = "3";
    e2.result2 = "1";
    e2.beginn = "16:00:00";
    e2.ende = "16:25:00";
    ASSERT_TRUE(saveGame(m2, e2, settings(r), sheetKind(SheetKindId::KnockOut16)).ok);
    w->Refresh();
    setTime(16, 52);

    // The popup's start: asked; No keeps the times, Yes sets the new start.
    prompts_->clear();
    prompts_->answer(0);  // "Spiel starten"
    prompts_->answer(2);  // No
    w->ShowGamePopup(0);
    ASSERT_EQ(prompts_->count(), 2);
    EXPECT_EQ(prompts_->log().last().kind, PromptRequest::Kind::Question);
    EXPECT_TRUE(prompts_->lastText().contains("16:32:00")) << prompts_->lastText().toStdString();
    EXPECT_EQ(row(r, 1, 1).beginn, "16:20:00");
    prompts_->answer(0);
    prompts_->answer(1);  // Yes
    w->ShowGamePopup(0);
    EXPECT_EQ(row(r, 1, 1).beginn, "16:52:00");

    // The dialog's start button on the ended game 2: asked likewise.
    openByClick(w, 2);
    prompts_->clear();
    prompts_->answer(2);
    click(w->dialog()->startNowButton());
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(w->dialog()->beginn()->displayText(), "16:00:00");
    hitKey(Qt::Key_Return);
    EXPECT_EQ(row(r, 1, 2).beginn, "16:00:00");
    EXPECT_EQ(row(r, 1, 2).ende, "16:25:00");
}

// Fault: 3:3 was saved as an ended game without a winner, without a word.
TEST_F(EntryByHand, ADrawnKnockOutResultIsSavedOnlyWhenConfirmed)
{
    const KoRound r = makeRound({.entrants = 16});
    BracketWindow* w = open(r, QStringLiteral("frmKORaster16"));
    ASSERT_TRUE(w);
    const qint32 game = readyGame(r);
    clickGame(w, game);
    typeKeys(QStringLiteral("3"));
    hitKey(Qt::Key_Tab);
    typeKeys(QStringLiteral("3"));
    prompts_->clear();
    prompts_->answer(2);  // No
    hitKey(Qt::Key_Return);
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->log().last().kind, PromptRequest::Kind::Question);
    EXPECT_TRUE(w->dialogGame()) << "the dialog stays for the correction";
    EXPECT_EQ(row(r, 1, game).ende, "00:00:00");
    EXPECT_EQ(focused(), w->dialog()->result(1));
    // The typo was in box 2: type 3, Tab, 2.
    typeKeys(QStringLiteral("3"));
    hitKey(Qt::Key_Tab);
    typeKeys(QStringLiteral("2"));
    hitKey(Qt::Key_Return);
    EXPECT_EQ(prompts_->count(), 1) << "a result with a winner is not asked about";
    EXPECT_EQ(row(r, 1, game).games2, 2);
    const LinkTarget to = *parseLink(row(r, 1, game).winnerLink);
    const GameRow next = row(r, 1, to.spielid);
    EXPECT_EQ((to.slot == 1 ? next.player1 : next.player2).spielerid, row(r, 1, game).player1.spielerid);

    // 0:0 takes the result back without a question; a confirmed draw keeps
    // the stored behaviour (ended, nobody moves on).
    clickGame(w, game);
    typeKeys(QStringLiteral("0"));
    hitKey(Qt::Key_Tab);
    typeKeys(QStringLiteral("0"));
    hitKey(Qt::Key_Return);
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_EQ(row(r, 1, game).games1, 0);
    clickGame(w, game);
    typeKeys(QStringLiteral("2"));
    hitKey(Qt::Key_Tab);
    typeKeys(QStringLiteral("2"));
    prompts_->answer(1);  // Yes
    hitKey(Qt::Key_Return);
    EXPECT_EQ(prompts_->count(), 2);
    EXPECT_EQ(row(r, 1, game).games1, 2);
    EXPECT_NE(row(r, 1, game).ende, "00:00:00");
}

// Fault: typed input in the dialog went without a word when the window
// closed or another game was clicked.
TEST_F(EntryByHand, TypedInputInTheDialogIsAskedAboutBeforeItIsDropped)
{
    const KoRound r = makeRound({.entrants = 16});
    BracketWindow* w = open(r, QStringLiteral("frmKORaster16"));
    ASSERT_TRUE(w);
    const qint32 first = readyGame(r), second = readyGame(r, 1, first);
    // Nothing typed: another game opens and the window closes without a question.
    clickGame(w, first);
    clickGame(w, second);
    EXPECT_EQ(w->dialogGame()->spielid, second);
    EXPECT_EQ(prompts_->count(), 0);

    typeKeys(QStringLiteral("2"));
    EXPECT_TRUE(w->dialogHoldsInput());
    // Another game: asked; No keeps the dialog and what was typed.
    prompts_->answer(2);
    clickGame(w, first);
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(w->dialogGame()->spielid, second);
    EXPECT_EQ(w->dialog()->resultText(1), "2");
    // The same game clicked again keeps it without a question.
    clickGame(w, second);
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_EQ(w->dialog()->resultText(1), "2");
    // Closing the window: asked; No keeps it open.
    prompts_->answer(2);
    EXPECT_FALSE(WindowRegistry::close(QStringLiteral("frmKORaster16")));
    flush();
    ASSERT_EQ(prompts_->count(), 2);
    ASSERT_TRUE(WindowRegistry::isOpen(QStringLiteral("frmKORaster16")));
    EXPECT_EQ(w->dialog()->resultText(1), "2");
    // Esc drops the entry on purpose; then the window closes without a question.
    hitKey(Qt::Key_Escape);
    EXPECT_TRUE(WindowRegistry::close(QStringLiteral("frmKORaster16")));
    flush();
    EXPECT_EQ(prompts_->count(), 2);
    EXPECT_FALSE(WindowRegistry::isOpen(QStringLiteral("frmKORaster16")));
    EXPECT_EQ(row(r, 1, second).games1, 0);
}

// Fault: a dialog opened before another copy (or window) saved, started or
// re-drew its game saved over that: a result lost, a running game set back,
// a player put into two games.
TEST_F(EntryByHand, ADialogWhoseGameChangedMeanwhileSavesNothing)
{
    const KoRound r = makeRound({.entrants = 16});
    const RoundSettings s = settings(r);
    const SheetKind& kind = sheetKind(SheetKindId::KnockOut16);
    struct Change {
        const char* what;
        std::function<void(qint32 game)> apply;
    };
    const Change changes[] = {
        {"saved 3:0 elsewhere",
         [&](qint32 game) {
             const DialogOpen o = openGameDialog(r.game(1, game), s, 1, false);
             GameEntry e = entryOf(o.model);
             e.result1 = "3";
             e.result2 = "0";
             ASSERT_TRUE(saveGame(o.model, e, s, kind).ok);
         }},
        {"started elsewhere", [&](qint32 game) { ASSERT_TRUE(startGame(r.game(1, game)).ok); }},
        {"round re-drawn",
         [&](qint32 game) {
             const GameRow old = row(r, 1, game);
             ASSERT_TRUE(buildGames(r.pokalanId, r.rundenId, 99));
             ASSERT_NE(row(r, 1, game).player1.spielerid, old.player1.spielerid);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const qint32 game = readyGame(r);
        ASSERT_GT(game, 0);
        const DialogOpen stale = openGameDialog(r.game(1, game), s, 1, false);
        c.apply(game);
        const QVector<GameRow> before = readSheetGames(r.sheet(1));
        GameEntry e = entryOf(stale.model);
        e.result1 = "0";
        e.result2 = "3";
        const SaveResult res = saveGame(stale.model, e, s, kind);
        EXPECT_FALSE(res.ok);
        EXPECT_TRUE(res.message.contains(QString::fromUtf8("inzwischen geändert"))) << res.message.toStdString();
        const QVector<GameRow> after = readSheetGames(r.sheet(1));
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].games1, before[i].games1);
            EXPECT_EQ(after[i].beginn, before[i].beginn);
            EXPECT_EQ(after[i].player1.spielerid, before[i].player1.spielerid);
            EXPECT_EQ(after[i].player2.spielerid, before[i].player2.spielerid);
        }
        sql("update T_KOSchema set Games1 = 0, Games2 = 0, Beginn = '00:00:00', Ende = '00:00:00' "
            "where Pokalanid = ?",
            {r.pokalanId});
        ASSERT_TRUE(buildGames(r.pokalanId, r.rundenId, 1));
    }

    // Through the window: the message is shown once and the dialog stays.
    BracketWindow* w = open(r, QStringLiteral("frmKORaster16"));
    ASSERT_TRUE(w);
    const qint32 game = readyGame(r);
    clickGame(w, game);
    changes[0].apply(game);
    prompts_->clear();
    typeKeys(QStringLiteral("0"));
    hitKey(Qt::Key_Tab);
    typeKeys(QStringLiteral("3"));
    hitKey(Qt::Key_Return);
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8("inzwischen geändert")));
    EXPECT_EQ(row(r, 1, game).games1, 3);
    EXPECT_EQ(row(r, 1, game).games2, 0);

    // Started from its popup while its dialog is open and untouched: the
    // dialog takes the new start, and its save goes through.
    hitKey(Qt::Key_Escape);
    const qint32 next = readyGame(r);
    clickGame(w, next);
    prompts_->answer(0);  // "Spiel starten"
    w->ShowGamePopup(next - 1);
    EXPECT_EQ(w->dialog()->beginn()->displayText(), "14:30:00");
    typeKeys(QStringLiteral("3"));
    hitKey(Qt::Key_Tab);
    typeKeys(QStringLiteral("1"));
    hitKey(Qt::Key_Return);
    EXPECT_FALSE(w->dialogGame());
    EXPECT_EQ(row(r, 1, next).games1, 3);
    EXPECT_EQ(row(r, 1, next).beginn, "14:30:00");
}

}  // namespace
}  // namespace kordavin::kotest

namespace kordavin::kotest {
namespace {

// The longest names of the test data in the dialog, for one to three result
// digits and in both languages: each name stands left of its result field,
// the surname whole and only the first names shortened where the room ends;
// the label's text stays the whole name, which the game slip prints.
TEST_F(EntryByHand, LongNamesStandShortenedByTheirPartsLeftOfTheResults)
{
    const KoRound r = makeRound({.entrants = 16});
    const qint32 game = readyGame(r);
    sql("update T_KOSchema set Nachname1 = 'Schwarzenberger-Lindqvist', Vorname1 = 'Anna', "
        "Nachname2 = 'Meier-Lüdenscheidt', Vorname2 = 'Christina' where Pokalanid = ? and Gruppe = 1 and Spielid = ?",
        {r.pokalanId, game});
    const QString surnames[] = {QStringLiteral("Schwarzenberger-Lindqvist"), QString::fromUtf8("Meier-Lüdenscheidt")};
    const QString wholeNames[] = {QStringLiteral("Schwarzenberger-Lindqvist Anna"),
                                  QString::fromUtf8("Meier-Lüdenscheidt Christina")};
    for (int language : {1, 2}) {
        sql("update a_system set sy_lgidx = ?", {language});
        mod_language::LoadGlobalTexts();
        for (int digits : {1, 2, 3}) {
            SCOPED_TRACE(QStringLiteral("language %1, %2 digits").arg(language).arg(digits).toStdString());
            state().ResultDigits = digits;
            BracketWindow* w = open(r, QStringLiteral("frmKORaster16"));
            ASSERT_TRUE(w);
            clickGame(w, game);
            ASSERT_TRUE(w->dialogGame());
            GameDialog* d = w->dialog();
            for (int slot : {1, 2}) {
                BoxField* name = d->player(slot);
                EXPECT_EQ(name->text(), wholeNames[slot - 1]);
                EXPECT_LE(name->geometry().right(), d->result(slot)->geometry().left())
                    << "the name runs under its result field";
                const QString shown = name->shownText();
                EXPECT_LE(name->fontMetrics().horizontalAdvance(shown), name->textWidth()) << shown.toStdString();
                EXPECT_TRUE(shown.startsWith(surnames[slot - 1] + QLatin1Char(' '))) << shown.toStdString();
                EXPECT_FALSE(shown.contains(QChar(0x2026))) << shown.toStdString();
            }
            if (digits != 2) {
                EXPECT_FALSE(test::grabToPng(d, QStringLiteral("game_dialog_long_names_%1_digits_%2")
                                                    .arg(digits)
                                                    .arg(language == 1 ? "de" : "en"))
                                 .isEmpty());
            }
            WindowRegistry::closeAll();
            flush();
        }
    }
    sql("update a_system set sy_lgidx = 1");
    mod_language::LoadGlobalTexts();
}

// The dialog beside its box, in both languages, for the eye.
TEST_F(EntryByHand, ScreenshotsOfTheDialogBesideItsBox)
{
    const KoRound ko = makeRound({.entrants = 16});
    const KoRound dko = makeRound({.modus = "DKO", .entrants = 16});
    for (int language : {1, 2}) {
        sql("update a_system set sy_lgidx = ?", {language});
        mod_language::LoadGlobalTexts();
        for (const auto& [round, window, game] :
             {std::tuple{ko, "frmKORaster16", 3}, std::tuple{dko, "frmDKORaster16_fs", 4}}) {
            BracketWindow* w = open(round, QString::fromLatin1(window));
            ASSERT_TRUE(w);
            clickGame(w, game);
            ASSERT_TRUE(w->dialogGame());
            EXPECT_FALSE(test::grabToPng(w, QStringLiteral("entry_%1_dialog_%2").arg(QString::fromLatin1(window),
                                                                                  language == 1 ? "de" : "en"))
                             .isEmpty());
            WindowRegistry::closeAll();
            flush();
        }
    }
    sql("update a_system set sy_lgidx = 1");
    mod_language::LoadGlobalTexts();
}

}  // namespace
}  // namespace kordavin::kotest
