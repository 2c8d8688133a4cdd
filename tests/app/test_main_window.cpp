// The main window and the windows it holds. No window is ever titled with an
// internal name (a window's name, a registry key, a stand-in's name), neither
// when it is opened on its own nor for the moment before the desk or a menu
// item names it; the main window's title names the window that fills the work
// area; the player list fits a screen of 1024 x 768.
#include "demo_event_fixture.h"

#include "foundation/frame/demomdi.h"
#include "foundation/mod_language.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "masterdata/master_data_form.h"
#include "setup/control_desk.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QSet>
#include <QToolButton>

using namespace kordavin;
using namespace kordavin::test;

namespace {

// Every title a window takes while the log lives, with the window's name:
// the titles set while a window is built and every later one.
class TitleLog : public QObject {
public:
    TitleLog() { qApp->installEventFilter(this); }
    ~TitleLog() override { qApp->removeEventFilter(this); }
    QStringList titles;  // "<window>: <title>"

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::WindowTitleChange && e->type() != QEvent::Show)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (w && (w->isWindow() || qobject_cast<KWindow*>(w)))
            titles << w->objectName() + QStringLiteral(": ") + w->windowTitle();
        return false;
    }
};

// Whether a title reads as one of the program's internal names rather than
// a caption: a registered window's name, a stand-in's, a name of the "frm"
// kind, or one word joined from words the way names are ("RRErstellung",
// "Automaten_T"). A plain word ("Einzelrangliste") is a caption.
bool looksInternal(const QString& title)
{
    const QString t = title.trimmed();
    if (t.isEmpty())
        return false;
    static const QRegularExpression frm(QStringLiteral("\\bfrm[A-Z]"));
    static const QRegularExpression joined(QStringLiteral("[a-z][A-Z]|[A-Z]{2}[a-z]|_|#"));
    return WindowRegistry::names().contains(t) || frm.match(t).hasMatch() ||
           (!t.contains(QLatin1Char(' ')) && joined.match(t).hasMatch());
}

QStringList internalTitles(const QStringList& logged)
{
    QStringList out;
    for (const QString& line : logged) {
        QString title = line.section(QStringLiteral(": "), 1);
        // The main window's title names a maximised window in brackets.
        static const QRegularExpression bracket(QStringLiteral("\\[(.*)\\]$"));
        if (const auto m = bracket.match(title); m.hasMatch())
            title = m.captured(1);
        if (looksInternal(title))
            out << line;
    }
    out.removeDuplicates();
    return out;
}

using MainWindow = DemoEventProgram;

