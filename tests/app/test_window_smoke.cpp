// The program on a real X server with a window manager, as it runs on a
// person's desktop, driven by clicks and keys: started through its start-up
// window, every menu window opened by its menu item (most of them while the
// tournament administration is maximised), the window bar, a maximised window
// closed, the language switch, the Control Desk with its step windows, and a
// bracket window of every kind with a result typed into its game dialog.
// After each step the main window's title settles and a menu still opens.
// The windows a full-screen sheet opens (its print version, the round's other
// sheet, the late entry) come to the front with the keys, as the window
// manager sees it; an open print version does so again when its sheet is
// brought forward or its print button is clicked, and Escape closes it;
// while the real print dialog asks whether to overwrite a file, the print
// version and its sheet stay above the main window as the X server stacks
// them; a sheet that leaves the full-screen state takes the work area. A
// second copy of the program, started beside the test's own, puts its
// refusal above every window of the first and ends once it is answered. The
// start-up window closed through the window manager ends the program; the
// main window closed through it while an action waits for the file closes
// once the wait's message is answered, as do the windows of its work area
// whose ✕ was clicked meanwhile, and an area of it or of the waiting text
// uncovered during the wait shows again at once.
//
// These tests carry the label x11: the test command runs them one at a time
// on Xvfb displays of its own with openbox, icewm, mutter and fluxbox. Every
// wait is for a condition, with a bound far beyond what a loaded machine
// needs; the only stretches of time that are counted look for title changes,
// which a slower machine can only see fewer of.
#include "program_fixture.h"

#include "app/program.h"
#include "demo_event.h"
#include "foundation/db.h"
#include "foundation/frame/demomdi.h"
#include "foundation/frame/frmsplash.h"
#include "foundation/flexgrid.h"
#include "foundation/frame/frame.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/wait_notice.h"
#include "foundation/window_registry.h"
#include "doubleko/dko_window.h"
#include "groups/frm_rrtabellen.h"
#include "knockout/bracket_window.h"
#include "knockout/draw.h"
#include "knockout/engine.h"
#include "knockout/game_dialog.h"
#include "knockout/sheet_kind.h"
#include "masterdata/master_data_form.h"
#include "registration/entrants.h"
#include "setup/control_desk.h"
#include "setup/setup_data.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

using namespace kordavin;
using namespace kordavin::test;
using kdb::Db;

namespace {

// Long enough for any machine, however loaded, to get there.
constexpr int kBound = 30000;

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kBound); }

// A round trip of the program's own X connection: the X server has done
// what the program asked of it so far, and the events that came of it wait
// in the program's queue. False without one.
bool programRequestsDone()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* program = x11 ? x11->connection() : nullptr;
    if (program)
        free(xcb_get_input_focus_reply(program, xcb_get_input_focus(program), nullptr));
    return program;
}

// Counts the changes of a window's title while it is watched.
class TitleWatch : public QObject {
public:
    explicit TitleWatch(QWidget* w) : w_(w)
    {
        w->installEventFilter(this);
        quiet_.start();
    }
    ~TitleWatch() override
    {
        if (w_)
            w_->removeEventFilter(this);
    }
    int changes = 0;
    QStringList titles;  // the first few
    // Milliseconds since the last change (or since the watch began).
    qint64 quietFor() const { return quiet_.elapsed(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == w_ && e->type() == QEvent::WindowTitleChange) {
            ++changes;
            quiet_.restart();
            if (titles.size() < 8)
                titles << w_->windowTitle();
        }
        return false;
    }

private:
    QPointer<QWidget> w_;
    QElapsedTimer quiet_;
};

// Counts the times a window becomes the active one while it is watched.
class ActivationWatch : public QObject {
public:
    explicit ActivationWatch(QWidget* w) : w_(w) { w->installEventFilter(this); }
    ~ActivationWatch() override
    {
        if (w_)
            w_->removeEventFilter(this);
    }
    int activations = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        activations += o == w_ && e->type() == QEvent::WindowActivate;
        return false;
    }

private:
    QPointer<QWidget> w_;
};

// Events processed for `ms` of wall time, the title changes counted.
int titleChangesWithin(QWidget* main, int ms, QStringList* seen = nullptr)
{
    TitleWatch watch(main);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (seen)
        *seen = watch.titles;
    return watch.changes;
}

QWidget* activeChild(DemoMDI* m)
{
    QMdiSubWindow* sub = m->mdiArea()->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

// The middle of the close button in the title bar of a window's frame.
QPoint closeButtonOf(QMdiSubWindow* sub)
{
    QStyleOptionTitleBar o;
    o.initFrom(sub);
    o.text = sub->windowTitle();
    o.titleBarFlags = sub->windowFlags();
    o.titleBarState = int(sub->windowState()) | Qt::WindowActive;
    o.subControls = QStyle::SC_All;
    o.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &o, sub));
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &o, QStyle::SC_TitleBarCloseButton, sub).center();
}

bool exposed(QWidget* w)
{
    QWidget* top = w ? w->window() : nullptr;
    return top && top->isVisible() && top->windowHandle() && top->windowHandle()->isExposed();
}

// The next message box is answered once it is shown and the window manager
// has made it the active window, as a person answers it: by a key, or by
// what `answer` does with it (a click on one of its buttons).
class BoxAnswer : public QObject {
public:
    explicit BoxAnswer(int key)
        : BoxAnswer([key](QMessageBox* box) {
              QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(key));
          })
    {
    }
    explicit BoxAnswer(std::function<void(QMessageBox*)> answer) : answer_(std::move(answer))
    {
        clock_.start();
        auto* poll = new QTimer(this);
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, this, [this, poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible() && box->isActiveWindow()) {
                text = box->text();
                shown = true;
                poll->stop();
                answer_(box);
                return;
            }
            if (clock_.elapsed() > kBound) {
                poll->stop();
                if (box) {
                    text = box->text();
                    box->done(QMessageBox::Cancel);  // never left open for good
                }
            }
        });
        poll->start();
    }
    bool shown = false;
    QString text;

private:
    std::function<void(QMessageBox*)> answer_;
    QElapsedTimer clock_;
};

// The exit code of a program that ends of itself (within the bound, without a
// crash); none where it does not, and then it is ended.
std::optional<int> endedOfItself(QProcess& p)
{
    if (p.waitForFinished(kBound))
        return p.exitStatus() == QProcess::NormalExit ? std::optional<int>(p.exitCode()) : std::nullopt;
    p.kill();
    p.waitForFinished(kBound);
    return std::nullopt;
}

// What the X server and the window manager see, read through a connection
// of the test's own.
class XView {
public:
    XView() : c_(xcb_connect(nullptr, nullptr)) {}
    ~XView() { xcb_disconnect(c_); }
    XView(const XView&) = delete;
    XView& operator=(const XView&) = delete;

    // The screen's root window.
    quint32 screen() { return rootWindow(); }
    // The windows the window manager manages, as it stacks them, bottom first.
    QList<quint32> stacking() { return values(rootWindow(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW); }
    // Where the X server stacks a window among the root's children, bottom
    // first: the place of the frame the window manager put it in. A window
    // manager with layers (fluxbox) may list its windows in another order
    // than they really lie in; this is the order the screen shows. -1 where
    // the window is not on the screen.
    int serverStackingIndex(quint32 window)
    {
        const xcb_window_t root = rootWindow();
        xcb_window_t frame = window;
        for (int depth = 0; depth < 16; ++depth) {
            xcb_query_tree_reply_t* r = xcb_query_tree_reply(c_, xcb_query_tree(c_, frame), nullptr);
            if (!r)
                return -1;
            const xcb_window_t parent = r->parent;
            free(r);
            if (parent == root)
                break;
            if (parent == XCB_WINDOW_NONE)
                return -1;
            frame = parent;
        }
        xcb_query_tree_reply_t* r = xcb_query_tree_reply(c_, xcb_query_tree(c_, root), nullptr);
        if (!r)
            return -1;
        const xcb_window_t* children = xcb_query_tree_children(r);
        int at = -1;
        for (int i = 0; i < xcb_query_tree_children_length(r); ++i)
            if (children[i] == frame)
                at = i;
        free(r);
        return at;
    }

    // The writes of a window's title are counted between two marks: a mark
    // is a property the test writes on the window after a round trip of the
    // program's own connection, so every write the program made before it
    // reaches the test ahead of the mark.
    void watchTitle(quint32 window)
    {
        window_ = window;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &mask);
        titleWrites();
    }
    // The writes of the title since the last call.
    int titleWrites()
    {
        if (!window_ || !programRequestsDone())
            return -1;
        const xcb_atom_t mark = atom("KORDAVIN_TEST_MARK"), title = atom("_NET_WM_NAME");
        ++marks_;
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, mark, XCB_ATOM_CARDINAL, 32, 1, &marks_);
        xcb_flush(c_);
        int writes = 0;
        while (xcb_generic_event_t* e = xcb_wait_for_event(c_)) {
            bool marked = false;
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                writes += p->window == window_ && p->atom == title;
                marked = p->window == window_ && p->atom == mark;
            }
            free(e);
            if (marked)
                break;
        }
        return writes;
    }

    // The window that has the X server's input focus.
    quint32 inputFocus()
    {
        xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const quint32 focus = r ? r->focus : 0;
        free(r);
        return focus;
    }
    // The window the window manager has made the active one.
    quint32 activeWindow()
    {
        const QList<quint32> v = values(rootWindow(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
        return v.isEmpty() ? 0 : v.first();
    }
    // The title the window manager shows for a window.
    QString title(quint32 window)
    {
        QString text;
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024), nullptr);
        if (r) {
            text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)),
                                     xcb_get_property_value_length(r));
            free(r);
        }
        return text;
    }

    // The area the window manager leaves to windows beside its panels, on
    // the first desktop.
    QRect workArea()
    {
        const QList<quint32> v = values(rootWindow(), "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        return v.size() >= 4 ? QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3])) : QRect();
    }
    // Asks the window manager to take a state away from a window, as its
    // pager or its key does (_NET_WM_STATE_FULLSCREEN).
    void removeState(quint32 window, const char* state)
    {
        askWindowManager(window, "_NET_WM_STATE", {0 /* remove */, atom(state), 0, 2 /* on the user's behalf */});
    }

    // Asks the window manager to make a window the active one, as its
    // taskbar does when the user clicks the window's entry.
    void activate(quint32 window)
    {
        askWindowManager(window, "_NET_ACTIVE_WINDOW", {2 /* from a taskbar or pager */, XCB_CURRENT_TIME});
    }

    // Asks the window manager to close a window, as its close box does.
    void close(quint32 window) { askWindowManager(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, 2}); }
    // Whether a window is a dialog (a message box, say) in the desktop's sense.
    bool isDialog(quint32 window)
    {
        return values(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM).contains(atom("_NET_WM_WINDOW_TYPE_DIALOG"));
    }
    // The process a window belongs to (_NET_WM_PID), 0 where it does not say.
    qint64 processOf(quint32 window)
    {
        const QList<quint32> v = values(window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        return v.isEmpty() ? 0 : v.first();
    }

    // A window of the test's own over `area` of the screen, all in one
    // colour (0xRRGGBB), that the window manager leaves alone; on the
    // screen once this returns.
    quint32 cover(const QRect& area, quint32 colour)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const xcb_window_t w = xcb_generate_id(c_);
        const uint32_t values[] = {colour, 1};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(area.x()), int16_t(area.y()),
                          uint16_t(area.width()), uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c_, w);
        inputFocus();
        return w;
    }
    // Takes a window of the test's own away; the X server has done so once
    // this returns.
    void uncover(quint32 window)
    {
        xcb_destroy_window(c_, window);
        inputFocus();
    }
    // A click of the left mouse button at a place of the screen, as a
    // person's hand gives it: the pointer moved there and the button pressed
    // and released, through the X server's test extension, so that the
    // program gets it from the X server like any click; the X server has
    // done so once this returns.
    void clickAt(QPoint global)
    {
        fakeInput(XCB_MOTION_NOTIFY, 0, global);
        fakeInput(XCB_BUTTON_PRESS, XCB_BUTTON_INDEX_1, global);
        fakeInput(XCB_BUTTON_RELEASE, XCB_BUTTON_INDEX_1, global);
        inputFocus();
    }
    // The pixels of `area` of a window (in its coordinates) in that colour,
    // as the X server has the window now, once what the program asked of it
    // is done.
    int pixelsIn(quint32 window, const QRect& area, quint32 colour)
    {
        programRequestsDone();
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(area.x()), int16_t(area.y()),
                          uint16_t(area.width()), uint16_t(area.height()), ~0u),
            nullptr);
        if (!r)
            return -1;
        int found = 0;
        const auto* pixels = reinterpret_cast<const quint32*>(xcb_get_image_data(r));
        for (int i = 0; i < xcb_get_image_data_length(r) / 4; ++i)
            found += (pixels[i] & 0xffffff) == colour;
        free(r);
        return found;
    }

    // Whether the window manager offers that state (_NET_WM_STATE_FULLSCREEN).
    bool supports(const char* state)
    {
        return values(rootWindow(), "_NET_SUPPORTED", XCB_ATOM_ATOM).contains(atom(state));
    }
    // Whether the window is in that state now.
    bool inState(quint32 window, const char* state)
    {
        return values(window, "_NET_WM_STATE", XCB_ATOM_ATOM).contains(atom(state));
    }

