#pragma once

#include <cstdint>
#include <vector>

#include "platform/Geometry.h"
#include "platform/PixelBuffer.h"

namespace kolvaro {

// The paint of a rectangle drawn without a picture: one colour, or colours
// changing down its height (a vertical gradient), inside corners rounded by
// radii given as fractions of its width and height. Window panels are such
// rectangles: they cost no picture memory and stay sharp at any scale.
struct PlainPaint {
    struct Stop {
        double at;       // 0 at the top of the rectangle, 1 at its bottom
        uint32_t color;  // straight 0xAARRGGBB: colours mix between stops as SVG mixes them
    };
    std::vector<Stop> stops;  // at least one, in order of `at`
    double rx = 0, ry = 0;    // corner radii, at most 0.5 each

    // The premultiplied colour at height v (0 top, 1 bottom): the nearest stop's
    // beyond the ends.
    uint32_t colorAt(double v) const;
    bool hasAlpha() const;
};

// Fills the unit square mapped by `unitToTarget` with the paint at a global
// alpha; edges and rounded corners cover their pixels in proportion.
// Only target rows in [rowBegin, rowEnd) and columns in [columnBegin, columnEnd) are touched.
void fillPaint(PixelBuffer& target, const PlainPaint& paint, const Matrix& unitToTarget, double alpha, int rowBegin,
               int rowEnd, int columnBegin = 0, int columnEnd = kAllColumns);

}  // namespace kolvaro
