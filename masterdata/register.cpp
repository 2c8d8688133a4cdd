/*
 * Registers a factory for each of the four master-data windows under its class name; the lambdas
 * capture nothing, and a new window is built on each call of a factory, not at registration.
 */
#include "masterdata/register.h"

#include "foundation/window_registry.h"
#include "masterdata/frm_automaten.h"
#include "masterdata/frm_spieler.h"
#include "masterdata/frm_teams.h"
#include "masterdata/frm_vereine.h"

namespace kordavin {

void register_masterdata_windows()
{
    WindowRegistry::registerFactory(QStringLiteral("frmSpieler"), [] { return new frmSpieler; });
    WindowRegistry::registerFactory(QStringLiteral("frmTeams"), [] { return new frmTeams; });
    WindowRegistry::registerFactory(QStringLiteral("frmVereine"), [] { return new frmVereine; });
    WindowRegistry::registerFactory(QStringLiteral("frmAutomaten"), [] { return new frmAutomaten; });
}

}  // namespace kordavin
