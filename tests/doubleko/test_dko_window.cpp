// The 16-place double knock-out window and its print version: full screen on
// top, captions and labels from the sheet table, the loser-entry panel, the
// coin list with settling and printing, the sheet kept while the desk moves
// on, the printout on one landscape page, and pictures in both languages.
#include "dko_window_fixture.h"

#include "doubleko/frm_dkoraster16.h"
#include "doubleko/register.h"
#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/mod_language.h"
#include "foundation/numbers.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/window_registry.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"
#include "knockout/register.h"
#include "registration/register.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QTest>

namespace kordavin::kotest {
namespace {

using namespace knockout;
using namespace doubleko;
using kdb::Db;

// The fixture opens the bracket window through the shared desk state and then works it the way a
// user would: `open` names the round and group, `save` fills in the game dialog, and `playOut`
// repeats `save` until no game is playable. Window, dialog and database are therefore exercised
// together, and the tests check both the widgets and the stored rows.
class DkoWindow : public DkoWindowFixture {
protected:
    // The desk fields are filled before `WindowRegistry::show`, because `show` gets only the
    // window's name and the round and group have to come from the shared state. The result is null
    // if the window is missing or of another type, so callers assert on it first. With `designed`
    // false the window keeps the size it gave itself.
    frmDKORaster16_fs* open(const KoRound& r, qint32 gruppe = 1, bool designed = true)
    {
        auto& d = state().desk;
        d.CurrentPokalanId = QString::number(r.pokalanId);
        d.CurrentRundenId = QString::number(r.rundenId);
        d.CurrentGruppe = QString::number(gruppe);
        d.DeskCaption = state().texts.TxtBracket + QStringLiteral(" - Stadtpokal / Doppel-KO");
        auto* w = qobject_cast<frmDKORaster16_fs*>(WindowRegistry::show(QStringLiteral("frmDKORaster16_fs")));
        if (w && designed)
            w->resize(twipsToPx(15360), twipsToPx(10995));  // the sheet as designed
        return w;
    }
    // The game must already have both its players, and the window must be one returned by `open`.
    // The times are fixed, so each game saved here lasts 21 minutes. The ASSERT macros return from
    // this helper only: after a failure the calling test runs on with its next line.
    void save(frmDKORaster16_fs* w, qint32 game, const QString& a, const QString& b)
    {
        w->OpenGame(game);
        ASSERT_TRUE(w->dialogGame());
        w->dialog()->result(1)->setText(a);
        w->dialog()->result(2)->setText(b);
        w->dialog()->beginn()->setText(QStringLiteral("14:00:00"));
        w->dialog()->ende()->setText(QStringLiteral("14:21:00"));
        w->SaveGame();
        // An accepted save closes the game, so `dialogGame()` must be 0 again. The game number is
        // printed because many saves may run in one loop.
        ASSERT_FALSE(w->dialogGame()) << game;
    }
    // Plays the sheet out in the window, the slot-2 player winning in `slot2`.
    void playOut(frmDKORaster16_fs* w, const QSet<qint32>& slot2)
    {
        // One game is played per pass. The limit of 80 lies well above the 33 boxes of the sheet
        // and keeps a game that never counts as ended from looping for ever. Reaching the limit is
        // not reported here; the checks after the call have to show it.
        for (int guard = 0; guard < 80; ++guard) {
            // Byes are swept on each pass, not just once, since every saved result can move
            // players on into further games.
            w->SweepByes();
            qint32 next = 0;
            // The view is read afresh after each save, and the first playable box wins. A hidden
            // second final is passed over until the sheet shows it.
            for (const GameBox& b : w->view().boxes)
                if (!b.hidden && b.game.bothPlayers() && !b.game.ended()) {
                    next = b.game.spielid;
                    break;
                }
            // Game numbers start at 1, so 0 can stand for "nothing left to play".
            if (!next)
                return;
            // With `slot2` = {30}, game 30 is saved as 1:3 and each other game as 3:1.
            save(w, next, slot2.contains(next) ? "1" : "3", slot2.contains(next) ? "3" : "1");
        }
    }
};

TEST_F(DkoWindow, FillsTheScreenOnTopWithTheSheetsCaptionsAndLabels)
{
    const KoRound r = makeRound({.modus = "DKO", .entrants = 16});
    // On the real screen: a full-screen window in the desktop's sense, its
    // sheet laid out on the whole screen.
    ScreenSeam::setAvailable(std::nullopt);
    // `designed` is false here because resizing to the design size would undo the full-screen
    // geometry checked below.
    auto* w = open(r, 1, false);
    ASSERT_TRUE(w);
    flush();
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->property("kordavinTopLevel").toBool());
    EXPECT_TRUE(w->isWindow());  // a window of its own, not inside the main window
    EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The tolerance covers both directions together: an offset of (3, 1) adds up to 4 and passes,
    // (3, 2) adds up to 5 and fails.
    EXPECT_LE((w->geometry().topLeft() - screen.topLeft()).manhattanLength(), 4);
    EXPECT_LE(std::abs(w->width() - screen.width()), 4);
    EXPECT_LE(std::abs(w->height() - screen.height()), 4);
    EXPECT_EQ(state().ReturnForm.data(), w);

