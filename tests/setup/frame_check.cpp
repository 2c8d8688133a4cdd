// The desk inside the main window: placement of the desk and of a step
// window beside it, the window-bar entry of a rebuilt desk, and the start
// page that comes back when the desk closes.
#include "setup_fixture.h"

#include "foundation/frame/demomdi.h"
#include "foundation/frame/frame.h"
#include "foundation/frame/frmlanguage.h"
#include "foundation/flexgrid.h"
#include "foundation/frame/register.h"
#include "foundation/mod_language.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "setup/control_desk.h"
#include "setup/frm_pokalane.h"
#include "setup/frm_rundenstart.h"
#include "setup/register.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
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

// The tournament administration in a main window of 1366 x 768 with 30
// tournaments: the list takes the height the window has, again when the
// main window grows; a sheet that opens takes its room below the list; the
// round that "Neue Runde" adds below the last tournament in view comes into
// view once saved.
TEST_F(DeskInFrameTest, TheAdministrationListTakesTheWindowsHeightAndShowsTheNewRound)
{
    for (int i = 1; i <= 30; ++i) {
        const qint32 t = tournament(QStringLiteral("Pokal %1").arg(i, 2, 10, QLatin1Char('0')));
        round(t, 1, QStringLiteral("Vorrunde"), QStringLiteral("KO"));
        round(t, 2, QStringLiteral("Finale"), QStringLiteral("KO"));
    }
    for (const int lang : {1, 2}) {
        SCOPED_TRACE(lang == 1 ? "German" : "English");
        sql(QStringLiteral("update a_system set sy_lgidx = ?"), {lang});
        mod_language::LoadGlobalTexts();
        DemoMDI* m = frame::loadMainWindow();
        m->setWindowState(Qt::WindowNoState);
        m->resize(1366, 768);
        settle();
        ASSERT_EQ(m->size(), QSize(1366, 768));
        m->openFromMenu(m->item(QStringLiteral("pokalane")), QStringLiteral("frmPokalane"));
        settle();
        auto* w = qobject_cast<PokalaneWindow*>(WindowRegistry::find(QStringLiteral("frmPokalane")));
        ASSERT_TRUE(w);
        test::activate(w);
        FlexGrid* g = w->grid();
        // Down to the margin below it, whole rows and a scroll bar.
        const auto fillsTheHeight = [&] {
            const int below = w->height() - (g->y() + g->height());
            EXPECT_GE(below, twipsToPx(200));
            EXPECT_LT(below, twipsToPx(200) + twipsToPx(g->RowHeight(1)));
            EXPECT_EQ(g->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        };
        fillsTheHeight();
        const int rowsAt1366 = g->visibleDataRows();
        EXPECT_GT(rowsAt1366, 20);

        // The last tournament in view: the rows of its rounds end below it.
        const int lastInView = g->TopRow() + g->visibleDataRows() - 1;
        int t = lastInView;
        while (t > 0 && g->TextMatrix(t, 1) != QLatin1String("0"))
            --t;
        ASSERT_GT(t, 0);
        const QString name = g->TextMatrix(t, 2);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(t - 1, 2)).center());
        QPushButton* newRound = w->findChild<QPushButton*>(QStringLiteral("cmd_runde"));
        ASSERT_TRUE(newRound && newRound->isEnabled());
        QTest::mouseClick(newRound, Qt::LeftButton);
        ASSERT_TRUE(w->roundSheetOpen());
        // The sheet stands whole below the list, the tournament stays in view.
        const QWidget* sheet = w->findChild<QWidget*>(QStringLiteral("Frame2"));
        EXPECT_TRUE(w->rect().contains(sheet->geometry()));
        EXPECT_GE(sheet->y(), g->y() + g->height());
        EXPECT_TRUE(g->viewport()->rect().contains(g->visualRect(g->model()->index(t - 1, 2))));
        const QString number = QString::number(2 + lang);
        QTest::keyClicks(QApplication::focusWidget(), number);  // the round number, selected for typing
        auto* roundName = w->findChild<QLineEdit*>(QStringLiteral("txtfld1(0)"));
        QTest::mouseClick(roundName, Qt::LeftButton);
        QTest::keyClicks(roundName, QStringLiteral("Hauptrunde"));
        auto* mode = w->findChild<QComboBox*>(QStringLiteral("vmodusstr"));
        QTest::keyClick(mode, Qt::Key_Down);  // RR
        QTest::keyClick(mode, Qt::Key_Down);  // KO
        settle();
        test::grabToPng(m, QStringLiteral("setup_pokalane_1366_sheet_") + (lang == 1 ? "de" : "en"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("but_save1")), Qt::LeftButton);
        settle();
        ASSERT_FALSE(w->roundSheetOpen()) << prompts_->lastText().toStdString();

        // The list has its height again; the tournament is selected, its new
        // round in view below it.
        fillsTheHeight();
        const int sel = g->RowSel();
        EXPECT_EQ(g->TextMatrix(sel, 2), name);
        int added = 0;
        for (int r = sel + 1; r <= g->dataRows() && g->TextMatrix(r, 1) == QLatin1String("1"); ++r)
            if (g->TextMatrix(r, 2) == QStringLiteral(" - %1 Hauptrunde").arg(number))
                added = r;
        ASSERT_GT(added, 0);
        EXPECT_TRUE(g->viewport()->rect().contains(g->visualRect(g->model()->index(added - 1, 2))))
            << "the new round is out of view";
        EXPECT_TRUE(g->viewport()->rect().contains(g->visualRect(g->model()->index(sel - 1, 2))));
        test::grabToPng(m, QStringLiteral("setup_pokalane_1366_saved_") + (lang == 1 ? "de" : "en"));

        // A larger main window: the list lays itself out on it.
        m->resize(1600, 900);
        settle();
        ASSERT_EQ(m->size(), QSize(1600, 900));
        fillsTheHeight();
        EXPECT_GT(g->visibleDataRows(), rowsAt1366);
        delete m;
        settle();
    }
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
