// What the tests of the whole program share: a new database, every window
// registered, the program's folder (where the help files are looked for) a
// temporary one, and neither the end of the program nor a program outside it
// (browser, PDF viewer) started.
#pragma once

#include "test_support.h"

#include "app/register_windows.h"
#include "foundation/frame/demomdi.h"
#include "foundation/frame/frame.h"
#include "setup/control_desk.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QUrl>

namespace kordavin::test {

class ProgramFixture : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        registerAllWindows();
        programDir_ = std::make_unique<QTemporaryDir>();
        frame::setProgramFolder(programDir_->path());
        frame::setQuitHandler([] {});
        frame::setExternalOpener([](const QUrl&) { return true; });
    }
    void TearDown() override
    {
        frame::setQuitHandler({});
        frame::setExternalOpener({});
        frame::setProgramFolder({});
        DbFixture::TearDown();
    }
    // The events under way handled and the windows closed meanwhile deleted.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::unique_ptr<QTemporaryDir> programDir_;
};

// The frame of a window of the work area, or null.
inline QMdiSubWindow* frameOf(QWidget* w) { return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr; }

// The window of the work area that lies over the desk, or null.
inline QMdiSubWindow* coveringDesk(DemoMDI* m, ControlDesk* d)
{
    QMdiSubWindow* desk = frameOf(d);
    const QList<QMdiSubWindow*> stack = m->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = stack.indexOf(desk) + 1; i < stack.size(); ++i)
        if (stack[i]->isVisible() && stack[i]->geometry().intersects(desk->geometry()))
            return stack[i];
    return nullptr;
}

}  // namespace kordavin::test
