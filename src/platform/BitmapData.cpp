#include "platform/BitmapData.h"

#include <SDL.h>

#include <cmath>

#include "platform/Renderer.h"

namespace kolvaro {

BitmapData::BitmapData(Renderer& renderer, int width, int height, double scale)
    : renderer_(renderer), width_(width), height_(height), scale_(scale) {
    pixelWidth_ = std::max(1, static_cast<int>(std::lround(width * scale)));
    pixelHeight_ = std::max(1, static_cast<int>(std::lround(height * scale)));
    texture_ = SDL_CreateTexture(renderer.sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 pixelWidth_, pixelHeight_);
    if (!texture_) return;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer.sdl());
    SDL_SetRenderTarget(renderer.sdl(), texture_);
    SDL_SetRenderDrawColor(renderer.sdl(), 0, 0, 0, 0);
    SDL_RenderClear(renderer.sdl());
    SDL_SetRenderTarget(renderer.sdl(), previous);
}

BitmapData::~BitmapData() { dispose(); }

void BitmapData::dispose() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

uint32_t BitmapData::pixel(int x, int y) const {
    if (!texture_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    SDL_Surface* s = renderer_.readBitmap(*this);
    if (!s) return 0;
    int px = std::min(pixelWidth_ - 1, static_cast<int>(std::floor((x + 0.5) * scale_)));
    int py = std::min(pixelHeight_ - 1, static_cast<int>(std::floor((y + 0.5) * scale_)));
    uint32_t v = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + py * s->pitch)[px];
    SDL_FreeSurface(s);
    return v;
}

}  // namespace kolvaro