private:
    xcb_window_t rootWindow() { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }
    // A request about a window to the window manager: a message of that type
    // to the root window, with up to five numbers.
    void askWindowManager(quint32 window, const char* type, std::initializer_list<uint32_t> data)
    {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = atom(type);
        int i = 0;
        for (uint32_t v : data)
            m.data.data32[i++] = v;
        xcb_send_event(c_, 0, rootWindow(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
        xcb_flush(c_);
    }
    // One event given to the X server as the user's (the request FakeInput
    // of the extension XTEST): a motion to `at` (`detail` 0), or a button
    // pressed or released.
    void fakeInput(uint8_t type, uint8_t detail, QPoint at)
    {
        static xcb_extension_t xtest = {"XTEST", 0};
        struct {
            uint8_t major, minor;  // filled in by xcb
            uint16_t length;
            uint8_t type, detail;
            uint16_t pad0;
            uint32_t time, root;
            uint32_t pad1[2];
            int16_t rootX, rootY;
            uint8_t pad2[7];
            uint8_t deviceid;
        } request{};
        static_assert(sizeof(request) == 36);
        request.type = type;
        request.detail = detail;
        request.root = rootWindow();
        request.rootX = int16_t(at.x());
        request.rootY = int16_t(at.y());
        iovec parts[4] = {{}, {}, {&request, sizeof(request)}, {nullptr, 0}};
        xcb_protocol_request_t kind = {2, &xtest, 2 /* FakeInput */, 1};
        xcb_send_request(c_, 0, parts + 2, &kind);
        xcb_flush(c_);
    }
    // A property that holds a list of windows or atoms.
    QList<quint32> values(xcb_window_t window, const char* property, xcb_atom_t type)
    {
        QList<quint32> list;
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, atom(property), type, 0, 4096), nullptr);
        if (r) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
            for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
                list << v[i];
            free(r);
        }
        return list;
    }
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }

    xcb_connection_t* c_;
    xcb_window_t window_ = 0;
    uint32_t marks_ = 0;
};

// Where the X server shows the program's message boxes and its windows that
// the window manager leaves alone (its notices, menus and tips), read from
// the events the X server sends to a connection of the test's own, in the
// order it made them. A message box is watched from its show event on, which
// comes before Qt asks the X server to map it; a window the window manager
// leaves alone from its making on; the root window's children (the window
// manager's frames) throughout. A showing lasts from the moment the window is
// on the screen (it and the window manager's frame around it mapped) until it
// leaves, and keeps every place (position and size on the screen) the window
// had meanwhile, the first one where it was mapped. Nothing is timed.
class ShowingsOnX : public QObject {
public:
    struct Showing {
        QString what;  // the window's class and name
        QRect owner;   // a message box's: the frame of the window it belongs to, as it was shown
        QList<QRect> places;
    };

    ShowingsOnX() : c_(xcb_connect(nullptr, nullptr))
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        if (xcb_connection_t* p = program()) {
            ownBase_ = xcb_get_setup(p)->resource_id_base;
            ownMask_ = xcb_get_setup(p)->resource_id_mask;
        }
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        // The windows there are already; among them those of the program
        // that the window manager leaves alone (a notice made before and
        // hidden since keeps its X window), watched as those made later.
        if (xcb_query_tree_reply_t* r = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr)) {
            const xcb_window_t* children = xcb_query_tree_children(r);
            for (int i = 0; i < xcb_query_tree_children_length(r); ++i)
                if (learn(children[i]) && windows_.value(children[i]).alone && own(children[i]))
                    watched_.insert(children[i], {});
            free(r);
        }
        qApp->installEventFilter(this);
    }
    ~ShowingsOnX() override
    {
        qApp->removeEventFilter(this);
        xcb_disconnect(c_);
    }
    ShowingsOnX(const ShowingsOnX&) = delete;
    ShowingsOnX& operator=(const ShowingsOnX&) = delete;

    // Every showing until now: what the program asked of the X server before
    // is done, and the events that came of it read. Called while a message
    // box shows, it learns the frame the window manager put it in.
    const QList<Showing>& showings()
    {
        if (xcb_connection_t* p = program())
            free(xcb_get_input_focus_reply(p, xcb_get_input_focus(p), nullptr));
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            take(e);
            free(e);
            follow();
        }
        return showings_;
    }
    // Whether the window shows now (and its showing is recorded).
    bool shows(const QWidget* window)
    {
        showings();
        return window->windowHandle() && current_.contains(xcb_window_t(window->windowHandle()->winId()));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* box = qobject_cast<QMessageBox*>(o);
        if (!box || e->type() != QEvent::Show || box->testAttribute(Qt::WA_DontShowOnScreen) || !box->windowHandle())
            return false;
        const auto id = xcb_window_t(box->windowHandle()->winId());
        const QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        if (!watched_.contains(id)) {
            // Its events from now on, and where it is now; the program's
            // request to map it comes after this.
            showings();
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c_, id, XCB_CW_EVENT_MASK, &mask);
            windows_.remove(id);
            learn(id);
        }
        watched_.insert(id, {QStringLiteral("QMessageBox"), owner ? owner->frameGeometry() : QRect()});
        return false;
    }

private:
    struct Window {
        xcb_window_t parent = 0;
        QRect rect;  // in its parent, its border outside
        int border = 0;
        bool mapped = false;
        bool alone = false;  // the window manager leaves it alone (override-redirect)
    };
    struct Watched {
        QString what;
        QRect owner;
    };

    static xcb_connection_t* program()
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 ? x11->connection() : nullptr;
    }

    // The class and name of the program's window that is this window of
    // the X server now.
    static QString nameOf(xcb_window_t id)
    {
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && xcb_window_t(w->winId()) == id)
                return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        return QStringLiteral("window %1").arg(id);
    }

    // Whether the program's connection made the window.
    bool own(xcb_window_t id) const { return ownMask_ != 0 && (id & ~ownMask_) == ownBase_; }

    // Where a window is now and what holds it, asked of the X server; false
    // where it is gone.
    bool learn(xcb_window_t id)
    {
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(c_, xcb_query_tree(c_, id), nullptr);
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, id), nullptr);
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, id), nullptr);
        const bool known = t && g && a;
        if (known)
            windows_.insert(id, {t->parent, QRect(g->x, g->y, g->width, g->height), g->border_width,
                                 a->map_state != XCB_MAP_STATE_UNMAPPED, bool(a->override_redirect)});
        free(t);
        free(g);
        free(a);
        return known;
    }

    void take(const xcb_generic_event_t* e)
    {
        switch (e->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto* c = reinterpret_cast<const xcb_create_notify_event_t*>(e);
            if (c->parent != root_)
                break;
            windows_.insert(c->window, {root_, QRect(c->x, c->y, c->width, c->height), c->border_width, false,
                                        bool(c->override_redirect)});
            // A window of the program's own that the window manager leaves alone.
            if (c->override_redirect && own(c->window))
                watched_.insert(c->window, {});
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            // A window manager's own notice (sent, not made by the X server)
            // says where the window stands on the root, not in its parent.
            const auto* c = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
            if (!(e->response_type & 0x80) && windows_.contains(c->window)) {
                windows_[c->window].rect = QRect(c->x, c->y, c->width, c->height);
                windows_[c->window].border = c->border_width;
            }
            break;
        }
        case XCB_GRAVITY_NOTIFY: {
            const auto* g = reinterpret_cast<const xcb_gravity_notify_event_t*>(e);
            if (windows_.contains(g->window))
                windows_[g->window].rect.moveTo(g->x, g->y);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto* r = reinterpret_cast<const xcb_reparent_notify_event_t*>(e);
            if (windows_.contains(r->window)) {
                windows_[r->window].parent = r->parent;
                windows_[r->window].rect.moveTo(r->x, r->y);
            } else if (r->parent == root_) {
                learn(r->window);
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* m = reinterpret_cast<const xcb_map_notify_event_t*>(e);
            if (windows_.contains(m->window))
                windows_[m->window].mapped = true;
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* u = reinterpret_cast<const xcb_unmap_notify_event_t*>(e);
            if (windows_.contains(u->window))
                windows_[u->window].mapped = false;
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* d = reinterpret_cast<const xcb_destroy_notify_event_t*>(e);
            windows_.remove(d->window);
            break;
        }
        default:
            break;
        }
    }

    // Where a watched window is on the screen now; empty while it is not.
    // The windows between it and the frame around it (a window manager's
    // own) are asked of the X server once.
    QRect onScreen(xcb_window_t id)
    {
        if (!windows_.contains(id))
            return {};
        const QSize size = windows_.value(id).rect.size();
        QPoint at;
        for (xcb_window_t w = id; w != root_;) {
            if (!windows_.contains(w) && !learn(w))
                return {};
            const Window in = windows_.value(w);
            if (!in.mapped)
                return {};
            at += in.rect.topLeft();
            if (in.parent != root_ && windows_.contains(in.parent))
                at += QPoint(windows_.value(in.parent).border, windows_.value(in.parent).border);
            w = in.parent;
        }
        return QRect(at, size);
    }

    // After each event: a watched window that came on the screen begins a
    // showing, one that stands elsewhere adds a place, one that left ends it.
    void follow()
    {
        for (auto it = watched_.cbegin(); it != watched_.cend(); ++it) {
            const QRect place = onScreen(it.key());
            if (place.isNull()) {
                current_.remove(it.key());
            } else if (!current_.contains(it.key())) {
                current_.insert(it.key(), int(showings_.size()));
                showings_.append({it.value().what.isEmpty() ? nameOf(it.key()) : it.value().what, it.value().owner,
                                  {place}});
            } else if (Showing& s = showings_[current_.value(it.key())]; s.places.last() != place) {
                s.places.append(place);
            }
        }
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    uint32_t ownBase_ = 0, ownMask_ = 0;
    QHash<xcb_window_t, Window> windows_;
    QHash<xcb_window_t, Watched> watched_;
    QHash<xcb_window_t, int> current_;
    QList<Showing> showings_;
};

