#include "doubleko/register.h"

#include "doubleko/frm_dkoraster16.h"
#include "foundation/window_registry.h"

namespace kordavin {

void register_doubleko_windows()
{
    using namespace doubleko;
    WindowRegistry::registerFactory(QStringLiteral("frmDKORaster16_fs"), [] { return new frmDKORaster16_fs; });
    WindowRegistry::registerFactory(QStringLiteral("frmDKORaster16_print"), [] { return new frmDKORaster16_print; });
}

}  // namespace kordavin
