// Where the side panels of a bracket window stand: on every double
// knock-out sheet and the single knock-out sheet,
// with and without coin money, machines, time scheme and referees, each list
// at its fullest (more rows than it shows, the widest name), in German and
// English, the header, the clock, the free machines, the next games, the
// referee list, the coin list with its print button and the buttons cover
// no game, no label, no other panel and no button, and stay on the screen,
// on a screen of the designed size and on two larger ones (the single
// knock-out sheet in the room beside the Control Desk). The panels that
// open on a click stay on that screen too: the loser-entry panel clear of
// its label, the other panels and the buttons; the referee frame beside the
// open dialog, clear of the game. The open game dialog leaves the side lists
// usable: a double click on a referee candidate puts him into the dialog,
// and cancelling the dialog leaves no candidate marked in the list.
#include "database_copy.h"
#include "dko_window_fixture.h"

#include "doubleko/dko_window.h"
#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/twips.h"
#include "foundation/window_registry.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

// A namespace of its own: its SheetCase, kSheets and partsOf are others than
// those of the window fixture and of the other double knock-out tests.
namespace kordavin::kotest::side_panels {
namespace {

using namespace knockout;
using namespace doubleko;
using kdb::Db;

// The tournament's machine and time flags and the round's coin money and
// referees of one variant.
struct Management {
    const char* name;
    bool machines;  // spielgr: the free machines show beside the sheet
    bool time;      // zeitmgm: the next games show
    bool referees;
    bool coins = true;  // ewbetrag: the coin list shows where the sheet has one
};
constexpr Management kManagement[] = {
    {"none", false, false, false},
    {"machines", true, false, false},
    {"time", false, true, false},
    {"all", true, true, true},
    {"all_without_coins", true, true, true, false},
};

struct SheetCase {
    const char* modus;
    const char* window;
    qint32 gruppe;
    int entrants;
    int games;  // games played before the window opens: many placed, many still to come
};
constexpr SheetCase kSheets[] = {
    {"KO", "frmKORaster16", 1, 16, 4},
    {"DKO", "frmDKORaster16_fs", 1, 16, 22},
    {"DKO", "frmDKORaster321_fs", 21, 32, 30},
    {"DKO", "frmDKORaster322_fs", 20, 32, 30},
    {"DKO", "frmDKORaster641_fs", 61, 64, 70},
    {"DKO", "frmDKORaster642_fs", 60, 64, 70},
};

// More free machines than any list shows before it scrolls.
constexpr int kMachines = 12;

// The visible parts of a sheet: what a panel must keep clear of (the fields
// of the boxes, between which the sheet shows through, and the labels), and
// the panels themselves (header, clock, lists and buttons). The dialog and
// the panels that open on a click are hidden here.
struct SheetParts {
    QVector<Part> fixed;
    QVector<Part> panels;
};
SheetParts partsOf(BracketWindow* w)
{
    SheetParts parts;
    for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!c->isVisibleTo(w))
            continue;
        if (auto* b = qobject_cast<GameBoxWidget*>(c)) {
            for (QWidget* f : b->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                addPart(parts.fixed, w, QStringLiteral("game %1 %2").arg(b->game()).arg(f->objectName()), f);
            continue;
        }
        const bool panel = !qobject_cast<QLabel*>(c) || c == w->header() || c == w->clock();
        addPart(panel ? parts.panels : parts.fixed, w,
                c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName(), c);
    }
    return parts;
}

// What a panel covers of `others` (but itself), and whether it leaves the
// screen.
void coverage(QStringList& faults, const Part& panel, const QVector<Part>& others, const QRect& screen)
{
    if (!screen.contains(panel.rect))
        faults << panel.owner + QStringLiteral(" leaves the screen");
    for (const Part& p : others)
        if (p.owner != panel.owner && p.rect.intersects(panel.rect))
            faults << panel.owner + QStringLiteral(" covers ") + p.owner;
}

class SidePanels : public DkoWindowFixture, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override
    {
        DkoWindowFixture::SetUp();
        ScreenSeam::setAvailable(QRect(QPoint(), GetParam().size()));
        ASSERT_NO_FATAL_FAILURE(openRounds());
    }
    // The area the window takes on the screen: the whole screen for a sheet
    // that fills it, the room beside the Control Desk for the single
    // knock-out sheet.
    static QRect screenOf(BracketWindow* w)
    {
        const QSize screen = GetParam().size();
        if (qobject_cast<DoubleKoWindow*>(w))
            return QRect(QPoint(), screen);
        return QRect(0, 0, screen.width() - twipsToPx(3500 + 100), screen.height() - twipsToPx(1610));
    }
    // A round of this many entrants under way: many placed, many games to
    // come, each of them in the play order, every machine free and one
    // entrant with a name as long as a list shows; one round for each size
    // and number of games played.
    KoRound played(const SheetCase& s)
    {
        const KoRound r = rounds_.value(roundKey(s));
        EXPECT_NE(r.pokalanId, 0) << "no round for " << s.window;
        return r;
    }
    // The rounds every test takes its sheets from (those of the first sheet
    // with few games played too), played once in this process: each test
    // opens a copy of the file they stand in.
    void openRounds()
    {
        ASSERT_NO_FATAL_FAILURE(test::openBuilt<Rounds>(
            QStringLiteral("side panels"), &rounds_, [this](Rounds* rounds) {
                for (const SheetCase& sheet : kSheets)
                    for (const SheetCase& s : {sheet, withGamesToOpen(sheet)}) {
                        if (!rounds->contains(roundKey(s)))
                            rounds->insert(roundKey(s), playRound(s));
                        if (HasFatalFailure())
                            return;
                    }
            }));
    }
    // The sheet with games left to open in its dialog: the first sheet of a
    // round of 32 leaves none after as many games as the others.
    static SheetCase withGamesToOpen(SheetCase s)
    {
        if (s.gruppe == 21)
            s.games = 4;
        return s;
    }
    static QString roundKey(const SheetCase& s)
    {
        return QString::fromLatin1(s.modus) + QString::number(s.entrants) + QLatin1Char('_')
               + QString::number(s.games);
    }
    KoRound playRound(const SheetCase& s)
    {
        const QString modus = QString::fromLatin1(s.modus);
        const KoRound r = makeRound(
            {.modus = modus, .entrants = s.entrants, .ewspiele = 3, .ewbetrag = 1.5, .machines = kMachines});
        playGames(r, s.games, modus);
        sql(QStringLiteral("update T_KOSchema set gameseq = Gruppe * 1000 - Spielid, schedule = '15:' || (10 + "
                           "Spielid % 50) || ':00' where Pokalanid = ? and Ende = '00:00:00'"),
            {r.pokalanId});
        sql(QStringLiteral("update T_Automaten set frei = -1 where Pokalanid = ?"), {r.pokalanId});
        sql(QStringLiteral("update T_Spieler set Nachname = 'Schwarzenberger-Lindqvist', Vorname = "
                           "'Anna-Katharina Maria' where Pokalanid = ? and Spielerid = ?"),
            {r.pokalanId, r.players.front()});
        return r;
    }
    // The tournament's machines and time scheme, the round's referees and
    // coin money.
    void manage(const KoRound& r, const Management& m)
    {
        sql(QStringLiteral("update Pokalane set spielg = 0, spielgr = ?, spielgg = 0, zeitmgm = ? where Pokalanid = ?"),
            {kdb::flag(m.machines), kdb::flag(m.time), r.pokalanId});
        sql(QStringLiteral("update Pokalanrunden set referee = ?, ewbetrag = ? where Pokalanid = ? and Rundenid = ?"),
            {kdb::flag(m.referees), m.coins ? 1.5 : 0.0, r.pokalanId, r.rundenId});
    }

