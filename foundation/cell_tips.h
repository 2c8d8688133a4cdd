// The rule of every grid and list of the program: a cell whose text is drawn
// shorter than it is shows its whole text as its tooltip while the mouse
// rests on it. One delegate keeps it for every item view: the list grids
// (FlexGrid) draw their cells with it, and a list built on another item view
// (the desk's tree) is given it with keepCellTips. Whether a cell is cut is
// worked out when the mouse rests on it, for that cell alone.
#pragma once

#include <QLabel>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QHelpEvent;
class QWidget;

namespace kordavin {

class CellTipsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The whole text of a cell; its display text unless the view shows it
    // shorter on purpose (a name the name rule shortened).
    virtual QString wholeText(const QModelIndex& index) const;
    // Whether the cell, drawn in `option` (its rectangle in option.rect),
    // shows less than its whole text: its display text differs from it, or
    // needs more room (picture, text and margins) than the cell has.
    bool textCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// Gives an item view that is no FlexGrid the delegate of the rule.
void keepCellTips(QAbstractItemView* view);

// The same rule for the labels of a window: a label under the resting mouse
// in `window` (`e`, which no control took) that shows its text shorter than
// it is (a line wider than the label, or more lines than it has room for)
// and has no tooltip of its own shows its whole text as its tooltip. False
// where there is no such label.
bool showCutLabelTip(QWidget* window, QHelpEvent* e);

// A label of one line that, narrower than its text, shows the text's start
// ending in "…" instead of cutting it at its edge; its text stays whole (and
// is the tooltip showCutLabelTip gives it). Where the text fits it is drawn
// as any label draws it.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace kordavin
