#include "wait_notice.h"

#include "db.h"
#include "db_internal.h"
#include "seams.h"
#include "shared_state.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBackingStore>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QWindow>

#if __has_include(<xcb/xcb.h>)
#define KORDAVIN_XCB
#include <xcb/xcb.h>
#endif

namespace kdb {

namespace {

QPointer<QLabel>& notice()
{
    static QPointer<QLabel> label;
    return label;
}

// The time of the wait at which the windows were last put on the screen.
qint64& shownAgainAt()
{
    static qint64 at = 0;
    return at;
}

// Every window of the program, the waiting text's too, put on the screen
// again as it was painted last, at most every kShowAgainMs of the wait:
// where another window uncovered part of one (a desktop without a
// compositor leaves a hole or what lay above there), the window stands
// whole again. Nothing is painted anew and no event runs: the windows' own
// pictures are handed to the window system once more.
void showWindowsAgain(qint64 waited)
{
    constexpr qint64 kShowAgainMs = 50;
    if (waited >= shownAgainAt() && waited - shownAgainAt() < kShowAgainMs)
        return;
    shownAgainAt() = waited;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QWindow* window = w->windowHandle();
        if (!w->isVisible() || !window || !window->isExposed())
            continue;
        if (QBackingStore* store = w->backingStore(); store && store->handle())
            store->flush(QRegion(QRect(QPoint(), store->size())), window);
    }
}

}  // namespace

void showWaitNotice(qint64 waited, qint64 /*limit*/)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QPointer<QLabel>& label = notice();
    if (waited < 0) {
        if (label && label->isVisible()) {
            label->setProperty("painted", false);
            label->hide();
            QApplication::restoreOverrideCursor();
        }
        return;
    }
    if (!label || !label->isVisible()) {
        if (!label) {
            // A window of the tooltip kind: above every other, and the window
            // manager neither frames it nor gives it the keys.
            label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
            label->setObjectName(QStringLiteral("waitNotice"));
            label->setAttribute(Qt::WA_ShowWithoutActivating);
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
            label->setMargin(12);
            label->setWordWrap(false);
            label->setAlignment(Qt::AlignCenter);
            label->setAutoFillBackground(true);
        }
        label->setText(waitingText(kordavin::state().LanguageIndex));
        const QRect area = kordavin::Prompt::workingArea();
        // The text whole on one line, or in lines on a narrow window.
        label->ensurePolished();
        label->setWordWrap(false);
        label->setFixedSize(label->sizeHint());
        if (area.width() > 0 && label->width() > area.width()) {
            label->setWordWrap(true);
            label->setFixedWidth(area.width());
            label->setFixedHeight(label->heightForWidth(area.width()));
        }
        QRect r(QPoint(0, 0), label->size());
        r.moveCenter(area.center());
        label->move(r.topLeft());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        label->show();
    }
    // Put on the screen and painted while the statement waits, as soon as
    // the window system has it; then it stays as it is, and the program's
    // windows are put on the screen again as the wait goes on. No input
    // and no timer runs meanwhile (what they do could ask the database for
    // more while it is in the middle of a statement, which it refuses).
    if (label->property("painted").toBool()) {
        showWindowsAgain(waited);
        return;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
    if (label->windowHandle() && label->windowHandle()->isExposed()) {
        label->repaint();
        label->setProperty("painted", true);
        shownAgainAt() = waited;
    }
}

QWidget* waitNotice()
{
    QLabel* label = notice();
    return label && label->isVisible() ? label : nullptr;
}

namespace {

// The property of a close box the program draws itself: the window it closes.
constexpr const char* kClosesWindow = "kordavinClosesWindow";

QList<QPointer<QWidget>>& askedToClose()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

// Whether a close or a click that reaches `w` now is one Qt would drop
// although the user meant it: a message of an action that waited for the
// file stands in front of every other window, and Qt lets no close and no
// click through to a window a message holds.
bool heldBehindAMessage(const QWidget* w)
{
    if (!w || !kordavin::Prompt::isAsking() || detail::st().action.waitedMs <= 0)
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->window() != w->window();
}

// Keeps the close of `w`, to be done as the action ends.
void keepClose(QWidget* w)
{
    if (w && !askedToClose().contains(w))
        askedToClose().append(w);
}

// Keeps a close asked of `window` (X11's window id) where Qt would drop it.
void keepClose(WId window)
{
    QWidget* w = QWidget::find(window);
    if (w && w->isWindow() && heldBehindAMessage(w))
        keepClose(w);
}

// The window that a click at `global` (a place on the screen) in the window
// `top` closes, where the click lies on a close box the program draws
// itself: the ✕ in the title bar of a window of the work area, or a button
// named as one (setClosesWindow). Null elsewhere.
QWidget* closedByAClickAt(QWidget* top, QPoint global)
{
    QWidget* at = top->childAt(top->mapFromGlobal(global));
    if (!at)
        return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(at)) {
        // The title bar is the frame's own drawing: its ✕ where the frame's
        // style puts it.
        QStyleOptionTitleBar o;
        o.initFrom(sub);
        o.text = sub->windowTitle();
        o.titleBarFlags = sub->windowFlags();
        o.titleBarState = int(sub->windowState());
        o.subControls = QStyle::SC_All;
        o.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &o, sub));
        const QRect box = sub->style()->subControlRect(QStyle::CC_TitleBar, &o, QStyle::SC_TitleBarCloseButton, sub);
        const bool framed = !(sub->windowFlags() & Qt::FramelessWindowHint);
        return framed && box.contains(sub->mapFromGlobal(global)) ? sub : nullptr;
    }
    for (QWidget* w = at; w && w != top; w = w->parentWidget())
        if (const QVariant closes = w->property(kClosesWindow); closes.isValid())
            return closes.value<QPointer<QWidget>>();
    return nullptr;
}

