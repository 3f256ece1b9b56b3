/*
 * Maps between the design canvas and the screen, and sends pointer input to display nodes. The
 * mapping is computed from the current screen size on each call, while hover_ remembers the last
 * node hit so that it can be told when the pointer leaves.
 */
#include "platform/Stage.h"

#include <algorithm>

namespace kolvaro {

Stage::Stage(int screenWidth, int screenHeight) : screenWidth_(screenWidth), screenHeight_(screenHeight) {
    name = "stage";
}

void Stage::resize(int screenWidth, int screenHeight) {
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
}

double Stage::canvasScale() const {
    // The smaller ratio keeps the whole canvas visible: 1920 x 1080 gives min(2, 1.6875) = 1.6875,
    // with margins of 150 pixels left and right.
    return std::min(screenWidth_ / kCanvasWidth, screenHeight_ / kCanvasHeight);
}

Point Stage::canvasOrigin() const {
    double s = canvasScale();
    return {(screenWidth_ - kCanvasWidth * s) / 2, (screenHeight_ - kCanvasHeight * s) / 2};
}

Point Stage::canvasToScreen(Point canvas) const {
    Point o = canvasOrigin();
    double s = canvasScale();
    return {o.x + canvas.x * s, o.y + canvas.y * s};
}

Point Stage::screenToCanvas(Point screen) const {
    Point o = canvasOrigin();
    double s = canvasScale();
    return {(screen.x - o.x) / s, (screen.y - o.y) / s};
}

// Copies the present scale and origin into the node, so it must be called again after resize().
void Stage::fitToCanvas(DisplayObject& node) const {
    Point o = canvasOrigin();
    node.x = o.x;
    node.y = o.y;
    node.scaleX = node.scaleY = canvasScale();
    node.rotation = 0;
}

void Stage::dispatchTo(DisplayObject* target, PointerType type, Point screen) {
    if (!target) return;
    PointerEvent e;
    e.type = type;
    e.stage = screen;
    e.target = target;
    target->dispatch(e);
}

void Stage::pointer(PointerType type, Point screen) {
    // Keeps the stage alive while handlers run.
    Ptr keep = self();
    DisplayObject* target = hitTest(screen);
    auto previous = hover_.lock();
    if (previous && previous.get() != target) dispatchTo(previous.get(), PointerType::Leave, screen);
    hover_ = target ? target->self() : nullptr;
    dispatchTo(target, type, screen);
}

void Stage::pointerLeft() {
    if (auto previous = hover_.lock()) dispatchTo(previous.get(), PointerType::Leave, {-1, -1});
    hover_.reset();
}

}  // namespace kolvaro
