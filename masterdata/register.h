// The master-data windows: frmSpieler, frmTeams, frmVereine, frmAutomaten.
#pragma once

namespace kordavin {
void register_masterdata_windows();
}
