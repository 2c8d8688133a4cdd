// Row fitting of the list grids: every list window fills its grid and then
// calls FitGridRows once for it. Row heights come from a measuring label of
// the window (one line of the font the grid is to have), optionally the grid
// font of a_system is given to every cell, the grid grows to the height of
// all its rows, GridVisibleHeight (shared state, twips) is set to the height
// that shows the header and the data rows up to lastVisibleRow, and the rows
// are coloured in one of two styles. The work per row is constant: the data
// rows share one height, the alternating colours are drawn by the grid, and
// only cells that carry a font or colour of their own are touched, so a list
// of 10,000 rows fits in a few milliseconds. Colours given to single cells
// before the call go (every cell shows its row's colour); in the highlight
// style no row is selected afterwards.
//
// Afterwards a caller whose grid is taller than GridVisibleHeight cuts it:
//     grid->setHeight(kordavin::state().GridVisibleHeight);
// and the grid shows a vertical scroll bar for the rows beyond.
#pragma once

#include <QList>
#include <QVector>

class QLabel;
class QWidget;

namespace kordavin {
class FlexGrid;

// One column of a list.
struct GridColumn {
    FlexGrid* grid;
    int col;
};

// Takes `overTwips` from the widths of the columns, an even share from each
// as far as it can give, none below `narrowestTwips`; a text cut so answers a
// tooltip with its whole. Returns what is still over.
int giveWay(const QVector<GridColumn>& columns, int overTwips, int narrowestTwips);

// The narrowest a name column is cut to beside a list's buttons (twips).
inline constexpr int kNarrowestNameTwips = 1200;

// What a list keeps from its fill: the widths (twips) its columns had when
// it was filled, its designed widths, and the columns that give way where
// the room is short. Every later lay-out starts again from these, so a list
// that gave way on a narrow window shows its designed widths again once the
// window grows back, whatever it was cut to in between.
//
// keepFilledWidths: after a fill, the widths the columns have now; the text
// columns (those standing at the left) wider than the narrowest a name is
// cut to (1,200 twips) give way: the names, clubs and teams. Places, points,
// numbers, amounts and machines (centred or at the right) and short columns
// stay whole.
void keepFilledWidths(FlexGrid* grid);
// A list whose window designs its columns itself: their widths and the
// columns that give way.
void keepDesignedWidths(FlexGrid* grid, const QVector<int>& designed, const QVector<int>& giving);
// The widths the list keeps (empty before its first fill).
QVector<int> filledWidths(const FlexGrid* grid);
// The columns that give way in it.
QVector<int> givingColumns(const FlexGrid* grid);

// A list with buttons standing at its right, laid out on the width its
// window has from the widths it keeps (nothing before it keeps any): the
// list as wide as its columns (and its scroll bar), the buttons `gapTwips`
// beside it. Where that would pass the window's right edge, the giving
// columns give way evenly from their kept widths, none below
// `narrowestTwips`; a text cut so answers a tooltip with its whole. Where
// that is not enough (or no column gives), the list takes the room left
// beside the buttons and scrolls its columns across itself. A window calls
// it after each fill and again whenever its size changes.
void fitListBesideButtons(QWidget* window, FlexGrid* grid, const QList<QWidget*>& buttons, int gapTwips,
                          int narrowestTwips = kNarrowestNameTwips);
}  // namespace kordavin

namespace Module1 {

// grid            the filled grid
// measuringLabel  a hidden label of the window, caption "Label1", designed in
//                 the grid's font; its font is the same after the call
// lastVisibleRow  last row to be visible without scrolling (0 = header)
// firstRow        first row to size, -1 = 0
// lastRow         last row to size, -1 = the grid's last row
// useSystemFont   true: the cells take the grid font of a_system
// highlightStyle  true: yellow selection, pale yellow every second row;
//                 false: flat, white selection, grey header, light grey rows
void FitGridRows(kordavin::FlexGrid* grid, QLabel* measuringLabel, int lastVisibleRow,
                 int firstRow = -1, int lastRow = -1, bool useSystemFont = true,
                 bool highlightStyle = true);

// Height in twips of one fitted row for a label font (what FitGridRows gives
// every row): one line of the label's font plus a fifth of the height of "Wg"
// in the program's default font.
int FittedRowHeight(QLabel* measuringLabel);

}  // namespace Module1
