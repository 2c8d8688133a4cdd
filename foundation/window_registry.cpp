#include "window_registry.h"

#include "cell_tips.h"
#include "db.h"
#include "window_page_internal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace kordavin {

namespace {

struct Registry {
    QHash<QString, WindowRegistry::Factory> factories;
    QHash<QString, QPointer<QWidget>> open;
    WindowHost* host = nullptr;
};

Registry& reg()
{
    static Registry r;
    return r;
}

// A window that agreed to close carries this until the action that asked
// has run its course.
constexpr char kMayClose[] = "kordavinMayClose";

bool ask(QWidget* w)
{
    if (!w || w->property(kMayClose).toBool())
        return true;
    if (auto* k = qobject_cast<KWindow*>(w); k && !k->mayClose())
        return false;
    w->setProperty(kMayClose, true);
    return true;
}

// The answer counts for the action under way only: once control is back in
// the event loop the window asks again.
void forgetAnswerLater(QWidget* w)
{
    if (w)
        QTimer::singleShot(0, w, [w] { w->setProperty(kMayClose, QVariant()); });
}

// While a window of its own that belongs to another is open, it stands for
// its owner: it lies above it (window managers keep it there, and a print
// version covers its full-screen sheet), so when the owner is brought
// forward (its taskbar entry, a window above it closing) the keys go on to
// the window the user sees. Left with the hidden owner, they would reach
// what nobody sees; and fluxbox, which keeps a full-screen window above the
// others only while it or a window of its own has the keys, lets both sink
// below the main window when the keys go from the owned window to the
// owner, so that the next click lands on the main window.
// When the owned window goes while it has the keys, the owner asks for them
// itself: it does not wait for the window manager to hand them on, which a
// busy machine may leave the owner without.
class PassKeysOn : public QObject {
public:
    PassKeysOn(QWidget* owned, QWidget* owner) : QObject(owned), owned_(owned), owner_(owner)
    {
        owner->installEventFilter(this);
        owned->installEventFilter(this);
    }
    ~PassKeysOn() override
    {
        if (owner_)
            owner_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == owned_ && e->type() == QEvent::Hide && owner_ && !e->spontaneous())
            takeKeysBack();
        if (watched == owner_ && e->type() == QEvent::WindowActivate && owned_ && owned_->isVisible())
            // Once the owner's activation has run its course.
            QTimer::singleShot(0, owned_, [owned = owned_, owner = owner_] {
                if (owned && owner && owner->isActiveWindow() && owned->isVisible() && !owned->isMinimized()) {
                    owned->raise();
                    owned->activateWindow();
                }
            });
        return false;
    }

private:
    // The owned window is hidden: where the keys were with it (or are with
    // no window of the program now), the owner takes them, once the hiding
    // has run its course.
    void takeKeysBack()
    {
        QWidget* active = QApplication::activeWindow();
        if (active && active != owned_ && active != owner_)
            return;
        QTimer::singleShot(0, owner_, [owned = owned_, owner = owner_] {
            if (!owner || !owner->isVisible() || owner->isMinimized() || (owned && owned->isVisible()))
                return;
            QWidget* now = QApplication::activeWindow();
            if (now && now != owner && now != owned)
                return;
            owner->raise();
            owner->activateWindow();
        });
    }

    QPointer<QWidget> owned_;
    QPointer<QWidget> owner_;
};

// The widget that is shown on screen for a window: its MDI frame if it has one.
QWidget* outer(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        return sub;
    return w;
}

}  // namespace

KWindow::KWindow(const QString& name, QWidget* parent) : QWidget(parent)
{
    // Made in the body: making it sends the window an event, which event()
    // hands to the page only once it is there.
    page_ = new WindowPage(this);
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
}

KWindow::~KWindow()
{
    WindowRegistry::forget(this);
}

bool KWindow::handOver()
{
    handsOver_ = true;
    const QPointer<KWindow> self(this);
    if (WindowRegistry::close(this))
        return true;
    if (self)
        handsOver_ = false;
    return false;
}

namespace {

// Every push button of a window is reached by Tab, so that a person working
// by keys can use it (and a window that scrolls brings it into view when it
// gets the keys). A button that takes no focus from a click keeps it so: a
// click on it leaves the keys where they were. (Option buttons keep theirs:
// Tab reaches the one chosen of a group.)
void reachButtonsByTab(QWidget* window)
{
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (b->focusPolicy() & Qt::TabFocus || b->window() != window->window())
            continue;
        bool inList = false;
        for (QWidget* p = b->parentWidget(); p && p != window && !inList; p = p->parentWidget())
            inList = qobject_cast<QAbstractItemView*>(p) != nullptr;
        if (!inList)
            b->setFocusPolicy(Qt::FocusPolicy(b->focusPolicy() | Qt::TabFocus));
    }
}

}  // namespace

