// The windows of the ranking lists: points schemes, ranking lists, the
// rankings desk and the four ranking windows.
#pragma once

namespace kordavin {
void register_rankings_windows();
}
