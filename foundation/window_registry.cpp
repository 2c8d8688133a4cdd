#include "window_registry.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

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
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
}

KWindow::~KWindow()
{
    WindowRegistry::forget(this);
}

void KWindow::closeEvent(QCloseEvent* e)
{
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

QWidget* WindowRegistry::show(const QString& name)
{
    if (QWidget* w = find(name)) {
        if (reg().host)
            reg().host->activateWindow(w);
        else {
            w->show();
            w->raise();
        }
        return w;
    }
    auto f = reg().factories.find(name);
    if (f == reg().factories.end())
        return nullptr;
    QWidget* w = (*f)();
    if (!w)
        return nullptr;
    if (w->objectName().isEmpty())
        w->setObjectName(name);
    w->setAttribute(Qt::WA_DeleteOnClose);
    reg().open.insert(name, w);
    if (reg().host)
        reg().host->hostWindow(w);
    else
        w->show();
    return w;
}

void WindowRegistry::close(const QString& name)
{
    if (QWidget* w = find(name)) {
        reg().open.remove(name);
        WindowBarRemove(w);
        QPointer<QWidget> inner(w);
        QWidget* frame = outer(w);
        frame->close();
        // An MDI frame passes the close on to its window; close it directly
        // only where that did not happen.
        if (inner && frame != inner && inner->isVisible())
            inner->close();
    }
}

void WindowRegistry::closeAll()
{
    const QStringList names = reg().open.keys();
    for (const QString& n : names)
        close(n);
}

QWidget* WindowRegistry::reopen(const QString& name)
{
    close(name);
    return show(name);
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
