// Windows in a small main window and in one grown back: a bracket sheet's
// side lists end above the parts below them, scrolling their rows rather
// than making the sheet larger; a window that scrolls what it cannot show on
// a page of its own stands on itself again, as designed, once the main window
// gives it the room for everything.
#include "demo_event_fixture.h"

#include "foundation/flexgrid.h"
#include "foundation/frame/demomdi.h"
#include "foundation/window_registry.h"
#include "knockout/bracket_window.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"
#include "setup/control_desk.h"

#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

using namespace kordavin;
using namespace kordavin::test;

namespace small_main_window {

using SmallMainWindow = DemoEventProgram;

// What a part of a sheet takes: a game box the fields it shows (its caption
// by its text), a label of one line its text, any other part the whole of it.
QRect takenOnSheet(QWidget* c)
{
    if (auto* box = qobject_cast<knockout::GameBoxWidget*>(c)) {
        QRect shown;
        for (QWidget* f : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!f->isHidden())
                shown |= f == box->caption() ? takenOnSheet(f) : f->geometry();
        return shown.translated(c->pos());
    }
    auto* l = qobject_cast<QLabel*>(c);
    if (!l || l->wordWrap() || !l->pixmap().isNull())
        return c->geometry();
    if (l->text().isEmpty())
        return {};
    return QStyle::alignedRect(l->layoutDirection(), l->alignment(), l->sizeHint().boundedTo(c->size()),
                               c->geometry());
}

// Opens the game window of the first game ready to play that the sheet
// shows, by a click on its first name; false where none opens.
bool openAGame(knockout::BracketWindow* sheet)
{
    for (const knockout::GameBox& b : sheet->view().boxes) {
        knockout::GameBoxWidget* box = sheet->boxForGame(b.game.spielid);
        if (!b.game.bothPlayers() || b.game.begun() || b.hidden || b.locked || !box || !box->isVisible())
            continue;
        knockout::BoxField* name = box->name(1);
        QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
        settle();
        if (sheet->dialogGame())
            return true;
    }
    return false;
}

// The side lists of a sheet that reach down onto a part below them (a game,
// a caption, a button, another list). The game window and what opens beside
// it stand over the sheet while they are open; the heading keeps clear of
// the parts beside it by itself.
QStringList listsOverParts(knockout::BracketWindow* sheet)
{
    QStringList faults;
    for (FlexGrid* g : {sheet->freeMachineList(), sheet->refereeList(), sheet->nextGamesList()}) {
        if (!g->isVisibleTo(sheet))
            continue;
        const QRect r = g->geometry();
        for (QObject* o : g->parentWidget()->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || c == g || c->isWindow() || c->isHidden() || c == static_cast<QWidget*>(sheet->dialog()) ||
                c == sheet->header() || qobject_cast<QGroupBox*>(c) || c->objectName() == QLatin1String("RefereeFrame"))
                continue;
            const QRect p = takenOnSheet(c);
            if (!p.isEmpty() && p.top() > r.top() && p.top() <= r.bottom() && p.left() <= r.right() &&
                p.right() >= r.left())
                faults << QStringLiteral("%1 reaches from %2 to %3, onto %4 at %5")
                              .arg(g->objectName())
                              .arg(r.top())
                              .arg(r.bottom())
                              .arg(c->objectName())
                              .arg(p.top());
        }
    }
    return faults;
}