class WindowSmoke : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        Clock::setNow([] { return QDateTime(QDate(2026, 5, 9), QTime(20, 30, 0)); });
        state().PrintGameSlip = false;
    }
    void TearDown() override
    {
        if (DemoMDI* m = frame::mainWindow()) {
            m->unload();
            settle();
            delete m;
        }
        settle();
        ProgramFixture::TearDown();
    }

    // The program as it starts: its start-up window, "Skip Intro" clicked,
    // the main window shown and active with its start page.
    DemoMDI* startProgram()
    {
        QWidget* splash = WindowRegistry::show(QStringLiteral("frmSplash"));
        if (!splash || !waitFor([&] { return exposed(splash); })) {
            ADD_FAILURE() << "the start-up window is not shown";
            return nullptr;
        }
        click(splash->findChild<QLabel*>(QStringLiteral("lblIntro")));
        DemoMDI* m = nullptr;
        const bool up = waitFor([&] {
            m = frame::mainWindow();
            return m && exposed(m) && m->isActiveWindow() && WindowRegistry::isOpen(QStringLiteral("frmLanguage"));
        });
        if (!up) {
            ADD_FAILURE() << "the main window did not come up";
            return nullptr;
        }
        return m;
    }

    // A menu of the menu bar opened by a click on its title.
    static bool openMenu(DemoMDI* m, QMenu* menu)
    {
        const QRect r = m->menuBar()->actionGeometry(menu->menuAction());
        if (r.isEmpty())
            return false;
        click(m->menuBar(), r.center());
        return waitFor([&] { return menu->isVisible() && exposed(menu); });
    }
    // An item chosen from its menu by two clicks, as a person chooses it.
    static void choose(DemoMDI* m, const QString& itemName)
    {
        QAction* item = m->item(itemName);
        ASSERT_TRUE(item) << itemName.toStdString();
        auto* menu = qobject_cast<QMenu*>(item->parent());
        ASSERT_TRUE(menu) << itemName.toStdString();
        ASSERT_TRUE(openMenu(m, menu)) << "menu of " << itemName.toStdString() << " does not open";
        click(menu, menu->actionGeometry(item).center());
        ASSERT_TRUE(waitFor([&] { return !menu->isVisible(); })) << itemName.toStdString();
    }
    // A menu still opens: the "Datei" menu, shown and closed again.
    static void expectMenuOpens(DemoMDI* m)
    {
        QMenu* datei = m->menu(QStringLiteral("datei"));
        EXPECT_TRUE(openMenu(m, datei)) << "no menu opens";
        QTest::keyClick(datei, Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return !datei->isVisible(); }));
    }
    // The title comes to rest on what is open calls for: it says that, and
    // has for a while without a change, which a title that keeps changing
    // never gives. A change that the window manager makes late on a busy
    // machine is waited for, not taken for the end.
    static void expectTitleSettles(DemoMDI* m)
    {
        TitleWatch watch(m);
        EXPECT_TRUE(waitFor([&] { return m->windowTitle() == m->expectedTitle() && watch.quietFor() >= 300; }))
            << "the title keeps changing or is not what is open calls for: "
            << watch.titles.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(m->windowTitle(), m->expectedTitle());
    }
    // The window has come to the front and a person can type into it.
    static bool readyForKeys(QWidget* w)
    {
        return waitFor([&] { return w->isActiveWindow() && focused() && w->window()->isAncestorOf(focused()); });
    }

    // The tournament administration opened by its menu item, as it opens:
    // maximised and the active window.
    QWidget* openAdministration(DemoMDI* m)
    {
        choose(m, QStringLiteral("pokalane"));
        QWidget* admin = nullptr;
        const bool up = waitFor([&] {
            admin = WindowRegistry::find(QStringLiteral("frmPokalane"));
            return admin && frameOf(admin) && frameOf(admin)->isMaximized() && activeChild(m) == admin;
        });
        EXPECT_TRUE(up) << "the tournament administration does not open maximised";
        return up ? admin : nullptr;
    }

    ControlDesk* openDesk(DemoMDI* m)
    {
        choose(m, QStringLiteral("controldesk"));
        ControlDesk* d = nullptr;
        EXPECT_TRUE(waitFor([&] {
            d = ControlDesk::instance();
            return d && d->isVisible() && activeChild(m) == d;
        })) << "the desk does not open";
        return d;
    }
    // A real click on the node of a window of a round (or the tournament's).
    static void clickNode(ControlDesk* d, const QString& window, qint32 pokalanId, qint32 rundenId, qint32 gruppe = -1)
    {
        QString key;
        for (const desk::DeskNode& n : d->tree().nodes)
            if (n.window == window && n.Pokalanid == pokalanId && n.Rundenid == rundenId &&
                (gruppe < 0 || n.Gruppe == gruppe)) {
                key = n.key;
                break;
            }
        ASSERT_FALSE(key.isEmpty()) << "no node for " << window.toStdString();
        QTreeWidgetItem* it = d->item(key);
        ASSERT_TRUE(it);
        for (QTreeWidgetItem* p = it->parent(); p; p = p->parent())
            p->setExpanded(true);
        d->orgTree()->scrollToItem(it);
        settle();
        click(d->orgTree()->viewport(), d->orgTree()->visualItemRect(it).center());
    }
};

// Fault: with a window manager, a maximised window and then the desk made
// the title flip between two texts for ever at full load, and no menu opened.
TEST_F(WindowSmoke, TheTitleSettlesAfterAMaximisedWindowAndThenTheDesk)
{
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    QWidget* admin = openAdministration(m);
    ASSERT_TRUE(admin);
    choose(m, QStringLiteral("controldesk"));
    ASSERT_TRUE(waitFor([&] { return ControlDesk::instance() && activeChild(m) == ControlDesk::instance(); }))
        << "the desk does not open";

    QStringList seen;
    EXPECT_LE(titleChangesWithin(m, 2500, &seen), 1) << seen.join(QStringLiteral(" | ")).toStdString();
    // The maximised window, whose buttons the menu bar shows, names the title.
    EXPECT_EQ(m->windowTitle(), state().MainTitle + QStringLiteral(" - [") + admin->windowTitle() + QLatin1Char(']'));
    expectMenuOpens(m);
    // The menu bar's restore button gives the maximised window its own size
    // back; the title and the menu bar no longer name it.
    auto* restore = m->menuBar()->findChild<QToolButton*>(QStringLiteral("restoreButton"));
    ASSERT_TRUE(restore && restore->isVisible());
    click(restore);
    ASSERT_TRUE(waitFor([&] { return !frameOf(admin)->isMaximized(); }));
    expectTitleSettles(m);
    EXPECT_EQ(m->windowTitle(), state().MainTitle);
    EXPECT_FALSE(restore->isVisible());
}

// Every menu item that opens a window opens it by two clicks; from the
// tournament administration on, each opens while that one is maximised. The
// window bar brings a window back, the maximised window closes by its key, a
// real delete question is answered by its keys, and the two desks close by
// the close buttons of their frames, the start page coming back. The title
// settles after every step.
TEST_F(WindowSmoke, EveryMenuWindowOpensByItsMenuItem)
{
    sql(QStringLiteral("insert into Vereine (v_name, v_namek) values ('Dartclub Nord', 'DCN')"));
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    const QSet<QString> notWindows = {QStringLiteral("ende"), QStringLiteral("homepage"), QStringLiteral("htmlhilfe"),
                                      QStringLiteral("pdfhilfe")};
    QStringList items;
    for (QMenu* menu : m->menuBarMenus())
        if (menu->menuAction()->isVisible())
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible() && a->isEnabled() && !notWindows.contains(a->objectName()))
                    items << a->objectName();
    ASSERT_GE(items.size(), 12);
    // The main window's title as the window manager sees it.
    XView x;
    x.watchTitle(quint32(m->winId()));
    for (const QString& name : items) {
        SCOPED_TRACE(name.toStdString());
        const QString caption = m->item(name)->text();
        const QString before = m->windowTitle();
        x.titleWrites();
        TitleWatch captions(m);
        choose(m, name);
        QWidget* w = nullptr;
        ASSERT_TRUE(waitFor([&] {
            w = activeChild(m);
            return w && w->windowTitle() == caption && exposed(w) && w->isVisible();
        })) << "no window";
        EXPECT_TRUE(m->windowBar()->contains(w));
        expectTitleSettles(m);
        // The window has its caption before it is shown, and the title is
        // written once, straight to its new text, or not at all.
        const QString seen = before + QStringLiteral(" >> ") + captions.titles.join(QStringLiteral(" | "));
        for (const QString& t : captions.titles)
            EXPECT_TRUE(t == m->windowTitle()) << seen.toStdString();
        EXPECT_EQ(x.titleWrites(), before == m->windowTitle() ? 0 : 1) << seen.toStdString();
    }
    QWidget* admin = WindowRegistry::find(QStringLiteral("frmPokalane"));
    ASSERT_TRUE(admin && frameOf(admin)->isMaximized());

    // The window bar brings the tournament administration to the front; its
    // close key closes it, maximised as it is.
    click(m->windowBar()->entryFor(admin));
    ASSERT_TRUE(waitFor([&] { return activeChild(m) == admin; }));
    ASSERT_TRUE(readyForKeys(admin));
    expectTitleSettles(m);
    QPointer<QWidget> gone(admin);
    hitKey(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); })) << "Ctrl-X does not close it";
    expectTitleSettles(m);
    EXPECT_EQ(m->windowTitle(), m->expectedTitle());

    // A real question, answered by its keys: Escape and Return keep the
    // club; only a click on Yes deletes it.
    QWidget* clubs = WindowRegistry::find(QStringLiteral("frmVereine"));
    ASSERT_TRUE(clubs);
    click(m->windowBar()->entryFor(clubs));
    ASSERT_TRUE(waitFor([&] { return activeChild(m) == clubs; }));
    auto* list = qobject_cast<MasterDataForm*>(clubs);
    ASSERT_TRUE(list && list->grid()->dataRows() == 1);
    click(list->grid()->viewport(), list->grid()->visualRect(list->grid()->model()->index(0, 1)).center());
    prompts_.reset();  // the real message boxes
    for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return), 0}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(readyForKeys(clubs));
        BoxAnswer answer([key](QMessageBox* box) {
            if (key)
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(key));
            else
                click(box->button(QMessageBox::Yes));
        });
        hitKey(Qt::Key_D, Qt::ControlModifier);
        EXPECT_TRUE(answer.shown) << "no question shown";
        settle();
        EXPECT_EQ(count(QStringLiteral("Vereine")), key ? 1 : 0) << answer.text.toStdString();
    }
    prompts_ = std::make_unique<PromptScript>();
    expectTitleSettles(m);

    // Both desks closed by the close buttons of their frames: once the
    // second has gone, the start page comes back behind the windows still
    // open.
    for (const char* name : {"frmRLDesk", "frmControlDesk"}) {
        SCOPED_TRACE(name);
        QWidget* desk = WindowRegistry::find(QString::fromLatin1(name));
        ASSERT_TRUE(desk);
        click(m->windowBar()->entryFor(desk));
        ASSERT_TRUE(waitFor([&] { return activeChild(m) == desk; }));
        QPointer<QWidget> gone(desk);
        click(frameOf(desk), closeButtonOf(frameOf(desk)));
        ASSERT_TRUE(waitFor([&] { return gone.isNull(); })) << "the desk does not close";
        expectTitleSettles(m);
    }
    EXPECT_TRUE(waitFor([&] { return WindowRegistry::isOpen(QStringLiteral("frmLanguage")); }));
    expectTitleSettles(m);
    expectMenuOpens(m);
}

