// The windows of the registration: entrants, take-over, the two late
// entries and the machine assignment.
#pragma once

namespace kordavin {
void register_registration_windows();
}
