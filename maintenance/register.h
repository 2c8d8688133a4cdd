// Windows of the maintenance utilities.
#pragma once

namespace kordavin {
void register_maintenance_windows();
}
