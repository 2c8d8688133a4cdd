#include "register.h"

#include "control_desk.h"
#include "desk_tree.h"
#include "frm_pokalane.h"
#include "frm_rundenstart.h"

#include "foundation/mod_language.h"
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
    // The same for the windows of the main menu that come later, each with
    // its menu item's caption.
    const struct {
        const char* window;
        const char* item;
        const char* caption;
    } menuWindows[] = {{"frmDBReorg", "reorgdb", "Reorg Datenbank"},
                       {"frmRanglistenPunkte", "Punkteschema", "Punkte-Schema"},
                       {"frmRLDesk", "rlanzeige", "Anzeige"},
                       {"frmRanglisten", "rlerstellung", "Erstellung"},
                       {"frmSupport", "supportanfrage", "Support Anfrage"}};
    for (const auto& m : menuWindows) {
        const QString name = QString::fromLatin1(m.window);
        const QString key = QStringLiteral("DemoMDI") + QLatin1String(m.item);
        const QString caption = QString::fromUtf8(m.caption);
        WindowRegistry::registerFactory(standInName(name), [name, key, caption] {
            return new StepStandIn(name, nullptr, false, mod_language::text(key, caption));
        });
    }
}

}  // namespace kordavin
