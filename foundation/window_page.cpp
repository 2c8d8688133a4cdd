// A window's content that does not fit its window scrolls on a page of its
// own: the scroll area, its wheel, and the rule every child window keeps
// (see window_page.h).
#include "window_page_internal.h"

#include "twips.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace kordavin {

namespace {

// Hands the wheel over a widget to the scroll area around it.
class WheelToArea : public QObject {
public:
    WheelToArea(QAbstractScrollArea* area, QWidget* over) : QObject(over), area_(area) { over->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Wheel || !area_)
            return QObject::eventFilter(o, e);
        auto* wheel = static_cast<QWheelEvent*>(e);
        const QPointF at = area_->viewport()->mapFromGlobal(wheel->globalPosition());
        QWheelEvent passed(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                           wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
        QApplication::sendEvent(area_->viewport(), &passed);
        return true;
    }

private:
    QPointer<QAbstractScrollArea> area_;
};

// The rectangle a control takes: a label of one line by its text, where
// that is narrower than the label (a heading may be as wide as the window
// and still show its text whole).
QRect taken(const QWidget* c)
{
    const QRect r = c->geometry();
    auto* l = qobject_cast<const QLabel*>(c);
    if (!l || l->wordWrap() || !l->pixmap().isNull() || l->text().isEmpty())
        return r;
    const QSize text(qMin(r.width(), l->sizeHint().width()), r.height());
    return QStyle::alignedRect(l->layoutDirection(), l->alignment(), text, r);
}

// Along one scroll bar of a page, seen from `seenFrom` over `seenLength`:
// scrolls by the least that shows the span [from, to) whole. False, and
// nothing changes, where the span is longer than the view.
bool showSpan(QScrollBar* bar, int seenFrom, int seenLength, int from, int to)
{
    if (to - from > seenLength)
        return false;
    if (const int value = qBound(to - seenLength, seenFrom, from); value != seenFrom)
        bar->setValue(value);
    return true;
}

}  // namespace

QWidget* pageView(const QWidget* page)
{
    QWidget* view = page ? page->parentWidget() : nullptr;
    auto* area = view ? qobject_cast<PageScrollArea*>(view->parentWidget()) : nullptr;
    return area && area->viewport() == view && area->widget() == page ? view : nullptr;
}

PageScrollArea::PageScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
}

void PageScrollArea::wheelEvent(QWheelEvent* e)
{
    // A page that only reaches past the window's right edge: the wheel
    // takes it across, as over its scroll bar.
    QScrollBar* down = verticalScrollBar();
    QScrollBar* across = horizontalScrollBar();
    const QPoint d = e->angleDelta();
    if (down->maximum() == down->minimum() && across->maximum() > across->minimum() && qAbs(d.y()) >= qAbs(d.x())) {
        QApplication::sendEvent(across, e);
        return;
    }
    QScrollArea::wheelEvent(e);
}

PageScrollArea* pageScrollArea(QWidget* window, QWidget** page, bool takeFocus)
{
    auto* scroll = new PageScrollArea(window);
    scroll->setFocusPolicy(takeFocus ? Qt::StrongFocus : Qt::NoFocus);
    *page = new QWidget;
    (*page)->setObjectName(QStringLiteral("page"));
    scroll->setWidget(*page);
    if (takeFocus)
        window->setFocusProxy(scroll);
    return scroll;
}

void keepAtFoot(QWidget* window, const QList<QWidget*>& controls)
{
    for (QObject* o : window->children())
        if (auto* page = dynamic_cast<WindowPage*>(o)) {
            page->keepAtFoot(controls);
            return;
        }
}

void passWheelTo(QAbstractScrollArea* area, QWidget* over)
{
    if (area && over)
        new WheelToArea(area, over);
}

// ---------------------------------------------------------------- the rule

WindowPage::WindowPage(QWidget* window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
    // A control on the page given the keys comes into view, once the change
    // of the keys has run its course: a window opening or growing gives
    // them before it has its size.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && page_ && page_->isAncestorOf(now))
            QMetaObject::invokeMethod(this, [this, control = QPointer<QWidget>(now)] { bringIntoView(control); },
                                      Qt::QueuedConnection);
    });
}

void WindowPage::refitAfter(QEvent* e)
{
    if (e->type() == QEvent::Show)
        opening_ = true;
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
        fit();
}

bool WindowPage::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::ChildAdded:
        // A control made on the window or its page: where it goes and how
        // large it is counts from now on.
        if (watched == window_ || watched == page_) {
            QObject* child = static_cast<QChildEvent*>(e)->child();
            if (child->isWidgetType() && child != area_) {
                watch(child);
                fitLater();
            }
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched != window_)
            fitLater();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, e);
}