// Fault: on a bracket sheet in a small main window, a side list (the free
// machines, the referees) that reached down onto a game below it made the
// whole sheet larger (at 640 x 480 the knock-out sheet scrolled a page half
// as large again as its window) instead of showing fewer rows. In a main
// window of 800 x 600 and of 640 x 480, with and without the game window
// open, every side list of every bracket sheet the desk opens ends above the
// parts below it; at 640 x 480 the knock-out sheet's free machines scroll
// their rows to do so, and (the game window closed) the sheet scrolls little
// further than its window.
TEST_F(SmallMainWindow, TheSheetsSideListsEndAboveThePartsBelowThem)
{
    for (const QSize& size : {QSize(800, 600), QSize(640, 480)}) {
        for (const bool game : {false, true}) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height()
                                              << (game ? " with the game window" : ""));
            // The screen the main window fills, less its title bar: where the
            // full-screen sheets stand.
            ScreenSeam::setAvailable(QRect(QPoint(0, 0), size + QSize(0, 30)));
            DemoMDI* m = mainWindowAt(size);
            m->item(QStringLiteral("controldesk"))->trigger();
            settle();
            ASSERT_TRUE(ControlDesk::instance());
            QVector<desk::DeskNode> sheets;
            for (const desk::DeskNode& n : ControlDesk::instance()->tree().nodes)
                if (n.window.contains(QLatin1String("Raster")))
                    sheets << n;
            ASSERT_GE(sheets.size(), 6);
            int gamesOpened = 0;
            for (const desk::DeskNode& n : sheets) {
                SCOPED_TRACE(n.key.toStdString());
                ControlDesk::instance()->clickNode(n.key);
                settle();
                auto* sheet = qobject_cast<knockout::BracketWindow*>(findStepWindow(n.window));
                ASSERT_TRUE(sheet);
                if (game && openAGame(sheet))
                    ++gamesOpened;
                const QStringList faults = listsOverParts(sheet);
                EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
                if (size.width() == 640 && n.window == QLatin1String("frmKORaster16") && n.Pokalanid == event_.cup) {
                    FlexGrid* machines = sheet->freeMachineList();
                    ASSERT_TRUE(machines->isVisibleTo(sheet));
                    EXPECT_GT(machines->verticalScrollBar()->maximum(), 0)
                        << "the free machines show every row: " << machines->height() << " px";
                    // The game window may take room past the bracket.
                    const QWidget* page = machines->parentWidget();
                    if (!game) {
                        EXPECT_LE(page->width() + page->height(), (sheet->width() + sheet->height()) * 11 / 10)
                            << "the sheet grew for its lists: " << page->width() << "x" << page->height();
                    }
                }
                if (game)
                    sheet->CancelGame();
                settle();
            }
            if (game) {
                EXPECT_GE(gamesOpened, 4);
            }
            grabToPng(m, QStringLiteral("side_lists_%1%2").arg(size.width()).arg(game ? "_game" : ""));
            WindowRegistry::closeAll();
            settle();
        }
    }
    ScreenSeam::setAvailable(std::nullopt);
}

// Fault: a window whose content had moved onto a scrolling page in a small
// main window kept that page once the main window was made large again: its
// controls stayed on the page, in a scroll area no longer needed. The play
// order, opened by a click on its desk's node in a main window of
// 640 x 480, scrolls its content; in a main window grown
// to 1600 x 1000, its frame drawn out to its work area's edges, each control
// stands on the window itself again, whole in view, and made small again
// the window scrolls once more.
TEST_F(SmallMainWindow, AWindowGrownLargeEnoughLosesItsScrollPage)
{
    struct Case {
        const char* desk;  // its menu item
        const char* window;
        const char* far;   // a control at the window's right
    };
    const Case cases[] = {{"controldesk", "frmKOGames", "check_zeitschema"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        DemoMDI* m = mainWindowAt(QSize(640, 480));
        QWidget* w = openFromDesk(m, c.desk, c.window);
        ASSERT_TRUE(w);
        QWidget* far = w->findChild<QWidget*>(QLatin1String(c.far));
        ASSERT_TRUE(far);
        QMdiSubWindow* frame = frameOf(w);
        ASSERT_TRUE(frame);
        const QSize small = frame->size();
        const auto page = [w] { return w->findChild<QScrollArea*>(QStringLiteral("windowPage")); };
        ASSERT_TRUE(page() && page()->isAncestorOf(far)) << "the window does not scroll its content at 640 x 480";

        // The main window made large, and the window's frame drawn out to
        // the work area's edges; then both small again, and large again.
        for (const bool large : {true, false, true}) {
            SCOPED_TRACE(large ? "large" : "small again");
            m->resize(large ? QSize(1600, 1000) : QSize(640, 480));
            settle();
            const QSize toTheEdges = m->mdiArea()->viewport()->size() - QSize(frame->x(), frame->y());
            frame->resize(large ? toTheEdges : small);
            settle();
            if (!large) {
                EXPECT_TRUE(page() && page()->isAncestorOf(far)) << "made small again, the window does not scroll";
                continue;
            }
            EXPECT_FALSE(page()) << "the scroll page stays in a window of " << w->width() << "x" << w->height();
            EXPECT_EQ(far->parentWidget(), w);
            EXPECT_TRUE(wholeInView(w, far));
        }
        grabToPng(m, QStringLiteral("grown_main_window_%1").arg(QLatin1String(c.window)));
        WindowRegistry::closeAll();
        settle();
    }
}

}  // namespace small_main_window

