// The two-sheet double knock-out rounds (32 and 64 places) on the bracket
// engine and the window base: the engine rows of their four sheet kinds, the
// next games of both sheets with their side marks, the referees of other
// rounds; a result corrected after the opening bye sweep; the referee list
// of the 16-place window with a late entrant; every print version as one
// window of its sheet (its print button, the sheet's activation, Escape);
// and a demonstration pair of sheets built from DkoSheet tables alone (plain
// and compact boxes, the information and loser-entry panels, the referee
// frame beside the dialog, the switch between the two sheets), driven with
// real mouse events.
#include "dko_window_fixture.h"

#include "doubleko/dko_window.h"
#include "doubleko/frm_dkoraster16.h"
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
#include "knockout/side_lists.h"
#include "registration/register.h"
#include "setup/control_desk.h"
#include "setup/register.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace kordavin::kotest {
namespace {

using namespace knockout;
using namespace doubleko;
using kdb::Db;

class TwoSheets : public DkoWindowFixture {
protected:
    KoRound drawn(int entrants, bool referee = true, bool zeitmgm = false)
    {
        return drawnRound({.entrants = entrants, .referee = referee, .zeitmgm = zeitmgm});
    }
    SaveResult play(const KoRound& r, qint32 gruppe, qint32 game, const QString& a, const QString& b)
    {
        return saveThroughDialog(r, gruppe, game, a, b);
    }
    // The undecided games (no result) of the round that hold a player.
    int undecidedGamesOf(const KoRound& r, qint32 player)
    {
        return int(count("T_KOSchema", "Pokalanid = ? and Games1 = 0 and Games2 = 0 and (Spielerid1 = ? or "
                                       "Spielerid2 = ?)",
                         {r.pokalanId, player, player}));
    }
};

// ---------------------------------------------------------------- engine rows

TEST_F(TwoSheets, RefereesOfEverySheetLockLinesWithoutSheetAndLateEntryRanges)
{
    const KoRound r32 = drawn(24);
    const KoRound r64 = drawn(40);
    struct Case {
        const KoRound* round;
        qint32 sheet;
        SheetKindId kind;
        int lateEntryLast;
    };
    for (const Case& c : {Case{&r32, 21, SheetKindId::DoubleKO32First, 16}, Case{&r32, 20, SheetKindId::DoubleKO32Second, 0},
                          Case{&r64, 61, SheetKindId::DoubleKO64Winners, 32},
                          Case{&r64, 60, SheetKindId::DoubleKO64Losers, 0}}) {
        SCOPED_TRACE(c.sheet);
        const KoRound& r = *c.round;
        const SheetKind& kind = sheetKind(c.kind);
        EXPECT_EQ(&sheetKindFor(QStringLiteral("DKO"), c.sheet), &kind);
        // Every idle entrant of the round is a referee candidate on both sheets.
        int candidates = 0;
        for (const RefereeRow& row : refereeCandidates(r.sheet(c.sheet), settings(r), kind))
            candidates += row.kind == RefereeRow::Kind::Candidate ? 1 : 0;
        EXPECT_EQ(candidates, int(r.players.size()));

        // The lock line of a refereeing player names game and round, no sheet.
        const GameRow first = row(r, c.sheet, kind.firstGame);
        const qint32 someone = r.players.last();
        sql("update T_Spieler set refing = -1, refautomat = 'Automat 2', refgame = 7, refraster = ?, refround = "
            "'Vorrunde' where Pokalanid = ? and Spielerid = ?",
            {c.sheet, r.pokalanId, someone});
        putPlayer(r, c.sheet, first.spielid, 1, someone);
        putPlayer(r, c.sheet, first.spielid, 2, r.players.first());
        const SheetView v = readSheetView(r.sheet(c.sheet), settings(r), kind);
        const GameBox* locked = v.box(first.spielid);
        ASSERT_TRUE(locked);
        EXPECT_TRUE(locked->locked);
        EXPECT_TRUE(locked->lockText.contains(QStringLiteral("Automat 2\r\nSpiel 7 - Vorrunde")));
        EXPECT_FALSE(locked->lockText.contains(state().texts.TxtBracket));
        sql("update T_Spieler set refing = 0 where Pokalanid = ?", {r.pokalanId});

        // Exchange and fill-bye items on the sheet's first-round games only.
        GameBox b;
        b.name1 = QStringLiteral("A");
        b.name2 = QStringLiteral("B");
        b.game.gruppe = c.sheet;
        b.game.player1.spielerid = 1;
        b.game.player2.spielerid = 2;
        for (const int game : {1, 16, 17, 32, 33}) {
            b.game.spielid = game;
            const bool offered = popupItems(b, settings(r), kind).size() == 4;
            EXPECT_EQ(offered, game <= c.lateEntryLast) << game;
        }
    }
}

TEST_F(TwoSheets, NextGamesOfBothSheetsByPlannedStartWithTheirSideMarks)
{
    KoRound r = drawn(24, false, true);
    // Planned: 20/17 and 21/3 at the same time and place in the play order,
    // 21/6 earlier, 20/25 without a known player, 21/2 begun; 21/3 and 21/1
    // put a player against a bye, which the sweep, not a game, decides.
    const auto plan = [&](qint32 g, qint32 game, int seq, const char* at) { planGame(r, g, game, seq, at); };
    plan(20, 17, 5, "15:30:00");
    plan(21, 3, 5, "15:30:00");
    plan(21, 1, 9, "15:00:00");
    plan(21, 6, 9, "15:00:00");
    plan(21, 4, 2, "15:30:00");
    plan(20, 25, 1, "14:40:00");
    plan(21, 2, 1, "14:40:00");
    sql("update T_KOSchema set Beginn = '14:05:00' where Pokalanid = ? and Gruppe = 21 and Spielid = 2",
        {r.pokalanId});
    putPlayer(r, 20, 17, 1, r.players[0]);
    const auto texts = [&](qint32 sheet) {
        QStringList out;
        for (const NextGameRow& n : nextGames(r.sheet(sheet), settings(r), sheetKindFor("DKO", sheet)))
            out << n.text;
        return out;
    };
    ASSERT_TRUE(row(r, 21, 1).player2.isBye() && row(r, 21, 3).player2.isBye());
    const QStringList expected{"Spiel 6 ca. 15:00", "Spiel 4 ca. 15:30", "Spiel 17 ca. 15:30"};
    EXPECT_EQ(texts(21), expected);
    EXPECT_EQ(texts(20), expected);  // the same list on either sheet

    // The 64-place sheets mark each game with its side.
    const KoRound big = drawn(40, false, true);
    sql("update T_KOSchema set gameseq = Spielid, schedule = '16:00:00' where Pokalanid = ? and ((Gruppe = 61 and "
        "Spielid = 2) or (Gruppe = 60 and Spielid = 65))",
        {big.pokalanId});
    putPlayer(big, 60, 65, 2, big.players[0]);
    QStringList marked;
    for (const NextGameRow& n : nextGames(big.sheet(60), settings(big), sheetKind(SheetKindId::DoubleKO64Losers)))
        marked << n.text;
    EXPECT_EQ(marked, (QStringList{"SR: Spiel 2 ca. 16:00", "VR: Spiel 65 ca. 16:00"}));
    Db::exec("update a_system set sy_lgidx = 2");
    mod_language::LoadGlobalTexts();
    EXPECT_TRUE(nextGames(big.sheet(61), settings(big), sheetKind(SheetKindId::DoubleKO64Winners))
                    .value(0)
                    .text.startsWith(QStringLiteral("WS: Game 2")));
}

TEST_F(TwoSheets, OtherRoundsRefereesCarryTheirSheetOnThe32PlaceSheetsOnly)
{
    const KoRound r = makeRound({.modus = "DKO", .entrants = 20, .referee = true});
    RoundSpec other{.modus = "DKO", .entrants = 2, .refall = true, .pokalanId = r.pokalanId, .rundenId = 2,
                    .roundName = "Damen", .buildGames = false};
    const KoRound r2 = makeRound(other);
    sql("update T_Spieler set lostgames = 1, losttime = '14:05:00', lostgame = 40, lostraster = 20 where Spielerid = ?",
        {r2.players[0]});
    sql("update T_Spieler set lostgames = 1, losttime = '14:10:00', lostgame = 30, lostraster = 20 where Spielerid = ?",
        {r.players[0]});
    const auto lost = [&](SheetKindId kind, qint32 player) {
        for (const RefereeRow& row : refereeCandidates(r.sheet(20), settings(r), sheetKind(kind)))
            if (row.spielerid == player)
                return row.lost;
        return QStringLiteral("(missing)");
    };
    EXPECT_EQ(lost(SheetKindId::DoubleKO32Second, r.players[0]), "14:10  Spiel 30 ");
    EXPECT_EQ(lost(SheetKindId::DoubleKO32Second, r2.players[0]), "14:05  Spiel 40/20 ");
    // The 64-place sheets list other rounds only when the own round lends too.
    EXPECT_EQ(lost(SheetKindId::DoubleKO64Losers, r2.players[0]), "(missing)");
    sql("update Pokalanrunden set refall = -1 where Pokalanid = ? and Rundenid = 1", {r.pokalanId});
    EXPECT_EQ(lost(SheetKindId::DoubleKO64Losers, r2.players[0]), "14:05  Spiel 40 ");
}

// ---------------------------------------------------------------- byes and corrections

TEST_F(TwoSheets, AResultCorrectedAfterTheOpeningSweepFollowsItsLoserThroughTheByeGames)
{
    const KoRound r = makeRound({.modus = "DKO", .entrants = 12});
    const SheetKind& dko = sheetKind(SheetKindId::DoubleKO16);
    ASSERT_TRUE(sweepByes(r.sheet(1), settings(r), dko).ok);
    // Game 2 has two players; its loser goes to a losers' game that holds a
    // bye and waits for him: the sweep left it open.
    const GameRow two = row(r, 1, 2);
    ASSERT_TRUE(two.bothPlayers());
    const LinkTarget to = *parseLink(two.loserLink);
    const GameRow byeGame = row(r, to.gruppe, to.spielid);
    ASSERT_TRUE(byeGame.player1.isBye() || byeGame.player2.isBye());
    ASSERT_FALSE(byeGame.begun());
    const qint32 a = two.player1.spielerid, b = two.player2.spielerid;

    ASSERT_TRUE(play(r, 1, 2, "3", "1").ok);
    const auto slotOf = [&](const LinkTarget& t) {
        const GameRow g = row(r, t.gruppe, t.spielid);
        return (t.slot == 1 ? g.player1 : g.player2).spielerid;
    };
    EXPECT_EQ(slotOf(to), b);
    EXPECT_FALSE(row(r, to.gruppe, to.spielid).begun());
    // Corrected at once: allowed, the losers' game takes the new loser.
    SaveResult fixed = play(r, 1, 2, "1", "3");
    ASSERT_TRUE(fixed.ok) << fixed.message.toStdString();
    EXPECT_EQ(slotOf(to), a);
    // The next sweep sends him on; a second correction follows him there.
    ASSERT_TRUE(sweepByes(r.sheet(1), settings(r), dko).ok);
    const LinkTarget on = *parseLink(row(r, to.gruppe, to.spielid).winnerLink);
    EXPECT_EQ(slotOf(on), a);
    fixed = play(r, 1, 2, "3", "1");
    ASSERT_TRUE(fixed.ok) << fixed.message.toStdString();
    EXPECT_EQ(slotOf(to), b);
    EXPECT_EQ(slotOf(on), b);
    EXPECT_EQ(undecidedGamesOf(r, a), 1);  // the winners' side game alone
    // Once the game he reached has begun for real, the correction is refused.
    sql("update T_KOSchema set Beginn = '14:30:00' where Pokalanid = ? and Gruppe = ? and Spielid = ?",
        {r.pokalanId, on.gruppe, on.spielid});
    const GameRow reached = row(r, on.gruppe, on.spielid);
    if (!reached.player1.isBye() && !reached.player2.isBye()) {
        fixed = play(r, 1, 2, "1", "3");
        EXPECT_FALSE(fixed.ok);
        EXPECT_TRUE(fixed.message.contains(QString::number(on.spielid)));
        EXPECT_EQ(slotOf(to), b);
    }
}

TEST_F(TwoSheets, BothRefereeListsOfTheSixteenPlaceSheetOfferALateEntrant)
{
    // Two group sheets; a late entrant has no group yet (Gruppe 0).
    const KoRound r = makeRound({.modus = "DKO", .entrants = 6, .referee = true});
    sql("update T_Spieler set Gruppe = 1 where Pokalanid = ?", {r.pokalanId});
    sql("update T_Spieler set Gruppe = 2 where Pokalanid = ? and Spielerid = ?", {r.pokalanId, r.players[5]});
    sql("update T_Spieler set Gruppe = 0 where Pokalanid = ? and Spielerid = ?", {r.pokalanId, r.players[4]});
    const SheetKind& kind = sheetKind(SheetKindId::DoubleKO16);
    QSet<qint32> side;
    for (const RefereeRow& row : refereeCandidates(r.sheet(1), settings(r), kind))
        side.insert(row.spielerid);
    const GameRow game = row(r, 1, 1);
    const DialogOpen d = openGameDialog(game.ref(), settings(r), 1, false);
    ASSERT_TRUE(d.ok);
    QSet<qint32> dialog;
    for (const ChoiceEntry& c : d.model.referees)
        if (c.id != 0)
            dialog.insert(c.id);
    EXPECT_TRUE(side.contains(r.players[4]));
    EXPECT_FALSE(side.contains(r.players[5]));  // another group's player
    side.remove(game.player1.spielerid);
    side.remove(game.player2.spielerid);
    EXPECT_EQ(dialog, side);
}

// ---------------------------------------------------------------- titles

// Fault: the sheet a switch opened and every print version were titled
// "Pokalanraster", in English too, while the same sheet opened from the desk
// bore the text of its node. Every sheet of the rounds of 16, 32 and 64
// places and its print version, in German and English, opened from the desk
// or by the switch, has one title in the user's language: its node's text,
// the print version's after the name of the button that opens it.
TEST_F(TwoSheets, EverySheetAndPrintVersionBearsItsNodesTextWhateverTheWayIn)
{
    register_setup_windows();
    struct Sheet {
        const char* window;
        const char* title[2];  // German, English
    };
    struct Case {
        int entrants;
        Sheet first, second;  // the second, where the switch leads
    };
    const Case cases[] = {
        {12, {"frmDKORaster16_fs", {"Ergebniseingabe", "Result entry"}}, {}},
        {24,
         {"frmDKORaster321_fs", {"Raster Spiele 1 - 16", "Bracket games 1 - 16"}},
         {"frmDKORaster322_fs", {"Raster Spiele 17 - 65", "Bracket games 17 - 65"}}},
        {40,
         {"frmDKORaster641_fs", {"Raster Gewinnerseite", "Bracket winners' sheet"}},
         {"frmDKORaster642_fs", {"Raster Verliererseite", "Bracket losers' sheet"}}},
    };
    QVector<KoRound> rounds;
    for (const Case& c : cases) {
        rounds << drawn(c.entrants);
        sql("update Pokalane set aktiv = -1 where Pokalanid = ?", {rounds.back().pokalanId});
        sql("update Pokalanrunden set gestartet = -1 where Pokalanid = ?", {rounds.back().pokalanId});
    }
    // The print version and back to its sheet.
    const auto expectPrintVersionTitled = [&](DoubleKoWindow* w, const QString& title, int language) {
        QTest::mouseClick(w->mainButton("but_print"), Qt::LeftButton);
        flush();
        QWidget* p = WindowRegistry::find(w->dkoSheet().printWindow);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->windowTitle().toStdString(), (QString(language == 1 ? "Druckansicht - " : "Print view - ") + title).toStdString());
        QTest::mouseClick(p->findChild<QPushButton*>("cmd_ende"), Qt::LeftButton);
        flush();
        EXPECT_FALSE(WindowRegistry::find(w->dkoSheet().printWindow));
    };
    for (const int language : {1, 2}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        auto* desk = qobject_cast<ControlDesk*>(WindowRegistry::show(kControlDeskName));
        ASSERT_TRUE(desk);
        flush();
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.first.window);
            QString key, nodeText;
            for (const desk::DeskNode& n : desk->tree().nodes)
                if (n.kind == desk::NodeKind::Action && n.window == c.first.window && n.Pokalanid == rounds[i].pokalanId) {
                    key = n.key;
                    nodeText = n.text;
                }
            ASSERT_FALSE(key.isEmpty());
            const QString title = QString::fromUtf8(c.first.title[language - 1]);
            EXPECT_EQ(nodeText.toStdString(), title.toStdString());
            desk->clickNode(key);
            flush();
            auto* w = qobject_cast<DoubleKoWindow*>(findStepWindow(c.first.window));
            ASSERT_TRUE(w);
            EXPECT_EQ(w->windowTitle().toStdString(), title.toStdString());
            expectPrintVersionTitled(w, title, language);
            if (!c.second.window)
                continue;
            QTest::mouseClick(w->mainButton("but_switch"), Qt::LeftButton);
            flush();
            auto* other = qobject_cast<DoubleKoWindow*>(WindowRegistry::find(c.second.window));
            ASSERT_TRUE(other);
            const QString otherTitle = QString::fromUtf8(c.second.title[language - 1]);
            EXPECT_EQ(other->windowTitle().toStdString(), otherTitle.toStdString());
            expectPrintVersionTitled(other, otherTitle, language);
            QTest::mouseClick(other->mainButton("but_switch"), Qt::LeftButton);
            flush();
            auto* back = qobject_cast<DoubleKoWindow*>(WindowRegistry::find(c.first.window));
            ASSERT_TRUE(back);
            EXPECT_EQ(back->windowTitle().toStdString(), title.toStdString());
        }
        WindowRegistry::closeAll();
        flush();
    }
}

