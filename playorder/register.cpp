/*
 * Links three window names to factories in the window registry, so that a window is created when
 * its factory is called.
 */
#include "playorder/register.h"

#include "foundation/window_registry.h"
#include "playorder/frm_ko_games.h"
#include "playorder/frm_ko_games_list1.h"
#include "playorder/frm_ko_spieler.h"

namespace kordavin {

void register_playorder_windows()
{
    using namespace playorder;
    // The factories capture nothing and return a new object whose pointer is not kept here.
    WindowRegistry::registerFactory(QStringLiteral("frmKOGames"), [] { return new frmKOGames; });
    WindowRegistry::registerFactory(QStringLiteral("frmKOGamesList1"), [] { return new frmKOGamesList1; });
    WindowRegistry::registerFactory(QStringLiteral("frmKOSpieler"), [] { return new frmKOSpieler; });
}

}  // namespace kordavin
