#pragma once

#include "platform/DisplayObject.h"
#include "platform/Image.h"
#include "platform/PlainPaint.h"

namespace kolvaro {

// Static art: a rasterised image covering a rectangle of its own space (whole
// pixels), its box the art's own unrounded extent inside that rectangle; or,
// without an image, a plain rectangle of one colour or of a paint over the area.
// Not a pointer target itself: a hit goes to the clip that holds it.
class Shape : public DisplayObject {
public:
    Shape(ImagePtr image, Rect area, Rect bounds);
    Shape(ImagePtr image, Rect area) : Shape(std::move(image), area, area) {}
    // A solid rectangle: `color` is premultiplied 0xAARRGGBB.
    static std::shared_ptr<Shape> solid(uint32_t color, Rect area);
    // A rectangle of a gradient, or with rounded corners.
    static std::shared_ptr<Shape> painted(std::shared_ptr<const PlainPaint> paint, Rect area);

    const ImagePtr& image() const { return image_; }
    Rect area() const { return area_; }
    bool interactive() const override { return false; }
    Rect contentBounds() const override { return bounds_; }
    bool hitContentAt(Point local) const override;
    void renderContent(Renderer& renderer, const Matrix& world, double alpha) override;

private:
    ImagePtr image_;
    uint32_t color_ = 0;  // without an image
    std::shared_ptr<const PlainPaint> paint_;  // without an image, in place of the colour
    Rect area_;
    Rect bounds_;
};

}  // namespace kolvaro