// ---------------------------------------------------------------- print versions

// Fault: a sheet brought forward while its print version was open kept the
// keys behind the print version that covered it, and Escape left a print
// version open. For every print version (the single knock-out sheet's and
// each double knock-out sheet's): a click on the sheet's print button brings
// the open print version to the front with the keys, the same window, no
// second one; the sheet made the active window passes the keys on to it;
// Escape closes it as its close button does, and the sheet stays open.
TEST_F(TwoSheets, APrintVersionIsOneWindowOfItsSheet)
{
    const auto printVersions = [] {
        int n = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            n += qobject_cast<PrintVersionWindow*>(t) != nullptr;
        return n;
    };
    QMap<QPair<QString, int>, KoRound> rounds;  // the two sheets of a round share it
    for (const SheetCase& s : kSheets) {
        SCOPED_TRACE(s.window);
        const QPair<QString, int> key(QString::fromLatin1(s.modus), s.entrants);
        if (!rounds.contains(key))
            rounds.insert(key, makeRound({.modus = key.first, .entrants = s.entrants}));
        auto* w = openOn<BracketWindow>(rounds.value(key), s.gruppe, QString::fromLatin1(s.window));
        ASSERT_TRUE(w);
        QTest::mouseClick(w->mainButton("but_print"), Qt::LeftButton);
        flush();
        QPointer<QWidget> print = WindowRegistry::find(QString::fromLatin1(s.printWindow));
        ASSERT_TRUE(print);

        // Another window has the keys; the print button again.
        QWidget elsewhere;
        elsewhere.resize(200, 100);
        test::activate(&elsewhere);
        ASSERT_FALSE(print->isActiveWindow());
        QTest::mouseClick(w->mainButton("but_print"), Qt::LeftButton);
        flush();
        EXPECT_EQ(WindowRegistry::find(QString::fromLatin1(s.printWindow)), print.data());
        EXPECT_EQ(printVersions(), 1);
        EXPECT_TRUE(print->isVisible() && print->isActiveWindow());

        // The sheet made the active window.
        test::activate(w);
        flush();
        EXPECT_TRUE(print->isActiveWindow());

        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : print.data(), Qt::Key_Escape);
        flush();
        EXPECT_TRUE(print.isNull()) << "Escape does not close the print version";
        EXPECT_EQ(WindowRegistry::find(QString::fromLatin1(s.window)), w);
        WindowRegistry::closeAll();
        flush();
    }
}

