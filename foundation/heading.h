// The heading of a window (the tournament and round it works on, in a large
// font) shows its text whole: it takes the room to its right up to the next
// control beside it or the window's edge, and where the text is wider still
// its font gets smaller until it fits. It never takes a click from a control
// that it reaches over.
#pragma once

class QLabel;

namespace kordavin {

// Keeps `heading` whole from now on, whatever text it is given; its font
// and width as set now are the largest it shows.
void keepHeadingWhole(QLabel* heading);

}  // namespace kordavin
