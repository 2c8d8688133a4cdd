/*
 * Ties the names of the round-robin windows to functions that create them, so that the window
 * registry can open each one by its name.
 */
#include "groups/register.h"

#include "foundation/window_registry.h"
#include "groups/frm_gruppen.h"
#include "groups/frm_gruppenauslosung.h"
#include "groups/frm_rreingabe.h"
#include "groups/frm_rrtabellen.h"

namespace kordavin {

// Registering creates no window: each lambda makes a new one, without a parent, whenever it is
// called. The strings are the lookup keys, so renaming one means changing every place that opens
// the window by that name.
void register_groups_windows()
{
    using namespace groups;
    WindowRegistry::registerFactory(QStringLiteral("frmGruppenauslosung"), [] { return new frmGruppenauslosung; });
    WindowRegistry::registerFactory(QStringLiteral("frmRRErstellung"), [] { return new frmRRErstellung; });
    WindowRegistry::registerFactory(QStringLiteral("frmRREingabe"), [] { return new frmRREingabe; });
    WindowRegistry::registerFactory(QStringLiteral("frmGruppen"), [] { return new frmGruppen; });
    WindowRegistry::registerFactory(QStringLiteral("frmRRTabellen"), [] { return new frmRRTabellen; });
    WindowRegistry::registerFactory(QStringLiteral("frmRRTabellen_print"), [] { return new frmRRTabellen_print; });
    WindowRegistry::registerFactory(QStringLiteral("frmRRSpielplan"), [] { return new frmRRSpielplan; });
    WindowRegistry::registerFactory(QStringLiteral("frmRRSpieler"), [] { return new frmRRSpieler; });
}

}  // namespace kordavin
