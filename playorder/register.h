// The windows of the play order: frmKOGames, frmKOGamesList1, frmKOSpieler.
#pragma once

namespace kordavin {
void register_playorder_windows();
}