// ---------------------------------------------------------------- the demonstration pair

// Sheet 21 of a 32-place round in plain boxes, and sheet 20 in compact ones;
// each a table, nothing else.
void placeWindowParts(DkoSheet& d, const QPoint& sideColumn, const QPoint& dialog, int buttonWidth)
{
    knockout::WindowPlaces& w = d.layout.window;
    w.size = QSize(d.designedWidth, d.designedHeight);
    w.header = QRect(120, 120, 9255, 435);
    w.clock = QRect(sideColumn.x(), sideColumn.y(), 975, 255);
    w.dialog = dialog;
    w.nextGamesWidth = 2400;
    w.buttonWidth = buttonWidth;
    w.fullScreen = true;
    d.sideColumnAt = sideColumn;
}

DkoSheet demoFirstSheet()
{
    DkoSheet d;
    d.kind = SheetKindId::DoubleKO32First;
    d.window = QStringLiteral("frmDkoDemo1_fs");
    d.printWindow = QStringLiteral("frmDkoDemo1_print");
    d.captions = CaptionStyle::Plain;
    d.finalGame = d.place7Game = d.place5Game = d.secondFinalGame = 0;
    d.firstRoundLast = 16;
    d.headerKey = QStringLiteral("txt_headerlabel_32_1");
    for (int k = 0; k < 16; ++k) {
        const int left = k < 8 ? 5400 : 10200, top = 720 + 1080 * (k % 8);
        d.layout.boxes.append({left, top, -1, k + 1});
        d.labels.append({QStringLiteral("lblSieger(%1)").arg(k), QStringLiteral("txt_gewinnerspiel1"),
                         QStringLiteral("Gewinner in Spiel"), 17 + k / 2, QRect(left + 1560, top, 2100, 240)});
        d.labels.append({QStringLiteral("lblVerlierer(%1)").arg(k), QStringLiteral("txt_verliererspiel1"),
                         QStringLiteral("Verlierer in Spiel"), 25 + k / 2, QRect(left + 1560, top + 240, 2100, 240),
                         QColor(0, 0, 0xFF)});
    }
    // The narrow boxes of the 16-place sheet, with room for "Spiel 16".
    d.layout.shape = dkoSheet16().layout.shape;
    d.layout.shape.captionWidth = 1400;
    placeWindowParts(d, QPoint(120, 720), QPoint(8160, 1740), 1815);
    d.sideColumn = {{SidePart::Clock, 0}, {SidePart::NextGames, 100}, {SidePart::FreeMachines, 100},
                    {SidePart::Referees, 0}};
    d.switchTo = {QStringLiteral("frmDkoDemo2_fs"), 20, QStringLiteral("cmd_switch_32_1"),
                  QStringLiteral("Sp.17 - Finale")};
    d.buttons = {{"but_switch", 300, 10080}, {"but_freilose", 2220, 10080}, {"but_print", 4140, 10080},
                 {"but_refresh", 6060, 10080}, {"but_ende", 300, 10560}, {"but_referee", 2220, 10560}};
    return d;
}

