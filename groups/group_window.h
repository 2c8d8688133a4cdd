// What the round-robin windows share: their look, the heading, buttons whose
// caption comes from a text key, and the grids they fill and fit.
#pragma once

#include "foundation/flexgrid.h"
#include "foundation/window_page.h"
#include "groups/group_data.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

namespace kordavin::groups {

// The shared background of the step windows (`white` for the result pages).
void stepLook(QWidget* w, int widthTwips, int heightTwips, bool white = false);
// The heading of a step window: Palatino 14.25 pt bold italic, dark grey.
QLabel* flowHeader(QWidget* parent, const QString& name, int left, int top, int width, int height = 435);
// A label that breaks its lines as high as its text needs at its width,
// never lower than it was first laid out; its bottom edge.
int fitLines(QLabel* label);
// A button whose caption is the text of `key` (the designed text without one).
QPushButton* keyButton(QWidget* parent, const QString& name, const QString& key, const QString& designed, int left,
                       int top, int width, int height = 375);
// The hidden measuring label of a grid window.
QLabel* measuringLabel(QWidget* parent);

// Empties a grid to its header row and gives it header texts, widths and
// alignments; the grid becomes as wide as its columns.
void resetGrid(FlexGrid* g, const QStringList& header, const QVector<int>& widths,
               const QVector<Qt::Alignment>& aligns);
// Fits the rows (a_system's grid font) and cuts a grid taller than the rows
// up to `lastVisibleRow` to that height, 300 twips wider, with a scroll bar.
void fitAndCut(FlexGrid* g, QLabel* measure, int lastVisibleRow, bool striped);
int columnSumTwips(const FlexGrid* g);
// A click leaves no visible highlight on a read-only grid.
void hideGridSelection(FlexGrid* g);

// A step window beside the desk takes its place there anew whenever the main
// window's area changes size (and so lays itself out on what it then has).
void followDeskArea(QWidget* stepWindow);

// The scroll area a window's groups stand in, filling the window: it
// scrolls only where no layout fits, by wheel and keys (it takes the focus
// for the window). `page` is the widget in it that holds the groups. A
// window whose fields take the focus passes `takeFocus` false: the keys the
// fields leave (the page keys) reach the area from them.
QScrollArea* groupsScrollArea(QWidget* window, QWidget** page, bool takeFocus = true);

// The round and group of the desk selection, read once at load.
struct DeskGroup {
    RoundKey round;
    int gruppe = 0;
    static DeskGroup fromDesk();
};

// "Nachname Vorname".
QString fullName(const PlayerCopy& c);

// Before a draw or a schedule throws the round's entered results away: asks,
// naming how many; true when there are none or the user goes on.
bool confirmDiscardingResults(QWidget* owner, const RoundKey& round);

}  // namespace kordavin::groups
