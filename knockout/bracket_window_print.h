// The print version of a bracket sheet: a window of its own that shows the
// sheet black on white with captions, names (with the team) and results,
// under its heading (the sheet, its tournament and round) and the time it
// was opened. "drucken" renders the window itself onto one landscape page,
// scaled to fit, and closes it.
#pragma once

#include "foundation/printtitle.h"
#include "foundation/window_registry.h"
#include "knockout/engine.h"
#include "knockout/gamebox.h"
#include "knockout/ko_layout.h"

#include <QVector>

class QLabel;
class QPushButton;

namespace kordavin::knockout {

// The time line "Stand: 14:30 Uhr" at `timeTop` twips and the buttons
// "drucken" and "beenden" below it, which every print version shows.
struct PrintVersionParts {
    QLabel* timeLine = nullptr;
    QPushButton* print = nullptr;
    QPushButton* ende = nullptr;
};
PrintVersionParts buildPrintVersionParts(QWidget* window, int timeTop, int buttonWidth);

// Renders `area` (pixels) of a window onto one landscape page through the
// printer seam, as large as it fits, with the `hidden` widgets (its buttons)
// left off; `documentName` names the printout (its proposed file). False when
// nothing was printed: cancelled, or the printer failed (then the user has
// been told).
bool printOnLandscapePage(QWidget* window, const QRect& area, const QVector<QWidget*>& hidden,
                          const QString& documentName);

// A sheet's name in the names of its printouts, by its bracket window: the
// Control Desk's name of that window ("Raster Gewinnerseite"), "Raster <n>"
// for a knock-out sheet (a round may have several), "Raster" for the one
// sheet of a 16-place double knock-out.
QString sheetPrintName(const QString& window, qint32 gruppe);
// "<sheet> - <tournament> - <round>", the name of a sheet's print.
QString sheetPrintoutName(const QString& window, const SheetRef& sheet);
// "<sheet> - <tournament> / <round>", the heading of a sheet's print version:
// what it shows is a bracket, whatever the desk called the step it came from.
QString sheetPrintTitle(const QString& window, const SheetRef& sheet);

// The heading of a print version at its designed place (pixels), in its
// large font and colour; it shows its text whole within the room it takes.
PaperTitle* printHeading(QWidget* window, const QRect& place, const QColor& colour);
// The room a print version's heading may take within the sheet's area.
QRect headingLimit(const QRect& sheetArea);

class BracketPrintVersion : public KWindow {
    Q_OBJECT
public:
    // The sheet the next print version shows; without one it takes the
    // desk's selection.
    static void setNextSource(const SheetRef& sheet);
    // Takes the sheet set for the next print version (any print version of
    // the family reads it once); false, and `sheet` untouched, without one.
    static bool takeNextSource(SheetRef* sheet);

    void FillBracket();
    // Prints the window onto one landscape page and closes it. False when
    // nothing was printed (cancelled, or the printer failed: then the user
    // has been told).
    bool PrintSheet();

    GameBoxWidget* box(int index) const { return s_.boxes.value(index); }
    QLabel* note(int box) const { return s_.notes.value(box); }
    QLabel* timeLine() const { return uhr_; }
    QLabel* header() const { return header_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* closeButton() const { return ende_; }
    // The area that goes onto the page (pixels).
    QRect sheetArea() const;

protected:
    BracketPrintVersion(const QString& name, SheetKindId kind, const SheetLayout& layout, QWidget* parent = nullptr);
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    const SheetLayout& layout_;
    SheetKind kind_;
    SheetRef sheet_;
    SheetBoxes s_;
    PaperTitle* header_ = nullptr;
    QLabel* uhr_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* ende_ = nullptr;
};

}  // namespace kordavin::knockout
