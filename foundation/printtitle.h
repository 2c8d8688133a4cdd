// The title of a printout shows whole on the paper, however long the names
// in it are: on one line in its own font where it fits; else broken at its
// blanks into as many lines as the room holds; else in a smaller font until
// it fits, never below the least printed type (kLeastPrintedPoints). Nothing
// of it reaches out of the room it is given.
#pragma once

#include "foundation/fitcolumns.h"

#include <QFont>
#include <QLabel>
#include <QRectF>
#include <QStringList>

class QPainter;
class QPaintDevice;

namespace kordavin {

// The type a list's heading on paper keeps on one line before it is broken:
// the smallest that reads well on paper (points).
constexpr double kHeadingOneLineDownTo = kLeastPrintedPoints;

// A title set for its room: the font it takes and its lines, top to bottom.
struct TitleLines {
    QFont font;
    QStringList lines;
};

// Sets `text` for a room of `room` (the paint device's units, measured on
// `device`; none: the screen). A break after the last " / " (between a
// tournament and its round) is taken where both lines fit. With
// `oneLineDownTo` (points) a title too long for one line first takes a
// smaller type on one line, down to that size, and is broken only where it
// would need a smaller one still: a list's heading on paper. No type is
// smaller than `smallest` (points): in that type a title takes the lines
// it needs, where the room is too low for them too.
TitleLines fitTitle(const QString& text, const QFont& font, const QSizeF& room, const QPaintDevice* device = nullptr,
                    double oneLineDownTo = 0, double smallest = kLeastPrintedPoints);

// Draws the title into `room` as fitTitle sets it, its lines from the top,
// each aligned in the room as `align` says (left, centred or right); a title
// made smaller on one line stays on the line its own font stands on.
void drawTitle(QPainter& painter, const QRectF& room, const QString& text, const QFont& font,
               Qt::Alignment align = Qt::AlignLeft, double oneLineDownTo = 0, double smallest = kLeastPrintedPoints);

// The smallest type a heading takes on a screen (points), where its room is small.
constexpr double kSmallestScreenTitlePoints = 4.0;

// The heading of a window that goes onto paper (a bracket's print version):
// it shows its text as drawTitle does, whole within its own rectangle.
class PaperTitle : public QLabel {
public:
    explicit PaperTitle(const QString& text, QWidget* parent);

    // Its place as the window's layout sets it; takeRoom starts from here.
    void setPlace(const QRect& place);
    // The smallest type it takes (points): on paper kLeastPrintedPoints,
    // on a screen as small as its room needs.
    void setSmallest(double points) { smallest_ = points; }

    // Takes the room the window leaves it, from its place (setPlace; else
    // its geometry when first called): from its
    // top left corner, at most two of its first heights high and up to
    // `limit`'s right edge, clear of every visible widget beside and below
    // it; of the rooms that leaves (low and wide, or higher and narrower),
    // the one its text shows largest in. Call it with its text set, once the
    // window's widgets stand where they stay.
    void takeRoom(const QRect& limit);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRect designed_;
    double smallest_ = kSmallestScreenTitlePoints;
};

}  // namespace kordavin