    // The coin list at its fullest where the sheet has it; each loser-entry
    // panel where a click on its label opens it; the referee frame beside
    // the dialog of every game that can be opened.
    void checkDoubleKoPanels(QStringList& faults, DoubleKoWindow* w, const SheetCase& s, const Management& m,
                             const QVector<Part>& panels, const QRect& screen)
    {
        const DkoSheet& d = w->dkoSheet();
        FlexGrid* coins = w->coinList();
        if (s.gruppe == 21 || !m.coins) {
            EXPECT_TRUE(coins->isHidden());  // the first sheet places nobody
        } else {
            EXPECT_FALSE(coins->isHidden());
            EXPECT_FALSE(w->coinPrintButton()->isHidden());
            EXPECT_GT(coins->dataRows(), d.coinListRows);
        }
        for (const LoserEntryLabel& l : d.loserLabels) {
            QLabel* label = w->loserLabel(l.game);
            if (!label || !label->isVisibleTo(w))
                continue;
            w->ShowLoserSource(l.game);
            QVector<Part> clear = panels;
            addPart(clear, w, label->objectName(), label);
            coverage(faults, {QStringLiteral("the loser-entry panel of ") + label->objectName(),
                              w->loserPanel()->geometry()},
                     clear, screen);
            w->HideLoserSource();
        }
        if (!m.referees || !w->refereeFrame())
            return;
        QVector<qint32> ready;
        for (const GameBox& b : w->view().boxes)
            if (b.game.bothPlayers() && !b.game.begun() && !b.hidden)
                ready << b.game.spielid;
        EXPECT_FALSE(ready.isEmpty());
        for (const qint32 game : ready) {
            w->OpenGame(game);
            ASSERT_TRUE(w->dialogGame());
            GameBoxWidget* b = w->boxForGame(game);
            EXPECT_FALSE(w->refereeFrame()->isHidden());
            coverage(faults,
                     {QStringLiteral("the referee frame of game %1").arg(game), w->refereeFrame()->geometry()},
                     {{QStringLiteral("its dialog"), w->dialog()->geometry()},
                      {QStringLiteral("its game"), QRect(b->mapTo(w, QPoint()), b->size())}},
                     screen);
            w->CancelGame();
        }
    }

private:
    using Rounds = QMap<QString, KoRound>;
    Rounds rounds_;
};

