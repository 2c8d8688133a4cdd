// A window that prints itself (a bracket sheet, a page of standings) goes
// onto paper as drawing commands, not as a picture of its pixels: lines stay
// lines and text stays text, sharp at every size and found by a search, and
// the file stays small.
#pragma once

#include <QRegion>

class QPainter;
class QPrinter;
class QWidget;

namespace kordavin {

// Sets the printer to the resolution the window was laid out in, so that its
// fonts keep their size on paper. Call it before the painter begins.
void prepareWindowPrinter(QPrinter& printer, const QWidget* window);

// Paints `region` (window pixels) of the window with its children at the
// painter's transform; `withBackground` paints the window's own background.
void renderWindow(QWidget* window, QPainter& painter, const QRegion& region, bool withBackground);

}  // namespace kordavin
