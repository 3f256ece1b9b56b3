#pragma once

#include <memory>

#include "platform/PixelBuffer.h"

namespace kolvaro {

// Pixels of rasterised art or text. `scale` is pixels per design-canvas unit.
class Image {
public:
    Image(PixelBuffer pixels, double scale) : pixels_(std::move(pixels)), scale_(scale) {}

    int pixelWidth() const { return pixels_.width(); }
    int pixelHeight() const { return pixels_.height(); }
    double scale() const { return scale_; }
    const PixelBuffer& pixels() const { return pixels_; }

private:
    PixelBuffer pixels_;
    double scale_;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace kolvaro
