/*
 * Owns a surface and turns it into a texture on first use. The texture is kept until a different
 * renderer asks, because a texture belongs to the renderer that made it. Without a surface the
 * sizes are zero and no texture results.
 */
#include "platform/Image.h"

#include <SDL.h>

namespace kolvaro {

Image::Image(SDL_Surface* surface, double scale) : surface_(surface), scale_(scale) {}

Image::~Image() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (surface_) SDL_FreeSurface(surface_);
}

int Image::pixelWidth() const { return surface_ ? surface_->w : 0; }
int Image::pixelHeight() const { return surface_ ? surface_->h : 0; }

SDL_Texture* Image::texture(SDL_Renderer* renderer) {
    if (texture_ && textureOwner_ == renderer) return texture_;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = surface_ ? SDL_CreateTextureFromSurface(renderer, surface_) : nullptr;
    textureOwner_ = renderer;
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    return texture_;
}

}  // namespace kolvaro
