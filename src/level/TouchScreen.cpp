#include "level/TouchScreen.h"

#include <algorithm>

#include "level/Level.h"
#include "level/LevelHost.h"
#include "platform/Platform.h"

namespace kolvaro {

TouchScreen::TouchScreen(LevelHost& root) : root_(&root) {
    graphics = root.platform.art->create("TouchScreenMC");
    if (graphics) addChild(graphics);
    coverScreen();
    // Hits on the art go to this node, which holds the handlers.
    mouseChildren = false;
    pressId_ = addListener(PointerType::Press, [this](PointerEvent& e) {
        Point p = canvasPoint(e.stage);
        pressX = p.x;
        pressY = p.y;
        pressed_ = true;
    });
    // A release counts only after a press on this layer in the same gesture: a
    // gesture that began on the pause button, or left the layer, does nothing.
    releaseId_ = addListener(PointerType::Release, [this](PointerEvent& e) {
        if (!pressed_) return;
        pressed_ = false;
        Point p = canvasPoint(e.stage);
        if (Level* level = root_ ? root_->runningLevel() : nullptr) level->levelTouch(pressX, pressY, p.x, p.y);
    });
    leaveId_ = addListener(PointerType::Leave, [this](PointerEvent&) { pressed_ = false; });
}

// The root is fitted to the design canvas, so its own space is canvas space.
Point TouchScreen::canvasPoint(Point stage) const { return root_ ? root_->canvas().globalToLocal(stage) : stage; }

// The art covers a 3:2 or 4:3 screen at scale 1; wider or taller screens stretch it.
void TouchScreen::coverScreen() {
    if (!graphics) return;
    const Rect art = graphics->localBounds();
    if (art.width <= 0 || art.height <= 0) return;
    graphics->scaleX = std::max(1.0, (root_->screen.gameX + root_->screen.levelDeltaX) / art.width);
    graphics->scaleY = std::max(1.0, (root_->screen.gameY + root_->screen.levelDeltaY) / art.height);
}

void TouchScreen::touchScreenRemover() {
    removeListener(pressId_);
    removeListener(releaseId_);
    removeListener(leaveId_);
    pressed_ = false;
    root_ = nullptr;
}

}  // namespace kolvaro