void WindowPage::watch(QObject* child) { child->installEventFilter(this); }

void WindowPage::fitLater()
{
    if (queued_ || off_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            queued_ = false;
            fit();
        },
        Qt::QueuedConnection);
}

bool WindowPage::atFoot(const QObject* control) const
{
    for (const QPointer<QWidget>& c : foot_)
        if (c == control)
            return true;
    return false;
}

QRect WindowPage::room() const
{
    int top = window_->height();
    for (const QPointer<QWidget>& c : foot_)
        if (c && c->parentWidget() == window_ && !c->isHidden())
            top = qMin(top, c->y());
    return QRect(0, 0, window_->width(), qMax(0, top));
}

void WindowPage::keepAtFoot(const QList<QWidget*>& controls)
{
    foot_.clear();
    for (QWidget* c : controls) {
        foot_ << c;
        // Off the page, where it stood: the window places it at its foot.
        if (page_ && c->parentWidget() == page_) {
            const bool hidden = c->isHidden();
            const QRect at = c->geometry().translated(page_->mapTo(window_, QPoint()));
            c->setParent(window_);
            c->setGeometry(at);
            watch(c);
            if (!hidden)
                c->show();
        }
    }
    // Controls let go of stand among the others again: on the page, where
    // it is open.
    fitLater();
}

QRect WindowPage::content(const QWidget* holder) const
{
    QRect all;
    for (QObject* o : holder->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c == area_ || c->isWindow() || c->isHidden() || c->size().isEmpty() || atFoot(c))
            continue;
        all |= taken(c);
    }
    return all;
}

void WindowPage::fit()
{
    // A window laid out by a layout keeps its content inside by itself.
    if (off_ || fitting_ || !window_ || window_->layout() || !window_->isVisible() ||
        window_->size().isEmpty())
        return;
    // A window that scrolls a page of its own lays it out itself.
    for (QObject* o : window_->children())
        if (auto* own = qobject_cast<PageScrollArea*>(o); own && own != area_) {
            off_ = true;
            return;
        }
    fitting_ = true;
    // Everything fits the window again: the controls stand on it as designed.
    if (page_ && fits(content(page_))) {
        closePage();
        fitting_ = false;
        return;
    }
    if (!page_) {
        if (fits(content(window_))) {
            fitting_ = false;
            return;
        }
        openPage();
    }
    takeOnto();
    area_->setGeometry(room());
    // The page reaches as far as its controls, with as much room after
    // them as the window leaves before them (up to a quarter inch).
    const QRect c = content(page_);
    const int margin = twipsToPx(360);
    const QSize need(c.right() + 1 + qBound(0, c.left(), margin), c.bottom() + 1 + qBound(0, c.top(), margin));
    const QSize room = area_->maximumViewportSize();
    const int barWidth = area_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area_->verticalScrollBar());
    const int barHeight = area_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area_->horizontalScrollBar());
    bool across = need.width() > room.width();
    bool down = need.height() > room.height();
    down = down || (across && need.height() > room.height() - barHeight);
    across = across || (down && need.width() > room.width() - barWidth);
    const QSize view(room.width() - (down ? barWidth : 0), room.height() - (across ? barHeight : 0));
    page_->resize(need.expandedTo(view));
    fitting_ = false;
    // The window opening (or growing, shrinking while it opens): what it
    // opens with is seen once the keys have gone where the window gives them.
    if (opening_)
        QMetaObject::invokeMethod(this, &WindowPage::showOpening, Qt::QueuedConnection);
}

bool WindowPage::fits(const QRect& c) const
{
    return c.isEmpty() || room().contains(c);
}

void WindowPage::closePage()
{
    QPointer<QWidget> focus = QApplication::focusWidget();
    const QObjectList controls = page_->children();
    for (QObject* o : controls)
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow()) {
            const bool hidden = c->isHidden();
            const QRect at = c->geometry();
            c->setParent(window_);
            c->setGeometry(at);
            watch(c);
            if (!hidden)
                c->show();
        }
    if (window_->focusProxy() == area_)
        window_->setFocusProxy(nullptr);
    delete area_;
    if (focus && focus != QApplication::focusWidget())
        focus->setFocus();
}

