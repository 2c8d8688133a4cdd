// A chooser whose choice starts a read goes back to what it showed when that
// read fails, and tells nobody of the change it took back.
#include "foundation/chooser.h"

#include "test_support.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QRadioButton>
#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kordavin;
namespace test = kordavin::test;

namespace {

// A chooser of three items, "a" shown: how the user picks another, what it
// shows, and how many changes it has told of.
struct Chooser {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::function<void(const std::function<bool(int)>&)> onChoice;  // its read
    std::function<void()> pickAnother;                              // by the user
    std::function<QString()> shown;
    int changesTold = 0;
};

Chooser comboBox(const std::function<void(QComboBox*)>& pick)
{
    Chooser c;
    auto* box = new QComboBox(c.window.get());
    box->addItems({"a", "b", "c"});
    QObject::connect(box, &QComboBox::currentIndexChanged, [n = &c.changesTold] { ++*n; });
    c.onChoice = [box](const std::function<bool(int)>& read) { readOnChoice(box, read); };
    c.pickAnother = [box, pick] { pick(box); };
    c.shown = [box] { return box->currentText(); };
    return c;
}

Chooser optionButtons(const std::function<void(QRadioButton* a, QRadioButton* b)>& pick)
{
    Chooser c;
    auto* layout = new QVBoxLayout(c.window.get());
    auto* group = new QButtonGroup(c.window.get());
    for (const char* text : {"a", "b", "c"}) {
        auto* b = new QRadioButton(QString::fromLatin1(text), c.window.get());
        layout->addWidget(b);
        group->addButton(b, int(group->buttons().size()));
    }
    group->button(0)->setChecked(true);
    QObject::connect(group, &QButtonGroup::idToggled, [n = &c.changesTold] { ++*n; });
    c.onChoice = [group](const std::function<bool(int)>& read) { readOnChoice(group, read); };
    c.pickAnother = [group, pick] {
        pick(static_cast<QRadioButton*>(group->button(0)), static_cast<QRadioButton*>(group->button(1)));
    };
    c.shown = [group] { return group->checkedButton() ? group->checkedButton()->text() : QString(); };
    return c;
}

// A tree whose window reads for the item pressed (as the desks do): what
// the tree showed is taken as the press comes, before the tree acts on it.
class TakenAtPress : public QObject {
public:
    explicit TakenAtPress(QTreeWidget* tree) : QObject(tree), tree_(tree) { tree->viewport()->installEventFilter(this); }
    ChooserShown shown;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            shown = ChooserShown(tree_);
        return false;
    }

private:
    QTreeWidget* tree_;
};

Chooser treeItems()
{
    Chooser c;
    auto* tree = new QTreeWidget(c.window.get());
    auto* layout = new QVBoxLayout(c.window.get());
    layout->addWidget(tree);
    for (const char* text : {"a", "b", "c"})
        new QTreeWidgetItem(tree, {QString::fromLatin1(text)});
    tree->setCurrentItem(tree->topLevelItem(0));
    QObject::connect(tree, &QTreeWidget::currentItemChanged, [n = &c.changesTold] { ++*n; });
    auto* taken = new TakenAtPress(tree);
    c.onChoice = [tree, taken](const std::function<bool(int)>& read) {
        QObject::connect(tree, &QTreeWidget::itemPressed, [tree, taken, read](QTreeWidgetItem* item) {
            if (!read(tree->indexOfTopLevelItem(item)))
                taken->shown.showAgain();
        });
    };
    c.pickAnother = [tree] { test::clickItem(tree, tree->topLevelItem(1)); };
    c.shown = [tree] {
        QString out = tree->currentItem() ? tree->currentItem()->text(0) : QString();
        for (const QTreeWidgetItem* i : tree->selectedItems())
            out += QLatin1Char('/') + i->text(0);
        return out;
    };
    return c;
}

}  // namespace

// Fault: the take-over window's round box, an earlier round picked while
// another program held the file, showed the round whose list could not be
// read beside the list of the round it showed before. Each kind of chooser,
// picked as a user picks: where the read of the choice fails, the chooser
// shows what it showed before, and no change of it is told; where the read
// succeeds, it shows the choice.
TEST(Chooser, GoesBackToWhatItShowedWhenTheReadOfTheChoiceFails)
{
    struct Case {
        const char* what;
        std::function<Chooser()> make;
        QString before, after;  // what it shows before and after the choice
    };
    const Case cases[] = {
        {"combo box, key down", [] { return comboBox([](QComboBox* b) { QTest::keyClick(b, Qt::Key_Down); }); }, "a",
         "b"},
        {"combo box, key end", [] { return comboBox([](QComboBox* b) { QTest::keyClick(b, Qt::Key_End); }); }, "a",
         "c"},
        {"combo box, its list opened and an item taken by keys",
         [] {
             return comboBox([](QComboBox* b) {
                 QTest::keyClick(b, Qt::Key_F4);
                 QAbstractItemView* list = b->view();
                 QTest::keyClick(list, Qt::Key_Down);
                 QTest::keyClick(list, Qt::Key_Return);
             });
         },
         "a", "b"},
        {"option buttons, a click",
         [] { return optionButtons([](QRadioButton*, QRadioButton* b) { test::click(b); }); }, "a", "b"},
        {"option buttons, the key that checks the next",
         [] {
             return optionButtons([](QRadioButton* a, QRadioButton*) {
                 a->setFocus();
                 test::hitKey(Qt::Key_Down);
             });
         },
         "a", "b"},
        {"tree items", [] { return treeItems(); }, "a/a", "b/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool readsWhole : {false, true}) {
            SCOPED_TRACE(readsWhole ? "read whole" : "read failed");
            Chooser chooser = c.make();
            QList<int> reads;
            int toldAtRead = -1;
            chooser.onChoice([&](int chosen) {
                reads << chosen;
                toldAtRead = chooser.changesTold;
                return readsWhole;
            });
            chooser.window->show();
            test::activate(chooser.window.get());
            ASSERT_EQ(chooser.shown(), c.before);
            chooser.pickAnother();
            ASSERT_EQ(reads, QList<int>{1 + (c.after == QLatin1String("c"))});
            EXPECT_EQ(chooser.shown(), readsWhole ? c.after : c.before);
            // The user's pick was told as it happened; its taking back is not.
            EXPECT_GT(toldAtRead, 0);
            EXPECT_EQ(chooser.changesTold, toldAtRead);
        }
    }
}
