/*
 * Reports a picture's design size as the node's bounds and draws it while it still has pixels.
 */
#include "platform/Bitmap.h"

#include "platform/Renderer.h"

namespace kolvaro {

Bitmap::Bitmap(BitmapDataPtr data) : bitmapData(std::move(data)) {}

// Disposing the data leaves these bounds unchanged, since width and height stay.
Rect Bitmap::contentBounds() const {
    if (!bitmapData) return {};
    return {0, 0, static_cast<double>(bitmapData->width()), static_cast<double>(bitmapData->height())};
}

void Bitmap::renderContent(Renderer& renderer, const Matrix& world, double alpha) {
    if (bitmapData && !bitmapData->disposed()) renderer.drawBitmap(*bitmapData, world, alpha);
}

}  // namespace kolvaro
