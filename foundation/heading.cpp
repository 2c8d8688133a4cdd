#include "heading.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QToolTip>
#include <QVariant>

namespace kordavin {

namespace {

constexpr double kSmallestPoints = 8.0;

// The view of the scroll area whose page `parent` is, or null.
QWidget* viewOf(const QWidget* parent)
{
    QWidget* viewport = parent->parentWidget();
    auto* area = viewport ? qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport ? viewport : nullptr;
}

class HeadingFit : public QObject {
public:
    explicit HeadingFit(QLabel* heading)
        : QObject(heading), heading_(heading), font_(heading->font()), width_(heading->width())
    {
        heading->setAttribute(Qt::WA_TransparentForMouseEvents);
        heading->installEventFilter(this);
        if (heading->parentWidget()) {
            heading->parentWidget()->installEventFilter(this);
            if (QWidget* view = viewOf(heading->parentWidget()))
                view->installEventFilter(this);
        }
        fit();
    }

    // Another place and font, the largest from now on.
    void place(const QRect& at, const QFont& font)
    {
        font_ = font;
        width_ = at.width();
        placing_ = true;
        heading_->setFont(font);
        heading_->setGeometry(at);
        placing_ = false;
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (placing_)
            return QObject::eventFilter(watched, e);
        switch (e->type()) {
        case QEvent::ToolTip:
            // The heading lets the mouse through to the window below it: the
            // window's resting mouse shows the heading's tooltip, where it has one.
            if (watched != heading_ && !heading_->toolTip().isEmpty() && heading_->isVisible()) {
                auto* help = static_cast<QHelpEvent*>(e);
                if (heading_->geometry().contains(help->pos())) {
                    QToolTip::showText(help->globalPos(), heading_->toolTip(), heading_);
                    return true;
                }
            }
            break;
        case QEvent::ParentChange:
            // The heading moved onto a page that scrolls: its room is the
            // page's from now on, as far as the page's view shows it.
            if (watched == heading_ && heading_->parentWidget()) {
                heading_->parentWidget()->installEventFilter(this);
                if (QWidget* view = viewOf(heading_->parentWidget()))
                    view->installEventFilter(this);
            }
            break;
        case QEvent::Resize:
        case QEvent::Show:
            fit();
            break;
        case QEvent::Paint:
            // A text set after the window was shown.
            if (watched == heading_ && heading_->text() != fitted_)
                fit();
            break;
        default: break;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    // The room to the right: up to the nearest control beside the heading,
    // else up to the window's edge; never less than designed, unless the
    // window is narrower than that (then up to its edge).
    int room() const
    {
        QWidget* parent = heading_->parentWidget();
        if (!parent)
            return width_;
        const int margin = heading_->x() > 0 ? qMin(heading_->x(), 8) : 8;
        int right = parent->width() - margin;
        const QRect band = heading_->geometry();
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w == heading_ || w->isWindow() || w->isHidden())
                continue;
            const QRect g = w->geometry();
            if (g.left() > band.left() && g.top() < band.bottom() && g.bottom() > band.top())
                right = qMin(right, g.left() - 4);
        }
        // On a page that scrolls, the room ends where the page's view does
        // with the page at its start: a heading reaching under the view's
        // edge or past it is seen cut, or not at all, on opening.
        int edge = parent->width() - margin - heading_->x();
        if (const QWidget* view = viewOf(parent)) {
            right = qMin(right, view->width() - margin);
            edge = qMin(edge, view->width() - margin - heading_->x());
        }
        return qMax(qMax(1, qMin(width_, edge)), right - heading_->x());
    }

    void fit()
    {
        if (!heading_)
            return;
        fitted_ = heading_->text();
        const int width = room();
        if (heading_->width() != width)
            heading_->resize(width, heading_->height());
        const QMargins m = heading_->contentsMargins();
        const int inner = width - m.left() - m.right() - 2 * heading_->margin();
        // A heading that breaks its lines shows its text whole as it is.
        if (heading_->wordWrap())
            return;
        QFont f = font_;
        const QString line = fitted_.section(QLatin1Char('\n'), 0, 0);
        while (f.pointSizeF() > kSmallestPoints && QFontMetrics(f).horizontalAdvance(line) > inner)
            f.setPointSizeF(qMax(kSmallestPoints, f.pointSizeF() - 0.5));
        if (heading_->font() != f)
            heading_->setFont(f);
        heading_->setToolTip(QFontMetrics(f).horizontalAdvance(line) > inner ? fitted_ : QString());
    }

    QPointer<QLabel> heading_;
    QFont font_;
    int width_;
    QString fitted_;
    bool placing_ = false;
};

}  // namespace

void placeHeading(QLabel* heading, const QRect& place, const QFont& font)
{
    if (!heading)
        return;
    for (QObject* child : heading->children()) {
        if (auto* fit = dynamic_cast<HeadingFit*>(child)) {
            fit->place(place, font);
            return;
        }
    }
    heading->setFont(font);
    heading->setGeometry(place);
}

void keepHeadingWhole(QLabel* heading)
{
    if (!heading || heading->property("keptWhole").toBool())
        return;
    heading->setProperty("keptWhole", true);
    new HeadingFit(heading);
}

}  // namespace kordavin