// The start page's flag reloads the main window in English: the new one's
// title settles and its menus open.
TEST_F(WindowSmoke, TheLanguageSwitchReloadsTheMainWindow)
{
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    QWidget* start = WindowRegistry::find(QStringLiteral("frmLanguage"));
    ASSERT_TRUE(start);
    click(start->findChild<QLabel*>(QStringLiteral("Image2")));
    DemoMDI* reloaded = nullptr;
    ASSERT_TRUE(waitFor([&] {
        reloaded = frame::mainWindow();
        return reloaded && reloaded != m && exposed(reloaded) && reloaded->isActiveWindow();
    }));
    EXPECT_EQ(state().LanguageIndex, 2);
    expectTitleSettles(reloaded);
    EXPECT_EQ(reloaded->windowTitle(), state().MainTitle);
    expectMenuOpens(reloaded);
}

}  // namespace

namespace {


// A bracket window of each kind: its window, and which round of the demo
// event it shows.
struct BracketKind {
    const char* window;
    enum Round { Ko, Dko16, Dko32, Dko32Drawn, Dko64 } round;
    qint32 gruppe;
};

const BracketKind kBracketKinds[] = {
    {"frmKORaster16", BracketKind::Ko, 1},          {"frmDKORaster16_fs", BracketKind::Dko16, 1},
    {"frmDKORaster321_fs", BracketKind::Dko32Drawn, 21}, {"frmDKORaster322_fs", BracketKind::Dko32, 20},
    {"frmDKORaster641_fs", BracketKind::Dko64, 61}, {"frmDKORaster642_fs", BracketKind::Dko64, 60},
};

void PrintTo(const BracketKind& k, std::ostream* os) { *os << k.window; }

// A game of the sheet that is ready to be played: both players there, not
// begun, nobody locked.
qint32 readyGame(const knockout::SheetRef& sheet)
{
    const knockout::RoundSettings settings = knockout::loadRoundSettings(sheet.pokalanId, sheet.rundenId);
    const knockout::SheetView view =
        knockout::readSheetView(sheet, settings, knockout::sheetKindFor(settings.modus, sheet.gruppe));
    for (const knockout::GameBox& b : view.boxes)
        if (!b.hidden && !b.locked && b.openable && b.state == knockout::GameBoxState::Ready)
            return b.game.spielid;
    return 0;
}

class BracketOnX : public WindowSmoke {
protected:
    void SetUp() override
    {
        WindowSmoke::SetUp();
        QString error;
        ASSERT_TRUE(manual::buildDemoEvent(&event_, &error)) << error.toStdString();
        // The event's 32-place round has played its whole first sheet: a
        // third round of the open tournament, drawn and started, has games
        // ready there.
        setup::RoundSheet r;
        r.mode = QStringLiteral("A");
        r.Pokalanid = event_.openCup;
        r.modeCode = QStringLiteral("DKO");
        r.fields[setup::RoundSheet::Name] = QStringLiteral("C-Klasse");
        r.fields[setup::RoundSheet::Number] = QString::number(drawn32_);
        ASSERT_TRUE(setup::saveRound(r).ok);
        QVector<registration::Pick> picks;
        auto rows = Db::query(QStringLiteral("select m_id, m_nname from Spieler ORDER BY m_id LIMIT 24"));
        while (rows->next())
            picks.append({rows->value(0).toLongLong(), rows->value(1).toString()});
        registration::registerPlayers({event_.openCup, drawn32_}, r.modeCode, picks);
        ASSERT_TRUE(knockout::drawRound(event_.openCup, drawn32_).ok);
        ASSERT_TRUE(setup::startRound(event_.openCup, drawn32_));
    }
    // The bracket window of that kind, opened by a click on its desk node.
    knockout::BracketWindow* openBracket(DemoMDI* m, const BracketKind& k)
    {
        ControlDesk* d = ControlDesk::instance();
        if (!d)
            d = openDesk(m);
        if (!d)
            return nullptr;
        const qint32 cup = k.round == BracketKind::Ko || k.round == BracketKind::Dko16 ? event_.cup : event_.openCup;
        const qint32 round = k.round == BracketKind::Ko      ? event_.koRound
                             : k.round == BracketKind::Dko16 ? event_.dkoRound
                             : k.round == BracketKind::Dko32 ? event_.dko32Round
                             : k.round == BracketKind::Dko64 ? event_.dko64Round
                                                             : drawn32_;
        clickNode(d, QString::fromLatin1(k.window), cup, round, k.gruppe);
        knockout::BracketWindow* w = nullptr;
        waitFor([&] {
            w = qobject_cast<knockout::BracketWindow*>(findStepWindow(QString::fromLatin1(k.window)));
            return w && exposed(w) && readyForKeys(w);
        });
        return w;
    }
    // A real click on the first name of a game's box: its dialog opens, the
    // first result field takes the keys.
    static knockout::GameDialog* openGame(knockout::BracketWindow* w, qint32 game)
    {
        click(w->boxForGame(game)->name(1));
        if (!waitFor([&] { return w->dialogGame() && readyForKeys(w) && focused() == w->dialog()->result(1); }))
            return nullptr;
        return w->dialog();
    }
    // The sheet whole on the desktop: one that fills the screen is a
    // full-screen window, and the window manager shows it so where it can;
    // the window lies on the screen and every part of the sheet inside it.
    static void expectWhole(knockout::BracketWindow* w)
    {
        const QRect screen = w->window()->screen()->geometry();
        if (w->isWindow()) {
            EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen);
            XView x;
            if (x.supports("_NET_WM_STATE_FULLSCREEN")) {
                EXPECT_TRUE(waitFor([&] {
                    return x.inState(quint32(w->winId()), "_NET_WM_STATE_FULLSCREEN") && w->geometry() == screen;
                })) << "not full screen: " << w->geometry().width() << "x" << w->geometry().height();
            }
        }
        settle();
        EXPECT_TRUE(screen.contains(QRect(w->mapToGlobal(QPoint()), w->size())));
        for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(w)) {
                EXPECT_TRUE(w->rect().contains(c->geometry()))
                    << c->objectName().toStdString() << " leaves the window of " << w->width() << "x" << w->height();
            }
    }
    // Closed by its own button; the desk is in front again.
    static void closeBracket(DemoMDI* m, knockout::BracketWindow* w)
    {
        QPointer<QWidget> gone(w);
        click(w->mainButton(QStringLiteral("but_ende")));
        EXPECT_TRUE(waitFor([&] { return gone.isNull(); })) << "the window does not close";
        EXPECT_TRUE(waitFor([&] { return activeChild(m) == ControlDesk::instance() && m->isActiveWindow(); }));
    }
    // 3, Tab, 1, Enter typed into the open dialog: 3:1 is stored and the
    // dialog closes.
    void expectTypedResultStored(knockout::BracketWindow* w, qint32 game)
    {
        typeKeys(QStringLiteral("3"));
        hitKey(Qt::Key_Tab);
        typeKeys(QStringLiteral("1"));
        hitKey(Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return !w->dialogGame(); })) << "the dialog stays open";
        EXPECT_EQ(stored(w->sheet(), game), qMakePair(3, 1));
    }
    QPair<int, int> stored(const knockout::SheetRef& s, qint32 game)
    {
        auto rows = Db::query(QStringLiteral("select Games1, Games2 from T_KOSchema where Pokalanid = ? and "
                                             "Rundenid = ? and Gruppe = ? and Spielid = ? ORDER BY Spielid"),
                              {s.pokalanId, s.rundenId, s.gruppe, game});
        return rows && rows->next() ? qMakePair(rows->value(0).toInt(), rows->value(1).toInt()) : qMakePair(-1, -1);
    }

    manual::DemoEvent event_;
    const qint32 drawn32_ = 3;
};

// With the tournament administration maximised behind it, the desk opens
// the coin money beside itself and stays in view; then every kind of
// bracket window, whole on the desktop, each with a game whose result is
// typed into its dialog.
TEST_F(BracketOnX, TheDeskOpensItsWindowsAndEveryBracketTakesATypedResult)
{
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    choose(m, QStringLiteral("pokalane"));
    ASSERT_TRUE(waitFor([&] { return WindowRegistry::isOpen(QStringLiteral("frmPokalane")); }));
    ControlDesk* d = openDesk(m);
    ASSERT_TRUE(d);
    clickNode(d, QStringLiteral("frmEinwurf"), event_.cup, event_.dkoRound);
    QWidget* coins = nullptr;
    ASSERT_TRUE(waitFor([&] {
        coins = findStepWindow(QStringLiteral("frmEinwurf"));
        return coins && exposed(coins) && activeChild(m) == coins;
    }));
    expectTitleSettles(m);
    QMdiSubWindow* over = coveringDesk(m, d);
    EXPECT_FALSE(over) << "the desk lies under " << (over ? over->windowTitle().toStdString() : "");

    for (const BracketKind& k : kBracketKinds) {
        SCOPED_TRACE(k.window);
        knockout::BracketWindow* w = openBracket(m, k);
        ASSERT_TRUE(w) << "no window";
        expectWhole(w);
        const qint32 game = readyGame(w->sheet());
        ASSERT_GT(game, 0) << "no game ready";
        SCOPED_TRACE(game);
        ASSERT_TRUE(openGame(w, game)) << "no dialog";
        expectTypedResultStored(w, game);
        closeBracket(m, w);
        expectTitleSettles(m);
    }
    expectMenuOpens(m);
}

