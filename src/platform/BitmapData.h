#pragma once

#include <cstdint>
#include <memory>

struct SDL_Texture;

namespace kolvaro {

class Renderer;

// A drawable picture of width x height whole design pixels, held by the renderer
// as a render target of (width * scale) x (height * scale) device pixels.
class BitmapData {
public:
    BitmapData(Renderer& renderer, int width, int height, double scale);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    double scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    SDL_Texture* texture() const { return texture_; }
    Renderer& renderer() const { return renderer_; }

    // Colour at a design-pixel point, as 0xAARRGGBB (straight alpha). Slow: for tools and tests.
    uint32_t pixel(int x, int y) const;
    // Frees the pixels; the bitmap then draws nothing.
    void dispose();

private:
    Renderer& renderer_;
    int width_, height_;
    double scale_;
    int pixelWidth_, pixelHeight_;
    SDL_Texture* texture_ = nullptr;
};

using BitmapDataPtr = std::shared_ptr<BitmapData>;

}  // namespace kolvaro
