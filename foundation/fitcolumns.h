// Names shown whole where there is room, and told apart where there is not:
// list columns as wide as the texts they hold, and names shortened to fit a
// field of fixed size.
#pragma once

#include "foundation/twips.h"

#include <QString>
#include <QVector>

class QFontMetrics;

namespace kordavin {
class FlexGrid;

// Each listed column becomes as wide as its widest text (the header and every
// data row, each in its cell's font) with the cell's padding: at least as
// wide as it is, at most maxTwips (a name of 30 characters).
void FitColumnsToText(FlexGrid* grid, const QVector<int>& columns, int maxTwips = kNameColumnTwips);

// A name ("surname first name", perhaps with more words) for a field of
// `width` pixels: whole when it fits; else the first word whole and the
// others as initials ("Hoffmann S."), so that similar surnames stay apart;
// only when that is still too wide, cut with "…".
QString fitName(const QString& name, const QFontMetrics& fm, int width);

}  // namespace kordavin
