#include "platform/Shape.h"

#include <SDL.h>

#include "platform/Renderer.h"

namespace kolvaro {

Shape::Shape(ImagePtr image, Rect area) : image_(std::move(image)), area_(area) {}

// A hit needs a visible pixel, so transparent corners of art do not catch the pointer.
bool Shape::hitContentAt(Point local) const {
    if (!area_.contains(local) || !image_ || !image_->surface()) return false;
    SDL_Surface* s = image_->surface();
    int px = static_cast<int>((local.x - area_.x) / area_.width * s->w);
    int py = static_cast<int>((local.y - area_.y) / area_.height * s->h);
    if (px < 0 || py < 0 || px >= s->w || py >= s->h) return false;
    const auto* row = static_cast<const uint8_t*>(s->pixels) + py * s->pitch;
    uint32_t argb = reinterpret_cast<const uint32_t*>(row)[px];
    return (argb >> 24) > 16;
}

void Shape::renderContent(Renderer& renderer, const Matrix& world, double alpha) {
    if (image_) renderer.drawImage(*image_, area_, world, alpha);
}

}  // namespace kolvaro