TEST_P(SidePanels, NoPanelCoversAGameALabelOrAnotherPanelOnAnySheet)
{
    for (const SheetCase& s : kSheets) {
        for (const Management& m : kManagement) {
            const KoRound r = played(s);
            manage(r, m);
            for (const int language : {1, 2}) {
                const QString variant = QStringLiteral("%1_%2_%3").arg(QString::fromLatin1(s.window),
                                                                       QString::fromLatin1(m.name),
                                                                       QLatin1String(language == 1 ? "de" : "en"));
                SCOPED_TRACE(variant.toStdString());
                useLanguage(language);
                // Laid out and painted at its size on the screen alone.
                auto* w = openUnpainted<BracketWindow>(r, s.gruppe, QString::fromLatin1(s.window));
                ASSERT_TRUE(w);
                auto* dko = qobject_cast<DoubleKoWindow*>(w);
                const QRect screen = screenOf(w);
                EXPECT_TRUE(QRect(QPoint(), GetParam().size()).contains(screen));
                w->resize(screen.size());
                flush();
                test::grabToPng(w, QStringLiteral("panels_%1_").arg(QLatin1String(GetParam().name)) + variant);

                // Every list at its fullest: more rows than it shows.
                for (FlexGrid* list : {w->freeMachineList(), w->refereeList(), w->nextGamesList()}) {
                    if (!list->isHidden()) {
                        EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn)
                            << list->objectName().toStdString();
                    }
                }
                EXPECT_EQ(w->freeMachineList()->isHidden(), !m.machines);
                EXPECT_EQ(w->nextGamesList()->isHidden(),
                          !m.time || (dko && m.coins && dko->dkoSheet().coinListHidesNextGames));

                QStringList faults;
                const SheetParts parts = partsOf(w);
                for (int i = 0; i < parts.panels.size(); ++i) {
                    coverage(faults, parts.panels[i], parts.fixed, screen);
                    coverage(faults, parts.panels[i], parts.panels.mid(i + 1), screen);
                }
                if (dko)
                    checkDoubleKoPanels(faults, dko, s, m, parts.panels, screen);
                EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
                WindowRegistry::closeAll();
                flush();
            }
        }
    }
}

// What a person's pointer meets at a point of the window.
QWidget* under(BracketWindow* w, const QPoint& at)
{
    QWidget* hit = w->childAt(at);
    return hit ? hit : w;
}

