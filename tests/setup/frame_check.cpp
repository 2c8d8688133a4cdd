// The desk inside the main window: placement of the desk and of a step
// window beside it, and the window-bar entry of a rebuilt desk.
#include "setup_fixture.h"

#include "foundation/frame/demomdi.h"
#include "foundation/frame/register.h"
#include "foundation/mod_language.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "setup/control_desk.h"
#include "setup/register.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

using namespace kordavin;

namespace {

class DeskInFrameTest : public test::SetupFixture {};

TEST_F(DeskInFrameTest, DeskAndStepWindowSitSideBySide)
{
    const qint32 t = tournament(QStringLiteral("Sommer-Cup 2026"), true, true, false, true);
    round(t, 1, QStringLiteral("Gruppenphase"), QStringLiteral("RR"), 4, false, 2);
    for (int g = 1; g <= 4; ++g)
        members(t, 1, g, 5);
    round(t, 2, QStringLiteral("Finalrunde"), QStringLiteral("KO"));
    players(t, 2, 20);
    bracket(t, 2, 1);
    bracket(t, 2, 21);
    register_frame_windows();
    register_setup_windows();
    for (int lang : {1, 2}) {
        sql(QStringLiteral("Update a_system set sy_lgidx = ?"), {lang});
        DemoMDI main;
        main.resize(1280, 800);
        main.show();
        main.load();
        QApplication::processEvents();
        main.openFromMenu(main.item(QStringLiteral("controldesk")), kControlDeskName);
        QApplication::processEvents();
        auto* d = ControlDesk::instance();
        ASSERT_TRUE(d);
        d->orgTree()->expandAll();
        d->clickNode(d->tree().nodes[d->tree().find(QStringLiteral("R-%1-1-0-x-x-x").arg(t)) + 9].key);
        QApplication::processEvents();
        QWidget* s = findStepWindow(d->shownWindow());
        ASSERT_TRUE(s);
        auto* ds = qobject_cast<QMdiSubWindow*>(d->parentWidget());
        auto* ss = qobject_cast<QMdiSubWindow*>(s->parentWidget());
        ASSERT_TRUE(ds && ss);
        EXPECT_EQ(ds->geometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(ss->geometry().left(), ds->geometry().width());
        EXPECT_EQ(ss->geometry().top(), 0);
        EXPECT_EQ(ss->geometry().height(), ds->geometry().height());
        test::grabToPng(&main, QStringLiteral("setup_desk_frame_") + (lang == 1 ? QStringLiteral("de") : QStringLiteral("en")));

        DeskRebuild();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(main.windowBar()->captions().contains(QStringLiteral("Control Desk")));
        main.unload();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
