// frmRRTabellen: one page of a round-robin round's results and standings,
// every group of the page with its games and its table; frmRRTabellen_print:
// the same page filling the screen, printed on one landscape sheet.
// frmRRSpielplan: the score sheet of one group; frmRRSpieler: the round's
// players with their groups.
#pragma once

#include "foundation/flexgrid.h"
#include "foundation/window_registry.h"
#include "groups/group_window.h"

#include <QFont>
#include <QHash>
#include <QPair>
#include <QVector>

class QLabel;
class QPushButton;

namespace kordavin::groups {

// The groups a results page shows: the page size by the current member
// counts, from the first group to first + size - 1, never beyond the last.
struct PageRange {
    int pageSize = 8;
    int first = 0;
    int last = -1;  // below first: no group
};
PageRange pageRange(const RoundKey& round, int groups, int firstGroup);

class ResultPageWindow : public KWindow {
    Q_OBJECT
public:
    ResultPageWindow(const QString& name, bool printCopy, QWidget* parent = nullptr);

    const PageRange& range() const { return range_; }
    // Elements of the page, by group number.
    FlexGrid* resultsGrid(int gruppe) const;
    FlexGrid* tableGrid(int gruppe) const;
    QLabel* groupLabel(int gruppe) const;
    QLabel* legendDirect(int gruppe) const;
    QLabel* legendDecision(int gruppe) const;
    QPushButton* printButton() const { return print_; }
    QPushButton* closeButton() const { return ende_; }
    QLabel* header() const { return header_; }

protected:
    struct GroupPart {
        int gruppe = 0;
        QLabel* label = nullptr;
        FlexGrid* results = nullptr;
        FlexGrid* table = nullptr;
        QLabel* dv = nullptr;
        QLabel* es = nullptr;
    };
    const GroupPart* part(int gruppe) const;
    void fillResults(GroupPart& p);
    void fillTable(GroupPart& p);
    void placeGrids();
    void placeLegends(GroupPart& p);
    // Lays the groups out for paper `width` window pixels wide (the print
    // copy): where they need more, every name column gets narrower alike, as
    // far as it must (a name too long then ends in "…"); the type stays.
    void fitGroupsTo(int width);
    // The right edge of the groups as they stand.
    int groupsRight() const;

    bool printCopy_ = false;
    DeskGroup desk_;
    int digits_ = 1;
    PageRange range_;
    QVector<GroupPart> parts_;
    QStringList resultsHeader_, tableHeader_;
    QString dvText_, esText_;
    QLabel* header_ = nullptr;
    QFont headerFont_;  // the heading's own type, which paper takes before a smaller one
    QPushButton* print_ = nullptr;
    QPushButton* ende_ = nullptr;
    QLabel* measure_ = nullptr;
    // The widths (twips) the names gave their columns, by grid and column.
    QHash<QPair<const FlexGrid*, int>, int> nameWidths_;
};

class frmRRTabellen : public ResultPageWindow {
    Q_OBJECT
public:
    explicit frmRRTabellen(QWidget* parent = nullptr);
};

class frmRRTabellen_print : public ResultPageWindow {
    Q_OBJECT
public:
    explicit frmRRTabellen_print(QWidget* parent = nullptr);
    // Prints the page onto one landscape sheet, 10 mm from the top left,
    // laid out for the sheet's width: the groups at their size on the
    // screen, names shortened with "…" where the sheet has not the room,
    // the heading on one line; then closes the window. False when nothing
    // printed.
    bool PrintPage();
};

// A window with one list and a print button: the score sheet and the list
// of players.
class GridSheetWindow : public KWindow {
    Q_OBJECT
public:
    GridSheetWindow(const QString& name, QWidget* parent = nullptr);
    FlexGrid* grid() const { return grid_; }
    QPushButton* printButton() const { return print_; }
    virtual QString printTitle() const = 0;
    // The list under its title (cmd_print); false when nothing was printed.
    bool Print();

protected:
    // Header texts, row heights, the buttons right of the list, print above close.
    void finishFill(int lastVisibleRow);

    DeskGroup desk_;
    QString rundenbezeichnung_;
    FlexGrid* grid_ = nullptr;
    QLabel* header_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* ende_ = nullptr;
    QLabel* measure_ = nullptr;
};

class frmRRSpielplan : public GridSheetWindow {
    Q_OBJECT
public:
    explicit frmRRSpielplan(QWidget* parent = nullptr);
    void FillGrid();
    QString printTitle() const override;
};

class frmRRSpieler : public GridSheetWindow {
    Q_OBJECT
public:
    explicit frmRRSpieler(QWidget* parent = nullptr);
    void FillGrid();
    QString printTitle() const override;
};

}  // namespace kordavin::groups