// A click of the left button on a close box (closedByAClickAt) that a
// message of an action that waited holds back: pressed and released on the
// same box, its window's close is kept like the window manager's.
void takeClick(WId window, bool press, QPointF rootPixels)
{
    static QPointer<QWidget> pressedOn;
    QWidget* w = QWidget::find(window);
    QWidget* top = w ? w->window() : nullptr;
    const bool held = top && heldBehindAMessage(top);
    QWidget* closes = held ? closedByAClickAt(top, (rootPixels / top->devicePixelRatioF()).toPoint()) : nullptr;
    if (press) {
        pressedOn = closes;
        return;
    }
    if (closes && closes == pressedOn)
        keepClose(closes);
    pressedOn = nullptr;
}

#ifdef KORDAVIN_XCB
// The start of an event of the X input extension (XI2) about a button, as
// xcb hands it over (its field full_sequence put in after the first 32
// bytes); Qt takes the mouse by this extension where the X server has it.
struct XiButtonEvent {
    uint8_t response_type;
    uint8_t extension;
    uint16_t sequence;
    uint32_t length;
    uint16_t event_type;
    uint16_t deviceid;
    uint32_t time;
    uint32_t detail;  // the button
    uint32_t root;
    uint32_t event;  // the window
    uint32_t child;
    uint32_t full_sequence;
    int32_t root_x;  // 16.16 fixed point
    int32_t root_y;
};
constexpr uint16_t kXiButtonPress = 4;
constexpr uint16_t kXiButtonRelease = 5;

// The window manager asks a window to close by a client message of the
// window protocols (WM_DELETE_WINDOW); the clicks of the mouse come as
// events of the input extension, or as core events where it is missing.
// All come to the program's own connection, seen here before Qt handles
// them.
class CloseOnX : public QAbstractNativeEventFilter {
public:
    explicit CloseOnX(xcb_connection_t* c)
        : protocols_(atom(c, "WM_PROTOCOLS")), close_(atom(c, "WM_DELETE_WINDOW")), input_(opcode(c, "XInputExtension"))
    {
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        switch (e->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto* m = static_cast<const xcb_client_message_event_t*>(message);
            if (m->format == 32 && m->type == protocols_ && m->data.data32[0] == close_ && protocols_ != XCB_ATOM_NONE)
                keepClose(WId(m->window));
            break;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            const auto* b = static_cast<const xcb_button_press_event_t*>(message);
            if (b->detail == XCB_BUTTON_INDEX_1)
                takeClick(WId(b->event), (e->response_type & 0x7f) == XCB_BUTTON_PRESS, QPointF(b->root_x, b->root_y));
            break;
        }
        case XCB_GE_GENERIC: {
            const auto* b = static_cast<const XiButtonEvent*>(message);
            if (input_ != 0 && b->extension == input_ && b->detail == 1 &&
                (b->event_type == kXiButtonPress || b->event_type == kXiButtonRelease))
                takeClick(WId(b->event), b->event_type == kXiButtonPress,
                          QPointF(b->root_x / 65536.0, b->root_y / 65536.0));
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    static xcb_atom_t atom(xcb_connection_t* c, const char* name)
    {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }
    // An extension's major opcode, 0 where the X server lacks it.
    static uint8_t opcode(xcb_connection_t* c, const char* name)
    {
        xcb_query_extension_reply_t* r =
            xcb_query_extension_reply(c, xcb_query_extension(c, uint16_t(qstrlen(name)), name), nullptr);
        const uint8_t op = r && r->present ? r->major_opcode : 0;
        free(r);
        return op;
    }

    const xcb_atom_t protocols_;
    const xcb_atom_t close_;
    const uint8_t input_;
};
#endif

}  // namespace

void watchClosesBehindAMessage()
{
#ifdef KORDAVIN_XCB
    static bool watching = false;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (watching || !x11 || !x11->connection())
        return;
    watching = true;
    static CloseOnX filter(x11->connection());
    app->installNativeEventFilter(&filter);
#endif
}

void setClosesWindow(QWidget* box, QWidget* window)
{
    box->setProperty(kClosesWindow, QVariant::fromValue(QPointer<QWidget>(window)));
}

void closeWindowsAskedToClose()
{
    if (askedToClose().isEmpty())
        return;
    // Once the end of the action has run its course: a close asks the
    // window whether it may go, which may ask the user.
    QTimer::singleShot(0, qApp, [windows = std::exchange(askedToClose(), {})] {
        for (const QPointer<QWidget>& w : windows)
            if (w && w->isVisible())
                w->close();
    });
}

}  // namespace kdb
