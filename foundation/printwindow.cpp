#include "printwindow.h"

#include <QFontInfo>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace kordavin {

void prepareWindowPrinter(QPrinter& printer, const QWidget* window)
{
    printer.setResolution(window->logicalDpiY());
}

QRectF printableRect(const QPageLayout& layout, int resolution)
{
    const QRect device = layout.paintRectPixels(resolution);
    const double perMm = resolution / 25.4, perPoint = resolution / 72.0;
    // The paper as defined, and as the output states it (whole points): the
    // smaller of both.
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    const QSizeF points = layout.fullRect(QPageLayout::Point).size();
    const QSizeF paper(std::min(mm.width() * perMm, points.width() * perPoint),
                       std::min(mm.height() * perMm, points.height() * perPoint));
    const QMarginsF m = layout.margins(QPageLayout::Millimeter) * perMm;
    const QRectF inside(QPointF(m.left(), m.top()), QPointF(paper.width() - m.right(), paper.height() - m.bottom()));
    return inside.translated(-device.topLeft()) & QRectF(QPointF(0, 0), QSizeF(device.size()));
}

QSize wholePixels(const QSizeF& size) { return QSize(int(size.width()), int(size.height())); }

QSize enterPrintableArea(QPainter& painter, const QPrinter& printer)
{
    const QRectF inside = printableRect(printer.pageLayout(), printer.resolution());
    painter.translate(inside.topLeft());
    return wholePixels(inside.size());
}

void renderWindow(QWidget* window, QPainter& painter, const QRegion& region, bool withBackground)
{
    // Rendered straight onto a printer, a widget is painted into a pixmap
    // first. Recorded as a picture, its drawing commands reach the printer
    // as they are.
    QPicture picture;
    {
        QPainter recorder(&picture);
        QWidget::RenderFlags flags = QWidget::DrawChildren;
        if (withBackground)
            flags |= QWidget::DrawWindowBackground;
        // At its own place in the window, whatever part of it the region is.
        window->render(&recorder, region.boundingRect().topLeft(), region, flags);
    }
    painter.drawPicture(0, 0, picture);
}

class RecordedPage::Engine : public QPaintEngine {
public:
    explicit Engine(RecordedPage* page) : QPaintEngine(QPaintEngine::AllFeatures), page_(page) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& s) override
    {
        // A clip comes in the transform it is given with.
        if (s.state() & QPaintEngine::DirtyTransform)
            transform_ = s.transform();
        if (s.state() & QPaintEngine::DirtyPen)
            pen_ = s.pen();
        if (s.state() & QPaintEngine::DirtyBrush)
            brush_ = s.brush();
        if (s.state() & QPaintEngine::DirtyClipRegion)
            clipTo(transform_.mapRect(QRectF(s.clipRegion().boundingRect())), s.clipOperation());
        if (s.state() & QPaintEngine::DirtyClipPath)
            clipTo(transform_.mapRect(s.clipPath().boundingRect()), s.clipOperation());
        if ((s.state() & QPaintEngine::DirtyClipEnabled) && !s.isClipEnabled())
            clip_ = QRectF();
    }
    void drawTextItem(const QPointF& p, const QTextItem& ti) override
    {
        const QRectF box = transform_.mapRect(QRectF(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent()));
        // The type the text really takes: whole pixels of the font's device.
        const double points = QFontInfo(ti.font()).pointSizeF();
        page_->texts.append({ti.text(), transform_.map(p), box, points * transform_.m22(), ti.font(), clip_});
        page_->ink |= box;
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(rects[i]);
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            stroke(QRectF(lines[i].p1(), lines[i].p2()).normalized());
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        const QRectF r = QPolygonF(QVector<QPointF>(points, points + count)).boundingRect();
        if (mode == PolylineMode)
            stroke(r);
        else
            shape(r);
    }
    void drawPath(const QPainterPath& path) override { shape(path.boundingRect()); }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { page_->ink |= transform_.mapRect(r); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        page_->ink |= transform_.mapRect(r);
    }

private:
    void clipTo(const QRectF& r, Qt::ClipOperation op)
    {
        if (op == Qt::NoClip)
            clip_ = QRectF();
        else if (op == Qt::IntersectClip && !clip_.isNull())
            clip_ &= r;
        else
            clip_ = r;
    }
    // A line takes ink as wide as its pen, half on either side.
    QRectF inked(const QRectF& r) const
    {
        const qreal half = std::max<qreal>(pen_.widthF(), 1) / 2;
        return transform_.mapRect(r.adjusted(-half, -half, half, half));
    }
    void stroke(const QRectF& r)
    {
        if (pen_.style() == Qt::NoPen)
            return;
        page_->lines.append(transform_.mapRect(r));
        page_->ink |= inked(r);
    }
    void shape(const QRectF& r)
    {
        if (pen_.style() != Qt::NoPen) {
            page_->outlines.append(transform_.mapRect(r));
            page_->ink |= inked(r);
        }
        if (brush_.style() != Qt::NoBrush && brush_.color() != Qt::white)
            page_->ink |= transform_.mapRect(r);
    }

    RecordedPage* page_;
    // A painter starts with these and reports only what changes.
    QTransform transform_;
    QPen pen_;
    QBrush brush_;
    QRectF clip_;  // the page's pixels; null: none
};

bool RecordedPage::Text::cutAcross() const
{
    // Half a pixel of rounding either way; a line whose middle the clip
    // leaves out is not shown.
    const double middle = box.center().y();
    return !clip.isNull() && (box.left() < clip.left() - 0.5 || box.right() > clip.right() + 0.5 ||
                              middle < clip.top() || middle > clip.bottom());
}

RecordedPage::RecordedPage(const QSize& size, int dpiX, int dpiY)
    : size_(size), dpiX_(dpiX), dpiY_(dpiY), engine_(std::make_unique<Engine>(this))
{
}

RecordedPage::~RecordedPage() = default;

QPaintEngine* RecordedPage::paintEngine() const { return engine_.get(); }

int RecordedPage::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    case PdmWidthMM: return int(size_.width() * 25.4 / dpiX_);
    case PdmHeightMM: return int(size_.height() * 25.4 / dpiY_);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX: return dpiX_;
    case PdmDpiY:
    case PdmPhysicalDpiY: return dpiY_;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}

QRectF inkedArea(const QPicture& picture)
{
    // As large as a sheet laid out anywhere in a window may reach.
    constexpr int kRoom = 1 << 20;
    RecordedPage page(QSize(kRoom, kRoom), picture.logicalDpiX(), picture.logicalDpiY());
    QPainter p(&page);
    p.drawPicture(0, 0, picture);
    p.end();
    return page.ink;
}

}  // namespace kordavin