    // Asserted, not just expected, since the lines below index into the boxes. `box` counts from
    // 0, so `box(8)` is game 9 and `box(32)` is game 33.
    ASSERT_EQ(w->boxCount(), 33);
    EXPECT_EQ(w->box(0)->caption()->text(), "Spiel 1");
    EXPECT_EQ(w->box(8)->caption()->text(), "Spiel 9 (V-19)");
    EXPECT_EQ(w->box(22)->caption()->text(), "Spiel 23 (V-P7)");
    EXPECT_EQ(w->box(29)->caption()->text(), "Finale");
    // Game 33 is the second final. It stays hidden on a fresh sheet and appears only when the
    // first final calls for it.
    EXPECT_TRUE(w->box(32)->isHidden());
    EXPECT_FALSE(w->box(31)->isHidden());
    // Boxes stand at the table's places: game 27 right of the winners' side.
    EXPECT_EQ(w->box(26)->name(1)->mapTo(w, QPoint()), w->scale().point(QPoint(13560, 4320)));
    EXPECT_EQ(w->seedLabel(14)->text(), "3");
    // `loserLabel` takes a game number, unlike `box`, which takes an index. The leading blank
    // belongs to the expected text.
    EXPECT_EQ(w->loserLabel(27)->text(), " Verlierer Spiel 27");
    EXPECT_TRUE(w->loserPanel()->isHidden());
    EXPECT_TRUE(w->coinList()->isHidden());  // no coin money in this round
}

// Fault: on a screen of 640 x 480 (and 800 x 600) Tab went round the
// sheet's side lists alone: Beenden, Refresh, Druckansicht and the other
// buttons never took the keys, so no key reached them. On these screens
// (a sheet of 64 too) and
// the one the sheet was designed for, in both languages: the sheet opens at
// its top left with its heading in view; Tab gives each of its buttons the
// keys and brings it whole into view; a click on a game opens its game
// window whole in view, the first result field with the keys; Esc closes
// the game window and, as on the designed screen, leaves the sheet open.
TEST_F(DkoWindow, OnASmallScreenTabBringsEveryButtonAndTheGameWindowIntoView)
{
    const KoRound r16 = makeRound({.modus = "DKO", .entrants = 16, .referee = true, .zeitmgm = true});
    const KoRound r64 = makeRound({.modus = "DKO", .entrants = 64, .zeitmgm = true});
    realNames();
    const struct {
        const KoRound* round;
        const char* window;
        qint32 gruppe;
        QSize screen;
        int language;
    } cases[] = {{&r16, "frmDKORaster16_fs", 1, {640, 510}, 1},  {&r16, "frmDKORaster16_fs", 1, {640, 510}, 2},
                 {&r16, "frmDKORaster16_fs", 1, {800, 630}, 1},  {&r16, "frmDKORaster16_fs", 1, {800, 630}, 2},
                 {&r16, "frmDKORaster16_fs", 1, {1024, 768}, 1}, {&r64, "frmDKORaster641_fs", 61, {640, 510}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window << " on " << c.screen.width() << " x " << c.screen.height()
                                          << ", language " << c.language);
        // The language is switched before the caption is put together and the window is shown,
        // since `DeskCaption` takes its first word from the current texts.
        useLanguage(c.language);
        // The screen size has to be in place before `show`, as the window lays itself out while
        // opening.
        ScreenSeam::setAvailable(QRect(QPoint(0, 0), c.screen));
        auto& d = state().desk;
        d.CurrentPokalanId = QString::number(c.round->pokalanId);
        d.CurrentRundenId = QString::number(c.round->rundenId);
        d.CurrentGruppe = QString::number(c.gruppe);
        d.DeskCaption = state().texts.TxtBracket + QStringLiteral(" - Stadtpokal / Doppel-KO");
        // The cases use two window classes, so the cast goes to their common base and `open`
        // cannot be used.
        auto* w = qobject_cast<BracketWindow*>(WindowRegistry::show(QLatin1String(c.window)));
        ASSERT_TRUE(w);
        test::activate(w);
        test::settle();
        // On a small screen the sheet lies on a scrolled surface of its own, and position (0, 0)
        // means it is not scrolled. Where the surface is the window itself there is nothing to
        // check.
        if (w->surface() != w) {
            EXPECT_EQ(w->surface()->pos(), QPoint(0, 0)) << "the sheet opens scrolled";
        }
        EXPECT_TRUE(wholeInView(w->header()));

        QVector<QPushButton*> buttons;
        // `isVisibleTo` asks whether a button is hidden, not whether it is scrolled out of sight,
        // so buttons outside the visible part still count. Those are the ones Tab has to bring
        // into view. Buttons a window lacks or hides are left out.
        for (const char* name : {"but_freilose", "but_print", "but_referee", "but_refresh", "but_ende"})
            if (QPushButton* b = w->mainButton(QLatin1String(name)); b && b->isVisibleTo(w))
                buttons << b;
        // Without this lower bound an empty list would pass the next check, as 0 reached equals 0
        // wanted.
        ASSERT_GE(buttons.size(), 4);
        const QSet<QPushButton*> reached = tabThrough(buttons);
        EXPECT_EQ(reached.size(), buttons.size()) << "Tab does not reach every button";

        GameBoxWidget* box = nullptr;
        // `!box` keeps the first match: a game with both players that has not begun, so that a
        // click can open it for entry.
        for (const GameBox& b : w->view().boxes)
            if (!box && !b.hidden && b.game.bothPlayers() && !b.game.begun())
                box = w->boxForGame(b.game.spielid);
        ASSERT_TRUE(box);
        // The game in view, as the user scrolls to it.
        if (w->surface() != w)
            if (auto* area = qobject_cast<QScrollArea*>(w->surface()->parentWidget()->parentWidget()))
                area->ensureWidgetVisible(box->name(1));
        QTest::mouseClick(box->name(1), Qt::LeftButton, {}, box->name(1)->rect().center());
        test::settle();
        ASSERT_TRUE(w->dialogGame());
        EXPECT_TRUE(wholeInView(w->dialog())) << "the game window opens partly out of view";
        EXPECT_TRUE(w->dialog()->result(1)->hasFocus());
        test::grabToPng(w, QStringLiteral("%1_small_screen_game_%2_%3")
                               .arg(QLatin1String(c.window))
                               .arg(c.screen.width())
                               .arg(c.language));
        // The first Esc goes to the game window. The second arrives with no game open and so tests
        // the sheet itself.
        test::hitKey(Qt::Key_Escape);
        test::settle();
        EXPECT_FALSE(w->dialogGame());
        test::hitKey(Qt::Key_Escape);
        test::settle();
        EXPECT_TRUE(WindowRegistry::isOpen(QLatin1String(c.window)));
        // Closing here lets the next case open a new window for its own screen and language.
        WindowRegistry::closeAll();
        flush();
    }
}

TEST_F(DkoWindow, DialogLosesTheRowsARoundDoesNotUse)
{
    // Machines per round, no referees, no coin money; then no machine management.
    const KoRound r = makeRound({.modus = "DKO", .entrants = 16});
    auto* w = open(r);
    ASSERT_TRUE(w);
    // The height with the machine row present is the measure for the second half of the test.
    const int withMachines = w->dialog()->height();
    EXPECT_FALSE(w->dialog()->machines()->isHidden());
    EXPECT_TRUE(w->mainButton("but_referee")->isHidden());
    WindowRegistry::closeAll();
    flush();
    // The round is changed while no window is open, so the second `open` builds its dialog from
    // the new settings.
    sql("update Pokalane set spielg = 0, spielgr = 0, spielgg = 0 where Pokalanid = ?", {r.pokalanId});
    w = open(r);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->dialog()->machines()->isHidden());
    // The dialog must shrink by the height of the row, 720 twips, and not merely leave a gap.
    EXPECT_EQ(w->dialog()->height(), withMachines - twipsToPx(720));
    w->OpenGame(1);
    w->dialog()->result(1)->setText("3");
    w->dialog()->result(2)->setText("0");
    w->dialog()->beginn()->setText("14:00:00");
    w->dialog()->ende()->setText("14:10:00");
    w->SaveGame();
    // A game must be storable without a machine; the machine id then stays 0.
    EXPECT_TRUE(row(r, 1, 1).ended());
    EXPECT_EQ(row(r, 1, 1).automatenid, 0);
}

