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

// Whether a label shows its text shorter than it is: a line of it placed
// in the label's room (its contents less margin and indent; a framed label
// without an indent of its own indents by half an "x", as QLabel does) whose
// ink reaches past that room by more than a glyph's last pixel column, or,
// word-wrapped, more lines than the label has room for. An empty text, rich
// text and a picture are never cut. The one rule of the "…" an ElidingLabel
// draws and of the tooltip showCutLabelTip gives.
bool labelTextCut(const QLabel& label);

// The same rule for the labels of a window: a label under the resting mouse
// in `window` (`e`, which no control took) whose text is cut (labelTextCut)
// and that has no tooltip of its own shows its whole text as its tooltip.
// False where there is no such label.
bool showCutLabelTip(QWidget* window, QHelpEvent* e);

// A label of one line that, cut (labelTextCut), shows the text's start
// ending in "…" instead of cutting it at its edge; its text stays whole (and
// is the tooltip showCutLabelTip gives it). Where the text is not cut it is
// drawn as any label draws it. What it shows is worked out once for its
// text, room, font and alignment, not at every paint: a sheet repaints its
// many labels at every refresh.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // What the shown text was worked out for; any difference works it out anew.
    struct Key {
        QString text;
        QFont font;
        QRect contents;
        int margin = 0;
        int indent = 0;
        int frame = 0;
        Qt::Alignment align;
        Qt::TextFormat format = Qt::AutoText;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool wrap = false;
        bool picture = false;
        bool operator==(const Key&) const = default;
    };
    Key keyNow() const;
    // Works out what it shows where its text, room, font or alignment changed.
    void workOut() const;
    mutable Key key_;
    mutable bool known_ = false;
    mutable bool cut_ = false;  // else the label draws its text as any label does
    mutable QString elided_;    // what it draws where it is cut
    mutable QRect room_;        // where the shortened text is drawn
    mutable Qt::Alignment align_;
};

}  // namespace kordavin