DkoSheet demoSecondSheet()
{
    DkoSheet d;
    d.kind = SheetKindId::DoubleKO32Second;
    d.window = QStringLiteral("frmDkoDemo2_fs");
    d.printWindow = QStringLiteral("frmDkoDemo2_print");
    d.captions = CaptionStyle::Number;
    d.finalNumbered = false;
    d.linesFromLinks = false;
    d.finalGame = 62;
    d.place7Game = 63;
    d.place5Game = 64;
    d.secondFinalGame = 65;
    d.firstRoundLast = 0;
    d.headerKey = QStringLiteral("txt_headerlabel_32_2");
    QVector<BoxPlace>& b = d.layout.boxes;
    const auto at = [&](qint32 game, int left, int top, NumberSide side, int shift, const QColor& colour) {
        BoxPlace p{left, top, -1, game, side, shift, 0};
        p.captionColor = colour;
        b.append(p);
    };
    const QColor red(0xFF, 0, 0), blue(0, 0, 0xFF);
    // Winners' games in a column 645 apart, numbers on the left.
    for (int k = 0; k < 8; ++k)
        at(17 + k, 8800, 600 + 645 * k, NumberSide::Left, 0, red);
    // Losers' games in staggered pairs, numbers left and right.
    for (int r = 0; r < 4; ++r) {
        at(25 + 2 * r, 2700, 600 + 645 * r, NumberSide::Left, 0, blue);
        at(26 + 2 * r, 4400, 915 + 645 * r, NumberSide::Right, 0, blue);
    }
    // A column 645 apart with the numbers above, to the left of the box.
    for (int k = 0; k < 8; ++k)
        at(37 + k, 6900, 840 + 645 * k, NumberSide::Above, -400, blue);
    b.append({9000, 7000, -1, 62, NumberSide::Above, 0, 1125});
    b.append({9000, 7900, -1, 65, NumberSide::Above, 0, 1125});
    knockout::BoxShape& shape = d.layout.shape;
    shape.compact = true;
    shape.nameWidth = 1215;
    shape.resultLeft = 1205;
    shape.captionWidth = 375;
    placeWindowParts(d, QPoint(11300, 600), QPoint(4560, 2520), 1575);
    d.layout.window.refereeRows = 8;
    d.sideColumn = {{SidePart::Clock, 0}, {SidePart::CoinList, 200}, {SidePart::NextGames, 200},
                    {SidePart::FreeMachines, 0}};
    d.coinPlace = CoinPlace::Column;
    d.coinListHidesNextGames = true;
    d.referees = RefereePlace::RightOfDialog;
    d.refereeButton = false;
    d.refreshOnCancel = true;
    for (int k = 0; k < 4; ++k)
        d.loserLabels.append({17 + k, 10260, 840 + 645 * k, QStringLiteral("txt_lostidx1"), 570});
    for (int k = 0; k < 4; ++k)
        d.loserLabels.append({qint32(1 + k), 1600, 600 + 645 * k, QString(), 300, QColor(0, 0, 0xFF),
                              colorFromBgr(0x80FFFF), true, false});
    d.loserPanelMarksEntrant = true;
    d.labels.append({QStringLiteral("Label2"), QStringLiteral("txt_siegervrunde"), QStringLiteral("Sieger Verliererrunde"),
                     0, QRect(7300, 6500, 1600, 255)});
    d.switchTo = {QStringLiteral("frmDkoDemo1_fs"), 21, QStringLiteral("cmd_switch_32_2"),
                  QStringLiteral("Sp.1 - 16")};
    d.buttons = {{"but_switch", 360, 10920}, {"but_freilose", 7800, 10920}, {"but_refresh", 9600, 10920},
                 {"but_print", 11400, 10920}, {"but_ende", 13200, 10920}};
    return d;
}

