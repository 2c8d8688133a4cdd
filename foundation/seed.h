// The seed every working row of an entrant carries.
#pragma once

namespace kordavin {

// The seed of an unseeded entrant (the column default of every seed).
constexpr int kNoSeed = 99;

}  // namespace kordavin
