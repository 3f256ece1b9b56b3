#pragma once

#include "platform/DisplayObject.h"
#include "platform/Image.h"

namespace kolvaro {

// Static art: a rasterised image covering a rectangle of its own space.
// Not a pointer target itself: a hit goes to the clip that holds it.
class Shape : public DisplayObject {
public:
    Shape(ImagePtr image, Rect area);

    const ImagePtr& image() const { return image_; }
    Rect area() const { return area_; }
    bool interactive() const override { return false; }
    Rect contentBounds() const override { return area_; }
    bool hitContentAt(Point local) const override;
    void renderContent(Renderer& renderer, const Matrix& world, double alpha) override;

private:
    ImagePtr image_;
    Rect area_;
};

}  // namespace kolvaro