TEST_F(DkoWindow, LoserPanelOpensUnderItsLabelAndTheBackgroundClosesIt)
{
    const KoRound r = makeRound({.modus = "DKO", .entrants = 16});
    auto* w = open(r);
    ASSERT_TRUE(w);
    // No game has been played yet, so the places of game 9 have no players, and the panel names
    // the pairs they will come from, joined by " / ".
    w->ShowLoserSource(9);
    ASSERT_FALSE(w->loserPanel()->isHidden());
    QLabel* label = w->loserLabel(9);
    EXPECT_EQ(w->loserPanel()->pos(), QPoint(label->x(), label->y() + label->height()));
    EXPECT_EQ(w->loserPanel()->width(), twipsToPx(2950));  // both places show their feeding pairs
    EXPECT_TRUE(w->loserPanelName(1)->text().contains(" / "));
    // Games 1 and 2 give game 9 its two players, and game 9 then gets a result of its own. The
    // panel needs only its narrow width afterwards, and shows the legs 3 and 0.
    save(w, 1, "3", "1");
    save(w, 2, "3", "2");
    save(w, 9, "3", "0");
    w->ShowLoserSource(27);
    // For game 27 the panel is expected a fixed 16 pixels below the top of the label, not below
    // its full height as for game 9.
    EXPECT_EQ(w->loserPanel()->pos(), QPoint(w->loserLabel(27)->x(), w->loserLabel(27)->y() + 16));
    w->ShowLoserSource(9);
    EXPECT_EQ(w->loserPanel()->width(), twipsToPx(1755));
    EXPECT_EQ(w->loserPanelLegs(1)->text(), "3");
    EXPECT_EQ(w->loserPanelLegs(2)->text(), "0");
    w->HideLoserSource();
    EXPECT_TRUE(w->loserPanel()->isHidden());
}

