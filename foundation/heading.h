// The heading of a window (the tournament and round it works on, in a large
// font) shows its text whole: it takes the room to its right up to the next
// control beside it or the window's edge (never past that edge; on a page
// that scrolls, not past its view's edge where it fits there), and where the
// text is wider still, a heading set from its left takes the free room to
// its left (up to the nearest control there whose text, a label's, or place
// reaches into the band of the heading's text), and then its font gets
// smaller until it fits. It never takes a click from a control
// that it reaches over.
#pragma once

class QFont;
class QLabel;
class QRect;

namespace kordavin {

// Keeps `heading` whole from now on, whatever text it is given; its font
// and width as set now are the largest it shows.
void keepHeadingWhole(QLabel* heading);

// Puts a heading at its place with its font, both its largest from now on: a
// window that lays its heading out anew (another area, another type). A
// heading kept whole is fitted to its new room at once.
void placeHeading(QLabel* heading, const QRect& place, const QFont& font);

}  // namespace kordavin
