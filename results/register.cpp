/*
 * Ties each window name to a lambda that allocates a fresh window on every call and returns the
 * bare pointer, so registering builds no window itself. Each name matches its class name, and code
 * asking for a window must use exactly that text.
 */
#include "results/register.h"

#include "foundation/window_registry.h"
#include "results/coin_money_window.h"
#include "results/frm_kotabelle.h"
#include "results/tarvolin_window.h"

namespace kordavin {

void register_results_windows()
{
    using namespace results;
    WindowRegistry::registerFactory(QStringLiteral("frmKOTabelle"), [] { return new frmKOTabelle; });
    WindowRegistry::registerFactory(QStringLiteral("frmTVTabelle1"), [] { return new frmTVTabelle1; });
    WindowRegistry::registerFactory(QStringLiteral("frmTVTabelle"), [] { return new frmTVTabelle; });
    WindowRegistry::registerFactory(QStringLiteral("frmEinwurf"), [] { return new frmEinwurf; });
    WindowRegistry::registerFactory(QStringLiteral("frmEinwurfRR"), [] { return new frmEinwurfRR; });
}

}  // namespace kordavin