TEST_F(DkoWindow, KeepsItsSheetWhenTheDeskMovesOn)
{
    // Twelve entrants on sixteen places leave byes, so `SweepByes` has games to end.
    const KoRound r = makeRound({.modus = "DKO", .entrants = 12});
    const KoRound other = makeRound({.modus = "DKO", .entrants = 12, .seed = 7});
    auto* w = open(r);
    ASSERT_TRUE(w);
    // Only the shared desk changes; the window stays open. If it read the desk again on each
    // action, the sweep would end games of the other round.
    state().desk.CurrentPokalanId = QString::number(other.pokalanId);
    w->SweepByes();
    // An end time of '00:00:00' marks a game that has not ended, so both queries count ended
    // games.
    EXPECT_GT(count("T_KOSchema", "Pokalanid = ? and Ende <> '00:00:00'", {r.pokalanId}), 0);
    EXPECT_EQ(count("T_KOSchema", "Pokalanid = ? and Ende <> '00:00:00'", {other.pokalanId}), 0);
    EXPECT_EQ(w->sheet().pokalanId, r.pokalanId);
}

TEST_F(DkoWindow, CoinListFollowsEveryRefreshSettlesAndPrints)
{
    const KoRound r = makeRound({.modus = "DKO", .entrants = 16, .ewspiele = 3, .ewbetrag = 1.5});
    auto* w = open(r);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->coinList()->isHidden());
    EXPECT_TRUE(w->coinPrintButton()->isHidden());
    for (qint32 g : {1, 2, 3, 4})
        save(w, g, "3", "1");
    // Games 1 to 4 give four players one defeat each. Game 13 gives one of them the second, so
    // exactly one player is out and the list has one row.
    save(w, 13, "3", "0");  // the loser of game 2 is out
    ASSERT_FALSE(w->coinList()->isHidden());
    ASSERT_EQ(w->coinList()->dataRows(), 1);
    EXPECT_FALSE(w->coinPrintButton()->isHidden());
    // The button stands directly on the upper edge of the list.
    EXPECT_EQ(w->coinPrintButton()->y() + w->coinPrintButton()->height(), w->coinList()->y());
    // Ranking points come with the placings.
    EXPECT_GT(count("T_Tabelle", "Pokalanid = ? and rlpoints > 0", {r.pokalanId}), 0);

    const QString pdf = dir_->filePath("coins.pdf");
    // Printing is sent to a file, so the test needs no printer and can look for the result.
    PrinterSeam::setPdfOutput(pdf);
    EXPECT_TRUE(w->PrintCoinList());
    EXPECT_TRUE(QFile::exists(pdf));

    w->SettleCoinMoney(0);  // the header row: nothing
    EXPECT_EQ(w->coinList()->dataRows(), 1);
    // Data rows start at 1. Settling the only row empties the list, which hides it, and marks
    // exactly one player as paid.
    w->SettleCoinMoney(1);
    EXPECT_TRUE(w->coinList()->isHidden());
    EXPECT_EQ(count("T_Spieler", "Pokalanid = ? and ewbezahlt <> 0", {r.pokalanId}), 1);
}

