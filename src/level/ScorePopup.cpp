/*
 * Makes the picture of a sum won or lost: build sets up a clip with the right digits showing, and
 * flatten then draws that clip into a single bitmap.
 */
#include "level/ScorePopup.h"

#include <algorithm>
#include <cmath>

#include "platform/Bitmap.h"
#include "platform/Platform.h"

namespace kolvaro {

// Each value is a frame number, one more than the digit, and 0 hides that digit's clip. Digits
// fill from the first field, so 126 gives {2, 3, 7} and 40 gives {5, 1, 0}. The sign of the amount
// is dropped.
ScorePopup::Digits ScorePopup::digitsOf(double amount) {
    const int v = static_cast<int>(std::min(std::floor(std::abs(amount)), kMaxShown));
    const int h = v / 100, t = (v - 100 * h) / 10, o = v - 100 * h - 10 * t;
    if (v > 99) return {h + 1, t + 1, o + 1};
    if (v > 9) return {t + 1, o + 1, 0};
    return {o + 1, 0, 0};
}

ClipPtr ScorePopup::build(Platform& platform, double amount, bool gain, bool badgeIcon) {
    ClipPtr popup = platform.art->create(gain ? "BonusScoreMC" : "FineScoreMC");
    if (badgeIcon) {
        if (ClipPtr star = platform.art->create("ColorStarMC")) {
            star->scaleX = star->scaleY = 0.75;
            star->x = 17;
            popup->addChild(star);
        }
    }
    if (ClipPtr sign = popup->clip("sign")) sign->gotoAndStop(kSignFrame);
    const Digits d = digitsOf(amount);
    auto show = [&](const char* name, int frame) {
        ClipPtr digit = popup->clip(name);
        if (!digit) return;
        digit->visible = frame > 0;
        if (frame > 0) digit->gotoAndStop(frame);
    };
    show("hundred", d.hundred);
    show("ten", d.ten);
    show("one", d.one);
    return popup;
}

// The bitmap covers the clip's bounds, so nothing of an off-centre clip is cut.
DisplayObject::Ptr ScorePopup::flatten(Platform& platform, Clip& popup) {
    auto holder = make<DisplayObject>();
    holder->mouseEnabled = false;
    holder->mouseChildren = false;
    // Without a renderer the caller gets an empty holder that it can still place and animate.
    if (!platform.renderer) return holder;
    const Rect b = popup.localBounds();
    // Edges are pushed out to whole pixels: bounds from -10.5, 20 wide, become -11 to 10, a bitmap
    // 21 wide.
    const double left = std::floor(b.x), top = std::floor(b.y);
    auto data = platform.renderer->createBitmap(std::ceil(b.x + b.width) - left, std::ceil(b.y + b.height) - top);
    platform.renderer->drawNode(*data, popup, Matrix::translation(-left, -top));
    auto picture = make<Bitmap>(data);
    // Undoes the shift used for drawing, so the holder's origin matches the popup's.
    picture->x = left;
    picture->y = top;
    holder->addChild(picture);
    return holder;
}

}  // namespace kolvaro
