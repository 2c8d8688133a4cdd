// The Control Desk in the main window, on an event under way: whatever step
// window a click on its tree opens, the desk stays in view beside it (no
// window of the work area lies over it), also with the tournament
// administration maximised behind it; a node whose text the desk's width
// cuts shows its whole text as a tooltip.
#include "demo_event_fixture.h"

#include "foundation/frame/demomdi.h"
#include "foundation/mod_language.h"
#include "foundation/window_registry.h"
#include "groups/frm_rrtabellen.h"
#include "setup/control_desk.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>
#include <QTreeWidget>

using namespace kordavin;
using namespace kordavin::test;

namespace {


// Every text the window's title takes while it is watched.
class TitleRecorder : public QObject {
public:
    TitleRecorder(QWidget* w, QStringList* titles) : w_(w), titles_(titles) { w->installEventFilter(this); }
    ~TitleRecorder() override
    {
        if (w_)
            w_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == w_ && e->type() == QEvent::WindowTitleChange)
            *titles_ << w_->windowTitle();
        return false;
    }

private:
    QPointer<QWidget> w_;
    QStringList* titles_;
};

class DeskInView : public DemoEventProgram {
protected:
    // The main window on a small screen, the tournament administration
    // maximised in it (as its menu item opens it), the desk opened after it.
    ControlDesk* openDesk()
    {
        DemoMDI* m = mainWindowAt(QSize(1024, 700));
        m->item(QStringLiteral("pokalane"))->trigger();
        settle();
        m->item(QStringLiteral("controldesk"))->trigger();
        settle();
        return ControlDesk::instance();
    }
    // A click on a node of the desk's tree, as a person makes it.
    static void clickNode(ControlDesk* d, const QString& key)
    {
        QTreeWidgetItem* it = d->item(key);
        ASSERT_TRUE(it) << key.toStdString();
        clickItem(d->orgTree(), it);
        settle();
    }

};

// Fault: a step window opened from the desk could leave the desk under
// another window (the tournament administration), to be found again only
// through the window bar.
TEST_F(DeskInView, EveryStepWindowOpensBesideTheDeskAndLeavesItInView)
{
    ControlDesk* d = openDesk();
    ASSERT_TRUE(d);
    DemoMDI* m = frame::mainWindow();
    ASSERT_TRUE(frameOf(WindowRegistry::find(QStringLiteral("frmPokalane")))->isMaximized());
    const QVector<desk::DeskNode> nodes = d->tree().nodes;
    QSet<QString> seen;
    for (const desk::DeskNode& n : nodes) {
        if (n.window.isEmpty() || seen.contains(n.window))
            continue;
        seen.insert(n.window);
        SCOPED_TRACE(n.window.toStdString());
        d = ControlDesk::instance();
        ASSERT_TRUE(d);
        clickNode(d, n.key);
        QWidget* step = findStepWindow(n.window);
        ASSERT_TRUE(step) << "no window";
        d = ControlDesk::instance();
        ASSERT_TRUE(d && d->isVisible());
        QMdiSubWindow* over = coveringDesk(m, d);
        EXPECT_FALSE(over) << "the desk lies under " << (over ? over->widget()->objectName().toStdString() : "");
        // The desk whole inside the work area.
        EXPECT_TRUE(QRect(QPoint(0, 0), m->mdiArea()->viewport()->size()).contains(frameOf(d)->geometry()));
        // A step window of the work area is in front, beside the desk.
        if (QMdiSubWindow* sub = frameOf(step)) {
            EXPECT_EQ(m->mdiArea()->activeSubWindow(), sub);
            EXPECT_FALSE(sub->geometry().intersects(frameOf(d)->geometry()));
        }
    }
    EXPECT_GE(seen.size(), 20);
}