// Planned starts past midnight ("24:10:00") show as the time of day in the
// window and in its print version.
TEST_F(DkoWindow, PlannedStartsAfterMidnightShowAsTheTimeOfDay)
{
    const KoRound r = makeRound({.modus = "DKO", .entrants = 16, .zeitmgm = true});
    // The schedule counts hours on past midnight: less 24 hours, 24:10 is 00:10 and 25:45 is
    // 01:45. Only games 1 to 3 are changed, and before the window opens, so that it reads these
    // times.
    sql("update T_KOSchema set gameseq = Spielid, schedule = case Spielid when 1 then '23:50:00' when 2 then "
        "'24:10:00' else '25:45:00' end where Pokalanid = ? and Spielid <= 3",
        {r.pokalanId});
    auto* w = open(r);
    ASSERT_TRUE(w);
    w->OpenPrintVersion();
    auto* p = qobject_cast<frmDKORaster16_print*>(WindowRegistry::find("frmDKORaster16_print"));
    ASSERT_TRUE(p);
    const char* shown[] = {"23:50", "00:10", "01:45"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        for (knockout::GameBoxWidget* b : {w->box(i), p->box(i)})
            EXPECT_TRUE(b->playedTime()->text().endsWith(QString::fromLatin1(shown[i])))
                << b->playedTime()->text().toStdString();
        EXPECT_EQ(p->box(i)->playedTime()->text(), w->box(i)->playedTime()->text());  // one word for "about"
    }
}