TEST_P(SidePanels, TheOpenDialogLeavesTheSideListsUsable)
{
    const Management& all = kManagement[3];
    ASSERT_TRUE(all.machines && all.time && all.referees);
    for (const SheetCase& sheet : kSheets) {
        const SheetCase s = withGamesToOpen(sheet);
        SCOPED_TRACE(s.window);
        const KoRound r = played(s);
        manage(r, all);
        auto* w = openUnpainted<BracketWindow>(r, s.gruppe, QString::fromLatin1(s.window));
        ASSERT_TRUE(w);
        w->resize(screenOf(w).size());
        flush();
        QVector<qint32> ready;
        for (const GameBox& b : w->view().boxes)
            if (b.game.bothPlayers() && !b.game.begun() && !b.hidden && !b.locked)
                ready << b.game.spielid;
        ASSERT_FALSE(ready.isEmpty());
        bool picked = false;
        for (const qint32 game : ready) {
            SCOPED_TRACE(game);
            // A click on the game's first name opens its dialog.
            BoxField* name = w->boxForGame(game)->name(1);
            const QPoint at = name->mapTo(w, name->rect().center());
            ASSERT_EQ(under(w, at), name);
            QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
            ASSERT_TRUE(w->dialogGame());
            ASSERT_EQ(w->dialogGame()->spielid, game);
            const QRect dialog = w->dialog()->geometry();
            for (FlexGrid* list : {w->freeMachineList(), w->nextGamesList(), w->refereeList()}) {
                if (!list->isVisibleTo(w))
                    continue;
                EXPECT_FALSE(dialog.intersects(QRect(list->mapTo(w, QPoint()), list->size())))
                    << list->objectName().toStdString();
            }
            // A double click on a candidate's name puts him into the dialog.
            FlexGrid* list = w->refereeList();
            ASSERT_TRUE(list->isVisibleTo(w));
            int row = 1;
            while (row <= list->dataRows() && list->TextMatrix(row, 0).toInt() <= 0)
                ++row;
            ASSERT_LE(row, list->dataRows());
            const qint32 candidate = list->TextMatrix(row, 0).toInt();
            const QPoint cell = list->visualRect(list->model()->index(row - 1, 1)).center();
            const QPoint onWindow = list->viewport()->mapTo(w, cell);
            QWidget* hit = under(w, onWindow);
            EXPECT_EQ(hit, list->viewport());
            if (!picked) {
                test::grabToPng(w, QStringLiteral("dialog_lists_%1_%2").arg(QLatin1String(GetParam().name),
                                                                            QLatin1String(s.window)));
                QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(w, onWindow));
                QTest::mouseDClick(hit, Qt::LeftButton, {}, hit->mapFrom(w, onWindow));
                EXPECT_EQ(w->dialog()->chosenRefereeId(), candidate);
                EXPECT_FALSE(list->selectedDataRows().isEmpty());
                // Esc drops the dialog and the pick with it: the list marks
                // no candidate while the next game has no referee.
                QTest::keyClick(hit, Qt::Key_Escape);
                EXPECT_FALSE(w->dialogGame());
                EXPECT_TRUE(list->selectedDataRows().isEmpty());
                EXPECT_FALSE(list->currentIndex().isValid());
                picked = true;
                continue;
            }
            w->CancelGame();
        }
        WindowRegistry::closeAll();
        flush();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SidePanels, ::testing::ValuesIn(kScreenSizes), screenName);

// The room a part's text needs beside what it has: a label's text within
// its contents, a button's icon and text within the room its style gives
// them. Empty when the text shows whole.
QString cutText(QWidget* part)
{
    if (auto* l = qobject_cast<QLabel*>(part)) {
        const int room = l->contentsRect().width() - 2 * l->margin() - (l->indent() > 0 ? l->indent() : 0);
        const int need = l->fontMetrics().horizontalAdvance(l->text());
        return need > room ? QStringLiteral("\"%1\" needs %2 of %3 px").arg(l->text()).arg(need).arg(room) : QString();
    }
    if (auto* b = qobject_cast<QPushButton*>(part)) {
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        o.icon = b->icon();
        o.iconSize = b->iconSize();
        const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b).width();
        const int need = b->fontMetrics().horizontalAdvance(b->text()) + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        return need > room ? QStringLiteral("\"%1\" needs %2 of %3 px").arg(b->text()).arg(need).arg(room) : QString();
    }
    return {};
}