const DkoSheet& demoFirst()
{
    static const DkoSheet s = demoFirstSheet();
    return s;
}
const DkoSheet& demoSecond()
{
    static const DkoSheet s = demoSecondSheet();
    return s;
}

class DemoFirst : public DoubleKoWindow {
public:
    DemoFirst() : DoubleKoWindow(demoFirst()) { load(); }
};
class DemoSecond : public DoubleKoWindow {
public:
    DemoSecond() : DoubleKoWindow(demoSecond()) { load(); }
};

class DemoSheets : public TwoSheets {
protected:
    void SetUp() override
    {
        TwoSheets::SetUp();
        WindowRegistry::registerFactory(demoFirst().window, [] { return new DemoFirst; });
        WindowRegistry::registerFactory(demoSecond().window, [] { return new DemoSecond; });
        // The demonstration windows take the texts of the real sheets' lists.
        sql("insert into a_language(lg_form, lg_lblidx, lg_lgidx, lg_text) select 'frmDkoDemo1_fs' || substr(lg_form, "
            "19), lg_lblidx, lg_lgidx, lg_text from a_language where lg_form like 'frmDKORaster321_fsMSFlexGrid%'");
        sql("insert into a_language(lg_form, lg_lblidx, lg_lgidx, lg_text) select 'frmDkoDemo2_fs' || substr(lg_form, "
            "19), lg_lblidx, lg_lgidx, lg_text from a_language where lg_form like 'frmDKORaster322_fsMSFlexGrid%'");
        mod_language::clearCache();
    }
    DoubleKoWindow* open(const KoRound& r, qint32 gruppe)
    {
        return openOn<DoubleKoWindow>(r, gruppe, gruppe == 21 ? demoFirst().window : demoSecond().window, 11520);
    }
    // A 32-entrant round with a few games played on both sheets.
    KoRound played(bool coins = false)
    {
        KoRound r = makeRound({.modus = "DKO", .entrants = 32, .referee = true, .ewspiele = coins ? 3 : 0,
                               .ewbetrag = coins ? 1.5 : 0, .zeitmgm = true});
        realNames();
        sweepByes(r.sheet(21), settings(r), sheetKind(SheetKindId::DoubleKO32First));
        for (qint32 g = 1; g <= 16; ++g)
            if (row(r, 21, g).bothPlayers())
                play(r, 21, g, g % 3 ? "3" : "1", g % 3 ? "1" : "3");
        sweepByes(r.sheet(20), settings(r), sheetKind(SheetKindId::DoubleKO32Second));
        for (qint32 g = 17; g <= 28; ++g)
            if (g <= 20 || g >= 25)
                if (row(r, 20, g).bothPlayers())
                    play(r, 20, g, "3", "2");
        sql("update T_KOSchema set gameseq = Spielid, schedule = '15:' || (10 + Spielid) || ':00' where Pokalanid = ? "
            "and Ende = '00:00:00'",
            {r.pokalanId});
        return r;
    }
};