TEST_F(DkoWindow, PrintVersionShowsTheSecondFinalOnOneLandscapePage)
{
    const KoRound r = makeRound({.modus = "DKO", .entrants = 16});
    auto* w = open(r);
    ASSERT_TRUE(w);
    // Game 30 is the first final. A win there by the player in slot 2 brings up game 33, and the
    // two captions change from "Finale" to "Finale 1" and "Finale 2".
    playOut(w, {30});
    EXPECT_FALSE(w->box(32)->isHidden());
    EXPECT_EQ(w->box(29)->caption()->text(), "Finale 1");
    EXPECT_EQ(w->box(32)->caption()->text(), "Finale 2");
    w->OpenPrintVersion();
    auto* p = qobject_cast<frmDKORaster16_print*>(WindowRegistry::find("frmDKORaster16_print"));
    ASSERT_TRUE(p);
    EXPECT_TRUE(WindowRegistry::isOpen("frmDKORaster16_fs"));
    EXPECT_TRUE(p->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(p->timeLine()->text(), "Stand: 14:30 Uhr");
    EXPECT_FALSE(p->box(32)->isHidden());
    EXPECT_EQ(p->box(29)->caption()->text(), "Finale 1");
    EXPECT_EQ(p->box(8)->caption()->text(), "Spiel 9 (V-19)");
    p->resize(twipsToPx(15360), twipsToPx(10995));
    test::grabToPng(p, "dko_print_de");

    const QString pdf = dir_->filePath("sheet.pdf");
    PrinterSeam::setPdfOutput(pdf);
    // Printing closes the print window, so `p` must not be used after this line.
    ASSERT_TRUE(p->PrintSheet());
    flush();
    EXPECT_FALSE(WindowRegistry::isOpen("frmDKORaster16_print"));
    // The file is read back to check what was really written: one page, wider than high.
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    ASSERT_EQ(doc.pageCount(), 1);
    const QSizeF page = doc.pagePointSize(0);
    EXPECT_GT(page.width(), page.height());
    // Drawn, not photographed: the names are text and the file is small.
    EXPECT_TRUE(doc.getAllText(0).text().contains("Finale 1")) << doc.getAllText(0).text().toStdString();
    EXPECT_LT(QFileInfo(pdf).size(), 300 * 1024);
    // One and a half pixels per point: a page 800 points wide becomes a picture 1200 pixels wide.
    // The picture is for looking at; no check depends on it.
    doc.render(0, (page * 1.5).toSize()).save(QDir::current().filePath("screenshots/dko_print_pdf.png"));
}

TEST_F(DkoWindow, GroupSheetOfEightShowsItsOwnGamesLabelsAndLines)
{
    // A round in two explicit groups, each on a sheet of the eight-place template.
    const KoRound r = makeRound({.modus = "DKO", .entrants = 12, .buildGames = false});
    sql("update Pokalanrunden set Gruppen = 2 where Pokalanid = ?", {r.pokalanId});
    // Each pass copies the whole template for one group. In the ids of the next games the first
    // character is replaced by the group digit, so a template id such as 109 would become 209 for
    // group 2. Empty ids, where no game follows, stay empty; without the case they would become a
    // bare group digit.
    for (int g : {1, 2})
        sql("insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Spielerid2, Nachname1, "
            "Nachname2, Spielid_Gewinner, Spielid_Verlierer, Tabelle_Gewinner, Tabelle_Verlierer) select ?, ?, ?, "
            "Spielid, Spielerid1, Spielerid2, Nachname1, Nachname2, case when Spielid_Gewinner = '' then '' else ? "
            "|| substr(Spielid_Gewinner, 2) end, case when Spielid_Verlierer = '' then '' else ? || "
            "substr(Spielid_Verlierer, 2) end, Tabelle_Gewinner, Tabelle_Verlierer from DKOSchema8",
            {r.pokalanId, r.rundenId, g, QString::number(g), QString::number(g)});
    // Only group 2 gets players: `k` = 0 puts players 0 and 1 into game 1, `k` = 3 puts players 6
    // and 7 into game 4. Group 1 stays empty, so a player turning up there would show a mix-up.
    for (int k = 0; k < 4; ++k) {
        putPlayer(r, 2, k + 1, 1, r.players[2 * k]);
        putPlayer(r, 2, k + 1, 2, r.players[2 * k + 1]);
    }
    auto* w = open(r, 2);
    ASSERT_TRUE(w);
    // The window keeps its boxes for the large sheet and hides those a smaller group has no game
    // for, so the visible ones are counted.
    int shown = 0;
    for (int i = 0; i < w->boxCount(); ++i)
        shown += w->box(i)->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 16);  // 17 games, the second final hidden
    EXPECT_EQ(w->box(14)->caption()->text(), "Spiel 15 (V-P7)");
    EXPECT_EQ(w->box(8)->caption()->text(), "Spiel 9 (V-19)");
    for (qint32 g : {9, 10, 21})
        EXPECT_FALSE(w->loserLabel(g)->isHidden()) << g;
    for (qint32 g : {11, 12, 22, 27})
        EXPECT_TRUE(w->loserLabel(g)->isHidden()) << g;
    // The labels count from 0, two to a game: label 7 belongs to game 7 / 2 + 1 = 4, label 8 to
    // game 5.
    EXPECT_FALSE(w->seedLabel(7)->isHidden());  // game 4
    EXPECT_TRUE(w->seedLabel(8)->isHidden());   // game 5 is not on this sheet
    // At 3:1 the player in slot 1, `players[0]`, goes on to game 9 and the loser, `players[1]`, to
    // game 16. Both moves must stay within group 2.
    save(w, 1, "3", "1");
    EXPECT_EQ(row(r, 2, 9).player1.spielerid, r.players[0]);
    EXPECT_EQ(row(r, 2, 16).player1.spielerid, r.players[1]);
    EXPECT_EQ(row(r, 1, 9).player1.spielerid, 0);  // the other group's sheet is untouched
    w->resize(twipsToPx(15360), twipsToPx(10995));
    test::grabToPng(w, "dko_group_sheet_de");
}

