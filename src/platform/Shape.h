#pragma once

#include "platform/DisplayObject.h"
#include "platform/Image.h"

namespace kolvaro {

// Static art: a rasterised image covering a rectangle of its own space (whole
// pixels), its box the art's own unrounded extent inside that rectangle.
// Not a pointer target itself: a hit goes to the clip that holds it.
class Shape : public DisplayObject {
public:
    Shape(ImagePtr image, Rect area, Rect bounds);
    Shape(ImagePtr image, Rect area) : Shape(std::move(image), area, area) {}

    const ImagePtr& image() const { return image_; }
    Rect area() const { return area_; }
    bool interactive() const override { return false; }
    Rect contentBounds() const override { return bounds_; }
    bool hitContentAt(Point local) const override;
    void renderContent(Renderer& renderer, const Matrix& world, double alpha) override;

private:
    ImagePtr image_;
    Rect area_;
    Rect bounds_;
};

}  // namespace kolvaro
