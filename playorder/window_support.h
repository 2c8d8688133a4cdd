// What the play-order windows share: sizing a filled grid and its column
// layout.
#pragma once

#include <QString>
#include <QVector>
#include <Qt>

class QLabel;
class QWidget;

namespace kordavin {
class FlexGrid;
}

namespace kordavin::playorder {

struct Column {
    QString header;
    int width = 0;  // twips
    Qt::Alignment align;
};

// Empties the grid down to its header and sets headers, widths and
// alignments; returns the sum of the widths.
int layoutGrid(FlexGrid* g, const QVector<Column>& columns);

// Fits the rows (measuring label, grid font of the settings) and sizes the
// grid: as wide as its columns, cut to the height of `lastVisibleRow` rows
// with a vertical scroll bar (and 300 twips wider) when it is taller.
void fitAndClamp(FlexGrid* g, QLabel* measuringLabel, int lastVisibleRow, int columnWidth, bool highlightStyle);
// The clamp alone, after row heights changed.
void clampGrid(FlexGrid* g, int columnWidth);

// The hidden label that measures grid rows ("MS Sans Serif" 9.75 pt).
QLabel* measuringLabel(QWidget* parent);

}  // namespace kordavin::playorder
