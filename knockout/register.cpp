#include "knockout/register.h"

#include "knockout/frm_koauslosung.h"

#include "foundation/window_registry.h"

namespace kordavin {

void register_knockout_windows()
{
    WindowRegistry::registerFactory(QStringLiteral("frmKOAuslosung"), [] { return new KnockoutDrawWindow(); });
}

}  // namespace kordavin
