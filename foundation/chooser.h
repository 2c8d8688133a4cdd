// Choosers whose choice starts a read: the round box of the take-over
// window, the desks' trees, the settings' language buttons. Where that read
// fails (another program holds the file, a damaged page; the user has been
// told once why), the window goes on showing what it showed, and so does its
// chooser: it shows again what it showed before the user chose, so that it
// never names a round, a step or a language whose data the window could not
// read. Nobody hears of a change then, as none took place. Every chooser of
// the program goes back this one way.
#pragma once

#include <functional>

class QAbstractItemView;
class QButtonGroup;
class QComboBox;

namespace kordavin {

// What a chooser shows now: the item of a combo box (and the text of an
// editable one), the current and the selected items of a list or a tree,
// the checked button of a group of option buttons.
class ChooserShown {
public:
    ChooserShown() = default;
    explicit ChooserShown(QComboBox* box);
    explicit ChooserShown(QAbstractItemView* view);
    explicit ChooserShown(QButtonGroup* group);

    // Shows it again, where the chooser is still there, and tells nobody of
    // a change (the chooser's own signals are held back; a view repaints).
    void showAgain() const;

private:
    std::function<void()> again_;
};

// Each choice the user makes in `box` (an item picked by mouse, keys or
// wheel, the item it shows too) runs `read` with the index chosen; where
// `read` returns false (a read failed), the box shows again what it showed
// when the user began to choose.
void readOnChoice(QComboBox* box, const std::function<bool(int index)>& read);
// The same for a group of option buttons: a click (or key) on one of them
// runs `read` with its id; false puts the check back where it was.
void readOnChoice(QButtonGroup* group, const std::function<bool(int id)>& read);

}  // namespace kordavin
