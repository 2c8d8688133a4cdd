#include "chooser.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>

#include <vector>

namespace kordavin {

ChooserShown::ChooserShown(QComboBox* box)
{
    if (!box)
        return;
    again_ = [box = QPointer<QComboBox>(box), index = box->currentIndex(), text = box->currentText()] {
        if (!box)
            return;
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(index);
        if (box->isEditable())
            box->setEditText(text);
    };
}

ChooserShown::ChooserShown(QAbstractItemView* view)
{
    if (!view || !view->selectionModel())
        return;
    const QItemSelectionModel* model = view->selectionModel();
    // The selection's ranges hold persistent indexes: they follow rows that
    // move, and go with rows that go.
    again_ = [view = QPointer<QAbstractItemView>(view), current = QPersistentModelIndex(model->currentIndex()),
              selection = model->selection()] {
        if (!view || !view->selectionModel())
            return;
        // The view's own signals (a tree's current item changed, say) stay
        // unsaid; the view still hears its selection and repaints.
        const QSignalBlocker quiet(view);
        QItemSelectionModel* m = view->selectionModel();
        m->select(selection, QItemSelectionModel::ClearAndSelect);
        m->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    };
}

ChooserShown::ChooserShown(QButtonGroup* group)
{
    if (!group)
        return;
    again_ = [group = QPointer<QButtonGroup>(group), checked = QPointer<QAbstractButton>(group->checkedButton())] {
        if (!group)
            return;
        const QList<QAbstractButton*> buttons = group->buttons();
        std::vector<QSignalBlocker> quiet;
        quiet.reserve(size_t(buttons.size()) + 1);
        quiet.emplace_back(group);
        for (QAbstractButton* b : buttons)
            quiet.emplace_back(b);
        if (checked && buttons.contains(checked.data())) {
            checked->setChecked(true);
            return;
        }
        // None was checked: an exclusive group lets go of its check only
        // while it is not exclusive.
        const bool exclusive = group->exclusive();
        group->setExclusive(false);
        for (QAbstractButton* b : buttons)
            b->setChecked(false);
        group->setExclusive(exclusive);
    };
}

void ChooserShown::showAgain() const
{
    if (again_)
        again_();
}

namespace {

// Keeps what a chooser shows as the user begins to choose: at each press,
// key or turn of the wheel on one of its widgets, before the widget acts on
// it (a combo box changes its item first and then says which was chosen).
class BeforeChoice : public QObject {
public:
    BeforeChoice(QObject* owner, std::function<ChooserShown()> take)
        : QObject(owner), take_(std::move(take)), shown_(take_())
    {
    }
    void watch(QWidget* w) { w->installEventFilter(this); }
    const ChooserShown& shown() const { return shown_; }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            shown_ = take_();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<ChooserShown()> take_;
    ChooserShown shown_;
};

// The user chose `chosen`: its read runs, and where it fails the chooser
// shows what it showed as the user began.
void choose(BeforeChoice* before, const std::function<bool(int)>& read, int chosen)
{
    const ChooserShown shown = before->shown();
    if (!read(chosen))
        shown.showAgain();
}

}  // namespace

void readOnChoice(QComboBox* box, const std::function<bool(int index)>& read)
{
    auto* before = new BeforeChoice(box, [box] { return ChooserShown(box); });
    before->watch(box);
    QObject::connect(box, &QComboBox::activated, before, [before, read](int index) { choose(before, read, index); });
}

void readOnChoice(QButtonGroup* group, const std::function<bool(int id)>& read)
{
    auto* before = new BeforeChoice(group, [group] { return ChooserShown(group); });
    for (QAbstractButton* b : group->buttons())
        before->watch(b);
    QObject::connect(group, &QButtonGroup::idClicked, before, [before, read](int id) { choose(before, read, id); });
}

}  // namespace kordavin
