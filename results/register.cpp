#include "results/register.h"

#include "foundation/window_registry.h"

namespace kordavin {

void register_results_windows() {}

}  // namespace kordavin
