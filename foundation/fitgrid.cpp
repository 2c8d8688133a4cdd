#include "fitgrid.h"

#include "db.h"
#include "flexgrid.h"
#include "fonts.h"
#include "module1.h"
#include "shared_state.h"
#include "twips.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace Module1 {

namespace {

// Height of one line of text in a font, in whole twips.
int lineTwips(const QFont& f)
{
    return int(std::lround(QFontMetricsF(f).height() * kordavin::kTwipsPerPixel));
}

// A fifth of the height of "Wg" in the program's default font: the room
// every row gets above one line of its text.
double extraTwips()
{
    const QFont f = QApplication::font();
    return QFontMetricsF(f).height() * kordavin::kTwipsPerPixel / 5.0;
}

// Rounds to the nearest whole number, a half to the even neighbour.
int roundHalfEven(double v) { return int(std::nearbyint(v)); }

}  // namespace

int FittedRowHeight(QLabel* measuringLabel)
{
    const QFont f = measuringLabel ? measuringLabel->font() : QApplication::font();
    return roundHalfEven(extraTwips() + lineTwips(f));
}

void FitGridRows(kordavin::FlexGrid* grid, QLabel* measuringLabel, int lastVisibleRow, int firstRow,
                 int lastRow, bool useSystemFont, bool highlightStyle)
{
    if (!grid || !measuringLabel)
        return;
    auto& st = kordavin::state();

    // 1, 2: the label's font, or the grid font of the settings.
    const QFont remembered = measuringLabel->font();
    if (useSystemFont) {
        if (auto rows = kdb::Db::query(QStringLiteral(
                "select sy_FlexGridFontName, sy_FlexGridFontSize from a_system ORDER BY rowid"))) {
            while (rows->next()) {
                QFont f = measuringLabel->font();
                const double size = rows->value(1).toDouble();
                if (size > 0)
                    f.setPointSizeF(size);
                const QString name = rows->value(0).toString();
                if (!name.isEmpty())
                    f.setFamily(kordavin::fonts::family(name));
                measuringLabel->setFont(f);
            }
        }
    }
    // 3: the label sizes itself to its text.
    measuringLabel->setWordWrap(true);
    measuringLabel->adjustSize();

    // 4: the grid's height starts with its frame.
    int height = grid->frameTwips();

    // 6: the range of rows.
    if (firstRow < 0)
        firstRow = 0;
    if (lastRow == -1)
        lastRow = grid->Rows() - 1;

    const QFont cellFont = measuringLabel->font();
    const int rowHeight = FittedRowHeight(measuringLabel);
    lastRow = std::min(lastRow, grid->Rows() - 1);

    if (useSystemFont) {
        // The cells take the label's font: the grid's font serves every cell,
        // and a cell made bold (or not bold) keeps that.
        grid->setGridFont(cellFont);
    }

    // 7: every row gets the same height and the grid grows by each. The
    // header has a height of its own; the data rows share one, which costs
    // nothing per row when all of them are sized.
    if (firstRow == 0 && lastRow >= 0)
        grid->setRowHeight(0, rowHeight);
    const int first = std::max(firstRow, 1);
    if (first == 1 && lastRow == grid->Rows() - 1)
        grid->setDataRowHeight(rowHeight);
    else
        for (int r = first; r <= lastRow; ++r)
            grid->setRowHeight(r, rowHeight);
    if (lastRow >= firstRow) {
        // the heights as the grid holds them (whole pixels)
        const int header = firstRow == 0 ? grid->RowHeight(0) : 0;
        const int data = lastRow >= first ? grid->RowHeight(first) : 0;
        auto heightTo = [&](int r) {
            return height + header + (r >= first ? (r - first + 1) * data : 0);
        };
        if (lastVisibleRow >= firstRow) {
            const int visible = heightTo(std::min(lastVisibleRow, lastRow));
            st.GridVisibleHeight = int(qint16(std::clamp(visible, -32768, 32767)));
        }
        height = heightTo(lastRow);
    }
    grid->setHeight(height);

    // 9: the colours of the rows, drawn by the grid; colours given to single
    // cells before go, as every cell takes its row's colour.
    grid->clearCellBackColors();
    for (int c = 0; c < grid->Cols(); ++c)
        grid->setCellFontBold(0, c, true);
    if (highlightStyle) {
        grid->setSelectionColors(kordavin::colorFromBgr(0x00FFFF), kordavin::colorFromBgr(0x0000FF));
        grid->setStripeColors(kordavin::colorFromBgr(kordavin::OleColorToRgb(0x80000005u)), kordavin::colorFromBgr(0xE1FFFF));
        grid->setRow(0);  // the header row is the current one: no row selected
    } else {
        grid->setAppearance(0);
        grid->setHeight(height);
        grid->setSelectionColors(kordavin::colorFromBgr(0xFFFFFF), kordavin::colorFromBgr(0x000000));
        grid->setFixedColors(kordavin::colorFromBgr(0xAFAFAF), kordavin::colorFromBgr(0x000000));
        grid->setStripeColors(kordavin::colorFromBgr(0xFFFFFF), kordavin::colorFromBgr(0xF0F0F0));
    }

    // 10: the label gets its font back.
    measuringLabel->setFont(remembered);
}

}  // namespace Module1

