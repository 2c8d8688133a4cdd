// The desk inside the main window: placement of the desk and of a step
// window beside it, the window-bar entry of a rebuilt desk, and the start
// page that comes back when the desk closes.
#include "setup_fixture.h"

#include "foundation/frame/demomdi.h"
#include "foundation/frame/frame.h"
#include "foundation/frame/frmlanguage.h"
#include "foundation/frame/register.h"
#include "foundation/mod_language.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "setup/control_desk.h"
#include "setup/frm_rundenstart.h"
#include "setup/register.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

using namespace kordavin;

namespace {

using test::settle;

class DeskInFrameTest : public test::SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        register_frame_windows();
        register_setup_windows();
        frame::setQuitHandler([this] { ++quits_; });
    }
    void TearDown() override
    {
        register_frame_windows();  // a test may have wrapped a factory
        delete frame::mainWindow();
        settle();
        frame::setQuitHandler({});
        SetupFixture::TearDown();
    }
    DemoMDI* loadWithDesk()
    {
        DemoMDI* m = frame::loadMainWindow();
        settle();
        m->openFromMenu(m->item(QStringLiteral("controldesk")), kControlDeskName);
        settle();
        return m;
    }
    // A drawn knock-out round of 8 whose start the desk offers.
    qint32 drawnTournament(const QString& name)
    {
        const qint32 t = tournament(name);
        round(t, 1, QStringLiteral("Finale"), QStringLiteral("KO"));
        players(t, 1, 8);
        bracket(t, 1, 1);
        return t;
    }
    // The tournament administration filling the work area, the desk over it,
    // and the round start of tournament t opened from the desk.
    DemoMDI* loadAdministrationDeskAndRoundStart(qint32 t)
    {
        DemoMDI* m = frame::loadMainWindow();
        m->resize(1280, 800);
        settle();
        m->openFromMenu(m->item(QStringLiteral("pokalane")), QStringLiteral("frmPokalane"));
        settle();
        m->openFromMenu(m->item(QStringLiteral("controldesk")), kControlDeskName);
        settle();
        if (ControlDesk* d = ControlDesk::instance())
            for (const auto& n : d->tree().nodes)
                if (n.window == QStringLiteral("frmRundenstart") && n.Pokalanid == t) {
                    d->clickNode(n.key);
                    break;
                }
        settle();
        return m;
    }
    // The main window a window sits in.
    static QWidget* mainOf(QWidget* w) { return w ? w->window() : nullptr; }
    int quits_ = 0;
};

TEST_F(DeskInFrameTest, TheStartPageComesBackOnlyWhenTheDeskItselfCloses)
{
    // Count the start pages made, and the main window each one is made for.
    QList<QPointer<QWidget>> hosts;
    WindowRegistry::registerFactory(QStringLiteral("frmLanguage"), [&hosts] {
        hosts.append(WindowRegistry::host() ? WindowRegistry::host()->frameWidget()->window() : nullptr);
        return new frmLanguage();
    });
    DemoMDI* m = loadWithDesk();
    ASSERT_TRUE(ControlDesk::instance());
    EXPECT_FALSE(WindowRegistry::isOpen(QStringLiteral("frmLanguage")));
    hosts.clear();

    // A rebuild passes straight from the old desk to the new one.
    DeskRebuild();
    settle();
    EXPECT_TRUE(ControlDesk::instance());
    EXPECT_TRUE(hosts.isEmpty());

    // The user closes the desk: the start page is back in this main window.
    WindowRegistry::close(kControlDeskName);
    settle();
    ASSERT_EQ(hosts.size(), 1);
    EXPECT_EQ(mainOf(WindowRegistry::find(QStringLiteral("frmLanguage"))), m);

    // A reload with the desk open: only the new main window gets a start page.
    m->openFromMenu(m->item(QStringLiteral("controldesk")), kControlDeskName);
    settle();
    hosts.clear();
    frame::ReloadMainWindow(nullptr);
    settle();
    DemoMDI* fresh = frame::mainWindow();
    ASSERT_TRUE(fresh);
    ASSERT_EQ(hosts.size(), 1);
    EXPECT_EQ(hosts[0].data(), fresh);
    EXPECT_EQ(mainOf(WindowRegistry::find(QStringLiteral("frmLanguage"))), fresh);

    // The close box with the desk open ends the program without a start page.
    fresh->openFromMenu(fresh->item(QStringLiteral("controldesk")), kControlDeskName);
    settle();
    hosts.clear();
    fresh->close();
    settle();
    EXPECT_EQ(quits_, 1);
    EXPECT_TRUE(hosts.isEmpty());
    EXPECT_FALSE(WindowRegistry::isOpen(QStringLiteral("frmLanguage")));
}