// Fault: a node cut by the desk's width ("Bracket winners' sh...") could not
// be read whole anywhere.
TEST_F(DeskInView, ANodeCutByTheDesksWidthShowsItsWholeTextAsATooltip)
{
    sql(QStringLiteral("update a_system set sy_lgidx = 2"));
    mod_language::LoadGlobalTexts();
    ControlDesk* d = openDesk();
    ASSERT_TRUE(d);
    QTreeWidget* tree = d->orgTree();
    tree->expandAll();
    settle();
    // The tooltip a pause of the mouse over the node brings up.
    auto tipAt = [&](QTreeWidgetItem* it) {
        tree->scrollToItem(it);
        settle();
        const QPoint pos = tree->visualItemRect(it).center();
        QHelpEvent e(QEvent::ToolTip, pos, tree->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(tree->viewport(), &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Cut for sure: the text is wider than its row less the picture; whole
    // for sure: the text and its picture leave room to spare.
    QVector<QTreeWidgetItem*> cut, whole;
    for (QTreeWidgetItemIterator i(tree); *i; ++i) {
        const int row = tree->visualItemRect(*i).width() - 16;
        const int text = tree->fontMetrics().horizontalAdvance((*i)->text(0));
        if (text > row)
            cut << *i;
        else if (text + 40 < row)
            whole << *i;
    }
    ASSERT_FALSE(cut.isEmpty()) << "no node of the demo event is cut";
    ASSERT_FALSE(whole.isEmpty());
    // The nodes shown whole first: no tooltip has been shown yet.
    for (QTreeWidgetItem* it : whole)
        EXPECT_EQ(tipAt(it).toStdString(), "") << "a tooltip on " << it->text(0).toStdString();
    for (QTreeWidgetItem* it : cut)
        EXPECT_EQ(tipAt(it).toStdString(), it->text(0).toStdString());
    QToolTip::hideText();
}

// Fault: the refresh arrow closed the desk and opened it anew; in between
// the work area brought forward whichever window it had activated before
// (the player list, behind the tournament administration), and the main
// window's title named that window. The windows keep their order and the
// title its text, with a step window shown beside the desk or without one.
TEST_F(DeskInView, TheRefreshArrowLeavesTheOrderOfTheWindowsAndTheTitleAlone)
{
    DemoMDI* m = mainWindowAt(QSize(1024, 700));
    for (const bool withStep : {false, true}) {
        SCOPED_TRACE(withStep);
        m->item(QStringLiteral("spieler"))->trigger();
        settle();
        m->item(QStringLiteral("pokalane"))->trigger();
        settle();
        m->item(QStringLiteral("controldesk"))->trigger();
        settle();
        ControlDesk* d = ControlDesk::instance();
        ASSERT_TRUE(d);
        if (withStep) {
            for (const desk::DeskNode& n : d->tree().nodes)
                if (n.window == QStringLiteral("frmKOGamesList1")) {
                    clickNode(d, n.key);
                    break;
                }
            ASSERT_TRUE(findStepWindow(QStringLiteral("frmKOGamesList1")));
        }
        QWidget* admin = WindowRegistry::find(QStringLiteral("frmPokalane"));
        QWidget* players = WindowRegistry::find(QStringLiteral("frmSpieler"));
        ASSERT_TRUE(admin && players);
        // The order of the windows other than the desk and its step window,
        // from the back.
        auto order = [&] {
            QString names;
            for (QMdiSubWindow* sub : m->mdiArea()->subWindowList(QMdiArea::StackingOrder))
                if (sub->isVisible() && sub->widget() && sub->widget() != ControlDesk::instance() &&
                    sub->widget()->objectName() != QStringLiteral("frmKOGamesList1"))
                    names += sub->widget()->objectName() + QLatin1Char(' ');
            return names.toStdString();
        };
        const std::string before = order();
        ASSERT_EQ(before, "frmSpieler frmPokalane ");
        const QString title = m->windowTitle();
        ASSERT_TRUE(title.contains(admin->windowTitle())) << title.toStdString();
        QStringList titles;
        TitleRecorder record(m, &titles);
        click(d->findChild<QLabel*>(QStringLiteral("Picture1")));
        settle();
        ControlDesk* fresh = ControlDesk::instance();
        ASSERT_TRUE(fresh);
        EXPECT_NE(fresh, d);
        EXPECT_EQ(order(), before);
        EXPECT_EQ(m->mdiArea()->activeSubWindow(), frameOf(fresh));
        EXPECT_EQ(m->mdiArea()->subWindowList(QMdiArea::StackingOrder).constLast(), frameOf(fresh));
        EXPECT_EQ(m->windowTitle().toStdString(), title.toStdString());
        EXPECT_TRUE(titles.isEmpty()) << titles.join(QStringLiteral(" | ")).toStdString();
        WindowRegistry::closeAll();
        settle();
    }
}

// The results page of a group stage stands beside the desk in the main
// window and lays itself out anew when the main window changes size: it
// keeps its place beside the desk, and every group stays within it.
TEST_F(DeskInView, TheResultsPageFollowsTheMainWindow)
{
    DemoMDI* m = mainWindowAt(QSize(1366, 740));
    m->item(QStringLiteral("controldesk"))->trigger();
    settle();
    ControlDesk* d = ControlDesk::instance();
    ASSERT_TRUE(d);
    QString key;
    for (const desk::DeskNode& n : d->tree().nodes)
        if (n.window == QLatin1String("frmRRTabellen") && n.Pokalanid == event_.cup && n.Rundenid == event_.groupRound)
            key = n.key;
    ASSERT_FALSE(key.isEmpty());
    clickNode(d, key);
    auto* page = qobject_cast<groups::ResultPageWindow*>(findStepWindow(QStringLiteral("frmRRTabellen")));
    ASSERT_TRUE(page);
    for (const QSize& size : {QSize(1024, 700), QSize(1920, 1040), QSize(1366, 740)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
        m->resize(size);
        settle();
        EXPECT_EQ(frameOf(page)->geometry(), deskPlacementRect());
        const QScrollArea* scroll = page->scrollArea();
        const QSize reach = scroll->viewport()->size() +
                            QSize(scroll->horizontalScrollBar()->maximum(), scroll->verticalScrollBar()->maximum());
        for (int g = page->range().first; g <= page->range().last; ++g)
            for (QWidget* part : {static_cast<QWidget*>(page->resultsGrid(g)), static_cast<QWidget*>(page->tableGrid(g))})
                EXPECT_TRUE(QRect(QPoint(), reach).contains(part->geometry())) << part->objectName().toStdString();
    }
}

}  // namespace

