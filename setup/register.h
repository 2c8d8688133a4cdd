// Windows of the tournament setup: the tournament administration, the Control
// Desk, the round start and the stand-ins of step windows not built yet.
#pragma once

namespace kordavin {
void register_setup_windows();
}
