// frmRREingabe: the results of one round-robin group, one entry row per
// match in one column or, past fifteen, in two where that leaves every name
// at least its surname and initials, with the group's standings below and
// the placing change by hand. The rows and the standings lay themselves out on
// the width the window has, again whenever it changes: the names take the
// room they need up to what there is, and where that is too little they
// give way by the name rule (whole; surname with the first names'
// initials; a smaller type down to the readable minimum; only then cut),
// a shortened name showing whole as its tooltip. Where what it shows is
// taller than the window, it scrolls, and the field that has the keys is
// kept in view.
#pragma once

#include "foundation/flexgrid.h"
#include "foundation/window_registry.h"
#include "groups/group_data.h"
#include "groups/group_window.h"
#include "knockout/gamebox.h"

#include <QPointer>
#include <QVector>

class QGroupBox;
class QResizeEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace kordavin {
class KeyPreview;
class HoverBold;
}

namespace kordavin::groups {

class frmRREingabe : public KWindow {
    Q_OBJECT
public:
    explicit frmRREingabe(QWidget* parent = nullptr);

    int MatchCount() const { return int(matches_.size()); }
    bool TwoColumns() const { return twoColumns_; }
    QLineEdit* games1(int i) const { return rows_.value(i - 1).games1; }
    QLineEdit* games2(int i) const { return rows_.value(i - 1).games2; }
    knockout::BoxField* sname1(int i) const { return rows_.value(i - 1).sname1; }
    knockout::BoxField* sname2(int i) const { return rows_.value(i - 1).sname2; }
    FlexGrid* grid() const { return grid_; }
    // The name fields of the entry rows, row by row, player 1 before player 2.
    QVector<knockout::BoxField*> nameFields() const;
    QPushButton* saveButton() const { return cmdSave_; }
    QPushButton* closeButton() const { return cmdEnde_; }
    QPushButton* placingButton() const { return cmdUpd_; }
    QGroupBox* placingFrame() const { return frame7_; }
    QLineEdit* platz() const { return platz_; }
    QLabel* legendDirect() const { return labeldv_; }
    QLabel* legendDecision() const { return labeles_; }
    QLabel* tableHeading() const { return heading_; }
    QScrollArea* scrollArea() const { return scroll_; }

    void SaveResults();        // cmd_save, Enter
    void CloseWindow();        // cmd_ende, Esc: asks when typed results are not saved
    void OpenPlacingChange();  // cmd_upd, double click on the table
    void SavePlacing();        // but_save2, Enter while the frame is open
    void CancelPlacing();      // but_cancel2, Esc while the frame is open
    void FillTableGrid();
    bool hasUnsavedResults() const;
    // Typed results not yet saved: the user is asked before the window goes,
    // whichever way it goes.
    bool mayClose() override;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct EntryRow {
        knockout::BoxField* sname1 = nullptr;
        QLineEdit* games1 = nullptr;
        QLineEdit* games2 = nullptr;
        knockout::BoxField* sname2 = nullptr;
    };
    // Lays the window out on the area it has: the entry rows with their
    // names, the buttons, the heading and the standings with what stands
    // beside or under them, on the window's width; where that is taller than
    // the window, it scrolls and is laid out again beside the scroll bar.
    void layOut();
    void layOutRows(int width);
    // The standings with what stands beside or under them on a page `width`
    // wide of which `height` is in view; the bottom of what the page shows.
    int layOutTable(int width, int height);
    // Scrolls the page so that `part` stands whole in view, with `margin`
    // pixels around it where the view has the room.
    void bringIntoView(QWidget* part, int margin = 50);
    void EnableListButtons(bool on);
    bool keys(int code);

    DeskGroup group_;
    int digits_ = 1;
    RoundSettings round_;
    StandingsRules rules_;
    QVector<Match> matches_;
    QVector<QPair<int, int>> saved_;  // the results as last stored
    QVector<EntryRow> rows_;
    bool twoColumns_ = false;
    bool fits_ = true;
    QString reselectName_;
    QPointer<QWidget> lastFocus_;  // the control of the page that had the keys last
    qint64 tabid_ = 0;

    QScrollArea* scroll_ = nullptr;
    QWidget* page_ = nullptr;  // in scroll_: holds everything the window shows
    QLabel* header_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdEnde_ = nullptr;
    QPushButton* cmdUpd_ = nullptr;
    QLabel* heading_ = nullptr;
    FlexGrid* grid_ = nullptr;
    QLabel* labeldv_ = nullptr;
    QLabel* labeles_ = nullptr;
    QLabel* measure_ = nullptr;
    QFont nameFont_;         // the names' designed type, their largest
    int tableNameTwips_ = 0;   // the standings' widest name, whole
    int tableLeastTwips_ = 0;  // their widest narrowest form and the header
    QGroupBox* frame7_ = nullptr;
    knockout::BoxField* label3_ = nullptr;
    QLineEdit* platz_ = nullptr;
    QPushButton* save2_ = nullptr;
    QPushButton* cancel2_ = nullptr;
    KeyPreview* keys_ = nullptr;
    HoverBold* hover_ = nullptr;
};

}  // namespace kordavin::groups
