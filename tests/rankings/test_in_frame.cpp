// The ranking windows inside the main window: the menu items open them, the
// rankings desk stands at the left and a ranking beside it.
#include "rankings_fixture.h"

#include "foundation/frame/demomdi.h"
#include "foundation/frame/frame.h"
#include "foundation/frame/register.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "rankings/frm_rl_desk.h"
#include "rankings/ranking_windows.h"
#include "rankings/register.h"
#include "setup/register.h"

#include <QMdiSubWindow>
#include <QTreeWidget>

using namespace kordavin;
using namespace kordavin::rankings;

namespace {

using test::settleEvents;

// Opens the ranking windows through the main window's menu and checks where they stand and which
// windows are open as a result. A test fills the database, loads the main window, opens a desk and
// then clicks a list's node in its tree, which opens the ranking. Opening and closing leave work
// in the event queue, so settleEvents() has to run before positions or open windows are looked at.
// The start page, frmLanguage, serves as the sign of whether a desk is still open.
class RankingsInFrame : public test::RankingsFixture {
protected:
    void SetUp() override
    {
        RankingsFixture::SetUp();
        register_frame_windows();
        register_setup_windows();
        register_rankings_windows();
    }
    void TearDown() override
    {
        // The child windows go first, while the main window is whole.
        WindowRegistry::closeAll();
        settleEvents();
        delete frame::mainWindow();
        settleEvents();
        RankingsFixture::TearDown();
    }
    // Inside the main window a child sits in a QMdiSubWindow, and its own x() and y() count from
    // that frame. Positions are therefore compared on the frame; a widget without one is returned
    // as it is.
    static QWidget* outer(QWidget* w)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        return sub ? static_cast<QWidget*>(sub) : w;
    }
};

TEST_F(RankingsInFrame, MenuOpensTheDeskAndARankingStandsBesideIt)
{
    const qint64 l = twoTournamentList();
    DemoMDI* m = frame::loadMainWindow();
    ASSERT_TRUE(m);
    m->resize(1280, 800);
    settleEvents();

    QWidget* d = m->openFromMenu(m->item(QStringLiteral("rlanzeige")), kRankingDeskName);
    settleEvents();
    auto* desk = qobject_cast<RankingsDesk*>(d);
    ASSERT_TRUE(desk);
    EXPECT_FALSE(WindowRegistry::isOpen(QStringLiteral("frmLanguage")));
    desk->orgTree()->expandAll();
    // The node's key holds the list's id and, twice, the name Liga that twoTournamentList() gave
    // it; a changed name there has to be changed here too.
    desk->clickNode(QStringLiteral("A-%1-0-0-1-Liga-Liga").arg(l));
    settleEvents();
    QWidget* r = WindowRegistry::find(kSingleRankingWindow);
    ASSERT_TRUE(r);
    // The ranking starts where the desk ends: with a desk 300 wide its x is 300.
    EXPECT_EQ(outer(r)->x(), outer(desk)->width());
    EXPECT_EQ(outer(r)->y(), 0);
    test::grabToPng(m, QStringLiteral("rankings_in_main_window"));

    QWidget* p = m->openFromMenu(m->item(QStringLiteral("Punkteschema")), QStringLiteral("frmRanglistenPunkte"));
    settleEvents();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->objectName(), QStringLiteral("frmRanglistenPunkte"));
    QWidget* e = m->openFromMenu(m->item(QStringLiteral("rlerstellung")), QStringLiteral("frmRanglisten"));
    settleEvents();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->objectName(), QStringLiteral("frmRanglisten"));

    // Closing the desk closes the ranking and brings the start page back.
    WindowRegistry::close(kRankingDeskName);
    settleEvents();
    EXPECT_FALSE(WindowRegistry::isOpen(kSingleRankingWindow));
    EXPECT_TRUE(WindowRegistry::isOpen(QStringLiteral("frmLanguage")));
}

TEST_F(RankingsInFrame, TheTwoDesksStandSideBySideAndTheStartPageWaitsForBoth)
{
    // The list has to exist before the desk opens, since its node is clicked further down.
    const qint64 l = twoTournamentList();
    DemoMDI* m = frame::loadMainWindow();
    m->resize(1280, 800);
    settleEvents();
    QWidget* control = m->openFromMenu(m->item(QStringLiteral("controldesk")), QStringLiteral("frmControlDesk"));
    settleEvents();
    QWidget* rankings = m->openFromMenu(m->item(QStringLiteral("rlanzeige")), kRankingDeskName);
    settleEvents();
    // Checked before outer() is used, which reads the parent of the widget it is given.
    ASSERT_TRUE(control && rankings);
    EXPECT_FALSE(outer(control)->geometry().intersects(outer(rankings)->geometry()));
    // QRect::right() is x + width - 1, the last column inside, so the next free one is a step
    // further: a desk at 0 with width 300 has right() 299 and its neighbour starts at 300.
    EXPECT_EQ(outer(rankings)->x(), outer(control)->geometry().right() + 1);
    // A ranking opens beside both desks.
    auto* desk = qobject_cast<RankingsDesk*>(rankings);
    desk->orgTree()->expandAll();
    desk->clickNode(QStringLiteral("A-%1-0-0-1-Liga-Liga").arg(l));
    settleEvents();
    QWidget* r = WindowRegistry::find(kSingleRankingWindow);
    ASSERT_TRUE(r);
    EXPECT_EQ(outer(r)->x(), outer(rankings)->geometry().right() + 1);

    // One desk closed: the other stays without the start page behind it.
    WindowRegistry::close(QStringLiteral("frmControlDesk"));
    settleEvents();
    EXPECT_FALSE(WindowRegistry::isOpen(QStringLiteral("frmLanguage")));
    // The Control Desk opened again takes the free place at the left.
    control = m->openFromMenu(m->item(QStringLiteral("controldesk")), QStringLiteral("frmControlDesk"));
    settleEvents();
    EXPECT_EQ(outer(control)->x(), 0);
    // Both desks are closed before events run, so the start page is looked for only when neither
    // is left.
    WindowRegistry::close(QStringLiteral("frmControlDesk"));
    WindowRegistry::close(kRankingDeskName);
    settleEvents();
    EXPECT_TRUE(WindowRegistry::isOpen(QStringLiteral("frmLanguage")));
}

}  // namespace
