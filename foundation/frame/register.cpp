/*
 * Gives the window registry one factory for each window name, so that a window is built when its
 * factory runs, not at registration.
 */
#include "register.h"

#include "frmlanguage.h"
#include "frmpdf.h"
#include "frmsplash.h"
#include "frmsystem.h"

namespace kordavin {

void register_frame_windows()
{
    WindowRegistry::registerFactory(QStringLiteral("frmSplash"), []() -> QWidget* {
        auto* w = new frmSplash();
        // A failed load gives no window: the object is deleted here and the caller gets null.
        if (!w->Form_Load()) {
            delete w;
            return nullptr;
        }
        return w;
    });
    WindowRegistry::registerFactory(QStringLiteral("frmLanguage"), [] { return new frmLanguage(); });
    WindowRegistry::registerFactory(QStringLiteral("frmSystem"), [] { return new frmSystem(); });
    WindowRegistry::registerFactory(QStringLiteral("frmPDF"), [] { return new frmPDF(); });
}

}  // namespace kordavin