TEST(LooksInternal, TellsNamesFromCaptions)
{
    const struct {
        const char* title;
        bool internal;
    } cases[] = {
        {"frmRundenstart", true},      {"RRErstellung", true},         {"frmKOGames#standin", true},
        {"Einzelrangliste", false},        {"Starten Pokalanrunde", false}, {"Pokalanraster", false},
        {"Control Desk", false},       {"PDF-Format", false},          {"Raster Spiele 1 - 16", false},
        {"Start of round", false},     {"", false},                    {"Spielplan erstellen", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(looksInternal(QString::fromUtf8(c.title)), c.internal) << c.title;
}

// Fault: the round start titled itself "frmRundenstart" until the desk named
// it, the schedule creation "RRErstellung", the group lists and the stand-ins
// their window names. Every registered window, opened on its own, and every
// window the menus and the desk open, in both languages: no title, not even
// the first a window takes while it is built, is an internal name.
TEST_F(MainWindow, NoWindowIsEverTitledWithAnInternalName)
{
    for (const int language : {1, 2}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        TitleLog log;
        DemoMDI* m = frame::loadMainWindow();
        settle();
        // Each window on its own, on the knock-out round of the event.
        QStringList bare;
        for (const QString& name : WindowRegistry::names()) {
            if (name == QStringLiteral("frmSplash"))
                continue;  // the start-up window, shown before any other
            DeskSelection& sel = state().desk;
            sel.CurrentPokalanId = QString::number(event_.cup);
            sel.CurrentRundenId = QString::number(event_.koRound);
            sel.CurrentGruppe = QStringLiteral("1");
            QWidget* w = WindowRegistry::show(name);
            settle();
            if (w && WindowRegistry::find(name) == w) {
                if (looksInternal(w->windowTitle()))
                    bare << name + QStringLiteral(": ") + w->windowTitle();
                WindowRegistry::close(name);
                settle();
            }
        }
        EXPECT_TRUE(bare.isEmpty()) << bare.join(QLatin1Char('\n')).toStdString();
        QStringList found = internalTitles(log.titles);
        EXPECT_TRUE(found.isEmpty()) << "while built:\n" << found.join(QLatin1Char('\n')).toStdString();
        WindowRegistry::closeAll();
        settle();
        log.titles.clear();
        // Every menu window, then every step of the desk.
        for (QMenu* menu : m->menuBarMenus())
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible() && a->isEnabled() && !a->menu() &&
                    !QStringList({QStringLiteral("ende"), QStringLiteral("homepage"), QStringLiteral("htmlhilfe"),
                                  QStringLiteral("pdfhilfe")})
                         .contains(a->objectName())) {
                    a->trigger();
                    settle();
                }
        m->item(QStringLiteral("controldesk"))->trigger();
        settle();
        ControlDesk* d = ControlDesk::instance();
        ASSERT_TRUE(d);
        const QVector<desk::DeskNode> nodes = d->tree().nodes;
        QSet<QString> seen;
        for (const desk::DeskNode& n : nodes) {
            if (n.window.isEmpty() || seen.contains(n.window) || !(d = ControlDesk::instance()))
                continue;
            seen.insert(n.window);
            d->clickNode(n.key);
            settle();
        }
        found = internalTitles(log.titles);
        EXPECT_TRUE(found.isEmpty()) << "from the menus and the desk:\n" << found.join(QLatin1Char('\n')).toStdString();
        WindowRegistry::closeAll();
        settle();
    }
}

// Fault: the reorganisation fills the work area, yet the title went on
// naming the maximised window behind it. It names the reorganisation, the
// window covers the work area also once the main window is made larger, and
// once it is closed the title names the window behind it again.
TEST_F(MainWindow, TheReorganisationOverAMaximisedWindowIsTheOneTheTitleNames)
{
    for (const int language : {1, 2}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        DemoMDI* m = mainWindowAt(QSize(1024, 700));
        m->item(QStringLiteral("pokalane"))->trigger();
        settle();
        QWidget* admin = WindowRegistry::find(QStringLiteral("frmPokalane"));
        ASSERT_TRUE(admin && frameOf(admin)->isMaximized());
        const QString adminTitle = m->windowTitle();
        ASSERT_TRUE(adminTitle.endsWith(QLatin1Char('[') + admin->windowTitle() + QLatin1Char(']')));

        m->item(QStringLiteral("reorgdb"))->trigger();
        settle();
        QWidget* reorg = WindowRegistry::find(QStringLiteral("frmDBReorg"));
        ASSERT_TRUE(reorg);
        EXPECT_EQ(reorg->windowTitle(), m->item(QStringLiteral("reorgdb"))->text());
        EXPECT_EQ(m->windowTitle().toStdString(),
                  (state().MainTitle + QStringLiteral(" - [") + reorg->windowTitle() + QLatin1Char(']')).toStdString());
        m->resize(1200, 760);
        settle();
        EXPECT_TRUE(frameOf(reorg)->geometry() == QRect(QPoint(0, 0), m->mdiArea()->viewport()->size()));
        // A window without a frame has no buttons to restore or move it.
        auto* restore = m->menuBar()->findChild<QToolButton*>(QStringLiteral("restoreButton"));
        ASSERT_TRUE(restore);
        EXPECT_FALSE(restore->isVisible());

        click(reorg->findChild<QPushButton*>(QStringLiteral("cmd_close")));
        settle();
        EXPECT_FALSE(WindowRegistry::isOpen(QStringLiteral("frmDBReorg")));
        EXPECT_EQ(m->windowTitle().toStdString(), adminTitle.toStdString());
        WindowRegistry::closeAll();
        settle();
    }
}

// Fault: at 1024 x 768 the player list was wider than the work area: its
// buttons were cut at the right and the work area scrolled sideways. Opened
// from its menu on that screen, in both languages, it shows its list, its
// buttons and its data sheet whole, and the work area does not scroll.
TEST_F(MainWindow, ThePlayerListFitsAScreenOf1024By768)
{
    for (const int language : {1, 2}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        DemoMDI* m = mainWindowAt(QSize(1024, 768));
        m->item(QStringLiteral("spieler"))->trigger();
        settle();
        auto* players = qobject_cast<MasterDataForm*>(WindowRegistry::find(QStringLiteral("frmSpieler")));
        ASSERT_TRUE(players);
        players->grid()->setRow(1);
        players->Change();
        settle();
        QMdiArea* area = m->mdiArea();
        const QRect room(QPoint(0, 0), area->viewport()->size());
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        QWidgetList parts = {players->grid(), players->sheet()};
        for (QPushButton* b : players->findChildren<QPushButton*>())
            if (b->isVisible())
                parts << b;
        for (QWidget* w : parts) {
            const QRect onScreen(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(room.contains(onScreen)) << w->objectName().toStdString();
        }
        grabToPng(m, QStringLiteral("players_1024_%1").arg(language == 1 ? "de" : "en"));
        WindowRegistry::closeAll();
        settle();
    }
}

// A window that grows to show what it holds (the player list, not
// maximised, as it fills) grows no further than the main window's work
// area: its frame stays inside the area, which does not scroll, and what the
// window cannot show scrolls on its own page (the list, wider than the
// room beside its buttons, scrolls its columns itself).
TEST_F(MainWindow, AWindowGrownPastTheWorkAreaStaysInsideIt)
{
    DemoMDI* m = mainWindowAt(QSize(640, 480));
    m->item(QStringLiteral("spieler"))->trigger();
    settle();
    auto* players = qobject_cast<MasterDataForm*>(WindowRegistry::find(QStringLiteral("frmSpieler")));
    ASSERT_TRUE(players);
    QMdiArea* area = m->mdiArea();
    QMdiSubWindow* frame = frameOf(players);
    ASSERT_TRUE(frame);
    frame->showNormal();
    frame->resize(300, 200);
    settle();
    ASSERT_TRUE(players->FillGrid());
    settle();
    EXPECT_TRUE(QRect(QPoint(0, 0), area->viewport()->size()).contains(frame->geometry()))
        << frame->width() << "x" << frame->height() << " in " << area->viewport()->width() << "x"
        << area->viewport()->height();
    EXPECT_EQ(area->horizontalScrollBar()->maximum() + area->verticalScrollBar()->maximum(), 0);
    if (auto* page = players->findChild<QScrollArea*>(QStringLiteral("windowPage"))) {
        EXPECT_TRUE(page->isAncestorOf(players->sheet()));
    } else {
        for (QWidget* c : players->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(c->isHidden() || players->rect().contains(c->geometry()))
                << c->objectName().toStdString() << " past the window's edge, which does not scroll";
        EXPECT_NE(players->grid()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    WindowRegistry::closeAll();
    settle();
}

// Fault: in a main window of 640 x 480 the ranking list and the play order
// lay what they show at their right (the list's buttons, the queued games
// and "Zeitschema berechnen") past their window's edge, with nothing to
// scroll it into view: only a maximised window showed it. (The ranking
// list's buttons now stand in view beside its list, which scrolls its
// columns: the small-window tour by keys holds it; so does it the play
// order's buttons, which now stand in a row above its lists.) (The warning of
// "Starten Pokalanrunde", once past the edge too, now breaks its lines
// inside the window: the window tour holds it.) Each, opened by a click on its desk's node,
// scrolls its own page while the main window's area stays still: the page
// keys and the arrows given to the window bring that control's far end into
// view, the wheel over the page and a click into its scroll bar move it,
// and a control given the keys comes into view.
TEST_F(MainWindow, AWindowLargerThanItsRoomScrollsItsOwnContent)
{
    struct Case {
        const char* desk;     // its menu item
        const char* window;
        const char* far;      // a control at the window's right
        const char* focused;  // a control given the keys, out of view at first
    };
    const Case cases[] = {{"controldesk", "frmKOGames", "MSFlexGrid2", "MSFlexGrid2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        DemoMDI* m = mainWindowAt(QSize(640, 480));
        QWidget* w = openFromDesk(m, c.desk, c.window);
        ASSERT_TRUE(w);
        QWidget* far = w->findChild<QWidget*>(QLatin1String(c.far));
        ASSERT_TRUE(far);
        auto* page = w->findChild<QScrollArea*>();
        ASSERT_TRUE(page) << "the window does not scroll its content";
        ASSERT_TRUE(page->isAncestorOf(far));
        QScrollBar* across = page->horizontalScrollBar();
        QScrollBar* down = page->verticalScrollBar();
        // Its end.
        const auto endInView = [w, far] {
            const QRect seen = seenOf(w, far);
            return far->isVisibleTo(w) && seen.bottomRight() == far->mapTo(w, far->rect().bottomRight());
        };
        EXPECT_FALSE(endInView()) << "in view without scrolling";
        const auto areaStill = [m] {
            return m->mdiArea()->horizontalScrollBar()->maximum() == 0 &&
                   m->mdiArea()->verticalScrollBar()->maximum() == 0;
        };
        EXPECT_TRUE(areaStill());

        // The keys: the window has them as it opens from the desk.
        for (int k = 0; k < 40 && !endInView(); ++k)
            hitKey(k % 2 ? Qt::Key_PageDown : Qt::Key_Right);
        EXPECT_TRUE(endInView()) << "the keys do not bring it into view";
        for (int k = 0; k < 40 && (across->value() > 0 || down->value() > 0); ++k)
            hitKey(k % 2 ? Qt::Key_PageUp : Qt::Key_Left);
        EXPECT_EQ(across->value() + down->value(), 0) << "the keys do not bring the page back";

        // The wheel over the page, and a click into the scroll bar's groove.
        turnWheel(page->viewport(), true);
        EXPECT_GT(across->value() + down->value(), 0) << "the wheel does not scroll the page";
        across->setValue(0);
        down->setValue(0);
        QStyleOptionSlider groove;
        groove.initFrom(across);
        groove.orientation = Qt::Horizontal;
        groove.minimum = across->minimum();
        groove.maximum = across->maximum();
        groove.pageStep = across->pageStep();
        const QRect right =
            across->style()->subControlRect(QStyle::CC_ScrollBar, &groove, QStyle::SC_ScrollBarAddPage, across);
        ASSERT_TRUE(across->isVisible());
        click(across, right.center());
        EXPECT_GT(across->value(), 0) << "a click into the scroll bar does not scroll the page";
        across->setValue(0);

        // A control given the keys stands whole in view.
        QWidget* focused = w->findChild<QWidget*>(QLatin1String(c.focused));
        ASSERT_TRUE(focused);
        ASSERT_FALSE(wholeInView(w, focused));
        focused->setFocus(Qt::TabFocusReason);
        settle();
        EXPECT_TRUE(wholeInView(w, focused)) << "the control given the keys stays out of view";
        EXPECT_TRUE(areaStill());
        grabToPng(m, QStringLiteral("small_main_window_%1").arg(QLatin1String(c.window)));
        WindowRegistry::closeAll();
        settle();
    }
}

}  // namespace
