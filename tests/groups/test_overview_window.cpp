// The group overview: its lists and layout, the popup's three actions, and
// the round trip through the group late entry.
#include "window_fixture.h"

#include "groups/frm_gruppen.h"
#include "registration/frm_spielernachm_rr.h"
#include "registration/register.h"
#include "foundation/twips.h"

#include <QLabel>

using namespace kordavin;
using namespace kordavin::groups;

namespace kordavin::test {

// Draws a round with chosen group sizes, opens frmGruppen over it and checks what its lists and
// the database tables then hold. Lists and titles are indexed from 0 while groups count from 1, so
// list(1) belongs to group 2. Popup choices and the replies to follow-up questions are queued in
// prompts_ before ShowGroupMenu runs, in the order they will be used up. In the late entry test
// control passes from the popup to frmSpielernachm_RR and, after Register, back to an overview
// that is looked up afresh.
TEST_F(GroupWindows, OverviewListsGroupsFourToARow)
{
    drawnRound({4, 3, 4, 2, 4, 1, 3, 4, 2});
    desk(0, "Gruppen - Herbstcup / Vorrunde 2");
    auto* w = openWindow<frmGruppen>("frmGruppen");
    ASSERT_TRUE(w);
    // Beside the desk at 1366 x 768, where four lists fit to a row.
    w->resize(1126, 661);
    flush();
    ASSERT_EQ(w->groupCount(), 9);
    EXPECT_EQ(state().ReturnForm, w);
    EXPECT_EQ(w->list(1)->dataRows(), 3);
    EXPECT_EQ(w->list(0)->TextMatrix(1, 9), "1") << "a seed shows";
    EXPECT_EQ(w->list(0)->TextMatrix(2, 9), "") << "no seed: empty";
    EXPECT_EQ(w->list(0)->TextMatrix(3, 2), "3");
    EXPECT_EQ(w->title(8)->text(), "Gruppe 9");
    // Groups 1-4, 5-8 and 9 form three rows; 9 stands under 1.
    EXPECT_EQ(w->title(4)->x(), w->title(0)->x());
    EXPECT_EQ(w->title(8)->x(), w->title(0)->x());
    EXPECT_EQ(w->title(1)->y(), w->title(0)->y());
    // QRect::bottom() is the last pixel row inside a list, so adding 1 gives the first row below
    // it. The second row of groups has to clear the tallest of the four lists above.
    int lowest = 0;
    for (int i = 0; i < 4; ++i)
        lowest = qMax(lowest, w->list(i)->geometry().bottom() + 1);
    EXPECT_GT(w->title(4)->y(), lowest);
    // Group 5, with 4 members, is as tall as any list in its row (4, 1, 3, 4), so comparing with
    // it alone is enough.
    EXPECT_GT(w->title(8)->y(), w->list(4)->geometry().bottom());
    // 2730 twips whatever the seeding.
    EXPECT_EQ(w->list(0)->ColWidth(4), 2050);
}

TEST_F(GroupWindows, OverviewShowsTwoDigitSeedsWhole)
{
    drawnRound(QVector<int>(12, 2));  // seeds 1 .. 12, one per group
    auto* w = openWindow<frmGruppen>("frmGruppen");
    ASSERT_TRUE(w);
    const FlexGrid* g = w->list(11);
    ASSERT_EQ(g->TextMatrix(1, 9), "12");
    EXPECT_LT(g->fontMetrics().horizontalAdvance("12") + 8, twipsToPx(g->ColWidth(9)));
}

TEST_F(GroupWindows, OverviewPopupRefusesAFullGroupAndWithdrawsAfterAsking)
{
    drawnRound({8, 4});
    desk(0);
    auto* w = openWindow<frmGruppen>("frmGruppen");
    ASSERT_TRUE(w);
    // Two fixed entries come first, then one per member: 0 is the late entry, 1 rebuilds the
    // schedule, and members start at 2, so the second member is answer 3.
    EXPECT_EQ(w->groupMenuItems(1).size(), 2 + 4);

    prompts_->clear();
    prompts_->answer(0);  // late entry into the full group 1
    w->ShowGroupMenu(0);
    // The popup itself counts as a prompt; the second one is the refusal, whose text ends with the
    // group number.
    ASSERT_EQ(prompts_->count(), 2);
    EXPECT_TRUE(prompts_->lastText().endsWith(" 1")) << prompts_->lastText().toStdString();
    EXPECT_FALSE(WindowRegistry::isOpen("frmSpielernachm_RR"));

    // Withdraw the second member of group 2, first answering No.
    const QString second = w->list(1)->TextMatrix(2, 4);
    prompts_->clear();
    prompts_->answer(3);
    prompts_->answer(2);
    w->ShowGroupMenu(1);
    EXPECT_EQ(count("T_Gruppen", "Gruppe = 2"), 4);
    prompts_->answer(3);
    prompts_->answer(1);
    w->ShowGroupMenu(1);
    EXPECT_TRUE(prompts_->log()[prompts_->count() - 1].text.endsWith("  " + second));
    EXPECT_EQ(count("T_Gruppen", "Gruppe = 2"), 3);
    EXPECT_EQ(count("T_Spieler", "Nachname || ' ' || Vorname = ?", {second}), 0);
    EXPECT_EQ(w->list(1)->dataRows(), 3);
    EXPECT_EQ(w->list(1)->TextMatrix(3, 2), "3") << "P counts the rows";
    EXPECT_EQ(count("T_RRSchema", "Gruppe = 2"), 6) << "his matches stay until the group's schedule is rebuilt";

    // Rebuilding group 2's schedule: 3 members now, 3 matches; group 1 keeps its own.
    playGroup(1);
    // The first 1 picks the rebuild entry of the popup, the second says Yes to the question after
    // it.
    prompts_->answer(1);
    prompts_->answer(1);
    w->ShowGroupMenu(1);
    EXPECT_EQ(count("T_RRSchema", "Gruppe = 2"), 3);
    EXPECT_EQ(count("T_RRSchema", "Gruppe = 1 AND games1 <> 0"), 28);

    // A dismissed popup changes nothing.
    prompts_->answer(-1);
    w->ShowGroupMenu(1);
    // 8 + 4 members drawn, less the one withdrawn.
    EXPECT_EQ(count("T_Gruppen"), 11);
}

TEST_F(GroupWindows, OverviewHandsALateEntrantToTheGroupAndIsReloaded)
{
    register_registration_windows();
    drawnRound({3, 2});
    sql("insert into Spieler(m_nname, m_vname) values('Nachzügler', 'Nina')");
    const qint32 player = qint32(scalar("select max(m_id) from Spieler").toLongLong());
    desk(0);
    auto* w = openWindow<frmGruppen>("frmGruppen");
    ASSERT_TRUE(w);
    // The desk selection moved on meanwhile: the entrant still goes into
    // the overview's round.
    state().desk.CurrentRundenId = QString::number(kRound + 7);
    prompts_->answer(0);
    w->ShowGroupMenu(1);
    auto* entry = qobject_cast<registration::frmSpielernachm_RR*>(WindowRegistry::find("frmSpielernachm_RR"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->group(), 2);
    EXPECT_TRUE(WindowRegistry::isOpen("frmGruppen")) << "the overview stays open";

    int r = 0;
    for (int i = 1; i <= entry->grid1()->dataRows(); ++i)
        if (entry->grid1()->TextMatrix(i, 1).startsWith("Nachzügler"))
            r = i;
    ASSERT_GT(r, 0);
    // Row and RowSel are set alike so that the selection is exactly the entrant's row.
    entry->grid1()->setRow(r);
    entry->grid1()->setRowSel(r);
    entry->Register();
    flush();
    EXPECT_EQ(pauses_, QVector<int>{1000});
    EXPECT_EQ(scalar("select Gruppe from T_Gruppen WHERE Spielerid = ?", {player}).toInt(), 2);
    EXPECT_EQ(scalar("select Rundenid from T_Gruppen WHERE Spielerid = ?", {player}).toInt(), kRound);
    // Registering loads the overview again, so the window is fetched by name and the earlier
    // pointer w is not used any more.
    auto* again = qobject_cast<frmGruppen*>(WindowRegistry::find("frmGruppen"));
    ASSERT_TRUE(again) << "the overview is loaded again";
    EXPECT_EQ(again->list(1)->dataRows(), 3);
    EXPECT_EQ(again->list(1)->TextMatrix(3, 4), "Nachzügler Nina") << "the new member stands last";
}

TEST_F(GroupWindows, OverviewScreenshots)
{
    drawnRound({6, 6, 5, 5}, true);
    sql("update Pokalanrunden set SetzVerein = -1");
    desk(0, "Gruppen - Herbstcup / Vorrunde 2");
    screenshots<frmGruppen>("frmGruppen", QSize(900, 500));
}

}  // namespace kordavin::test