// Fault: the message of a failed save had no owner, and the window manager
// put it below the full-screen sheet, which stays on top: out of sight, it
// held the whole program. It lies above the sheet, has the keys, and Enter
// closes it; the dialog stays with what was typed.
TEST_F(BracketOnX, AFailedSaveIsShownAboveTheFullScreenSheet)
{
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    knockout::BracketWindow* w = openBracket(m, kBracketKinds[1]);  // the double knock-out of 16
    ASSERT_TRUE(w) << "no window";
    ASSERT_TRUE(w->isWindow() && (w->windowFlags() & Qt::WindowStaysOnTopHint));
    const qint32 game = readyGame(w->sheet());
    ASSERT_GT(game, 0) << "no game ready";
    ASSERT_TRUE(openGame(w, game)) << "no dialog";
    sql(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON T_KOSchema BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    prompts_.reset();  // the real message boxes
    typeKeys(QStringLiteral("3"));
    hitKey(Qt::Key_Tab);
    typeKeys(QStringLiteral("1"));
    XView x;
    qsizetype boxAt = -1, sheetAt = -1;
    {
        BoxAnswer ok([&](QMessageBox* box) {
            // The box has the keys before the window manager has published
            // it: the stacking is read once it lists the box as the active
            // window.
            const quint32 id = quint32(box->winId());
            waitFor([&] { return x.activeWindow() == id && x.stacking().contains(id); });
            const QList<quint32> stack = x.stacking();
            boxAt = stack.indexOf(id);
            sheetAt = stack.indexOf(quint32(w->winId()));
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        });
        hitKey(Qt::Key_Return);
        EXPECT_TRUE(ok.shown) << "the message does not come to the front";
        EXPECT_TRUE(ok.text.contains(QStringLiteral("Datenbankbefehl ist fehlgeschlagen"))) << ok.text.toStdString();
    }
    EXPECT_GE(sheetAt, 0);
    EXPECT_GT(boxAt, sheetAt) << "the message lies below the sheet";
    EXPECT_FALSE(QApplication::activeModalWidget()) << "Enter does not close the message";
    ASSERT_TRUE(waitFor([&] { return w->dialogGame() && readyForKeys(w); }));
    EXPECT_EQ(stored(w->sheet(), game), qMakePair(0, 0));
    prompts_ = std::make_unique<PromptScript>();
}

// Fault: a second copy of the program started while the first showed its
// start-up window, which stays on top, put its refusal below that window,
// where nobody saw it, and stayed alive behind it. Its refusal comes above
// every window of the first copy, with the keys, whether the first copy shows
// its start-up window or its main window, and the second copy ends once the
// refusal is answered.
TEST_F(WindowSmoke, ASecondCopysRefusalComesAboveTheFirstCopyAndEndsIt)
{
    const QString program = dir_->filePath(QStringLiteral("kordavin"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORDAVIN_PROGRAM), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    QWidget* splash = WindowRegistry::show(QStringLiteral("frmSplash"));
    ASSERT_TRUE(splash);
    XView x;
    for (const bool startWindow : {true, false}) {
        SCOPED_TRACE(startWindow ? "the first copy shows its start-up window" : "the first copy shows its main window");
        QList<quint32> ours;
        if (startWindow) {
            ours << quint32(splash->winId());
        } else {
            click(splash->findChild<QLabel*>(QStringLiteral("lblIntro")));
            DemoMDI* m = nullptr;
            ASSERT_TRUE(waitFor([&] {
                m = frame::mainWindow();
                return m && exposed(m) && m->isActiveWindow();
            }));
            ours << quint32(m->winId());
        }
        ASSERT_TRUE(waitFor([&] {
            const QList<quint32> stack = x.stacking();
            return std::all_of(ours.cbegin(), ours.cend(), [&](quint32 w) { return stack.contains(w); });
        })) << "the window manager does not list the first copy's window";

        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        second.start(program, {});
        ASSERT_TRUE(second.waitForStarted(kBound));
        // The second copy's topmost window, above all of the first copy's,
        // made the active one by the window manager.
        quint32 refusal = 0;
        const bool inFront = waitFor([&] {
            const QList<quint32> stack = x.stacking();
            refusal = 0;
            for (qsizetype i = stack.size() - 1; i >= 0 && !refusal; --i)
                if (x.processOf(stack[i]) == second.processId())
                    refusal = stack[i];
            if (!refusal || !x.isDialog(refusal) || x.activeWindow() != refusal)
                return false;
            for (quint32 w : ours)
                if (stack.indexOf(w) > stack.indexOf(refusal))
                    return false;
            return true;
        });
        QStringList listed;
        for (quint32 w : x.stacking())
            listed << QStringLiteral("%1 (%2, %3%4)")
                          .arg(w)
                          .arg(x.processOf(w) == second.processId() ? QStringLiteral("second") : QStringLiteral("other"))
                          .arg(x.title(w))
                          .arg(x.isDialog(w) ? QStringLiteral(", dialog") : QString());
        EXPECT_TRUE(inFront) << "the refusal is not in front: active " << x.activeWindow() << ", first copy's "
                             << ours.first() << "; stacked: " << listed.join(QStringLiteral(" < ")).toStdString();
        if (refusal)
            x.close(refusal);
        const std::optional<int> ended = endedOfItself(second);
        EXPECT_TRUE(ended) << "the second copy stays after its refusal was answered";
        EXPECT_NE(ended.value_or(0), 0);
    }
}

// Fault: closing the start-up window through the window manager (its close
// box, Alt+F4, the taskbar's close) took the window away and left the program
// running without one, holding its file: the next start was refused as a
// second copy. Closed as a taskbar closes it, from outside the program, the
// window ends the program, whether it waits (here: the program of this test,
// whose clock stands still, so that the wait never ends by itself) or the
// file is still opening (a start of the program, while another program holds
// the file); and the next start opens the file.
// Fault: closed while the open waited for a file that stayed held, the
// program put the open's failure above the start-up window and stayed,
// holding its file, until someone answered it. It ends once the open gives
// up, without a message.
TEST_F(WindowSmoke, ClosingTheStartWindowThroughTheWindowManagerEndsTheProgram)
{
    const QString program = dir_->filePath(QStringLiteral("kordavin"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORDAVIN_PROGRAM), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    XView x;
    {
        SCOPED_TRACE("closed while it waits");
        // The program's own end: the event loop ends.
        frame::setQuitHandler({});
        bool bounded = false;
        QTimer bound;
        bound.setSingleShot(true);
        bound.setInterval(kBound);
        QObject::connect(&bound, &QTimer::timeout, [&] {
            bounded = true;
            QCoreApplication::exit(2);
        });
        bound.start();
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* s = qobject_cast<frmSplash*>(w);
                    s && s->isVisible() && s->lblIntro()->isVisible() && x.stacking().contains(quint32(s->winId()))) {
                    look.stop();
                    x.close(quint32(s->winId()));
                }
        });
        look.start();
        const int code = runProgram();
        look.stop();
        bound.stop();
        EXPECT_FALSE(bounded) << "the program runs on after its start-up window was closed";
        EXPECT_EQ(code, 0);
        EXPECT_EQ(frame::mainWindow(), nullptr);
        settle();
    }
    // A start of the program from the test's folder, its error output read.
    const auto start = [&](QProcess& p) {
        p.setReadChannel(QProcess::StandardError);
        p.start(program, {});
        return p.waitForStarted(kBound);
    };
    // The file freed after the close (the open goes through), or held until
    // the open gives up: either way the program ends, without a message.
    for (const bool freed : {true, false}) {
        SCOPED_TRACE(freed ? "closed while the file opens" : "closed while the open waits in vain");
        OtherProgram other(dbPath());
        ASSERT_TRUE(other.hold());
        QProcess p;
        ASSERT_TRUE(start(p));
        quint32 window = 0;
        EXPECT_TRUE(waitFor([&] {
            for (quint32 w : x.stacking())
                if (x.processOf(w) == p.processId())
                    window = w;
            return window != 0;
        })) << "the window manager does not list the start-up window";
        if (window)
            x.close(window);
        if (freed)
            other.release();
        const std::optional<int> ended = endedOfItself(p);
        EXPECT_TRUE(ended) << "the program runs on after its start-up window was closed";
        EXPECT_EQ(ended.value_or(-1), 0);
    }
    // The next start finds the file free.
    QProcess next;
    ASSERT_TRUE(start(next));
    QByteArray said;
    EXPECT_TRUE(waitFor([&] {
        said += next.readAllStandardError();
        return said.contains("Kordavin is running on") || next.state() != QProcess::Running;
    }));
    EXPECT_TRUE(said.contains("Kordavin is running on")) << said.toStdString();
    next.kill();
    next.waitForFinished(kBound);
}

// Fault: on a loaded machine a message box was mapped first in the screen's
// top-left corner, at a size of its own, and moved to its place a tenth of a
// second later. Every message box and notice is mapped at its place the
// first time and stays there while it shows: with the file held by another
// program, the message that the file is in use above the start-up window,
// and the waiting text and that message above the main window. A message box
// stands over the middle of the window it belongs to. (A window manager may
// move a frame by its border as it decorates it: a pixel or two.)
TEST_F(WindowSmoke, EveryMessageBoxAndNoticeIsMappedAtItsPlace)
{
    ShowingsOnX x;
    prompts_.reset();  // the real message boxes
    // A box is answered by Enter once the window manager has made it the
    // active window and shows it (fluxbox gives it the keys before it maps
    // its frame).
    const auto answer = [&x](QMessageBox* box) {
        EXPECT_TRUE(waitFor([&] { return x.shows(box); })) << "not on the screen";
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    };

    // The file held as the program starts: the message that it is in use,
    // above the start-up window.
    Db::close();
    {
        OtherProgram other(dbPath());
        ASSERT_TRUE(other.hold());
        BoxAnswer held(answer);
        EXPECT_FALSE(frmSplash::start());
        EXPECT_TRUE(held.shown) << "no message that the file is in use";
    }
    settle();
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);

    // The waiting text and the message, above the main window.
    {
        OtherProgram other(dbPath());
        ASSERT_TRUE(other.hold());
        BoxAnswer held(answer);
        choose(m, QStringLiteral("spieler"));
        EXPECT_TRUE(waitFor([&] { return held.shown; })) << "no message that the file is in use";
    }

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1x%2%3%4%5%6")
            .arg(r.width())
            .arg(r.height())
            .arg(r.x() < 0 ? QString() : QStringLiteral("+"))
            .arg(r.x())
            .arg(r.y() < 0 ? QString() : QStringLiteral("+"))
            .arg(r.y())
            .toStdString();
    };
    QStringList kinds;
    int boxes = 0;
    for (const ShowingsOnX::Showing& s : x.showings()) {
        SCOPED_TRACE(s.what.toStdString());
        kinds << s.what;
        const QRect first = s.places.first();
        EXPECT_TRUE(screen.contains(first)) << text(first);
        for (const QRect& later : s.places)
            EXPECT_TRUE(later.size() == first.size() && (later.topLeft() - first.topLeft()).manhattanLength() <= 2)
                << "mapped at " << text(first) << ", then at " << text(later);
        if (s.what != QStringLiteral("QMessageBox"))
            continue;
        ++boxes;
        // Over the middle of its window's frame, give or take the frames'
        // own sizes, unless the screen's edge keeps it from there.
        const QRect centred = QRect(first).translated(s.owner.center() - first.center());
        if (screen.contains(centred)) {
            EXPECT_LE((first.center() - s.owner.center()).manhattanLength(), 40)
                << text(first) << " over " << text(s.owner);
        }
    }
    EXPECT_EQ(boxes, 2) << kinds.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(kinds.contains(QStringLiteral("waitNoticeWindow"))) << kinds.join(QStringLiteral(", ")).toStdString();
}

