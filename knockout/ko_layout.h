// Where the parts of a bracket window go, in twips. A game box is laid out
// around its origin, the top left corner of its first name field, from the
// shape of the window's boxes; a sheet is a table of box origins with the box
// each winner's connector leads to, plus the places of the window's lists,
// buttons and dialog. The single knock-out sheet's table is here; each further
// bracket window adds its own table.
#pragma once

#include "foundation/fitcolumns.h"
#include "foundation/twips.h"

#include <QColor>
#include <QFont>
#include <QLine>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QVector>

#include <algorithm>
#include <cmath>

class QIcon;
class QLabel;
class QPushButton;

namespace kordavin::knockout {

// Designed twips to pixels at a window's scale. A bracket window lays its
// design out on the inner area it really has: the width and the height each
// by their own factor, so that a wide screen gives its width to the names and
// a low one (a panel, a title bar) shrinks the heights until everything fits.
// The type keeps its designed size while the area is at least the design;
// where it is narrower or lower the type shrinks with it, never below a
// readable size. At the factors 1 every place is the designed one.
struct LayoutScale {
    double fx = 1.0;    // across
    double fy = 1.0;    // down
    double type = 1.0;  // the type, at most 1 on a screen

    // The smallest type a shrunk window shows, in points (a designed size
    // below it stays as designed).
    static constexpr double kReadablePoints = kordavin::kReadablePoints;
    // The smallest type of this layout: kReadablePoints, or on paper the
    // first size of at least that which the type really takes.
    double readable = kReadablePoints;
    // On paper no text is smaller than `readable`, a type designed smaller
    // neither (the detail line of narrow boxes).
    bool paper = false;
    // Type takes whole pixels of the resolution it is laid out at, which a
    // print keeps (readablePointsAt).
    static double readableAt(double dpi) { return readablePointsAt(dpi); }

    bool operator==(const LayoutScale&) const = default;
    bool designed() const { return fx == 1.0 && fy == 1.0; }

    int x(int twips) const
    {
        return fx == 1.0 ? twipsToPx(twips) : int(std::lround(twips * fx / kTwipsPerPixel));
    }
    int y(int twips) const
    {
        return fy == 1.0 ? twipsToPx(twips) : int(std::lround(twips * fy / kTwipsPerPixel));
    }
    QPoint point(const QPoint& twips) const { return {x(twips.x()), y(twips.y())}; }
    // A scaled rectangle takes its scaled edges, so that parts that meet in
    // the design meet on the screen.
    QRect rect(const QRect& twips) const
    {
        if (designed())
            return twipsRect(twips.left(), twips.top(), twips.width(), twips.height());
        const int l = x(twips.left()), t = y(twips.top());
        return QRect(l, t, x(twips.left() + twips.width()) - l, y(twips.top() + twips.height()) - t);
    }
    QRect rect(int left, int top, int width, int height) const { return rect(QRect(left, top, width, height)); }
    // Twips of a list column or another width kept in twips, scaled.
    int twipsAcross(int designed) const { return fx == 1.0 ? designed : int(std::lround(designed * fx)); }
    // A designed type size at this scale.
    double points(double designed) const
    {
        return std::max(paper ? readable : std::min(designed, readable), designed * type);
    }
    // The designed font (by its designed name) at this scale.
    QFont font(const QString& designedName, double designedPoints, bool bold = false, bool italic = false) const;

