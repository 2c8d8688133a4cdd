/*
 * Ties three window names to factories in the window registry; running register_knockout_windows
 * builds no window, because each lambda allocates a new one only when the registry calls it.
 */
#include "knockout/register.h"

#include "knockout/frm_koauslosung.h"

#include "foundation/window_registry.h"
#include "knockout/frm_koraster16.h"

namespace kordavin {

void register_knockout_windows()
{
    using namespace knockout;
    WindowRegistry::registerFactory(QStringLiteral("frmKOAuslosung"), [] { return new KnockoutDrawWindow(); });
    WindowRegistry::registerFactory(QStringLiteral("frmKORaster16"), [] { return new frmKORaster16; });
    WindowRegistry::registerFactory(QStringLiteral("frmKORaster16_print"), [] { return new frmKORaster16_print; });
}

}  // namespace kordavin
