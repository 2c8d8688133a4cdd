#include "knockout/register.h"

#include "foundation/window_registry.h"

namespace kordavin {

void register_knockout_windows()
{
}

}  // namespace kordavin
