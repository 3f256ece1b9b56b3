/*
 * Draws and hit-tests a rectangle filled by an image, a paint or a single colour. The factories
 * pass a null image, so an image and a paint never meet in one shape, and the two methods can test
 * for them in different orders.
 */
#include "platform/Shape.h"

#include "platform/Renderer.h"

namespace kolvaro {

Shape::Shape(ImagePtr image, Rect area, Rect bounds) : image_(std::move(image)), area_(area), bounds_(bounds) {}

std::shared_ptr<Shape> Shape::solid(uint32_t color, Rect area) {
    auto shape = std::make_shared<Shape>(nullptr, area);
    shape->color_ = color;
    return shape;
}

std::shared_ptr<Shape> Shape::painted(std::shared_ptr<const PlainPaint> paint, Rect area) {
    auto shape = std::make_shared<Shape>(nullptr, area);
    shape->paint_ = std::move(paint);
    return shape;
}

// A hit needs a visible pixel, so transparent corners of art do not catch the pointer.
bool Shape::hitContentAt(Point local) const {
    if (!area_.contains(local)) return false;
    // The paint is sampled by height alone, as a fraction from the top. Alpha must exceed 16 of
    // 255 to count as a hit.
    if (paint_) return (paint_->colorAt((local.y - area_.y) / area_.height) >> 24) > 16;
    if (!image_) return (color_ >> 24) > 16;
    const PixelBuffer& px = image_->pixels();
    // Scales from area units to image pixels: 25 units into a 50-unit width over 100 pixels gives
    // column 50.
    int ix = static_cast<int>((local.x - area_.x) / area_.width * px.width());
    int iy = static_cast<int>((local.y - area_.y) / area_.height * px.height());
    // A point on the far edge would scale to exactly the width or height, one past the last pixel.
    if (ix < 0 || iy < 0 || ix >= px.width() || iy >= px.height()) return false;
    return (px.at(ix, iy) >> 24) > 16;
}

void Shape::renderContent(Renderer& renderer, const Matrix& world, double alpha) {
    if (image_)
        renderer.drawImage(*image_, area_, world, alpha);
    else if (paint_)
        renderer.drawPaint(*paint_, area_, world, alpha);
    else
        renderer.drawSolid(color_, area_, world, alpha);
}

}  // namespace kolvaro
