#include "register.h"

#include "control_desk.h"
#include "desk_tree.h"
#include "frm_pokalane.h"
#include "frm_rundenstart.h"

#include "foundation/window_registry.h"

namespace kordavin {

void register_setup_windows()
{
    WindowRegistry::registerFactory(QStringLiteral("frmPokalane"), [] { return new PokalaneWindow(); });
    WindowRegistry::registerFactory(kControlDeskName, [] { return new ControlDesk(); });
    WindowRegistry::registerFactory(QStringLiteral("frmRundenstart"), [] { return new RoundStartWindow(); });
    // Every step window has a stand-in under a name of its own; the desk
    // opens the real window as soon as one is registered.
    for (const QString& name : desk::stepWindowNames()) {
        WindowRegistry::registerFactory(standInName(name), [name] { return new StepStandIn(name); });
    }
    // The same for the windows of the main menu that come later.
    for (const char* n : {"frmDBReorg", "frmRanglistenPunkte", "frmRLDesk", "frmRanglisten", "frmSupport"}) {
        const QString name = QString::fromLatin1(n);
        WindowRegistry::registerFactory(standInName(name),
                                        [name] { return new StepStandIn(name, nullptr, false); });
    }
}

}  // namespace kordavin
