/*
 * Fills the window registry with a factory for every maintenance window, stored under the window's
 * name. Registering builds no window: a lambda creates a new one each time it is called, so this
 * must run before such a window is asked for.
 */
#include "maintenance/register.h"

#include "foundation/window_registry.h"
#include "maintenance/maintenance_windows.h"

namespace kordavin {

void register_maintenance_windows()
{
    using namespace maintenance;
    WindowRegistry::registerFactory(QStringLiteral("frmDBReorg"), [] { return new ReorgWindow; });
    WindowRegistry::registerFactory(QStringLiteral("frmSupport"), [] { return new SupportWindow; });
    // Nothing in the menus opens these three.
    WindowRegistry::registerFactory(QStringLiteral("frmDBNull"), [] { return new NullFieldWindow; });
    WindowRegistry::registerFactory(QStringLiteral("Uhr"), [] { return new ClockWindow; });
    WindowRegistry::registerFactory(QStringLiteral("frmISSFiles"), [] { return new IssFilesWindow; });
}

}  // namespace kordavin
