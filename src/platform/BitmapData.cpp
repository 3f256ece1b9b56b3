/*
 * Sizes the pixel buffer from design size and scale, and reads colours back by design coordinates.
 */
#include "platform/BitmapData.h"

#include <algorithm>
#include <cmath>

namespace kolvaro {

BitmapData::BitmapData(int width, int height, double scale)
    : width_(width), height_(height), scale_(scale),
      pixels_(std::max(1, static_cast<int>(std::lround(width * scale))),
              std::max(1, static_cast<int>(std::lround(height * scale)))) {}

uint32_t BitmapData::pixel(int x, int y) const {
    if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Samples at the design pixel's centre: x 2 at scale 1.5 reads device column floor(2.5 * 1.5)
    // = 3.
    int px = std::min(pixels_.width() - 1, static_cast<int>(std::floor((x + 0.5) * scale_)));
    int py = std::min(pixels_.height() - 1, static_cast<int>(std::floor((y + 0.5) * scale_)));
    return pixels_.straight(px, py);
}

}  // namespace kolvaro
