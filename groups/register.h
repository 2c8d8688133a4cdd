// The windows of a round-robin round: group draw, schedule creation, group
// overview, result entry, results pages, score sheets and the player list.
#pragma once

namespace kordavin {
void register_groups_windows();
}
