// Windows of the knock-out draw and the single knock-out bracket.
#pragma once

namespace kordavin {
void register_knockout_windows();
}
