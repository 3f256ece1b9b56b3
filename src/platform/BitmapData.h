#pragma once

#include <cstdint>
#include <memory>

#include "platform/PixelBuffer.h"

namespace kolvaro {

// A drawable picture of width x height whole design pixels, held as
// (width * scale) x (height * scale) device pixels.
class BitmapData {
public:
    BitmapData(int width, int height, double scale);

    int width() const { return width_; }
    int height() const { return height_; }
    double scale() const { return scale_; }
    int pixelWidth() const { return pixels_.width(); }
    int pixelHeight() const { return pixels_.height(); }
    PixelBuffer& pixels() { return pixels_; }
    const PixelBuffer& pixels() const { return pixels_; }
    bool disposed() const { return pixels_.empty(); }

    // Colour at a design-pixel point, as 0xAARRGGBB with straight alpha.
    uint32_t pixel(int x, int y) const;
    // Frees the pixels; the bitmap then draws nothing.
    void dispose() { pixels_ = PixelBuffer(); }

private:
    int width_, height_;
    double scale_;
    PixelBuffer pixels_;
};

using BitmapDataPtr = std::shared_ptr<BitmapData>;

}  // namespace kolvaro