TEST_F(DemoSheets, EachSheetIsItsTableWithTheBoxesOfItsOwnGamesOnly)
{
    const KoRound r = played();
    auto* second = open(r, 20);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->boxCount(), demoSecond().layout.boxes.size());
    EXPECT_FALSE(second->boxForGame(33));  // no box, and none needed
    GameBoxWidget* b17 = second->boxForGame(17);
    ASSERT_TRUE(b17);
    EXPECT_EQ(b17->caption()->text(), "17");
    EXPECT_EQ(b17->caption()->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
    EXPECT_EQ(second->boxForGame(25)->caption()->palette().color(QPalette::WindowText), QColor(0, 0, 0xFF));
    EXPECT_EQ(second->boxForGame(62)->caption()->text(), "Finale");
    EXPECT_TRUE(second->boxForGame(65)->isHidden());
    EXPECT_TRUE(b17->machine()->isHidden());
    EXPECT_TRUE(second->header()->text().startsWith("Doppel-KO 32, Spiele 17 - Finale    Stadtpokal / Hauptrunde"));
    EXPECT_TRUE(second->mainButton("but_referee")->isHidden());
    EXPECT_EQ(second->loserLabel(17)->text(), "V 17");
    EXPECT_EQ(second->loserLabel(2)->text(), "2");
    EXPECT_EQ(second->sheetLabel("Label2")->text(), "Sieger Verliererrunde");

    WindowRegistry::closeAll();
    flush();
    auto* first = open(r, 21);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->box(2)->caption()->text(), "Spiel 3");
    EXPECT_EQ(first->sheetLabel("lblSieger(4)")->text(), "Gewinner in Spiel 19");
    EXPECT_EQ(first->sheetLabel("lblVerlierer(4)")->text(), "Verlierer in Spiel 27");
    // The side column: clock, next games, free machines, referees.
    EXPECT_LT(first->clock()->y(), first->nextGamesList()->y());
    EXPECT_LT(first->nextGamesList()->y(), first->freeMachineList()->y());
    EXPECT_LT(first->freeMachineList()->y(), first->refereeList()->y());
}

TEST_F(DemoSheets, EveryFieldOfACompactBoxTakesItsOwnClicksAndTheNumberAsksForDetails)
{
    // Nothing played yet: a click on a box only focuses the window, so the
    // clicks can be counted box by box.
    const KoRound r = makeRound({.modus = "DKO", .entrants = 24});
    auto* w = open(r, 20);
    ASSERT_TRUE(w);
    int pressedBox = -1, numberBox = -1;
    for (int i = 0; i < w->boxCount(); ++i) {
        QObject::connect(w->box(i), &GameBoxWidget::pressed, w, [&pressedBox](int index, Qt::MouseButton) {
            pressedBox = index;
        });
        QObject::connect(w->box(i), &GameBoxWidget::numberPressed, w, [&numberBox](int index) { numberBox = index; });
    }
    // A real click at a point of the window reaches whatever stands there.
    const auto clickAt = [&](const QPoint& p) {
        QWidget* target = w->childAt(p);
        if (!target)
            target = w;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(w, p));
    };
    int shown = 0;
    for (int i = 0; i < w->boxCount(); ++i) {
        GameBoxWidget* b = w->box(i);
        if (b->isHidden())
            continue;
        ++shown;
        SCOPED_TRACE(b->game());
        for (QWidget* f : {static_cast<QWidget*>(b->name(1)), static_cast<QWidget*>(b->name(2)),
                           static_cast<QWidget*>(b->result(1)), static_cast<QWidget*>(b->result(2))}) {
            const QRect r = QRect(f->mapTo(w, QPoint()), f->size());
            // The middle and the lowest line of every field.
            for (const QPoint& p : {r.center(), QPoint(r.center().x(), r.bottom() - 1)}) {
                pressedBox = -1;
                clickAt(p);
                EXPECT_EQ(pressedBox, i) << f->objectName().toStdString();
            }
        }
        numberBox = pressedBox = -1;
        clickAt(QRect(b->caption()->mapTo(w, QPoint()), b->caption()->size()).center());
        EXPECT_EQ(numberBox, i);
        EXPECT_EQ(pressedBox, -1);
        ASSERT_TRUE(w->infoPanel());
        EXPECT_FALSE(w->infoPanel()->isHidden());
        EXPECT_EQ(w->infoPanel()->title().toStdString(), QStringLiteral("Infos Spiel %1").arg(b->game()).toStdString());
        w->HideGameInfo();  // the mouse leaves it for the window's ground
    }
    EXPECT_EQ(shown, w->boxCount() - 1);  // the second final waits
    EXPECT_FALSE(w->dialogGame());  // neither the boxes without players nor the numbers open a game

    // The panel of a finished game: players, legs and the played time.
    putPlayer(r, 20, 17, 1, r.players[0]);
    putPlayer(r, 20, 17, 2, r.players[1]);
    ASSERT_TRUE(play(r, 20, 17, "3", "2").ok);
    w->ShowGameInfo(17);
    EXPECT_EQ(w->infoLine(0)->text(), "Spieler001 Vorname1");
    EXPECT_EQ(w->infoLine(2)->text(), "3");
    EXPECT_EQ(w->infoLine(3)->text(), "2");
    EXPECT_EQ(w->infoLine(4)->text(), "Spieldauer: 00:20:00");
    EXPECT_TRUE(w->infoLine(5)->isHidden());
    // The window's ground in its top left corner (its bottom edge holds the
    // scroll bar of a sheet whose buttons reach past it).
    QTest::mouseMove(w, QPoint(2, 2));
    flush();
    EXPECT_TRUE(w->infoPanel()->isHidden());
}

