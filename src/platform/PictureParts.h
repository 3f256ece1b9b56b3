#pragma once

#include <vector>

#include "platform/PixelBuffer.h"

namespace kolvaro {

// A rectangle of a picture's pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The parts of a large, mostly clear picture (trees and ponds scattered over a map,
// a road across it): rectangles that hold every pixel that is not clear, cut along
// clear bands of rows and columns and each cropped to what it holds. Parts lie at
// least a pixel apart, so drawn one by one at any scale they show what the whole
// picture shows. One rectangle, the whole picture, when cutting saves too little
// to be worth the extra pictures.
std::vector<PixelRect> visibleParts(const PixelBuffer& pixels);

}  // namespace kolvaro
