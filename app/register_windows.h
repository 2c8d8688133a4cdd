#pragma once

namespace kordavin {
// Makes every window of every subsystem known to the window registry.
void registerAllWindows();
}
