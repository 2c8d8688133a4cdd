#pragma once

namespace kordavin {
// Registers the start-up window, the start page, the settings and the PDF help.
void register_frame_windows();
}
