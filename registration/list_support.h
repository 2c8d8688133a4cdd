// What the five registration windows share beyond the list-window pattern of
// the master data: the picture buttons, the height rule of their lists, the
// place beside the Control Desk, and small builders of designed controls.
#pragma once

#include "foundation/flexgrid.h"

#include <QString>
#include <QVector>

class QLabel;
class QPushButton;
class QWidget;

namespace kordavin::registration {

// A transfer button ("anmelden", "zuordnen", ...) that shows its word as a
// picture: the text stored under `key` (the designed word when none is
// stored) drawn in bold red; the button's own caption stays empty.
QPushButton* pictureButton(QWidget* parent, const QString& name, const QString& key, const QString& designed,
                           int left, int top, int width = 1335, int height = 375);
// The word the picture of a picture button shows.
QString pictureText(const QPushButton* b);

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                    int width = 1935, int height = 300);
QLabel* label(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
              int height = 255);
// The window heading: bold italic, large.
QLabel* headerLabel(QWidget* parent, const QString& name, int left, int top, int width);

// A frame's title bold, its controls in the normal weight.
void boldFrameTitle(QWidget* frame);

// Sum of the column widths (twips).
int columnSum(const FlexGrid* g);

// Row heights and colours for a refilled list; a list that shows more than
// `lastVisibleRow` data rows is cut to that height, made 300 twips wider and
// gets a vertical scroll bar; a shorter one shows all rows without one.
void fitList(FlexGrid* g, int lastVisibleRow = 11);

// Top 0, left of the window the desk's width, the width of the screen beside
// the desk (less 100 twips), the desk's height. Nothing when no desk is open.
void placeBesideDesk(QWidget* window);

// The row numbers from the grid's current row to the end of its selection,
// increasing, data rows only (an upward selection gives them as well).
QVector<int> selectedRange(const FlexGrid* g);

// Closes a window, with its frame when the main window hosts it.
void closeWindow(QWidget* window);

// Shows a message without a title of its own, exclamation icon.
void warn(QWidget* owner, const QString& text);

}  // namespace kordavin::registration
