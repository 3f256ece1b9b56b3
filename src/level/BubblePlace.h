#pragma once

#include "platform/Geometry.h"

namespace kolvaro {

// Where a hint bubble stands on its layer, and where its tail meets its body.
// The tail is drawn pointing down from its base at (0, 0) to its tip 18 px
// below; `tailTurn` turns it to point another way (degrees, clockwise).
struct BubblePlace {
    Point at;             // the bubble's position on its layer
    Point tail;           // the tail's base, in the bubble's own space
    double tailTurn = 0;  // 0 down, 180 up, 90 left, -90 right
    Rect footprint;       // body and tail, on the layer
};

// Places a bubble whose body (tail excluded) is `body` in its own space. At its
// own place the tail tip stands on `tip` with the body above it. Where that
// would cover `subject` (what the bubble names; may be empty) or leave
// `screen` (the visible area, on the layer), the bubble goes to the nearest
// side of the subject where it covers nothing of it and fits on the screen,
// its tail pointing at the subject.
BubblePlace placeBubble(Rect body, Point tip, Rect subject, Rect screen);

// Whether two rectangles share any area (touching edges do not).
bool overlaps(const Rect& a, const Rect& b);

}  // namespace kolvaro
