// frmRRTabellen: one page of a round-robin round's results and standings,
// every group of the page with its games and its table; frmRRTabellen_print:
// the same page laid out for and printed on a landscape sheet (more than
// one where one cannot show every name by the name rule), shown in the work
// area as those sheets print.
// frmRRSpielplan: the score sheet of one group; frmRRSpieler: the round's
// players with their groups.
#pragma once

#include "foundation/flexgrid.h"
#include "foundation/window_registry.h"
#include "groups/group_layout.h"
#include "groups/group_window.h"

#include <QFont>
#include <QTransform>
#include <QVector>

class QLabel;
class QPainter;
class QPushButton;
class QScrollArea;

namespace kordavin::groups {

// The groups a results page shows: the page size by the current member
// counts, from the first group to first + size - 1, never beyond the last.
struct PageRange {
    int pageSize = 8;
    int first = 0;
    int last = -1;  // below first: no group
};
PageRange pageRange(const RoundKey& round, int groups, int firstGroup);

// A results page: every group of the page with its games and its table,
// laid out on the area the window really has, anew whenever that changes
// (see group_layout.h); the page scrolls only where no layout fits.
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
    // The groups stand on this widget, in the scroll area.
    QWidget* page() const { return page_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // How the groups stand now, and the layout that stands them so.
    const GroupPageFit& fit() const { return fit_; }
    const GroupPageLayout& groupLayout() const { return layout_; }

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
    // The designed widths (twips) of the results' and the standings' columns
    // for the result digits (the print copy's standings differ).
    QVector<int> resultsWidths() const;
    QVector<int> tableWidths() const;
    void fillResults(GroupPart& p);
    void fillTable(GroupPart& p);
    // Lays the window out on its size: heading, buttons and the groups.
    void layOutWindow();
    // The groups on the room the scroll area gives them.
    void layOutGroups();
    // Places the heading and the buttons; returns the room left for the
    // groups (window pixels).
    virtual QRect placeHeadingAndButtons() = 0;
    virtual void layOutPage() = 0;
    void resizeEvent(QResizeEvent* e) override;
    // Home and End reach the page's first and last rows where it scrolls.
    void keyPressEvent(QKeyEvent* e) override;

    bool printCopy_ = false;
    DeskGroup desk_;
    int digits_ = 1;
    PageRange range_;
    QVector<GroupPart> parts_;
    QStringList resultsHeader_, tableHeader_;
    QString dvText_, esText_;
    QLabel* header_ = nullptr;
    QFont headerFont_;  // the heading's own type, its largest
    QPushButton* print_ = nullptr;
    QPushButton* ende_ = nullptr;
    QLabel* measure_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* page_ = nullptr;
    GroupPageLayout layout_;
    GroupPageFit fit_;
    double designedPoints_ = 9;  // the grids' designed type
    bool loaded_ = false;
};

class frmRRTabellen : public ResultPageWindow {
    Q_OBJECT
public:
    explicit frmRRTabellen(QWidget* parent = nullptr);

protected:
    QRect placeHeadingAndButtons() override;
    void layOutPage() override;
};

// The print copy: the page laid out for the landscape sheet it prints on
// (the default paper), shown in the work area as that sheet: the paper
// with its margins, the heading and the groups in the same arrangement,
// type and names, made as much smaller as the window's room needs. A name
// the paper shortens shows whole as its tooltip there too. Where the groups
// take more than one sheet, it shows those sheets side by side.
class frmRRTabellen_print : public ResultPageWindow {
    Q_OBJECT
public:
    explicit frmRRTabellen_print(QWidget* parent = nullptr);
    // Prints the groups onto landscape sheets within the margins chosen in
    // the print dialog, laid out for those sheets (as many as pageCount
    // says), then closes the window. False when nothing printed.
    bool PrintPage();
    // The sheets the groups take on a page whose printable area is
    // `printable` (pixels at the window's resolution): one where every name
    // shows there whole or by the name rule (surname and initials) in the
    // least printed type or larger; else as few sheets of fewer groups each,
    // in their order, as that takes.
    int pageCount(const QSize& printable);
    // Paints sheet `page` of those, its heading on one line above its
    // groups, onto a page whose printable area is `printable` (pixels at
    // the window's resolution, from the painter's origin), laid out for that
    // area; the window keeps showing its own sheets.
    void paintPage(QPainter& painter, const QSize& printable, int page = 0);
    // How the groups stand on a page of that printable area, in one of
    // `ways` (any when empty), all on the one page.
    GroupPageFit paperFit(const QSize& printable, const QVector<GroupArrangement>& ways = {}) const;
    // The printable area of the sheets the window shows (pixels at the
    // window's resolution), and how many it shows.
    QSize printable() const { return printable_; }
    int shownPages() const { return int(shown_.size()); }
    // The widget that shows the sheets; where a point of the printable area
    // of sheet `page`, and a point of the groups' page (as `page()` holds
    // them for the first sheet), stand on it.
    QWidget* sheet() const { return sheet_; }
    QTransform toSheet(int page = 0) const;
    QPointF onSheet(const QPointF& pagePoint) const;

protected:
    QRect placeHeadingAndButtons() override;
    void layOutPage() override;

private:
    friend class PrintedSheet;
    // Where the heading and the groups stand on a page, how much smaller
    // the groups are drawn where they do not fit it, and which groups it
    // holds (by their order on the page; a count of 0: all).
    struct PagePlan {
        GroupPageFit fit;
        QRectF heading;
        QPointF groups;
        double scale = 1;
        int first = 0;
        int count = 0;
        int sheet = 0;   // its place among the sheets, from 0
        int sheets = 1;  // how many sheets the groups take
    };
    PagePlan planPage(const QSize& printable, const GroupPageLayout& layout) const;
    QVector<PagePlan> planPages(const QSize& printable);
    // Lays the groups of a plan out as it says; the page's other groups
    // stand aside, hidden, meanwhile. Every part shows as its fill wants.
    void standPage(const PagePlan& plan);
    // Paints a page by its plan; the groups stand as standPage set them.
    void paintPlanned(QPainter& painter, const PagePlan& plan);
    // A sheet's heading: the page's, naming the groups the sheet holds, and
    // where the groups take several sheets, which one it is of how many.
    QString sheetHeading(const PagePlan& plan) const;

    QSize paper_;      // the whole sheet, pixels at the window's resolution
    QPointF margin_;   // the printable area's top left corner on it
    QSize printable_;  // the printable area
    // How the sheets the window shows are laid out; the groups stand as the
    // first one has them.
    QVector<PagePlan> shown_;
    QVector<QWidget*> wanted_;  // the parts the fill shows
    QWidget* sheet_ = nullptr;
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
    void resizeEvent(QResizeEvent* e) override;

    DeskGroup desk_;
    QString rundenbezeichnung_;
    FlexGrid* grid_ = nullptr;
    QLabel* header_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* ende_ = nullptr;
    QLabel* measure_ = nullptr;

private:
    // The list and its buttons on the width the window has: the wide
    // columns (the names) give way, the list scrolls what they cannot give.
    void layOut();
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
