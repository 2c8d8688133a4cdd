// The print version of a bracket sheet: a window of its own that shows the
// sheet black on white with captions, names (with the team) and results,
// under its heading (the sheet, its tournament and round) and the time it
// was opened. "drucken" lays the sheet out anew for one landscape page,
// prints it and closes the window.
#pragma once

#include "foundation/printtitle.h"
#include "foundation/window_registry.h"
#include "knockout/engine.h"
#include "knockout/gamebox.h"
#include "knockout/ko_layout.h"

#include <QRectF>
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
    // The time line and, unless `buttons` is false (a page), the buttons.
    void layOut(const LayoutScale& scale, bool buttons = true) const;
};
PrintVersionParts buildPrintVersionParts(QWidget* window, int timeTop, int buttonWidth);

// A print version: on the screen it lays its sheet out on the area it really
// has, as a bracket window does (it is shown full screen before it is
// printed). On paper it lays the sheet out anew on the page's printable
// area, with the same layout and the same name rule, so that a sheet gives
// the same page from every screen.
class PrintVersionWindow : public KWindow {
    Q_OBJECT
public:
    const LayoutScale& scale() const { return scale_; }
    // Paints the sheet without its buttons onto a page whose printable area
    // is `page` (device pixels at the window's resolution, from its top left
    // corner), laid out for that area: what it draws (not the blank parts of
    // its design) as large as the area takes it, each way by its own factor
    // as on a screen, in the middle of the area. Whatever the window's size;
    // the window keeps its screen layout.
    void paintPage(QPainter& p, const QSize& page);

protected:
    PrintVersionWindow(const QString& name, const QSize& designedTwips, QWidget* parent);
    // While the parts are laid out for paper.
    bool onPaper() const { return onPaper_; }
    // Lays every part out at scale() but the names and the heading.
    virtual void layOut() = 0;
    // The names by the name rule at scale(), once the parts are laid out.
    virtual void fitNames() {}
    // After a fill: the names and the heading anew.
    void refit();
    // Draws what the window draws itself (the connectors) at scale().
    virtual void paintDrawing(QPainter& p) = 0;
    // The buttons, which stay off the paper.
    virtual QVector<QWidget*> buttons() const = 0;
    // The heading, at its designed place (twips) beside and below which it
    // may take the room `sheet` (twips) leaves it.
    void setHeading(PaperTitle* heading, const QRect& place, const QRect& sheet);
    PaperTitle* heading() const { return heading_; }
    // Lays the heading out at scale(), after the other parts: at its place
    // in its large font; where it has a text, on the screen it takes the
    // room the sheet leaves it beside and below, on paper one line across
    // what the sheet draws (a smaller type where the text needs it).
    void layOutHeading();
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
    // White, and the window's own drawing.
    void paintEvent(QPaintEvent* e) override;

private:
    // Lays the window out at a scale: its parts, then (unless `names` is
    // false, where only the places count) the names, then the heading.
    void layOutAt(const LayoutScale& scale, bool names = true);
    // Where the sheet draws at the current layout (pixels), but its heading.
    QRectF drawnArea();

    QSize design_;
    LayoutScale scale_;
    bool started_ = false;
    bool onPaper_ = false;
    PaperTitle* heading_ = nullptr;
    QRect headingPlace_, headingSheet_;
    int paperRight_ = 0;  // on paper: the right edge of what the sheet draws (pixels)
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
    QLabel* header() const { return heading(); }
    QPushButton* printButton() const { return print_; }
    QPushButton* closeButton() const { return ende_; }

protected:
    BracketPrintVersion(const QString& name, SheetKindId kind, const SheetLayout& layout, QWidget* parent = nullptr);
    void mousePressEvent(QMouseEvent* e) override;
    void layOut() override;
    void fitNames() override;
    void paintDrawing(QPainter& p) override;
    QVector<QWidget*> buttons() const override;

private:
    const SheetLayout& layout_;
    SheetKind kind_;
    SheetRef sheet_;
    SheetBoxes s_;
    QLabel* uhr_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* ende_ = nullptr;
    PrintVersionParts parts_;
    // On paper the sheet's columns that hold no shown box are left out: the
    // twips its boxes and connectors move to the left.
    int paperLead_ = 0;
    // The twips from the sheet's first column to its first column that
    // shows a box or a note.
    int emptyColumnsWidth() const;
};

}  // namespace kordavin::knockout