TEST_F(DeskInFrameTest, RoundStartSitsBesideTheDeskWithoutABorder)
{
    const qint32 t = tournament(QStringLiteral("Sommer-Cup"));
    round(t, 1, QStringLiteral("Finale"), QStringLiteral("KO"));
    players(t, 1, 8);
    bracket(t, 1, 1);
    for (int lang : {1, 2}) {
        sql(QStringLiteral("Update a_system set sy_lgidx = ?"), {lang});
        DemoMDI* m = loadWithDesk();
        m->resize(1280, 800);
        settle();
        auto* d = ControlDesk::instance();
        ASSERT_TRUE(d);
        QString key;
        for (const auto& n : d->tree().nodes) {
            if (n.window == QStringLiteral("frmRundenstart"))
                key = n.key;
        }
        d->clickNode(key);
        settle();
        auto* w = qobject_cast<RoundStartWindow*>(WindowRegistry::find(QStringLiteral("frmRundenstart")));
        ASSERT_TRUE(w);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        auto* ds = qobject_cast<QMdiSubWindow*>(d->parentWidget());
        ASSERT_TRUE(sub && ds);
        EXPECT_TRUE(sub->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(sub->geometry(), w->geometry().translated(sub->pos()));  // no frame around it
        EXPECT_EQ(sub->geometry().left(), ds->geometry().width());
        EXPECT_EQ(sub->geometry().top(), 0);
        EXPECT_EQ(sub->geometry().height(), ds->geometry().height());
        test::grabToPng(m, QStringLiteral("setup_round_start_") + (lang == 1 ? QStringLiteral("de") : QStringLiteral("en")));
        delete m;
        settle();
    }
}

TEST_F(DeskInFrameTest, DeskAndStepWindowSitSideBySide)
{
    const qint32 t = summerCup();
    for (int lang : {1, 2}) {
        sql(QStringLiteral("Update a_system set sy_lgidx = ?"), {lang});
        DemoMDI* m = loadWithDesk();
        m->resize(1280, 800);
        settle();
        auto* d = ControlDesk::instance();
        ASSERT_TRUE(d);
        d->orgTree()->expandAll();
        d->clickNode(d->tree().nodes[d->tree().find(QStringLiteral("R-%1-1-0-x-x-x").arg(t)) + 9].key);
        settle();
        QWidget* s = findStepWindow(d->shownWindow());
        ASSERT_TRUE(s);
        auto* ds = qobject_cast<QMdiSubWindow*>(d->parentWidget());
        auto* ss = qobject_cast<QMdiSubWindow*>(s->parentWidget());
        ASSERT_TRUE(ds && ss);
        EXPECT_EQ(ds->geometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(ss->geometry().left(), ds->geometry().width());
        EXPECT_EQ(ss->geometry().top(), 0);
        EXPECT_EQ(ss->geometry().height(), ds->geometry().height());
        test::grabToPng(m, QStringLiteral("setup_desk_frame_") + (lang == 1 ? QStringLiteral("de") : QStringLiteral("en")));

        DeskRebuild();
        settle();
        EXPECT_TRUE(m->windowBar()->captions().contains(QStringLiteral("Control Desk")));
        delete m;
        settle();
    }
}

TEST_F(DeskInFrameTest, ARebuiltDeskComesToTheFrontWithItsBranchesOpen)
{
    const qint32 t = drawnTournament(QStringLiteral("Sommer-Cup"));
    const qint32 u = tournament(QStringLiteral("Herbst-Cup"));
    round(u, 1, QStringLiteral("Vorrunde"), QStringLiteral("RR"));
    const QString other = QStringLiteral("T-%1-0-0-x-x-x").arg(u);
    DemoMDI* m = loadAdministrationDeskAndRoundStart(t);
    ControlDesk* d = ControlDesk::instance();
    ASSERT_TRUE(d && d->item(other));
    d->item(other)->setExpanded(true);
    auto* start = qobject_cast<RoundStartWindow*>(WindowRegistry::find(QStringLiteral("frmRundenstart")));
    ASSERT_TRUE(start);
    start->startClicked();
    settle();

    ControlDesk* fresh = ControlDesk::instance();
    ASSERT_TRUE(fresh);
    auto* sub = qobject_cast<QMdiSubWindow*>(fresh->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_EQ(m->mdiArea()->activeSubWindow(), sub);
    EXPECT_EQ(m->mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), sub) << "the desk is on top";
    EXPECT_TRUE(fresh->item(other)->isExpanded()) << "the branch the user opened stays open";
    QTreeWidgetItem* roundNode = fresh->item(QStringLiteral("R-%1-1-0-x-x-x").arg(t));
    ASSERT_TRUE(roundNode);
    EXPECT_TRUE(roundNode->isExpanded());
    EXPECT_TRUE(fresh->orgTree()->visualItemRect(roundNode).intersects(fresh->orgTree()->viewport()->rect()));
    delete m;
    settle();
}

TEST_F(DeskInFrameTest, ClosingAStepWindowGivesTheFocusBackToTheDesk)
{
    DemoMDI* m = loadAdministrationDeskAndRoundStart(drawnTournament(QStringLiteral("Sommer-Cup")));
    ControlDesk* d = ControlDesk::instance();
    ASSERT_TRUE(d);
    QWidget* step = WindowRegistry::find(QStringLiteral("frmRundenstart"));
    ASSERT_TRUE(step);
    EXPECT_EQ(m->mdiArea()->activeSubWindow()->widget(), step);
    // The window closes itself (as its own close button does).
    step->close();
    settle();
    ASSERT_TRUE(m->mdiArea()->activeSubWindow());
    EXPECT_EQ(m->mdiArea()->activeSubWindow()->widget(), d);
    EXPECT_EQ(m->mdiArea()->subWindowList(QMdiArea::StackingOrder).last()->widget(), d);
    delete m;
    settle();
}

}  // namespace
