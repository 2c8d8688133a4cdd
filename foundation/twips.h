// Designed positions and sizes are in twips (1440 to the inch). Every window
// maps them to pixels through here.
#pragma once

#include <QRect>

namespace kordavin {

constexpr int kTwipsPerPixel = 15;  // 96 dots per inch

constexpr int twipsToPx(int twips) { return (twips + (twips >= 0 ? 7 : -7)) / kTwipsPerPixel; }
constexpr int pxToTwips(int px) { return px * kTwipsPerPixel; }

// The width of a list column that shows a name (a player "surname first
// name", a club, a tournament) of up to 30 characters whole.
constexpr int kNameColumnTwips = 3100;

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

}  // namespace kordavin