class SmallSheets : public SidePanels {};

// Fault: a sheet made smaller than its design (a window manager that takes
// the full-screen state away leaves it in the work area) cut its clock
// ("2:35:18 Uh") and the texts of its buttons; a sheet that scrolled took
// its main buttons along, out of view below the window's edge. Down to
// 700 x 500, in German and English, with every button shown, the clock and
// the buttons of the sheet and of its print version show their texts whole
// and stay inside the window as it opens, the main buttons wherever they
// stand.
TEST_P(SmallSheets, TheClockAndTheButtonsStayWhole)
{
    Clock::setNow([] { return QDateTime(QDate(2026, 5, 9), QTime(22, 35, 48)); });
    for (const SheetCase& s : kSheets) {
        if (QLatin1String(s.modus) != QLatin1String("DKO"))
            continue;  // the single knock-out sheet stays beside the desk
        const KoRound r = played(s);
        manage(r, kManagement[3]);
        for (const int language : {1, 2}) {
            const QString variant = QStringLiteral("%1_%2").arg(QString::fromLatin1(s.window),
                                                                QLatin1String(language == 1 ? "de" : "en"));
            SCOPED_TRACE(variant.toStdString());
            useLanguage(language);
            auto* w = openOn<BracketWindow>(r, s.gruppe, QString::fromLatin1(s.window));
            ASSERT_TRUE(w);
            w->resize(GetParam().size());
            flush();
            w->Tick();
            test::grabToPng(w, QStringLiteral("small_%1_").arg(QLatin1String(GetParam().name)) + variant);
            QStringList faults;
            QVector<QWidget*> parts{w->clock()};
            for (QPushButton* b : w->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
                if (b->isVisibleTo(w))
                    parts << b;
            for (const char* main : {"but_freilose", "but_print", "but_referee", "but_refresh", "but_ende", "but_switch"})
                if (QPushButton* b = w->mainButton(QString::fromLatin1(main)); b && b->isVisibleTo(w) && !parts.contains(b))
                    parts << b;
            for (QWidget* p : parts) {
                if (!w->rect().contains(QRect(p->mapTo(w, QPoint()), p->size())))
                    faults << p->objectName() + QStringLiteral(" leaves the window");
                if (const QString cut = cutText(p); !cut.isEmpty())
                    faults << p->objectName() + QStringLiteral(": ") + cut;
            }
            EXPECT_TRUE(w->clock()->text().startsWith(QStringLiteral("22:35:48 ")));
            // Its print version, at the same size: the time line and the buttons.
            QTest::mouseClick(w->mainButton(QStringLiteral("but_print")), Qt::LeftButton);
            auto* print = qobject_cast<DoubleKoPrintVersion*>(
                WindowRegistry::find(qobject_cast<DoubleKoWindow*>(w)->dkoSheet().printWindow));
            ASSERT_TRUE(print);
            print->resize(GetParam().size());
            flush();
            test::grabToPng(print, QStringLiteral("small_%1_print_").arg(QLatin1String(GetParam().name)) + variant);
            for (QWidget* p : {static_cast<QWidget*>(print->timeLine()), static_cast<QWidget*>(print->printButton()),
                               static_cast<QWidget*>(print->closeButton())}) {
                if (!print->rect().contains(p->geometry()))
                    faults << QStringLiteral("print version: ") + p->objectName() + QStringLiteral(" leaves the window");
                if (const QString cut = cutText(p); !cut.isEmpty())
                    faults << QStringLiteral("print version: ") + p->objectName() + QStringLiteral(": ") + cut;
            }
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            WindowRegistry::closeAll();
            flush();
        }
    }
}

constexpr ScreenSize kSmallSizes[] = {{"700x500", 700, 500}, {"800x600", 800, 600}, {"1366x700", 1366, 700}};
INSTANTIATE_TEST_SUITE_P(Small, SmallSheets, ::testing::ValuesIn(kSmallSizes), screenName);

}  // namespace
}  // namespace kordavin::kotest::side_panels
