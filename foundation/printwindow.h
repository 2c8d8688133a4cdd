// A window that prints itself (a bracket sheet, a page of standings) goes
// onto paper as drawing commands, not as a picture of its pixels: lines stay
// lines and text stays text, sharp at every size and found by a search, and
// the file stays small.
#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QPicture>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QVector>

#include <memory>

class QPageLayout;
class QPainter;
class QPrinter;
class QWidget;

namespace kordavin {

// Sets the printer to the resolution the window was laid out in, so that its
// fonts keep their size on paper. Call it before the painter begins.
void prepareWindowPrinter(QPrinter& printer, const QWidget* window);

// The part of a page inside its margins as the paper has them, in the
// pixels of a painter on a printer of that layout at `resolution`. The
// printer puts the painter's origin at the margins rounded to whole pixels
// (10 mm at 96 dpi: 37 pixels, 0.6 pt short of the margin) and lets it reach
// as far past the opposite margin: what is painted right to the painter's
// edges stands in the margins. Within the painter's page. On a full page
// (the painter's origin at the paper's corner) it is the part of the paper
// the printer prints on, in the paper's pixels.
QRectF printableRect(const QPageLayout& layout, int resolution);

// The room a page laid out in whole pixels has in an area of `size`: its
// width and height in whole pixels, within it.
QSize wholePixels(const QSizeF& size);

// Sets a painter begun on `printer` onto the printable area of its page
// (printableRect at the printer's resolution): moves the painter's origin to
// the area's top left corner. Returns the area in whole pixels, the room a
// page is laid out on.
QSize enterPrintableArea(QPainter& painter, const QPrinter& printer);

// Paints `region` (window pixels) of the window with its children at the
// painter's transform, each pixel at its place in the window, also where the
// region and the parts in it reach past the window's edges (a window laid
// out for a page); `withBackground` paints the window's own background.
void renderWindow(QWidget* window, QPainter& painter, const QRegion& region, bool withBackground);

// A page that keeps what is painted on it instead of showing it, in its own
// pixels: each text with its place, the type it really lands in (the whole
// pixels its font takes) and the clip it was painted within, the bounds of
// every line and of every outlined shape (the frame of a field), and the
// rectangle all of it puts ink on, fills in any colour but white (the
// paper's own) included.
class RecordedPage : public QPaintDevice {
public:
    struct Text {
        QString text;
        QPointF at;     // the start of its baseline
        QRectF box;     // where it stands
        double points;  // its type on the page, in points
        QFont font;     // as painted
        // The bounds of the clip it was painted within (a field's own
        // rectangle, say); null where nothing clipped it.
        QRectF clip;
        // Whether the clip cuts its letters off: at the left or the right,
        // or the line as a whole above or below it.
        bool cutAcross() const;
    };
    RecordedPage(const QSize& size, int dpiX, int dpiY);
    ~RecordedPage() override;
    QPaintEngine* paintEngine() const override;
    QSize size() const { return size_; }

    QVector<Text> texts;
    QVector<QRectF> lines;
    QVector<QRectF> outlines;
    QRectF ink;

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    class Engine;
    QSize size_;
    int dpiX_, dpiY_;
    std::unique_ptr<Engine> engine_;
};

// The rectangle a picture puts ink on (its own pixels), as a RecordedPage
// keeps it. Empty for a picture that draws nothing.
QRectF inkedArea(const QPicture& picture);

}  // namespace kordavin
