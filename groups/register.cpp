#include "groups/register.h"

#include "foundation/window_registry.h"
#include "groups/frm_gruppen.h"
#include "groups/frm_gruppenauslosung.h"
#include "groups/frm_rreingabe.h"

namespace kordavin {

void register_groups_windows()
{
    using namespace groups;
    WindowRegistry::registerFactory(QStringLiteral("frmGruppenauslosung"), [] { return new frmGruppenauslosung; });
    WindowRegistry::registerFactory(QStringLiteral("frmRRErstellung"), [] { return new frmRRErstellung; });
    WindowRegistry::registerFactory(QStringLiteral("frmRREingabe"), [] { return new frmRREingabe; });
    WindowRegistry::registerFactory(QStringLiteral("frmGruppen"), [] { return new frmGruppen; });
}

}  // namespace kordavin
