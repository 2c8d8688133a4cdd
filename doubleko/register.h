#pragma once

namespace kordavin {

// Registers the double knock-out windows with the window registry.
void register_doubleko_windows();

}  // namespace kordavin
