// The whole program on the demo event: an evening under way, every window
// registered, the main window loaded at the size a test asks for.
#pragma once

#include "program_fixture.h"

#include "demo_event.h"
#include "demo_event_copy.h"
#include "foundation/frame/demomdi.h"
#include "foundation/mod_language.h"

namespace kordavin::test {

class DemoEventProgram : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(openDemoEvent(&event_));
    }
    void TearDown() override
    {
        WindowRegistry::closeAll();
        settle();
        ProgramFixture::TearDown();
    }
    // 1 German, 2 English, as the settings store it.
    void useLanguage(int language)
    {
        sql(QStringLiteral("update a_system set sy_lgidx = ?"), {language});
        mod_language::LoadGlobalTexts();
    }
    // The main window loaded anew, in its own size on the screen (not
    // maximised) and the active window.
    static DemoMDI* mainWindowAt(const QSize& size)
    {
        DemoMDI* m = frame::loadMainWindow();
        settle();
        m->showNormal();
        m->resize(size);
        activate(m);
        return m;
    }

    // Opens the desk of the menu item `deskItem` in the main window and the
    // first window `window` of its tree by a click on its node; null where
    // either does not open.
    static QWidget* openFromDesk(DemoMDI* m, const char* deskItem, const char* window)
    {
        m->item(QLatin1String(deskItem))->trigger();
        settle();
        QMdiSubWindow* active = m->mdiArea()->activeSubWindow();
        auto* desk = qobject_cast<ControlDesk*>(active ? active->widget() : nullptr);
        if (!desk)
            return nullptr;
        for (const desk::DeskNode& n : desk->tree().nodes)
            if (n.window == QLatin1String(window)) {
                clickItem(desk->orgTree(), desk->item(n.key));
                settle();
                return findStepWindow(QLatin1String(window));
            }
        return nullptr;
    }

    manual::DemoEvent event_;
};

}  // namespace kordavin::test
