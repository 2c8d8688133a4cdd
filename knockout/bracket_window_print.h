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

#include <QTransform>
#include <QVector>

class QLabel;
class QPushButton;

namespace kordavin::knockout {

// The time line "Stand: 14:30 Uhr" at `timeTop` twips and the buttons
// "drucken" and "beenden" below it, which every print version shows, with
// their places in the design (twips), which a print version may change.
struct PrintVersionParts {
    QLabel* timeLine = nullptr;
    QPushButton* print = nullptr;
    QPushButton* ende = nullptr;
    QRect timePlace, printPlace, endePlace;
    void layOut(const LayoutScale& scale) const;
};
PrintVersionParts buildPrintVersionParts(QWidget* window, int timeTop, int buttonWidth);

// A print version: on the screen it lays its sheet out on the area it really
// has, as a bracket window does (it is shown full screen before it is
// printed), and the paper shows the sheet as the screen does, made as large
// as the page allows.
class PrintVersionWindow : public KWindow {
    Q_OBJECT
public:
    const LayoutScale& scale() const { return scale_; }
    // The part of the window that goes onto paper (pixels).
    virtual QRect sheetArea() const = 0;
    // Paints the sheet area as the window shows it, without its buttons,
    // onto a page of `page` (device pixels at the window's resolution, from
    // the top left corner of its printable area), as large as it fits.
    // Returns where a pixel of the window lands on the page.
    QTransform paintPage(QPainter& p, const QSize& page);

protected:
    PrintVersionWindow(const QString& name, const QSize& designedTwips, QWidget* parent);
    // Lays every part out at scale().
    virtual void layOut() = 0;
    // The buttons, which stay off the paper.
    virtual QVector<QWidget*> buttons() const = 0;
    // At the end of the constructor, once the parts are built: the window
    // is laid out from now on (at the design until it has another area).
    void startLayout();
    // Prints the sheet onto one landscape page through the printer seam
    // (paintPage). `documentName` names the printout (its proposed file).
    // False when nothing was printed: cancelled, or the printer failed (then
    // the user has been told).
    bool printOnLandscapePage(const QString& documentName);
    void resizeEvent(QResizeEvent* e) override;
    // Escape closes the print version, as its close button does.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void layOutAt(const LayoutScale& scale);

    QSize design_;
    LayoutScale scale_;
    bool started_ = false;
};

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

// The title of a bracket sheet's window, whichever way it was opened: the
// text of the sheet's node on the Control Desk ("Raster Gewinnerseite"), in
// the user's language.
QString sheetWindowTitle(const SheetRef& sheet, const RoundSettings& settings);
// The title of its print version: "Druckansicht - Raster Gewinnerseite".
QString printVersionTitle(const SheetRef& sheet, const RoundSettings& settings);

// The heading of a print version in its colour; it shows its text whole
// within the room it takes.
PaperTitle* printHeading(QWidget* window, const QColor& colour);
// Sets the heading at its designed place (twips) and in its large font at
// `scale`, then, where it has a text, lets it take the room the sheet
// (twips) leaves it beside and below. Run after the other parts are laid
// out and whenever its text changes.
void layOutPrintHeading(PaperTitle* heading, const QRect& place, const QRect& sheet, const LayoutScale& scale);

class BracketPrintVersion : public PrintVersionWindow {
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
    // The area that goes onto the page (pixels): the sheet above the buttons.
    QRect sheetArea() const override;

protected:
    BracketPrintVersion(const QString& name, SheetKindId kind, const SheetLayout& layout, QWidget* parent = nullptr);
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void layOut() override;
    QVector<QWidget*> buttons() const override;

private:
    const SheetLayout& layout_;
    SheetKind kind_;
    SheetRef sheet_;
    SheetBoxes s_;
    PaperTitle* header_ = nullptr;
    QLabel* uhr_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* ende_ = nullptr;
    PrintVersionParts parts_;
};

}  // namespace kordavin::knockout