void WindowPage::openPage()
{
    QWidget* page = nullptr;
    area_ = pageScrollArea(window_, &page, false);
    area_->setObjectName(QStringLiteral("windowPage"));
    page_ = page;
    page_->installEventFilter(this);
    // The keys a window given the focus of its own would take (its arrow
    // and page keys) scroll its page.
    if (!window_->focusProxy())
        window_->setFocusProxy(area_);
    area_->setGeometry(room());
    area_->lower();
    area_->show();
    // A page the user scrolled shows what the user chose from then on.
    for (QScrollBar* bar : {area_->horizontalScrollBar(), area_->verticalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { opening_ = false; });
    takeOnto();
}

void WindowPage::bringIntoView(QWidget* control)
{
    if (!control || !page_ || !area_ || !page_->isAncestorOf(control) || !control->hasFocus() ||
        !control->isVisible())
        return;
    // A control given the keys (by a key, a click or the window itself)
    // stands whole in view where the view can hold it; a larger one (a
    // list) is left where it takes half the view or more (the window's
    // heading and buttons beside it stay in view), else shown from its top
    // left corner.
    const QRect at = onPage(control);
    const QRect seen = seenPart();
    const auto scroll = [](QScrollBar* bar, int from, int length, int seenFrom, int seenLength) {
        if (showSpan(bar, seenFrom, seenLength, from, from + length))
            return;
        const int shown = qMin(from + length, seenFrom + seenLength) - qMax(from, seenFrom);
        if (2 * shown < seenLength)
            bar->setValue(from);
    };
    scroll(area_->horizontalScrollBar(), at.left(), at.width(), seen.left(), seen.width());
    scroll(area_->verticalScrollBar(), at.top(), at.height(), seen.top(), seen.height());
}

void WindowPage::showOpening()
{
    if (!opening_ || !page_ || !area_ || !window_ || !window_->isVisible())
        return;
    // Once: what the window then does (a game window opened on its sheet and
    // scrolled into view, the page grown or shrunk) keeps its own scrolling.
    opening_ = false;
    // What must be seen: the headings (the labels kept whole) and the
    // control on the page that has the keys; then the buttons, where the
    // view holds them with it (without such a control, where it holds all
    // of them and the headings).
    const auto shown = [this](const QWidget* c) {
        if (!c->isVisibleTo(page_) || c->size().isEmpty())
            return false;
        for (QWidget* p = c->parentWidget(); p && p != page_; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p))
                return false;  // a list's own editors and buttons go with the list
        return true;
    };
    QRect must;
    for (QLabel* l : page_->findChildren<QLabel*>())
        if (l->property("keptWhole").toBool() && shown(l) && !l->text().trimmed().isEmpty())
            must |= onPage(l);
    QWidget* focus = QApplication::focusWidget();
    const bool keys = focus && page_->isAncestorOf(focus) && shown(focus);
    if (keys)
        must |= onPage(focus);
    QRect want = must;
    for (QPushButton* b : page_->findChildren<QPushButton*>())
        if (shown(b))
            want |= onPage(b);
    if (want.isEmpty())
        return;
    // Without a control of its own that has the keys, a page that cannot
    // show it all stays at its start.
    if (!keys)
        must = want;
    // Along each axis: the least scrolling that shows all that is wanted,
    // else all that must be seen, else nothing changes.
    const QRect seen = seenPart();
    const auto show = [](QScrollBar* bar, int seenFrom, int seenLength, std::initializer_list<QPair<int, int>> spans) {
        for (const auto& [from, to] : spans)
            if (showSpan(bar, seenFrom, seenLength, from, to))
                return;
    };
    show(area_->horizontalScrollBar(), seen.left(), seen.width(),
         {{want.left(), want.right() + 1}, {must.left(), must.right() + 1}});
    show(area_->verticalScrollBar(), seen.top(), seen.height(),
         {{want.top(), want.bottom() + 1}, {must.top(), must.bottom() + 1}});
}

QRect WindowPage::onPage(const QWidget* control) const
{
    return QRect(control->mapTo(page_, QPoint(0, 0)), control->size());
}

QRect WindowPage::seenPart() const { return QRect(-page_->pos(), area_->viewport()->size()); }

void WindowPage::takeOnto()
{
    QList<QWidget*> controls;
    for (QObject* o : window_->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && c != area_ && !c->isWindow() && !atFoot(c))
            controls << c;
    if (controls.isEmpty())
        return;
    // The control that has the keys keeps them.
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (focus && !window_->isAncestorOf(focus))
        focus = nullptr;
    for (QWidget* c : controls) {
        const bool hidden = c->isHidden();
        const QRect at = c->geometry();
        c->setParent(page_);
        c->setGeometry(at);
        if (!hidden)
            c->show();
    }
    if (focus && focus != QApplication::focusWidget())
        focus->setFocus();
}

}  // namespace kordavin

#include "moc_window_page.cpp"
