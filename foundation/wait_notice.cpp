#include "wait_notice.h"

#include "db.h"
#include "db_internal.h"
#include "seams.h"
#include "shared_state.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBackingStore>
#include <QLabel>
#include <QPointer>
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

// Every window of the program put on the screen again as it was painted
// last, at most every kShowAgainMs of the wait: where another window
// uncovered part of one (a desktop without a compositor leaves a hole or
// what lay above there), the window stands whole again. Nothing is painted
// anew and no event runs: the windows' own pictures are handed to the
// window system once more.
void showWindowsAgain(qint64 waited)
{
    constexpr qint64 kShowAgainMs = 50;
    if (waited >= shownAgainAt() && waited - shownAgainAt() < kShowAgainMs)
        return;
    shownAgainAt() = waited;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QWindow* window = w->windowHandle();
        if (!w->isVisible() || w == notice() || !window || !window->isExposed())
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

QList<QPointer<QWidget>>& askedToClose()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

// Keeps a close asked of `window` (X11's window id) where Qt would drop it:
// a message of an action that waited stands in front of every other window,
// and Qt lets no close through to a window a message holds.
void keepClose(WId window)
{
    QWidget* w = QWidget::find(window);
    if (!w || !w->isWindow() || !kordavin::Prompt::isAsking() || detail::st().action.waitedMs <= 0)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->window() == w || askedToClose().contains(w))
        return;
    askedToClose().append(w);
}

#ifdef KORDAVIN_XCB
// The window manager asks a window to close by a client message of the
// window protocols (WM_DELETE_WINDOW); it comes to the program's own
// connection, seen here before Qt handles it.
class CloseOnX : public QAbstractNativeEventFilter {
public:
    explicit CloseOnX(xcb_connection_t* c) : protocols_(atom(c, "WM_PROTOCOLS")), close_(atom(c, "WM_DELETE_WINDOW")) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* m = static_cast<const xcb_client_message_event_t*>(message);
        if (m->format == 32 && m->type == protocols_ && m->data.data32[0] == close_ && protocols_ != XCB_ATOM_NONE)
            keepClose(WId(m->window));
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

    const xcb_atom_t protocols_;
    const xcb_atom_t close_;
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
