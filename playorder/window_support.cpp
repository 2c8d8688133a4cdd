/*
 * Gives a grid its columns and then its outer size. The sum of column widths that layoutGrid
 * returns, in twips, is the columnWidth that fitAndClamp and clampGrid expect, so both sides must
 * use the same column list.
 */
#include "playorder/window_support.h"

#include "foundation/fitgrid.h"
#include "foundation/flexgrid.h"
#include "foundation/fonts.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"

#include <QLabel>

namespace kordavin::playorder {

int layoutGrid(FlexGrid* g, const QVector<Column>& columns)
{
    g->clearData();
    g->setCols(int(columns.size()));
    QStringList headers;
    int w = 0;
    for (int c = 0; c < columns.size(); ++c) {
        headers << columns[c].header;
        g->setColWidth(c, columns[c].width);
        g->setColAlignment(c, columns[c].align);
        w += columns[c].width;
    }
    g->setHeader(headers);
    return w;
}

void clampGrid(FlexGrid* g, int columnWidth)
{
    const int frame = 2 * g->frameWidth();
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (g->Height() > state().GridVisibleHeight) {
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The 300 twips make room for the vertical scroll bar. The frame is added after the
        // conversion because frameWidth() is already in pixels.
        g->setFixedWidth(twipsToPx(columnWidth + 300) + frame);
        g->setHeight(state().GridVisibleHeight);
    } else {
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setFixedWidth(twipsToPx(columnWidth) + frame);
    }
}

void fitAndClamp(FlexGrid* g, QLabel* label, int lastVisibleRow, int columnWidth, bool highlightStyle)
{
    // The rows are fitted first, since clampGrid decides from the height the grid has at that
    // moment.
    Module1::FitGridRows(g, label, lastVisibleRow, -1, -1, true, highlightStyle);
    clampGrid(g, columnWidth);
}

QLabel* measuringLabel(QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("Label1"), parent);
    l->setObjectName(QStringLiteral("Label1"));
    l->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 9.75));
    l->hide();
    return l;
}

}  // namespace kordavin::playorder
