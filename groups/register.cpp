#include "groups/register.h"

#include "foundation/window_registry.h"

namespace kordavin {

void register_groups_windows()
{
}

}  // namespace kordavin
