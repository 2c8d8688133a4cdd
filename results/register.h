// The windows of the round results: the final table, the two Tarvolin
// windows and the two coin-money windows.
#pragma once

namespace kordavin {
void register_results_windows();
}
