// frmGruppen: the groups of a round-robin round side by side, four to a row,
// each a titled list of its members in draw order, laid out on the area the
// window really has (fewer to a row, a smaller type, names by the name rule
// where four do not fit; a scroll bar only where nothing fits). A click on a title or a
// list opens the group's popup: late entry into the group, the group's
// schedule rebuilt, or a member withdrawn.
#pragma once

#include "foundation/flexgrid.h"
#include "foundation/window_registry.h"
#include "groups/group_layout.h"
#include "groups/group_window.h"

#include <QVector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace kordavin::groups {

class frmGruppen : public KWindow {
    Q_OBJECT
public:
    explicit frmGruppen(QWidget* parent = nullptr);

    int groupCount() const { return int(lists_.size()); }
    FlexGrid* list(int index) const { return lists_.value(index); }
    QLabel* title(int index) const { return titles_.value(index); }
    QPushButton* refreshButton() const { return refresh_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* page() const { return page_; }
    const GroupPageFit& fit() const { return fit_; }

    // Fills the groups' lists anew; false when a read failed (the user was
    // told): the lists and the window show what they showed.
    bool FillGroupGrids();
    // The popup of group index + 1 (its title or list was clicked).
    void ShowGroupMenu(int index);
    // The items the popup of that group offers.
    QStringList groupMenuItems(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void lateEntry(int gruppe, int index);
    void buildSchedule(int gruppe);
    void withdraw(int index, int row);
    // The lists and the refresh button on the window's size.
    void layOutGroups();

    RoundKey round_;
    bool setzVerein_ = false, setzTeam_ = false;
    QString groupWord_;
    QStringList header_;
    QVector<QLabel*> titles_;
    QVector<FlexGrid*> lists_;
    QPushButton* refresh_ = nullptr;
    QLabel* measure_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* page_ = nullptr;
    GroupPageLayout layout_;
    GroupPageFit fit_;
    double designedPoints_ = 9;
};

}  // namespace kordavin::groups