bool KWindow::event(QEvent* e)
{
    // Only a resize or the showing lays the page out (any other event may
    // be the one that deletes the window). The window's own handling (its
    // layout on the new size) comes first.
    // A label shown shorter than its text that took no tooltip of its own.
    if (e->type() == QEvent::ToolTip && showCutLabelTip(this, static_cast<QHelpEvent*>(e)))
        return true;
    if (e->type() != QEvent::Resize && e->type() != QEvent::Show)
        return QWidget::event(e);
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::Show)
        reachButtonsByTab(this);
    if (page_)
        page_->refitAfter(e);
    return handled;
}

bool KWindow::focusNextPrevChild(bool next)
{
    // The window's controls that Tab gives the keys, in the focus chain's
    // order. Where the chain runs past the main window on its way round
    // (a page made before the window stood in the work area comes last), Qt
    // would not go round: the window goes round itself.
    QList<QWidget*> ring;
    QWidget* top = window();
    for (QWidget* w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain())
        if (isAncestorOf(w) && w->window() == top && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            w->isVisibleTo(this) && w->isEnabled())
            ring << w;
    QWidget* focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < ring.size() && at < 0; ++i)
        if (ring[i] == focus || ring[i]->isAncestorOf(focus))
            at = i;
    if (ring.isEmpty() || !focus || (at < 0 && focus != this && !isAncestorOf(focus)))
        return QWidget::focusNextPrevChild(next);
    const qsizetype n = ring.size();
    const qsizetype to = at < 0 ? (next ? 0 : n - 1) : ((next ? at + 1 : at - 1) % n + n) % n;
    ring[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void KWindow::growTo(const QSize& content)
{
    QWidget* frame = outer(this);
    if (frame->isMaximized())
        return;
    // The frame's border and title bar around the window.
    const QSize around = frame->size() - size();
    QRect g(frame->pos(), size().expandedTo(content) + around);
    if (QWidget* area = frame != this ? frame->parentWidget() : nullptr) {
        g.setSize(g.size().boundedTo(area->size()));
        g.moveLeft(qBound(0, g.left(), area->width() - g.width()));
        g.moveTop(qBound(0, g.top(), area->height() - g.height()));
    }
    frame->setGeometry(g);
}

void KWindow::closeEvent(QCloseEvent* e)
{
    if (!WindowRegistry::mayClose(this)) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
    if (e->isAccepted()) {
        WindowRegistry::WindowBarRemove(this);
        WindowRegistry::forget(this);
        emit windowClosed();
    }
}

void WindowRegistry::registerFactory(const QString& name, Factory f)
{
    reg().factories.insert(name, std::move(f));
}

bool WindowRegistry::hasFactory(const QString& name) { return reg().factories.contains(name); }

QStringList WindowRegistry::names()
{
    QStringList out = reg().factories.keys();
    out.sort();
    return out;
}

void WindowRegistry::setHost(WindowHost* host) { reg().host = host; }
WindowHost* WindowRegistry::host() { return reg().host; }

QWidget* WindowRegistry::find(const QString& name)
{
    auto it = reg().open.find(name);
    if (it == reg().open.end())
        return nullptr;
    if (!*it) {
        reg().open.erase(it);
        return nullptr;
    }
    return it->data();
}

bool WindowRegistry::isOpen(const QString& name) { return find(name) != nullptr; }

namespace {

// A window built but not to be shown goes, unseen.
void discard(QWidget* w)
{
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> unused(w);
    if (!w->close() && unused)
        unused->deleteLater();
}

// Builds the window `name` and runs its whole load, in one reading, without
// showing any of it: a load that waits for the file, or fails, leaves
// nothing on the screen. Null when no such window exists, and when a read
// failed while it loaded: what it would show is not whole, so the window
// built goes again; the user has heard why, once.
QWidget* buildUnseen(const QString& name)
{
    auto f = reg().factories.find(name);
    if (f == reg().factories.end())
        return nullptr;
    QWidget* w = nullptr;
    const bool readWhole = kdb::Db::reading([&] {
        w = (*f)();
        if (auto* k = qobject_cast<KWindow*>(w))
            k->loadBeforeShown();
    });
    if (!w || readWhole)
        return w;
    discard(w);
    return nullptr;
}

// Puts a window built on the screen under its name.
void showUnderName(QWidget* w, const QString& name, const QString& caption, QWidget* opener)
{
    if (w->objectName().isEmpty())
        w->setObjectName(name);
    if (!caption.isEmpty())
        w->setWindowTitle(caption);
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (opener && w->property("kordavinTopLevel").toBool()) {
        w->setParent(opener->window(), (w->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
        new PassKeysOn(w, opener->window());
    }
    reg().open.insert(name, w);
    if (reg().host)
        reg().host->hostWindow(w);
    else
        w->show();
}

}  // namespace

QWidget* WindowRegistry::show(const QString& name, const QString& caption, QWidget* opener)
{
    if (QWidget* w = find(name)) {
        if (!caption.isEmpty())
            w->setWindowTitle(caption);
        if (reg().host)
            reg().host->activateWindow(w);
        else {
            w->show();
            w->raise();
            w->activateWindow();
        }
        return w;
    }
    QWidget* w = buildUnseen(name);
    if (w)
        showUnderName(w, name, caption, opener);
    return w;
}

QWidget* WindowRegistry::replace(QWidget* leaving, const QString& name, const QString& caption, QWidget* opener)
{
    if (!leaving)
        return show(name, caption, opener);
    // Asked first: a window that keeps typed input changes nothing, and
    // nothing is read for its successor.
    if (!mayClose(leaving))
        return nullptr;
    const auto handOver = [](QWidget* w) {
        auto* k = qobject_cast<KWindow*>(w);
        return k ? k->handOver() : close(w);
    };
    if (QWidget* open = find(name); open && open != leaving)
        return handOver(leaving) ? show(name, caption, opener) : nullptr;
    const QPointer<QWidget> still(leaving);
    if (auto* k = qobject_cast<KWindow*>(leaving); k && !k->storeBeforeReplaced())
        return nullptr;
    QWidget* w = buildUnseen(name);
    if (!w)
        return nullptr;
    if (still && !handOver(still)) {
        // It stays after all: the one built for its place goes unseen.
        discard(w);
        return nullptr;
    }
    showUnderName(w, name, caption, opener);
    return w;
}

bool WindowRegistry::mayClose(QWidget* w)
{
    const bool yes = ask(w);
    if (yes)
        forgetAnswerLater(w);
    return yes;
}

bool WindowRegistry::mayCloseAll()
{
    QList<QPointer<QWidget>> asked;
    bool yes = true;
    for (const QString& n : reg().open.keys()) {
        QWidget* w = find(n);
        if (!w)
            continue;
        if (!ask(w)) {
            yes = false;
            break;
        }
        asked << w;
    }
    for (const QPointer<QWidget>& w : asked) {
        if (!w)
            continue;
        if (yes)
            forgetAnswerLater(w);
        else
            w->setProperty(kMayClose, QVariant());
    }
    return yes;
}

bool WindowRegistry::close(const QString& name)
{
    QWidget* w = find(name);
    return !w || close(w);
}

bool WindowRegistry::close(QWidget* w)
{
    if (!w)
        return true;
    if (!mayClose(w))
        return false;
    WindowBarRemove(w);
    QPointer<QWidget> inner(w);
    QWidget* frame = outer(w);
    bool closed = frame->close();
    // An MDI frame passes the close on to its window; close it directly
    // only where that did not happen.
    if (inner && frame != inner && inner->isVisible())
        closed = inner->close();
    if (closed)
        forget(w);
    return closed;
}

bool WindowRegistry::closeAll()
{
    if (!mayCloseAll())
        return false;
    const QStringList names = reg().open.keys();
    for (const QString& n : names)
        close(n);
    return true;
}

void WindowRegistry::WindowBarAdd(QWidget* w)
{
    if (reg().host && w)
        reg().host->windowBarAdd(w);
}

void WindowRegistry::WindowBarRemove(QWidget* w)
{
    if (reg().host && w)
        reg().host->windowBarRemove(w);
}

void WindowRegistry::forget(QWidget* w)
{
    for (auto it = reg().open.begin(); it != reg().open.end();) {
        if (!it->data() || it->data() == w)
            it = reg().open.erase(it);
        else
            ++it;
    }
}

}  // namespace kordavin

#include "moc_window_registry.cpp"