// Fault: the main window closed through the window manager (its close box,
// Alt+F4) while an action waited for a file another program held stayed:
// the close came only once the message that the file is in use stood in
// front of it, and was dropped. The close is done once the message is
// answered.
TEST_F(WindowSmoke, AWindowClosedDuringAWaitIsClosedWhenItEnds)
{
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    XView x;
    ASSERT_TRUE(waitFor([&] { return x.stacking().contains(quint32(m->winId())); }));
    bool ended = false;
    frame::setQuitHandler([&] { ended = true; });
    prompts_.reset();  // the real message boxes
    OtherProgram other(dbPath());
    ASSERT_TRUE(other.hold());
    // Closed as its close box closes it, once the wait shows.
    bool closed = false;
    wait::setPauseHandler([&](int) {
        if (closed || !kdb::waitNotice())
            return;
        closed = true;
        x.close(quint32(m->winId()));
        x.inputFocus();
    });
    BoxAnswer held(Qt::Key_Return);
    choose(m, QStringLiteral("spieler"));
    EXPECT_TRUE(waitFor([&] { return held.shown; })) << "no message that the file is in use";
    EXPECT_TRUE(closed) << "no wait";
    EXPECT_TRUE(held.text.contains(QStringLiteral("Datenbank")) || held.text.contains(QStringLiteral("database")))
        << held.text.toStdString();
    // The event loop runs as the program's does, waiting for the user
    // between its turns, so that the action comes to its end.
    EXPECT_TRUE(waitFor([&] {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        return !m->isVisible() && ended;
    })) << "the main window stays after the message";
    wait::setPauseHandler([this](int ms) { pauses_.append(ms); });
}

// Fault: on a desktop without a compositor, an area of the main window that
// another window uncovered while an action waited for the file stayed as
// that window had left it until the wait was over; so did the waiting text
// itself. Each stands as it was painted again within a tenth of a second of
// the wait.
TEST_F(WindowSmoke, AnAreaUncoveredDuringAWaitIsShownAgainAtOnce)
{
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    XView x;
    constexpr quint32 kMagenta = 0xff00ff;
    struct Uncovered {
        const char* what;
        quint32 drawable;  // a window of the program, or the screen
        QRect area;  // in the drawable
        QRect global;  // on the screen
        std::optional<int> left;  // the pixels it still shows of the window that lay above
    };
    std::vector<Uncovered> places;
    OtherProgram other(dbPath());
    ASSERT_TRUE(other.hold());
    // Covered and uncovered once the wait shows: its notice is on the
    // screen, which the program learns from the X server before it puts its
    // windows on the screen again as the wait goes on; looked at 100 ms of
    // the wait later. The pauses take no time here: a notice not on the
    // screen yet is waited for by the X server's word (the events the
    // program's wait lets through meanwhile), however long the X server takes.
    std::optional<int> since;
    wait::setPauseHandler([&](int ms) {
        QWidget* note = kdb::waitNotice();
        if (!since && note && !exposed(note)) {
            for (QDeadlineTimer bound(kBound); !exposed(note) && !bound.hasExpired();)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers |
                                                QEventLoop::WaitForMoreEvents);
        } else if (!since && note) {
            const QRect corner(m->mdiArea()->mapTo(m, QPoint(8, 8)), QSize(60, 40));
            const QRect text(note->mapToGlobal(QPoint()), note->size());
            // The waiting text as the screen shows it there: the X server
            // gives no image of the text's own window.
            places = {{"a corner of the work area, away from the waiting text in the middle", quint32(m->winId()),
                       corner, QRect(m->mapToGlobal(corner.topLeft()), corner.size()), {}},
                      {"the waiting text", x.screen(), text, text, {}}};
            for (const Uncovered& p : places) {
                EXPECT_EQ(x.pixelsIn(p.drawable, p.area, kMagenta), 0) << p.what;
                x.uncover(x.cover(p.global, kMagenta));
            }
            since = 0;
        } else if (since && !places.front().left && (*since += ms) >= 100) {
            for (Uncovered& p : places)
                p.left = x.pixelsIn(p.drawable, p.area, kMagenta);
        }
    });
    choose(m, QStringLiteral("spieler"));
    wait::setPauseHandler([this](int ms) { pauses_.append(ms); });
    ASSERT_TRUE(since) << "no wait";
    for (const Uncovered& p : places) {
        SCOPED_TRACE(p.what);
        ASSERT_TRUE(p.left) << "the wait ended too soon";
        EXPECT_EQ(*p.left, 0) << "pixels the uncovered area still shows of the window that lay above";
    }
    EXPECT_EQ(prompts_->count(), 1);
}

// Fault: the ✕ of a window of the work area, clicked while an action waited
// for a file another program held, was lost: the click came only once the
// message that the file is in use stood in front of the main window, and Qt
// dropped it. The window closes once the message is answered, as one the
// window manager was asked to close does: the maximised tournament
// administration by its ✕ in the menu bar, the desk in front of it by the
// ✕ in its frame's title bar. The clicks come through the X server.
TEST_F(WindowSmoke, AWorkAreaWindowsCloseBoxClickedDuringAWaitClosesItWhenItEnds)
{
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    QWidget* admin = openAdministration(m);
    ASSERT_TRUE(admin);
    ControlDesk* desk = openDesk(m);
    ASSERT_TRUE(desk);
    auto* menuBarClose = m->menuBar()->findChild<QToolButton*>(QStringLiteral("closeButton"));
    ASSERT_TRUE(menuBarClose && menuBarClose->isVisible());
    struct CloseBox {
        const char* what;
        QPointer<QWidget> window;
        QPoint at;  // on the screen
    };
    const CloseBox boxes[] = {
        {"the administration's ✕ in the menu bar", admin, menuBarClose->mapToGlobal(menuBarClose->rect().center())},
        {"the ✕ of the desk's frame", desk, frameOf(desk)->mapToGlobal(closeButtonOf(frameOf(desk)))}};
    XView x;
    bool ended = false;
    frame::setQuitHandler([&] { ended = true; });
    prompts_.reset();  // the real message boxes
    OtherProgram other(dbPath());
    ASSERT_TRUE(other.hold());
    bool clicked = false;
    wait::setPauseHandler([&](int) {
        if (clicked || !kdb::waitNotice())
            return;
        clicked = true;
        for (const CloseBox& b : boxes) {
            EXPECT_FALSE(kdb::waitNotice()->geometry().contains(b.at)) << b.what << " lies under the waiting text";
            x.clickAt(b.at);
        }
    });
    BoxAnswer held(Qt::Key_Return);
    choose(m, QStringLiteral("spieler"));
    EXPECT_TRUE(waitFor([&] { return held.shown; })) << "no message that the file is in use";
    EXPECT_TRUE(clicked) << "no wait";
    // The event loop runs as the program's does, waiting for the user
    // between its turns, so that the action comes to its end.
    EXPECT_TRUE(waitFor([&] {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        return std::none_of(std::begin(boxes), std::end(boxes),
                            [](const CloseBox& b) { return b.window && b.window->isVisible(); });
    }));
    for (const CloseBox& b : boxes)
        EXPECT_FALSE(b.window && b.window->isVisible()) << b.what << ": the window stays after the message";
    EXPECT_TRUE(m->isVisible() && !ended) << "the main window went with them";
    wait::setPauseHandler([this](int ms) { pauses_.append(ms); });
}

class DrawQuestionOnX : public BracketOnX, public ::testing::WithParamInterface<BracketKind> {};

// Faults: a hurried second Enter at the draw question saved the draw; after
// the draw question was answered No, the next entry was added to what field 2
// still held (3:91 stored where 3:1 was typed). The question is a real
// message box here, answered by its key (Enter, then Esc), and the keys go
// wherever the window manager puts the focus back.
TEST_P(DrawQuestionOnX, AfterTheDrawQuestionTheNextEntryReplacesTheOld)
{
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    knockout::BracketWindow* w = openBracket(m, GetParam());
    ASSERT_TRUE(w) << "no window";
    const qint32 game = readyGame(w->sheet());
    ASSERT_GT(game, 0) << "no game ready";
    knockout::GameDialog* dialog = openGame(w, game);
    ASSERT_TRUE(dialog) << "no dialog";
    prompts_.reset();  // the real message boxes
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        SCOPED_TRACE(key);
        typeKeys(QStringLiteral("9"));
        hitKey(Qt::Key_Tab);
        typeKeys(QStringLiteral("9"));
        {
            BoxAnswer no(key);
            hitKey(Qt::Key_Return);
            EXPECT_TRUE(no.shown) << "no draw question";
            EXPECT_TRUE(no.text.contains(QStringLiteral("9 : 9"))) << no.text.toStdString();
        }
        ASSERT_TRUE(waitFor([&] { return w->dialogGame() && readyForKeys(w) && focused() == dialog->result(1); }))
            << "the dialog does not stay for the correction";
        EXPECT_EQ(stored(w->sheet(), game), qMakePair(0, 0));
    }
    expectTypedResultStored(w, game);
    prompts_ = std::make_unique<PromptScript>();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DrawQuestionOnX, ::testing::ValuesIn(kBracketKinds),
                         [](const ::testing::TestParamInfo<BracketKind>& i) {
                             return std::string(i.param.window);
                         });

class SheetsOnX : public BracketOnX {
protected:
    // The window has come to the front as the window manager sees it: it is
    // the active window, no other window of the program lies above it, its
    // title names it, and it has the keys.
    static void expectInFront(XView& x, QWidget* w, const QString& title)
    {
        const quint32 id = quint32(w->winId());
        quint32 active = 0, top = 0;
        const bool front = waitFor([&] {
            active = x.activeWindow();
            top = topmostOfProgram(x);
            return active == id && top == id && w->isActiveWindow();
        });
        EXPECT_TRUE(front) << "not in front: active " << std::hex << active << ", topmost " << top << ", window " << id
                           << " (" << nameOf(active) << " / " << nameOf(top) << "), input focus " << x.inputFocus()
                           << ", the program's active window "
                           << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                                            : std::string("none"))
                           << ", its focus window "
                           << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->winId() : 0);
        EXPECT_EQ(x.title(id).toStdString(), title.toStdString());
        EXPECT_TRUE(readyForKeys(w)) << "no keys";
    }
    // The program's window that the window manager stacks highest.
    static quint32 topmostOfProgram(XView& x)
    {
        const QList<quint32> stack = x.stacking();
        QSet<quint32> own;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->internalWinId() && t->isVisible())
                own.insert(quint32(t->internalWinId()));
        for (qsizetype i = stack.size() - 1; i >= 0; --i)
            if (own.contains(stack[i]))
                return stack[i];
        return 0;
    }
    static std::string nameOf(quint32 id)
    {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->internalWinId() && quint32(t->internalWinId()) == id)
                return t->objectName().toStdString();
        return id ? "another program's window" : "none";
    }
    // The print versions there are.
    static int printVersions()
    {
        int n = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            n += t->inherits("kordavin::knockout::PrintVersionWindow");
        return n;
    }
    // The print version that has opened.
    static QWidget* printVersionOf()
    {
        QWidget* pv = nullptr;
        waitFor([&] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->inherits("kordavin::knockout::PrintVersionWindow") && t->isVisible() && exposed(t))
                    pv = t;
            return pv != nullptr;
        });
        return pv;
    }
};

