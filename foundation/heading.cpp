#include "heading.h"

#include "window_page.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolTip>
#include <QVariant>

namespace kordavin {

namespace {

constexpr double kSmallestPoints = 8.0;

// What a control beside the heading shows of its place: a label its text
// (the lines it breaks into, or its one line) where the label stands it,
// any other control the whole place.
QRect shown(const QWidget* w)
{
    const QRect r = w->geometry();
    auto* l = qobject_cast<const QLabel*>(w);
    if (!l || !l->pixmap().isNull() || l->text().isEmpty())
        return r;
    const QSize text = l->wordWrap() ? QSize(r.width(), l->heightForWidth(r.width())) : l->sizeHint();
    if (text.height() <= 0)
        return r;
    return QStyle::alignedRect(l->layoutDirection(), l->alignment(), text.boundedTo(r.size()), r);
}

class HeadingFit : public QObject {
public:
    explicit HeadingFit(QLabel* heading)
        : QObject(heading), heading_(heading), font_(heading->font()), width_(heading->width()), left_(heading->x()),
          placedLeft_(heading->x())
    {
        heading->setAttribute(Qt::WA_TransparentForMouseEvents);
        heading->installEventFilter(this);
        if (heading->parentWidget()) {
            heading->parentWidget()->installEventFilter(this);
            if (QWidget* view = pageView(heading->parentWidget()))
                view->installEventFilter(this);
        }
        fit();
    }

    // Another place and font, the largest from now on.
    void place(const QRect& at, const QFont& font)
    {
        font_ = font;
        width_ = at.width();
        left_ = placedLeft_ = at.left();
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
                if (QWidget* view = pageView(heading_->parentWidget()))
                    view->installEventFilter(this);
            }
            break;
        case QEvent::Move:
            // Moved by its window: its place from now on.
            if (watched == heading_ && heading_->x() != placedLeft_)
                left_ = placedLeft_ = heading_->x();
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
    // The room to the right of its place: up to the nearest control beside
    // the heading, else up to the window's edge (`inView`: on a page that
    // scrolls, up to its view's edge); never less than designed, unless the
    // window (or view) is narrower than that (then up to its edge).
    // `free`: where the room to its left begins, after the nearest control
    // beside it there, else at the window's edge.
    int room(bool inView, int* free) const
    {
        QWidget* parent = heading_->parentWidget();
        *free = left_;
        if (!parent)
            return width_;
        const int margin = left_ > 0 ? qMin(left_, 8) : 8;
        int right = parent->width() - margin;
        *free = qMin(left_, margin);
        // To its right, a control beside its place ends the room it takes;
        // to its left, where only its text goes, a control whose text (or
        // place, for any other control) reaches into the band of the
        // heading's text (at its largest font) ends the free room.
        const QRect band(left_, heading_->y(), heading_->width(), heading_->height());
        const QMargins m = heading_->contentsMargins();
        const int line = QFontMetrics(font_).height() + m.top() + m.bottom() + 2 * heading_->margin();
        const QRect textBand = heading_->wordWrap()
                                   ? band
                                   : QStyle::alignedRect(heading_->layoutDirection(), heading_->alignment(),
                                                         QSize(band.width(), qMin(band.height(), line)), band);
        const auto beside = [](const QRect& g, const QRect& b) { return g.top() < b.bottom() && g.bottom() > b.top(); };
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w == heading_ || w->isWindow() || w->isHidden())
                continue;
            const QRect g = w->geometry();
            if (g.left() > band.left()) {
                if (beside(g, band))
                    right = qMin(right, g.left() - 4);
            } else if (const QRect s = shown(w); s.right() < band.left() && beside(s, textBand)) {
                *free = qMax(*free, qMin(left_, s.right() + 5));
            }
        }
        int edge = parent->width() - margin - left_;
        if (const QWidget* view = inView ? pageView(parent) : nullptr) {
            right = qMin(right, view->width() - margin);
            edge = qMin(edge, view->width() - margin - left_);
        }
        return qMax(qMax(1, qMin(width_, edge)), right - left_);
    }

    void fit()
    {
        if (!heading_)
            return;
        fitted_ = heading_->text();
        const QString line = fitted_.section(QLatin1Char('\n'), 0, 0);
        const QMargins m = heading_->contentsMargins();
        const int frame = m.left() + m.right() + 2 * heading_->margin();
        // A heading set from its left whose text does not fit its room
        // takes the free room to its left first, then a smaller font.
        const bool fromLeft = !heading_->wordWrap() && (heading_->alignment() & Qt::AlignLeft);
        const auto place = [&](bool inView, int* left) {
            int free = left_;
            int width = room(inView, &free);
            *left = left_;
            if (fromLeft) {
                const int need = QFontMetrics(font_).horizontalAdvance(line) + frame;
                *left = left_ - qBound(0, need - width, left_ - free);
                width += left_ - *left;
            }
            return width;
        };
        // On a page that scrolls, the room ends where the page's view does
        // with the page at its start, so that the heading is seen whole on
        // opening; where its text does not fit there even in the smallest
        // font, it keeps the page's room (and is seen whole by scrolling).
        int left = left_;
        int width = place(true, &left);
        QFont smallest = font_;
        smallest.setPointSizeF(kSmallestPoints);
        if (!heading_->wordWrap() && QFontMetrics(smallest).horizontalAdvance(line) > width - frame)
            width = place(false, &left);
        if (heading_->x() != left) {
            placedLeft_ = left;
            heading_->move(left, heading_->y());
        }
        if (heading_->width() != width)
            heading_->resize(width, heading_->height());
        const int inner = width - frame;
        // A heading that breaks its lines shows its text whole as it is.
        if (heading_->wordWrap())
            return;
        QFont f = font_;
        while (f.pointSizeF() > kSmallestPoints && QFontMetrics(f).horizontalAdvance(line) > inner)
            f.setPointSizeF(qMax(kSmallestPoints, f.pointSizeF() - 0.5));
        if (heading_->font() != f)
            heading_->setFont(f);
        heading_->setToolTip(QFontMetrics(f).horizontalAdvance(line) > inner ? fitted_ : QString());
    }

    QPointer<QLabel> heading_;
    QFont font_;
    int width_;
    int left_;        // its place, where its text fits there
    int placedLeft_;  // where it was put last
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
