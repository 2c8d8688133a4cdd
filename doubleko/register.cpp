/*
 * Maps window names to factories, so that code holding only a name can have the matching double
 * knock-out window built. Registering constructs no window; a sheet is loaded or filled only when
 * its factory runs.
 */
#include "doubleko/register.h"

#include "doubleko/frm_dkoraster16.h"
#include "doubleko/frm_dkoraster32.h"
#include "doubleko/frm_dkoraster64.h"
#include "foundation/window_registry.h"

namespace kordavin {

void register_doubleko_windows()
{
    using namespace doubleko;
    // The string is the lookup key and is not checked against the class by the compiler, so a
    // renamed class needs its key changed by hand. The factory passes no parent, so no parent
    // widget deletes the window.
    WindowRegistry::registerFactory(QStringLiteral("frmDKORaster16_fs"), [] { return new frmDKORaster16_fs; });
    WindowRegistry::registerFactory(QStringLiteral("frmDKORaster16_print"), [] { return new frmDKORaster16_print; });
    WindowRegistry::registerFactory(QStringLiteral("frmDKORaster321_fs"), [] { return new frmDKORaster321_fs; });
    WindowRegistry::registerFactory(QStringLiteral("frmDKORaster322_fs"), [] { return new frmDKORaster322_fs; });
    WindowRegistry::registerFactory(QStringLiteral("frmDKORaster321_print"), [] { return new frmDKORaster321_print; });
    WindowRegistry::registerFactory(QStringLiteral("frmDKORaster322_print"), [] { return new frmDKORaster322_print; });
    WindowRegistry::registerFactory(QStringLiteral("frmDKORaster641_fs"), [] { return new frmDKORaster641_fs; });
    WindowRegistry::registerFactory(QStringLiteral("frmDKORaster642_fs"), [] { return new frmDKORaster642_fs; });
    WindowRegistry::registerFactory(QStringLiteral("frmDKORaster641_print"), [] { return new frmDKORaster641_print; });
    WindowRegistry::registerFactory(QStringLiteral("frmDKORaster642_print"), [] { return new frmDKORaster642_print; });
}

}  // namespace kordavin