TEST_F(DemoSheets, LoserPanelReadsItsGameFromEitherSheetInTheLabelsColour)
{
    const KoRound r = played();
    auto* w = open(r, 20);
    ASSERT_TRUE(w);
    // A played game of the other sheet; its loser came here, he is shown blue.
    qint32 n = 1;
    while (n < 4 && !row(r, 21, n).bothPlayers())
        ++n;
    const GameRow g2 = row(r, 21, n);
    ASSERT_TRUE(g2.bothPlayers() && g2.ended());
    QTest::mouseClick(w->loserLabel(n), Qt::LeftButton);
    ASSERT_FALSE(w->loserPanel()->isHidden());
    EXPECT_EQ(w->loserPanelName(1)->text(), (g2.player1.nachname + " " + g2.player1.vorname).trimmed());
    EXPECT_EQ(w->loserPanelLegs(1)->text(), QString::number(g2.games1));
    const int loser = g2.games1 > g2.games2 ? 2 : 1;
    EXPECT_TRUE(w->loserPanelName(loser)->styleSheet().contains("blue"));
    EXPECT_FALSE(w->loserPanelName(3 - loser)->styleSheet().contains("blue"));
    EXPECT_TRUE(w->loserPanel()->styleSheet().contains(colorFromBgr(0x80FFFF).name()));
    // Game 17 of this sheet in white.
    QTest::mouseClick(w->loserLabel(17), Qt::LeftButton);
    EXPECT_TRUE(w->loserPanel()->styleSheet().contains("#ffffff"));
    EXPECT_EQ(w->loserPanelName(1)->text(), (row(r, 20, 17).player1.nachname + " " +
                                             row(r, 20, 17).player1.vorname).trimmed());
}

TEST_F(DemoSheets, RefereeFrameStandsBesideTheOpenDialogAndCancelRedraws)
{
    const KoRound r = played();
    auto* w = open(r, 20);
    ASSERT_TRUE(w);
    w->resize(1920, 1080);  // an organiser's screen (the test screen is smaller)
    ASSERT_TRUE(w->refereeFrame());
    EXPECT_TRUE(w->refereeFrame()->isHidden());
    qint32 ready = 0;
    for (const GameBox& b : w->view().boxes)
        if (b.game.bothPlayers() && !b.game.begun() && w->boxForGame(b.game.spielid))
            ready = b.game.spielid;
    ASSERT_GT(ready, 0);
    QTest::mouseClick(w->boxForGame(ready)->name(1), Qt::LeftButton);
    ASSERT_TRUE(w->dialogGame());
    EXPECT_FALSE(w->refereeFrame()->isHidden());
    EXPECT_EQ(w->refereeFrame()->x(), w->dialog()->x() + w->dialog()->width());
    EXPECT_GT(w->refereeList()->dataRows(), 0);
    EXPECT_FALSE(w->mainButton("but_switch")->isEnabled());
    w->SwitchSheet();  // nothing while the dialog is open
    EXPECT_TRUE(WindowRegistry::isOpen(demoSecond().window));
    EXPECT_FALSE(WindowRegistry::isOpen(demoFirst().window));
    // Changed behind the window's back; cancelling redraws the sheet.
    sql("update T_KOSchema set Games1 = 2 where Pokalanid = ? and Gruppe = 20 and Spielid = ?", {r.pokalanId, ready});
    QTest::keyClick(w->dialog()->result(1), Qt::Key_Escape);
    EXPECT_FALSE(w->dialogGame());
    EXPECT_TRUE(w->refereeFrame()->isHidden());
    EXPECT_EQ(w->boxForGame(ready)->result(1)->text(), "2");
    // Wherever a game stands, dialog and frame stand beside its box and
    // beside each other, inside the window. (Each cancel redraws the sheet:
    // the loop walks a copy of its games.)
    const QVector<GameBox> games = w->view().boxes;
    for (const GameBox& b : games) {
        GameBoxWidget* box = w->boxForGame(b.game.spielid);
        if (!b.game.bothPlayers() || b.game.begun() || !box || box->isHidden())
            continue;
        QTest::mouseClick(box->name(1), Qt::LeftButton);
        ASSERT_TRUE(w->dialogGame()) << b.game.spielid;
        const QRect boxRect(box->mapTo(w, QPoint(0, 0)), box->size());
        const QRect dialog = w->dialog()->geometry();
        const QRect frame = w->refereeFrame()->geometry();
        EXPECT_FALSE(dialog.intersects(frame)) << b.game.spielid;
        EXPECT_FALSE(dialog.intersects(boxRect)) << b.game.spielid;
        EXPECT_FALSE(frame.intersects(boxRect)) << b.game.spielid;
        EXPECT_TRUE(w->rect().contains(frame)) << b.game.spielid;
        QTest::keyClick(w->dialog()->result(1), Qt::Key_Escape);
    }
}