namespace kordavin {

int giveWay(const QVector<GridColumn>& columns, int overTwips, int narrowestTwips)
{
    QVector<GridColumn> left = columns;
    while (overTwips > 0 && !left.isEmpty()) {
        const int share = (overTwips + int(left.size()) - 1) / int(left.size());
        QVector<GridColumn> still;
        for (const GridColumn& gc : left) {
            const int w = gc.grid->ColWidth(gc.col);
            const int cut = std::clamp(std::min(share, overTwips), 0, std::max(0, w - narrowestTwips));
            gc.grid->setColWidth(gc.col, w - cut);
            overTwips -= cut;
            if (cut == share)
                still << gc;
        }
        left = still;
    }
    return std::max(0, overTwips);
}

namespace {

// What a list keeps from its fill, held by its grid (twips; column numbers).
const char* const kFilledWidths = "kordavinFilledWidths";
const char* const kGivingColumns = "kordavinGivingColumns";

// A column of text (names, clubs, teams) stands at the left; places,
// points, numbers, amounts and machines stand centred or at the right.
bool holdsText(const FlexGrid* grid, int col)
{
    return !(grid->ColAlignment(col) & (Qt::AlignRight | Qt::AlignHCenter));
}

}  // namespace

void keepDesignedWidths(FlexGrid* grid, const QVector<int>& designed, const QVector<int>& giving)
{
    grid->setProperty(kFilledWidths, QVariant::fromValue(designed));
    grid->setProperty(kGivingColumns, QVariant::fromValue(giving));
}

void keepFilledWidths(FlexGrid* grid)
{
    QVector<int> widths;
    QVector<int> giving;
    for (int c = 0; c < grid->Cols(); ++c) {
        widths << grid->ColWidth(c);
        if (widths.back() > kNarrowestNameTwips && holdsText(grid, c))
            giving << c;
    }
    keepDesignedWidths(grid, widths, giving);
}

QVector<int> filledWidths(const FlexGrid* grid) { return grid->property(kFilledWidths).value<QVector<int>>(); }

QVector<int> givingColumns(const FlexGrid* grid) { return grid->property(kGivingColumns).value<QVector<int>>(); }

void fitListBesideButtons(QWidget* window, FlexGrid* grid, const QList<QWidget*>& buttons, int gapTwips,
                          int narrowestTwips)
{
    const int gap = twipsToPx(gapTwips);
    const QVector<int> designed = filledWidths(grid);
    if (designed.isEmpty()) {
        // Not filled yet: the buttons stand beside the list as it is.
        for (QWidget* b : buttons)
            b->move(grid->x() + grid->width() + gap, b->y());
        return;
    }
    const QVector<int> giving = givingColumns(grid);
    int columns = 0;
    for (int c = 0; c < designed.size() && c < grid->Cols(); ++c) {
        grid->setColWidth(c, designed[c]);
        columns += designed[c];
    }
    int buttonWidth = 0;
    for (QWidget* b : buttons)
        buttonWidth = std::max(buttonWidth, b->width());
    const int bar = grid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? 300 : 0;
    const int frame = 2 * grid->frameWidth();
    const int room = window->width() - grid->x() - frame - gap - buttonWidth - twipsToPx(100);
    const int over = pxToTwips(twipsToPx(columns + bar) - room);
    QVector<GridColumn> names;
    for (int c : giving)
        if (c < grid->Cols())
            names.append({grid, c});
    const int still = giveWay(names, over, narrowestTwips);
    columns -= std::max(0, over) - still;
    // Where the columns cannot give enough, the list takes the room that is
    // left and scrolls its columns itself: the buttons stay in view.
    int width = twipsToPx(columns + bar) + frame;
    if (still > 0) {
        width = std::max(room + frame, twipsToPx(narrowestTwips + bar) + frame);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The bar across may cover the last row: then the list scrolls down too.
        grid->setVerticalScrollBarPolicy(bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    }
    grid->setFixedWidth(width);
    const int x = grid->x() + grid->width() + gap;
    for (QWidget* b : buttons)
        b->move(x, b->y());
}

}  // namespace kordavin