    // The scale that lays a design of `designedTwips` out on `area`
    // (pixels); the designed scale for an empty area.
    static LayoutScale fitting(const QSize& designedTwips, const QSize& area);
};

// A row of buttons laid out at a scale shows their texts whole: setFace
// gives a button its text and icon; showFacesWhole, after each layout,
// shows the icons only where every button of the row has the room for its
// own (they come back with the room), and makes the type of a button
// smaller where its text alone is wider still.
void setFace(QPushButton* button, const QString& text, const QIcon& icon);
void showFacesWhole(const QVector<QPushButton*>& row);

// A label that shows a text of at most the width of `widest` (a clock) grows
// to the right to show it whole, or to the left where the window ends.
void keepTextWhole(QLabel* label, const QString& widest);

// The fields of one game box relative to its origin, for 1, 2 or 3 result
// digits (more digits make the name fields narrower and the result fields
// wider; the box keeps its outer size).
struct GameBoxGeometry {
    QRect caption;   // Label1
    QRect name1, name2;
    QRect result1, result2;
    QRect refname;   // detail line: referee
    QRect machine;   // detail line: machine
    QRect time;      // detail line: running or played time
    QRect planned;   // detail line: the planned start of a game not begun
};
// The designed sizes of a window's game boxes (one result digit).
struct BoxShape {
    // A compact box has no detail line: its caption is the game number,
    // beside or above the box (see BoxPlace), and a click on the number asks
    // for the game's details instead of opening the game.
    bool compact = false;
    int rowStep = 240;        // the second name line below the first
    int fieldHeight = 255;    // names and results
    int nameWidth = 1815;
    int resultLeft = 1800;    // the result fields overlap the names by 15
    int captionWidth = 1215;
    int refereeWidth = 1335;  // the referee and the machine share the start of the detail line
    int machineWidth = 1335;
    int timeLeft = 1320;      // running or played time
    int timeWidth = 735;
    int plannedLeft = 600;    // a planned start takes the line from here to the end
    double detailPoints = 8.25;  // the type of the detail line
};

// Where a compact box shows its game number.
enum class NumberSide { Left, Right, Above };

struct BoxPlace {
    int left = 0;  // origin of the box (first name field)
    int top = 0;
    int next = -1;  // box index the connector leads to; -1 none
    qint32 game = 0;  // the game the box shows; 0: the box index + 1
    // Compact boxes: the side of the number, its shift to the right (twips)
    // and its width (0: the shape's caption width).
    NumberSide number = NumberSide::Left;
    int numberShift = 0;
    int numberWidth = 0;
    QColor captionColor{};  // invalid: the style's own colour
};

GameBoxGeometry gameBoxGeometry(int resultDigits, const BoxShape& shape = {}, const BoxPlace& place = {});

// The area of a box (caption to detail line) relative to its origin.
QRect gameBoxArea(const BoxShape& shape = {}, const BoxPlace& place = {});

// Width of the dialog's result entry fields.
int dialogResultWidth(int resultDigits);

// The other sheet of a two-sheet round, which the button `but_switch` opens.
struct SheetSwitch {
    QString window;    // none: no switch button
    qint32 gruppe = 0;
    QString key;       // the button's text key, "cmd_switch_32_1"
    QString designed;  // and its designed text, "Sp.17 - Finale"
};

// The places of a bracket window's other parts.
struct WindowPlaces {
    QSize size{12480, 10080};
    QRect header{360, 0, 7800, 435};
    QRect clock{8280, 120, 975, 255};
    QPoint nextGames{8280, 360};     // the free machines go below it when it shows games
    QPoint freeMachines{8280, 420};
    // The referee list stands right of the game dialog, so that a candidate
    // can be double-clicked while the dialog is open.
    QPoint referees{7080, 7620};
    int nextGamesWidth = 3300;       // "<round> Game 12/21 approx. 15:30"
    int freeMachinesWidth = 1900;    // the machine names
    // The referee list's name column widens for a long name up to this,
    // where the sheet leaves the list no more room.
    int refereeNameWidth = kNameColumnTwips;
    // The rows each side list shows before it scrolls.
    int nextGamesRows = 7;
    int freeMachineRows = 8;
    int refereeRows = 6;
    int buttonsTop = 9480;           // the row of main buttons
    int buttonsLeft = 360;
    int buttonStep = 1920;
    int buttonWidth = 1815;
    QPoint dialog{2880, 1680};
    bool fullScreen = false;         // the double knock-out windows fill the screen
};

struct SheetLayout {
    BoxShape shape;
    WindowPlaces window;
    // The boxes of the sheet; each names its game (by default the index + 1),
    // so a sheet starting at game 17 or 65 needs no boxes for games it does
    // not hold.
    QVector<BoxPlace> boxes;
    qint32 gameOf(int box) const;      // the game box `box` shows
    int boxOf(qint32 game) const;      // the box of a game, -1 when the sheet has none
    // Boxes that show the note "Raster 1" in their place when the sheet
    // holds no such game (its survivors go on to sheet 1).
    int firstNoteBox = 0;
    int lastNoteBox = -1;
    // Drawn connectors as polylines in twips; when the table holds any, they
    // are drawn instead of the connectors of `next`.
    QVector<QPolygon> lines;
};

// The single knock-out sheet of 15 games in four columns.
const SheetLayout& koSheetLayout();

// The three pieces of the connector from box i to its next box: level out of
// the box, upright to the next box's height, level into the next box.
struct Connector {
    QLine out, upright, in;
};
Connector connector(const SheetLayout& layout, int box);

// Place of the note of box i (twips, absolute).
QRect noteRect(const SheetLayout& layout, int box);

// Whether the note of box i shows: the sheet does not hold that game and the
// note stands in the column right after the sheet's last game (`held` by box
// index; `lastGame` the sheet's last game number).
bool noteShown(const SheetLayout& layout, int box, const QVector<bool>& held, int lastGame);

}  // namespace kordavin::knockout