// Fault: under window managers that keep a new window from taking the focus
// from a full-screen one (mutter, marco, metacity, fluxbox), the print
// version opened behind its sheet, and a switch left the other sheet hidden
// behind the main window; the other sheet and every print version were
// titled "Pokalanraster". Each window a sheet opens comes to the front with
// the keys and its own title, and its sheet comes back when it closes.
// Fault: a sheet brought forward from the taskbar while its print view was
// open took the keys behind the print view, which still covered it; under
// fluxbox both then sank below the main window, which the next click
// reached, and Alt+F4 there ended the program. The print view stands for its
// sheet while it is open: it takes the keys, the sheet's print button
// brings that same print view to the front, and Escape closes it as its
// close button does.
TEST_F(SheetsOnX, ASwitchAndAPrintViewComeToTheFront)
{
    struct Round {
        BracketKind first;
        const char* second;
        QString titles[2];
    };
    const Round rounds[] = {
        {{"frmDKORaster641_fs", BracketKind::Dko64, 61},
         "frmDKORaster642_fs",
         {QStringLiteral("Raster Gewinnerseite"), QStringLiteral("Raster Verliererseite")}},
        {{"frmDKORaster321_fs", BracketKind::Dko32, 21},
         "frmDKORaster322_fs",
         {QStringLiteral("Raster Spiele 1 - 16"), QStringLiteral("Raster Spiele 17 - 65")}},
    };
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    XView x;
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.first.window);
        knockout::BracketWindow* w = openBracket(m, r.first);
        ASSERT_TRUE(w) << "no window";
        expectInFront(x, w, r.titles[0]);
        // Print version and back, switch; on the other sheet the same, and
        // back to the first.
        for (int side : {0, 1}) {
            SCOPED_TRACE(side);
            click(w->mainButton(QStringLiteral("but_print")));
            QWidget* pv = printVersionOf();
            ASSERT_TRUE(pv) << "no print version";
            expectInFront(x, pv, QStringLiteral("Druckansicht - ") + r.titles[side]);
            QPointer<QWidget> pvGone(pv);
            click(pv->findChild<QPushButton*>(QStringLiteral("cmd_ende")));
            ASSERT_TRUE(waitFor([&] { return pvGone.isNull(); })) << "the print version does not close";
            expectInFront(x, w, r.titles[side]);

            click(w->mainButton(QStringLiteral("but_print")));
            pv = printVersionOf();
            ASSERT_TRUE(pv) << "no print version";
            expectInFront(x, pv, QStringLiteral("Druckansicht - ") + r.titles[side]);
            {
                ActivationWatch sheet(w);
                x.activate(quint32(w->winId()));
                ASSERT_TRUE(waitFor([&] { return sheet.activations > 0; })) << "the sheet is not activated";
            }
            expectInFront(x, pv, QStringLiteral("Druckansicht - ") + r.titles[side]);
            QPointer<QWidget> same(pv);
            click(w->mainButton(QStringLiteral("but_print")));
            EXPECT_EQ(printVersionOf(), same.data()) << "not the print view that was open";
            EXPECT_EQ(printVersions(), 1);
            expectInFront(x, pv, QStringLiteral("Druckansicht - ") + r.titles[side]);
            hitKey(Qt::Key_Escape);
            ASSERT_TRUE(waitFor([&] { return same.isNull(); })) << "Escape does not close the print version";
            expectInFront(x, w, r.titles[side]);

            const QString other = QString::fromLatin1(side == 0 ? r.second : r.first.window);
            QPointer<QWidget> gone(w);
            click(w->mainButton(QStringLiteral("but_switch")));
            knockout::BracketWindow* next = nullptr;
            ASSERT_TRUE(waitFor([&] {
                next = qobject_cast<knockout::BracketWindow*>(WindowRegistry::find(other));
                return next && exposed(next) && gone.isNull();
            })) << "no switch to " << other.toStdString();
            w = next;
            expectInFront(x, w, r.titles[1 - side]);
        }
        closeBracket(m, w);
    }
}

// Every bracket sheet, in the work area or filling the screen, opened right
// after the sheet before it closed, opens its print view in front with the
// keys, as the window manager publishes them; so does the print view opened
// again at once after it closed; and Escape gives the keys back to the
// sheet. The keys are read only once the window manager has made the window
// the active one: the program hears of it some turns of its event loop
// after the window is mapped.
TEST_F(SheetsOnX, EveryPrintViewComesToTheFrontRightAfterAnotherWindowCloses)
{
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    XView x;
    for (const BracketKind& k : kBracketKinds) {
        SCOPED_TRACE(k.window);
        knockout::BracketWindow* w = openBracket(m, k);
        ASSERT_TRUE(w) << "no window";
        // A sheet of the work area has the keys with the main window.
        const auto sheetInFront = [&] {
            if (w->isWindow())
                return expectInFront(x, w, w->windowTitle());
            const quint32 main = quint32(m->winId());
            EXPECT_TRUE(waitFor([&] { return x.activeWindow() == main && activeChild(m) == w && m->isActiveWindow(); }))
                << "the sheet is not in front: active " << nameOf(x.activeWindow());
            EXPECT_TRUE(readyForKeys(w)) << "no keys";
        };
        sheetInFront();
        const QString title = QStringLiteral("Druckansicht - ") + w->windowTitle();
        click(w->mainButton(QStringLiteral("but_print")));
        QWidget* pv = printVersionOf();
        ASSERT_TRUE(pv) << "no print version";
        expectInFront(x, pv, title);
        // Closed by its button, and at once opened again.
        QPointer<QWidget> gone(pv);
        click(pv->findChild<QPushButton*>(QStringLiteral("cmd_ende")));
        click(w->mainButton(QStringLiteral("but_print")));
        ASSERT_TRUE(waitFor([&] { return gone.isNull(); })) << "the print version does not close";
        pv = printVersionOf();
        ASSERT_TRUE(pv) << "no print version the second time";
        expectInFront(x, pv, title);
        gone = pv;
        hitKey(Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return gone.isNull(); })) << "Escape does not close the print version";
        sheetInFront();
        // The next sheet is opened as soon as this one has gone.
        QPointer<QWidget> sheet(w);
        click(w->mainButton(QStringLiteral("but_ende")));
        ASSERT_TRUE(waitFor([&] { return sheet.isNull(); })) << "the window does not close";
    }
}

// Fault: under fluxbox the full-screen sheet and its print view sank below
// the main window while the print dialog asked whether to overwrite the PDF
// file it was to print to, and stayed there until the question was
// answered: fluxbox keeps a full-screen window above the others only while
// it or a window of its own has the keys, and the question belonged to the
// print dialog, not to the print view. With the real print dialog and its
// real question, answered No and then left: while the question has the
// keys, the print view and its sheet lie above the main window as the X
// server stacks them; the file stays as it was, and the print view comes
// back to the front with the keys.
TEST_F(SheetsOnX, ThePrintDialogsQuestionKeepsTheSheetAndItsPrintViewInFront)
{
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    XView x;
    knockout::BracketWindow* w = openBracket(m, {"frmDKORaster641_fs", BracketKind::Dko64, 61});
    ASSERT_TRUE(w) << "no window";
    click(w->mainButton(QStringLiteral("but_print")));
    QWidget* pv = printVersionOf();
    ASSERT_TRUE(pv) << "no print version";
    const QString title = QStringLiteral("Druckansicht - Raster Gewinnerseite");
    expectInFront(x, pv, title);
    const QString file = dir_->filePath(QStringLiteral("Raster.pdf"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    prompts_.reset();  // the real print dialog
    // The window manager has made `window` the active one and lists it.
    const auto published = [&x](QWidget* window) {
        const quint32 id = quint32(window->winId());
        return waitFor([&] { return window->isActiveWindow() && x.activeWindow() == id && x.stacking().contains(id); });
    };
    bool asked = false, dialogLeft = false, above = false;
    QString question, stacked;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isActiveWindow())
            return;
        poll.stop();
        if (dialog->inherits("QPrintDialog") && !asked) {
            // Printing to the file there is already.
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            if (field && buttons && published(dialog)) {
                field->setText(file);
                for (QAbstractButton* b : buttons->buttons())
                    if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                        asked = true;
                        poll.start();
                        click(b);
                        return;
                    }
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(dialog); box && asked && question.isEmpty()) {
            question = box->text();
            if (published(box)) {
                const auto inFront = [&] {
                    const int main = x.serverStackingIndex(quint32(m->winId()));
                    return main >= 0 && x.serverStackingIndex(quint32(pv->winId())) > main &&
                           x.serverStackingIndex(quint32(w->winId())) > main;
                };
                above = waitFor(inFront);
                stacked = QStringLiteral("main window %1, sheet %2, print view %3, question %4")
                              .arg(x.serverStackingIndex(quint32(m->winId())))
                              .arg(x.serverStackingIndex(quint32(w->winId())))
                              .arg(x.serverStackingIndex(quint32(pv->winId())))
                              .arg(x.serverStackingIndex(quint32(box->winId())));
            }
            poll.start();
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);  // No
            return;
        } else if (dialog->inherits("QPrintDialog") && !question.isEmpty()) {
            dialogLeft = true;
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
            return;
        }
        // Never left open for good.
        dialog->reject();
    });
    poll.start();
    click(pv->findChild<QPushButton*>(QStringLiteral("cmd_print")));
    poll.stop();
    prompts_ = std::make_unique<PromptScript>();
    ASSERT_TRUE(asked) << "no print dialog";
    EXPECT_TRUE(question.contains(QStringLiteral("Raster.pdf"))) << "no question: " << question.toStdString();
    EXPECT_TRUE(dialogLeft) << "the dialog did not come back after the question";
    EXPECT_TRUE(above) << "the sheet and its print view sank below the main window: " << stacked.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("kept"));
    expectInFront(x, pv, title);
    hitKey(Qt::Key_Escape);
    QPointer<QWidget> gone(pv);
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); })) << "Escape does not close the print version";
    expectInFront(x, w, QStringLiteral("Raster Gewinnerseite"));
    closeBracket(m, w);
}