TEST_F(DemoSheets, SwitchOpensTheOtherSheetOfTheSameRoundAndClosesThisOne)
{
    const KoRound r = played();
    const KoRound other = makeRound({.modus = "DKO", .entrants = 24, .seed = 5});
    auto* first = open(r, 21);
    ASSERT_TRUE(first);
    // The desk has moved on meanwhile: the switch keeps this window's round.
    state().desk.CurrentPokalanId = QString::number(other.pokalanId);
    state().desk.CurrentGruppe = "1";
    QTest::mouseClick(first->mainButton("but_switch"), Qt::LeftButton);
    flush();
    EXPECT_FALSE(WindowRegistry::isOpen(demoFirst().window));
    auto* second = qobject_cast<DoubleKoWindow*>(WindowRegistry::find(demoSecond().window));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->sheet().pokalanId, r.pokalanId);
    EXPECT_EQ(second->sheet().rundenId, r.rundenId);
    EXPECT_EQ(second->sheet().gruppe, 20);
    EXPECT_EQ(state().desk.CurrentGruppe, "20");
    EXPECT_EQ(state().ReturnForm.data(), second);
    EXPECT_EQ(second->mainButton("but_switch")->text(), "Sp.1 - 16");
    QTest::mouseClick(second->mainButton("but_switch"), Qt::LeftButton);
    flush();
    auto* back = qobject_cast<DoubleKoWindow*>(WindowRegistry::find(demoFirst().window));
    ASSERT_TRUE(back);
    EXPECT_FALSE(WindowRegistry::isOpen(demoSecond().window));
    EXPECT_EQ(back->sheet().pokalanId, r.pokalanId);
    EXPECT_EQ(back->sheet().gruppe, 21);
}

TEST_F(DemoSheets, FirstSheetWritesNoPlacingsTheSecondKeepsThemWithItsCoinList)
{
    const KoRound r = played(true);
    sql("delete from T_Tabelle where Pokalanid = ?", {r.pokalanId});
    auto* first = open(r, 21);
    ASSERT_TRUE(first);
    EXPECT_EQ(count("T_Tabelle", "Pokalanid = ?", {r.pokalanId}), 0);
    EXPECT_TRUE(first->coinList()->isHidden());
    WindowRegistry::closeAll();
    flush();
    auto* second = open(r, 20);
    ASSERT_TRUE(second);
    EXPECT_GT(count("T_Tabelle", "Pokalanid = ?", {r.pokalanId}), 0);
    ASSERT_FALSE(second->coinList()->isHidden());
    // Under the clock, in the next games' place; the print button on its edge.
    EXPECT_EQ(second->coinList()->y(), second->clock()->y() + second->clock()->height());
    EXPECT_TRUE(second->nextGamesList()->isHidden());
    EXPECT_EQ(second->coinPrintButton()->y() + second->coinPrintButton()->height(), second->coinList()->y());
    EXPECT_GT(second->freeMachineList()->y(), second->coinList()->y() + second->coinList()->height());
}

TEST_F(DemoSheets, PicturesInGermanAndEnglish)
{
    for (const int lang : {1, 2}) {
        useLanguage(lang);
        const KoRound r = played(true);
        const QString suffix = lang == 1 ? "_de" : "_en";
        auto* first = open(r, 21);
        ASSERT_TRUE(first);
        test::grabToPng(first, "dko_demo_first" + suffix);
        WindowRegistry::closeAll();
        flush();
        auto* second = open(r, 20);
        ASSERT_TRUE(second);
        second->ShowGameInfo(18);
        QTest::mouseClick(second->loserLabel(3), Qt::LeftButton);
        test::grabToPng(second, "dko_demo_second" + suffix);
        second->HideGameInfo();
        second->HideLoserSource();
        for (const GameBox& b : second->view().boxes)
            if (b.game.bothPlayers() && !b.game.begun() && second->boxForGame(b.game.spielid)) {
                second->OpenGame(b.game.spielid);
                break;
            }
        test::grabToPng(second, "dko_demo_dialog" + suffix);
        WindowRegistry::closeAll();
        flush();
    }
}

// ---------------------------------------------------------------- the 16-place window

TEST_F(DemoSheets, NextGamesDoubleClickOpensTheGameAndClockAndListsStandAtLoad)
{
    const KoRound r = makeRound({.modus = "DKO", .entrants = 16, .referee = true, .zeitmgm = true});
    sql("update T_KOSchema set gameseq = 9 - Spielid, schedule = '15:00:00' where Pokalanid = ? and Spielid <= 8",
        {r.pokalanId});
    auto& d = state().desk;
    d.CurrentPokalanId = QString::number(r.pokalanId);
    d.CurrentRundenId = QString::number(r.rundenId);
    d.CurrentGruppe = "1";
    auto* w = qobject_cast<DoubleKoWindow*>(WindowRegistry::show(QStringLiteral("frmDKORaster16_fs")));
    ASSERT_TRUE(w);
    flush();
    // At load: the clock with the time, the lists, nothing over them.
    EXPECT_EQ(w->clock()->text(), "14:30:00 Uhr");
    for (QWidget* part : {static_cast<QWidget*>(w->clock()), static_cast<QWidget*>(w->nextGamesList()),
                          static_cast<QWidget*>(w->freeMachineList()), static_cast<QWidget*>(w->refereeList())}) {
        EXPECT_TRUE(part->isVisible()) << part->objectName().toStdString();
        QWidget* at = w->childAt(part->geometry().center());
        EXPECT_TRUE(at == part || part->isAncestorOf(at)) << part->objectName().toStdString();
    }
    // The first listed game is game 8 (the play order counts down).
    FlexGrid* g = w->nextGamesList();
    ASSERT_GT(g->dataRows(), 1);
    EXPECT_TRUE(g->TextMatrix(1, 1).startsWith("Spiel 8 "));
    const QRect cell = g->visualRect(g->model()->index(0, 1));
    // A double click: the first click, then the second one.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(w->dialogGame());
    EXPECT_EQ(w->dialogGame()->spielid, 8);
}

}  // namespace
}  // namespace kordavin::kotest
