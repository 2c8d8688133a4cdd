// The groups of a page laid out on the area they really have: the results
// and standings of a results page (on the screen, in its print view and on
// paper) and the member lists of the group overview.
//
// A page shows its groups in rows, each group a block of its title, its
// grids (one over the other, or side by side) and the notes under its last
// grid. What the design fixes stays: the groups, their order, the grids'
// columns, headers and notes. What gives way to the area, in this order:
// the arrangement (how many groups to a row, the grids of a group over or
// beside each other), the type (from the largest allowed down to the
// readable minimum), the names (whole; else surname and initials as the
// name rule shortens them); only where nothing of that fits does the page
// take more than the area (and its window scrolls), or on paper cut names.
#pragma once

#include "foundation/flexgrid.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

#include <climits>
#include <map>

class QLabel;

namespace kordavin::groups {

// One group of a page.
struct GroupBlock {
    QLabel* title = nullptr;
    QVector<FlexGrid*> grids;  // the same kinds, in the same order, in every group
    QVector<QLabel*> notes;    // lines under the last grid; those not hidden count
};

// How the groups of a page stand.
struct GroupArrangement {
    int perRow = 4;           // groups to a row
    bool sideBySide = false;  // a group's grids beside each other, else one over the other
    bool operator==(const GroupArrangement&) const = default;
};

// What a page's design fixes: its arrangement, its grids' columns, its type
// and its gaps (twips at the designed type; they follow the type).
struct GroupPageDesign {
    GroupArrangement arrangement;
    // The title as wide as the group's first grid; else as wide as its text,
    // centred over that grid.
    bool titleSpansGrid = false;
    int titleTwips = 0;  // the title's least height
    QVector<QVector<int>> nameColumns;  // per grid kind: the columns that hold names
    QVector<QVector<int>> columnTwips;  // per grid kind: each column's designed width, 0 hidden
    QFont gridFont, titleFont, noteFont;
    int columnGap = 200, rowGap = 300, titleGap = 100, gridGap = 100, sideGap = 200;
    int noteGap = 10, noteIndent = 150;
    // A hidden label of the window, for the height of a grid's rows.
    QLabel* measure = nullptr;
};

// How far the names of a page gave way.
enum class NamesShown { Whole, ByRule, Cut };

// A way the page stands on an area.
struct GroupPageFit {
    GroupArrangement arrangement;
    double points = 0;      // the grids' type
    int nameCap = INT_MAX;  // the widest a name column may be (twips)
    QSize size;             // what the groups take (pixels)
    NamesShown names = NamesShown::Whole;
    bool fits = true;       // within the area
};

class GroupPageLayout {
public:
    GroupPageLayout() = default;
    GroupPageLayout(const GroupPageDesign& design, const QVector<GroupBlock>& blocks);

    // The arrangements the page may take, the designed one first: every
    // number of groups to a row that leaves no row but the last short, the
    // grids of a group over or beside each other.
    QVector<GroupArrangement> arrangements() const;

    // The way to show the groups on `area` (pixels), among `ways` (all
    // arrangements when empty), with the grids' type from `largest` down to
    // `smallest` points: every name whole in the largest type at which a way
    // fits; else every name whole or shortened by the name rule, the same
    // way. Where two ways reach the same type, a screen keeps the earlier;
    // `paper` the one that fills more of the page. Else, in the smallest
    // type: on paper the way that fits the height with the fewest names cut
    // to the width; else (or where no way fits the height) the way that
    // fits the width and is lowest, or the narrowest, beyond the area.
    GroupPageFit choose(const QSize& area, double smallest, double largest, bool paper = false,
                        const QVector<GroupArrangement>& ways = {}) const;

    // The same for the groups of a window's scroll area: where they must
    // scroll one way, chosen again without the room the scroll bar
    // (`scrollBar` pixels) then takes of the other.
    GroupPageFit chooseScrolling(const QSize& area, int scrollBar, double smallest, double largest,
                                 const QVector<GroupArrangement>& ways = {}) const;

    // Lays the parts out by a fit, the groups from `origin` of their parent:
    // type, columns, rows, places; names told apart where they would read
    // the same.
    void apply(const GroupPageFit& fit, const QPoint& origin = {}) const;

    bool isEmpty() const { return blocks_.isEmpty(); }
    int groupCount() const { return int(blocks_.size()); }
    // The same design for `count` of the groups from `first` on: a page
    // that shows only those.
    GroupPageLayout part(int first, int count) const { return GroupPageLayout(design_, blocks_.mid(first, count)); }

private:
    // A column of a grid kind at one type, in twips.
    struct Column {
        bool name = false;
        int design = 0;  // 0: hidden
        int need = 0;    // fixed columns: the widest text; names: the header
        int whole = 0;   // names: the widest name whole
        int narrow = 0;  // names: the widest name at its narrowest
    };
    struct Measured {
        double factor = 1;  // type / designed type
        int rowPx = 0;
        QFont grid, title, note;
        QVector<QVector<Column>> columns;  // per grid kind
        QVector<QSize> titles;             // per group
        QVector<QSize> notes;              // per group: widest line, all lines
        int capWhole = 0, capNarrow = 0, capAll = 0;
    };
    struct Placed {
        struct Block {
            QRect title;
            QVector<QRect> grids;
            QVector<QRect> notes;
        };
        QVector<Block> blocks;
        QSize size;
    };

    const Measured& measured(double points) const;
    int columnTwips(const Column& c, const Measured& m, int cap) const;
    Placed place(const GroupArrangement& a, const Measured& m, int cap) const;
    NamesShown namesAt(const Measured& m, int cap) const;
    // The widest cap from `least` on at which the way fits `width`; `least`
    // where none does, INT_MAX where every column has its full width.
    int widestCap(const GroupArrangement& a, const Measured& m, int least, int width) const;
    int gap(const Measured& m, int twips) const;

    GroupPageDesign design_;
    QVector<GroupBlock> blocks_;
    mutable std::map<int, Measured> measured_;  // by quarter points
};

}  // namespace kordavin::groups