// Fault: filling a bye from the popup of a full-screen sheet opened the
// late entry in the main window behind the sheet, which stayed open on top:
// nothing seemed to happen. The sheet hands over to the late entry, which
// comes to the front with the keys; leaving it brings the sheet back.
TEST_F(SheetsOnX, TheLateEntryOfAFullScreenSheetComesToTheFrontAndTheSheetComesBack)
{
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    XView x;
    knockout::BracketWindow* w = openBracket(m, {"frmDKORaster321_fs", BracketKind::Dko32Drawn, 21});
    ASSERT_TRUE(w) << "no window";
    int bye = -1;
    for (int i = 0; i < w->boxCount() && bye < 0; ++i)
        if (!w->box(i)->isHidden() && w->box(i)->playerId(2) == knockout::kBye)
            bye = i;
    ASSERT_GE(bye, 0) << "no bye on the sheet";
    prompts_->answer(3);  // the popup's fourth item: fill the bye
    click(w->box(bye)->name(1), {}, Qt::RightButton);
    QWidget* late = nullptr;
    ASSERT_TRUE(waitFor([&] {
        late = WindowRegistry::find(QStringLiteral("frmSpielernachm_T"));
        return late && exposed(late);
    })) << "no late entry";
    quint32 active = 0, top = 0;
    const quint32 main = quint32(m->winId());
    EXPECT_TRUE(waitFor([&] {
        active = x.activeWindow();
        top = topmostOfProgram(x);
        return active == main && top == main && activeChild(m) == late && m->isActiveWindow();
    })) << "not in front: active " << std::hex << active << ", topmost " << top << " (" << nameOf(active) << " / "
        << nameOf(top) << ")";
    EXPECT_TRUE(readyForKeys(late)) << "no keys";
    // Leaving it without a change: the sheet opens again, in front.
    click(late->findChild<QPushButton*>(QStringLiteral("cmd_ende")));
    knockout::BracketWindow* back = nullptr;
    ASSERT_TRUE(waitFor([&] {
        back = qobject_cast<knockout::BracketWindow*>(WindowRegistry::find(QStringLiteral("frmDKORaster321_fs")));
        return back && exposed(back) && !WindowRegistry::isOpen(QStringLiteral("frmSpielernachm_T"));
    })) << "the sheet does not come back";
    expectInFront(x, back, QStringLiteral("Raster Spiele 1 - 16"));
    closeBracket(m, back);
}

// Fault: under icewm a sheet whose full-screen state was taken away stayed
// at the size of the screen without a frame, and the task bar covered its
// buttons. It takes the work area and lays itself out there.
TEST_F(SheetsOnX, ASheetThatLeavesTheFullScreenStateTakesTheWorkArea)
{
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    XView x;
    if (!x.supports("_NET_WM_STATE_FULLSCREEN"))
        GTEST_SKIP() << "the window manager has no full-screen state";
    knockout::BracketWindow* w = openBracket(m, {"frmDKORaster641_fs", BracketKind::Dko64, 61});
    ASSERT_TRUE(w) << "no window";
    const quint32 id = quint32(w->winId());
    ASSERT_TRUE(waitFor([&] { return x.inState(id, "_NET_WM_STATE_FULLSCREEN"); }));
    x.removeState(id, "_NET_WM_STATE_FULLSCREEN");
    // A window manager without panels may name no work area: the screen.
    const QRect work = x.workArea().isEmpty() ? w->screen()->geometry() : x.workArea();
    auto* sheet = qobject_cast<doubleko::DoubleKoWindow*>(w);
    ASSERT_TRUE(sheet);
    const auto laidOut = [&] {
        return w->scale() == knockout::LayoutScale::fitting(sheet->dkoSheet().layout.window.size, w->size());
    };
    const bool inWorkArea = waitFor([&] {
        const QRect frame = w->frameGeometry();
        return !x.inState(id, "_NET_WM_STATE_FULLSCREEN") && work.contains(w->geometry()) &&
               frame.width() >= work.width() * 9 / 10 && frame.height() >= work.height() * 9 / 10 && laidOut();
    });
    EXPECT_TRUE(inWorkArea) << "the window " << w->geometry().x() << "," << w->geometry().y() << " "
                            << w->width() << "x" << w->height() << ", the work area " << work.x() << "," << work.y()
                            << " " << work.width() << "x" << work.height();
    settle();
    for (QPushButton* b : w->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisibleTo(w)) {
            EXPECT_TRUE(work.contains(QRect(b->mapToGlobal(QPoint()), b->size())))
                << b->objectName().toStdString() << " leaves the work area";
        }
    closeBracket(m, w);
}

// Fault: under icewm at 1366 x 768 the print copy of a group stage's results
// page took the size of the screen: its buttons lay under the taskbar, out
// of reach, and Escape did not close it. It takes the work area with its
// buttons inside, comes to the front with the keys, and Escape closes it and
// gives the keys back to the main window.
TEST_F(SheetsOnX, TheResultsPagesPrintCopyTakesTheWorkArea)
{
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    ControlDesk* d = openDesk(m);
    ASSERT_TRUE(d);
    clickNode(d, QStringLiteral("frmRRTabellen"), event_.cup, event_.groupRound);
    groups::ResultPageWindow* page = nullptr;
    ASSERT_TRUE(waitFor([&] {
        page = qobject_cast<groups::ResultPageWindow*>(findStepWindow(QStringLiteral("frmRRTabellen")));
        return page && exposed(page);
    })) << "no results page";
    click(page->printButton());
    groups::ResultPageWindow* copy = nullptr;
    ASSERT_TRUE(waitFor([&] {
        copy = qobject_cast<groups::ResultPageWindow*>(WindowRegistry::find(QStringLiteral("frmRRTabellen_print")));
        return copy && exposed(copy);
    })) << "no print copy";
    XView x;
    const QRect work = x.workArea().isEmpty() ? copy->screen()->availableGeometry() : x.workArea();
    const auto inWork = [&](QWidget* w) { return work.contains(QRect(w->mapToGlobal(QPoint()), w->size())); };
    EXPECT_TRUE(waitFor([&] {
        return inWork(copy) && copy->width() >= work.width() * 9 / 10 && copy->height() >= work.height() * 8 / 10 &&
               inWork(copy->printButton()) && inWork(copy->closeButton());
    })) << "the print copy " << copy->geometry().x() << "," << copy->geometry().y() << " " << copy->width() << "x"
        << copy->height() << ", its print button at " << copy->printButton()->mapToGlobal(QPoint()).y()
        << ", the work area " << work.x() << "," << work.y() << " " << work.width() << "x" << work.height();
    expectInFront(x, copy, copy->windowTitle());
    QPointer<QWidget> gone(copy);
    hitKey(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); })) << "Escape does not close the print copy";
    EXPECT_TRUE(waitFor([&] { return m->isActiveWindow(); })) << "the keys do not go back to the main window";
}

}  // namespace

namespace {

// What a person sees of `part` of `c` on the screen: the part as far as
// every widget around it shows it, in global coordinates.
QRect seenOnScreen(QWidget* c, const QRect& part)
{
    QRect seen(c->mapToGlobal(part.topLeft()), part.size());
    for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
        seen &= QRect(p->mapToGlobal(QPoint()), p->size());
    return seen;
}

// Whether the screen shows ink (anything darker than the window's paper)
// inside `r`.
bool inkOnScreen(QScreen* screen, const QRect& r)
{
    if (r.isEmpty())
        return false;
    const QRect local = r.translated(-screen->geometry().topLeft());
    const QImage shot = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 128)
                return true;
    return false;
}

class GroupDrawOnX : public WindowSmoke, public ::testing::WithParamInterface<int> {};

// Fault: in a main window of 640 x 480 under a window manager, the group
// draw showed a blank band where its heading stands, above the red warning
// of a drawn round, and "Auslosung starten" was reached only by the wheel.
// In a main window of 640 x 480 and of 800 x 600, the heading's text shows
// whole on the screen, above the warning, and Tab gives "Auslosung starten"
// the keys in view.
TEST_P(GroupDrawOnX, ShowsItsHeadingAndTabReachesItsStartInASmallMainWindow)
{
    manual::DemoEvent event;
    QString error;
    ASSERT_TRUE(manual::buildDemoEvent(&event, &error)) << error.toStdString();
    sql(QStringLiteral("update a_system set sy_lgidx = ?"), {GetParam()});
    mod_language::LoadGlobalTexts();
    DemoMDI* m = startProgram();
    ASSERT_TRUE(m);
    for (const QSize size : {QSize(640, 480), QSize(800, 600)}) {
        SCOPED_TRACE(size.width());
        m->showNormal();
        m->resize(size);
        ASSERT_TRUE(waitFor([&] { return m->size() == size && exposed(m); }));
        ControlDesk* d = ControlDesk::instance() ? ControlDesk::instance() : openDesk(m);
        ASSERT_TRUE(d);
        clickNode(d, QStringLiteral("frmGruppenauslosung"), event.cup, event.groupRound);
        QWidget* w = nullptr;
        ASSERT_TRUE(waitFor([&] {
            w = findStepWindow(QStringLiteral("frmGruppenauslosung"));
            return w && exposed(w) && readyForKeys(w);
        }));
        settle();
        auto* heading = w->findChild<QLabel*>(QStringLiteral("header"));
        auto* warning = w->findChild<QLabel*>(QStringLiteral("ml_label(1)"));
        ASSERT_TRUE(heading && warning && warning->isVisible());
        ASSERT_FALSE(heading->text().trimmed().isEmpty());
        // Its lines as the label sets them.
        const QRect text = QFontMetrics(heading->font())
                               .boundingRect(heading->contentsRect(), int(heading->alignment()) | Qt::TextWordWrap,
                                             heading->text());
        EXPECT_TRUE(heading->isVisible() && heading->contentsRect().contains(text) &&
                    seenOnScreen(heading, text) == QRect(heading->mapToGlobal(text.topLeft()), text.size()))
            << "the heading's text is not whole in view: " << text.x() << "," << text.y() << " " << text.width()
            << "x" << text.height() << " in " << heading->width() << "x" << heading->height();
        EXPECT_LE(heading->mapTo(w, QPoint(0, heading->height())).y(), warning->mapTo(w, QPoint()).y());
        EXPECT_TRUE(waitFor([&] { return inkOnScreen(m->screen(), seenOnScreen(heading, text)); }))
            << "no heading on the screen";

        auto* start = w->findChild<QPushButton*>(QStringLiteral("check_auslosung"));
        ASSERT_TRUE(start);
        for (int i = 0; i < 20 && focused() != start; ++i) {
            hitKey(Qt::Key_Tab);
            settle();
        }
        ASSERT_EQ(focused(), start) << "Tab does not reach the start";
        EXPECT_TRUE(waitFor([&] {
            return seenOnScreen(start, start->rect()) == QRect(start->mapToGlobal(QPoint()), start->size());
        })) << "the start is not in view when it has the keys";
        QPointer<QWidget> gone(w);
        WindowRegistry::closeAll();
        ASSERT_TRUE(waitFor([&] { return gone.isNull() || !gone->isVisible(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(GermanAndEnglish, GroupDrawOnX, ::testing::Values(1, 2));

}  // namespace