// ---------------------------------------------------------------- pictures

class DkoScreenshots : public DkoWindow, public ::testing::WithParamInterface<int> {
protected:
    void language() { useLanguage(GetParam()); }
    QString suffix() const { return GetParam() == 1 ? "_de" : "_en"; }
    // The size is set again before each picture, so all of them show the sheet as designed.
    void shoot(frmDKORaster16_fs* w, const QString& name)
    {
        w->resize(twipsToPx(15360), twipsToPx(10995));
        test::grabToPng(w, name + suffix());
    }
};

TEST_P(DkoScreenshots, RoundInProgressFinishedAndEleven)
{
    language();
    const KoRound r = makeRound({.modus = "DKO", .entrants = 14, .referee = true, .startgeld = 5, .ewspiele = 3,
                                 .ewbetrag = 1.5, .zeitmgm = true});
    realNames();
    // The entry fee is marked as paid for the whole round first, so that later only the one player
    // reset to 0 has a locked game.
    sql("update T_Spieler set sgbezahlt = -1, Gruppe = 1 where Pokalanid = ?", {r.pokalanId});
    auto* w = open(r);
    ASSERT_TRUE(w);
    w->SweepByes();
    // Odd games end 3:2 and even ones 1:3, so the picture shows winners in both slots.
    for (qint32 g : {2, 3, 4, 5})
        save(w, g, g % 2 ? "3" : "1", g % 2 ? "2" : "3");
    save(w, 14, "3", "1");
    // A running game, a locked one (fee unpaid) and planned starts.
    w->OpenGame(6);
    w->dialog()->machines()->setCurrentIndex(1);
    w->RefereeDoubleClicked(1);
    // Only a start time is entered, with no result and no end, so saving leaves game 6 running.
    w->dialog()->beginn()->setText("14:10:00");
    w->SaveGame();
    sql("update T_Spieler set sgbezahlt = 0 where Pokalanid = ? and Spielerid = ?",
        {r.pokalanId, w->view().box(7)->game.player1.spielerid});
    // Games that have not ended get a planned start from their number: game 7 gets 15:17:00. Up to
    // game 33, at 15:43:00, the minutes keep two digits.
    sql("update T_KOSchema set gameseq = Spielid, schedule = '15:' || (10 + Spielid) || ':00' "
        "where Pokalanid = ? and Ende = '00:00:00'", {r.pokalanId});
    // The clock is fixed before `Refresh` and `Tick`, so the pictures do not depend on when the
    // test runs. Game 6 has then been running for 37 minutes and 12 seconds.
    Clock::setNow([] { return QDateTime(QDate(2026, 5, 9), QTime(14, 47, 12)); });
    // The statements above changed the tables behind the window's back; it has to read them again
    // before the picture is taken.
    w->Refresh();
    w->Tick();
    w->ShowLoserSource(10);
    shoot(w, "dko_in_progress");
    w->HideLoserSource();
    w->OpenGame(9);
    shoot(w, "dko_dialog");
    // The game was opened for the picture only, so it is left without saving.
    w->CancelGame();

    WindowRegistry::closeAll();
    flush();
    const KoRound done = makeRound({.modus = "DKO", .entrants = 16, .ewspiele = 3, .ewbetrag = 1.5});
    realNames();
    auto* f = open(done);
    ASSERT_TRUE(f);
    // As in the print test, slot 2 winning game 30 brings the second final onto the finished
    // sheet.
    playOut(f, {30});
    shoot(f, "dko_finished");

    WindowRegistry::closeAll();
    flush();
    const KoRound eleven = makeRound({.modus = "DKO", .entrants = 11});
    realNames();
    auto* e = open(eleven);
    ASSERT_TRUE(e);
    // Eleven entrants leave five of the sixteen places empty; the sweep moves their opponents on
    // before the picture.
    e->SweepByes();
    shoot(e, "dko_eleven");
}

// Without this line the TEST_P above would not run at all. Language 1 gives the pictures ending in
// "_de", language 2 those ending in "_en".
INSTANTIATE_TEST_SUITE_P(Languages, DkoScreenshots, ::testing::Values(1, 2));

}  // namespace
}  // namespace kordavin::kotest
