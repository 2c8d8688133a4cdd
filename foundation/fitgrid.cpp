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
#include <algorithm>
#include <cmath>

namespace Module1 {

namespace {

QColor fromBgr(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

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
    if (firstRow == -1)
        firstRow = 0;
    if (lastRow == -1)
        lastRow = grid->Rows() - 1;

    const QFont cellFont = measuringLabel->font();
    const int labelHeight = lineTwips(cellFont);
    const int rowHeight = roundHalfEven(extraTwips() + labelHeight);

    if (useSystemFont) {
        // The cells take the label's font; the header keeps its own size
        // but follows the family and boldness.
        grid->setGridFont(cellFont);
    }

    // 7: every row gets the same height; the grid grows by each.
    for (int r = firstRow; r <= lastRow && r < grid->Rows(); ++r) {
        if (useSystemFont) {
            for (int c = 0; c < grid->Cols(); ++c) {
                if (r == 0)
                    continue;  // the header keeps the grid font set above
                if (QTableWidgetItem* it = grid->item(r - 1, c)) {
                    QFont f = cellFont;
                    f.setBold(it->font().bold() || cellFont.bold());
                    it->setFont(f);
                }
            }
        }
        grid->setRowHeight(r, rowHeight);
        height += grid->RowHeight(r);
        if (r <= lastVisibleRow)
            st.GridVisibleHeight = int(qint16(std::clamp(height, -32768, 32767)));
    }
    grid->setHeight(height);

    // 9: the colours of the rows.
    const int cols = grid->Cols();
    if (highlightStyle) {
        grid->setSelectionColors(fromBgr(0x00FFFF), fromBgr(0x0000FF));
        const QColor odd = fromBgr(kordavin::OleColorToRgb(0x80000005u));
        const QColor even = fromBgr(0xE1FFFF);
        for (int c = 0; c < cols; ++c)
            grid->setCellFontBold(0, c, true);
        for (int r = 1; r < grid->Rows(); ++r)
            grid->setRowBackColor(r, (r % 2) ? odd : even);
    } else {
        grid->setAppearance(0);
        grid->setHeight(height);
        grid->setSelectionColors(fromBgr(0xFFFFFF), fromBgr(0x000000));
        grid->setFixedColors(fromBgr(0xAFAFAF), fromBgr(0x000000));
        for (int c = 0; c < cols; ++c)
            grid->setCellFontBold(0, c, true);
        const QColor odd = fromBgr(0xFFFFFF);
        const QColor even = fromBgr(0xF0F0F0);
        for (int r = 1; r < grid->Rows(); ++r)
            grid->setRowBackColor(r, (r % 2) ? odd : even);
    }

    // 10: the label gets its font back.
    measuringLabel->setFont(remembered);
}

}  // namespace Module1
