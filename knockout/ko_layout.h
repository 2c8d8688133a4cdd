// Where the parts of a bracket window go, in twips. A game box is laid out
// around its origin, the top left corner of its first name field; a sheet is
// a table of box origins with the box each winner's connector leads to. The
// single knock-out sheet's table is here; each further bracket window adds
// its own table and keeps the box geometry.
#pragma once

#include <QLine>
#include <QPolygon>
#include <QRect>
#include <QVector>

namespace kordavin::knockout {

// The fields of one game box relative to its origin, for 1, 2 or 3 result
// digits (more digits make the name fields narrower and the result fields
// wider; the box keeps its outer size).
struct GameBoxGeometry {
    QRect caption;   // Label1
    QRect name1, name2;
    QRect result1, result2;
    QRect refname;   // detail line: referee
    QRect machine;   // detail line: machine
    QRect time;      // detail line: running or played time
    QRect planned;   // detail line: the planned start of a game not begun
};
GameBoxGeometry gameBoxGeometry(int resultDigits);
// The narrow box of the double knock-out sheets (names 1215 twips, the
// detail line split in two halves), for 1, 2 or 3 result digits.
GameBoxGeometry narrowGameBoxGeometry(int resultDigits);

// The area of a box (caption to detail line) relative to its origin.
QRect gameBoxArea();
QRect narrowGameBoxArea();

// Width of the dialog's result entry fields.
int dialogResultWidth(int resultDigits);

struct BoxPlace {
    int left = 0;  // origin of the box (first name field)
    int top = 0;
    int next = -1;  // box index the connector leads to; -1 none
};

struct SheetLayout {
    QVector<BoxPlace> boxes;  // index = game number - 1
    // Boxes that show the note "Raster 1" in their place when the sheet
    // holds no such game (its survivors go on to sheet 1).
    int firstNoteBox = 0;
    int lastNoteBox = -1;
    // Narrow boxes (the double knock-out sheets).
    bool narrowBoxes = false;
    // Drawn connectors as polylines in twips; when the table holds any, they
    // are drawn instead of the connectors of `next`.
    QVector<QPolygon> lines;
};

// The single knock-out sheet of 15 games in four columns.
const SheetLayout& koSheetLayout();

// The three pieces of the connector from box i to its next box: level out of
// the box, upright to the next box's height, level into the next box.
struct Connector {
    QLine out, upright, in;
};
Connector connector(const SheetLayout& layout, int box);

// Place of the note of box i (twips, absolute).
QRect noteRect(const SheetLayout& layout, int box);

// Whether the note of box i shows: the sheet does not hold that game and the
// note stands in the column right after the sheet's last game (`held` by box
// index; `lastGame` the sheet's last game number).
bool noteShown(const SheetLayout& layout, int box, const QVector<bool>& held, int lastGame);

}  // namespace kordavin::knockout
