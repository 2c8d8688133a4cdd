// Printing a list grid page by page under a title, within page margins given
// in millimetres, through the printer seam. Used by every print button of the
// list windows.
#pragma once

#include "flexgrid.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace kordavin {

// The share of a page the grid is printed into, in printer pixels.
struct GridPrintRange {
    QRect printArea;    // within the margins and the printable area
    QRect page;         // the whole page
    QRectF printable;   // what the printer prints: the page within its own margins
    // A printout lays out its title and heading from the least margin down
    // (kLeastMarginMm below the paper's top). Where the printer's top margin
    // (the one chosen in the print dialog) is larger, all of it moves down
    // by as much: this far, in the printer's pixels.
    int down = 0;
    // The place `mm` below the paper's top a printout laid out for the least
    // margin has on this page: moved down with it.
    int below(double mm) const;
    // The whole page of a printer that paints on it all (full page), and
    // the area within these margins, measured from the paper's edges (the
    // top one moved down), in the printer's pixels; where the printer prints
    // no nearer to an edge than a margin, the area keeps within what it
    // prints.
    static GridPrintRange onPage(const QPrinter& printer, double leftMm, double topMm, double rightMm,
                                 double bottomMm);

private:
    int dpi_ = 0;
};

// Paints a grid onto printer pages: the header row at the top of every page,
// then as many data rows as fit into the print area. Columns of width 0 are
// left out. The columns are laid out for the page, once, on the first one:
// each at least as wide as on the screen and as wide as its texts need in
// the printer's type; where that is wider than the print area, the columns
// of numbers and marks (centred or right-aligned) keep that width and the
// text columns (names, clubs, rounds: left-aligned) share the rest. A
// text still too long for its cell ends in "…", never cut inside a letter;
// a cell that holds names by their parts prints them by the name rule, a
// name too long for its line on two (its row as high as that needs) before
// it is shortened (fitNameLines), in a smaller type for the whole column
// (not below the least printed type) before it is cut.
// No cell prints smaller than the least printed type (kLeastPrintedPoints):
// a smaller one takes that. Row heights follow the grid's twips at the
// printer's resolution, as high as such a raised type needs. Only a grid
// whose columns of numbers alone fill the page is printed smaller.
class GridPagePainter {
public:
    explicit GridPagePainter(const FlexGrid* grid);

    // Whether the grid has anything to print (kCanPrint as the probe's
    // answer): at least one visible column.
    bool canPrint() const;
    static constexpr int kCanPrint = 456654;

    // Paints the next page's share into range.printArea. Returns 0 or more
    // while rows remain for further pages, below 0 once the grid is printed
    // completely.
    int printNextPage(QPainter& painter, const GridPrintRange& range, int resolutionDpi);

    // Starts again at the first data row.
    void reset() { nextRow_ = 1; }

    // Device y just below the last row the latest page painted.
    int pageBottom() const { return pageBottom_; }

private:
    // A column on paper: the grid's column, its left edge from the print
    // area's left and its width (device pixels, before scale_).
    struct Column {
        int col, x, width;
    };
    // The columns as the pages show them, laid out once, for a print area
    // `areaWidth` device pixels wide on `device`; sets scale_.
    const QVector<Column>& layOut(const QPaintDevice* device, int areaWidth, int dpi);
    const QFontMetricsF& metrics(const QFont& font, const QPaintDevice* device);
    // The names a cell holds by their parts (a name is printed only from
    // its parts, never from its words); none in the header.
    std::optional<FlexGrid::CellNames> namesOf(int row, int col) const;
    // The type of the names of a column (namePoints_): smaller where the
    // printer's type would cut one, as far as the least printed type.
    void fitNameType(const Column& c, const QPaintDevice* device, int dpi);
    // The type a cell prints in: its own, raised to the least printed type,
    // a name in its column's type for names.
    QFont cellFont(int row, int col) const;
    // The lines a cell prints in its column, each within it: names by the
    // name rule, any other text cut with "…".
    QStringList cellLines(int row, const Column& c, const QFont& font, const QPaintDevice* device, int dpi);
    // A row's height on paper: the grid's, higher where a name takes more
    // lines than its text has (device pixels, before scale_).
    int rowHeight(int row, const QVector<Column>& cols, const QPaintDevice* device, int dpi);

    const FlexGrid* grid_;
    int nextRow_ = 1;
    int pageBottom_ = 0;
    QVector<Column> columns_;
    double scale_ = 1;  // below 1 where the grid is printed smaller to fit the area
    int leastRow_ = 0;  // the height a row takes where a type was raised to the least printed one (device pixels)
    QHash<QString, QFontMetricsF> metrics_;  // by font, a few at most
    QHash<int, double> namePoints_;          // by column, those that hold names
};

}  // namespace kordavin

namespace mod_printgrid {

// Prints the grid as shown. title is printed above the grid on every page
// (none when empty), whole: broken into lines or smaller where it is too long
// for the page (see printtitle.h); subtitle is not printed. hideFromCol > 0 and below the
// column count leaves that column and all after it out (their widths are
// restored afterwards). The printer is chosen through PrinterSeam (the print
// dialog, a PDF file in tests).
//
// Returns true when the document went to the printer. A cancelled print
// dialog returns false silently; a printer that fails is reported to the user
// through the prompt seam and returns false, never true.
//
// documentName names the printout for its file (see PrinterSeam); empty: the
// title names it.
bool PrintGrid(kordavin::FlexGrid* grid, double leftMm, double topMm, double rightMm,
               double bottomMm, const QString& title, const QString& subtitle = {},
               int hideFromCol = 0, QWidget* owner = nullptr, const QString& documentName = {});

}  // namespace mod_printgrid

namespace kordavin {

// The tournament's and the round's names, read afresh, for the names of the
// round's printouts (empty where the round is gone).
QStringList roundPrintParts(qint32 pokalanId, qint32 rundenId);
// "<what><separator><tournament> / <round>", the names read afresh: the title
// of a round's printout or sheet.
QString roundTitle(const QString& what, qint32 pokalanId, qint32 rundenId,
                   const QString& separator = QStringLiteral(" - "));

// A step's name as the Control Desk shows it ("Endtabelle", "Raster
// Gewinnerseite"), for the names of its printouts; `designed` where the texts
// have none.
QString deskStepName(const QString& window, const QString& designed);

// "Gruppe <n>" for the names of a group's printouts; empty for 0 (no group).
QString groupPrintName(int gruppe);

}  // namespace kordavin
