#pragma once

#include <memory>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace kolvaro {

// Pixels of rasterised art (straight alpha, ARGB8888), uploaded to the
// renderer on first use. `scale` is pixels per design-canvas unit.
class Image {
public:
    Image(SDL_Surface* surface, double scale);  // takes ownership
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const { return scale_; }
    SDL_Surface* surface() const { return surface_; }
    SDL_Texture* texture(SDL_Renderer* renderer);

private:
    SDL_Surface* surface_;
    double scale_;
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* textureOwner_ = nullptr;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace kolvaro
