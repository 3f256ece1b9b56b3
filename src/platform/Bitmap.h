#pragma once

#include "platform/BitmapData.h"
#include "platform/DisplayObject.h"

namespace kolvaro {

// Shows a shared BitmapData with its top-left corner at the node's origin.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(BitmapDataPtr data = nullptr);

    BitmapDataPtr bitmapData;

    bool interactive() const override { return false; }
    Rect contentBounds() const override;
    void renderContent(Renderer& renderer, const Matrix& world, double alpha) override;
};

}  // namespace kolvaro
