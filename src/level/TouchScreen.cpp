#include "level/TouchScreen.h"

#include "level/Level.h"
#include "shell/Main.h"

namespace kolvaro {

TouchScreen::TouchScreen(Main& root) : root_(&root) {
    mouseChildren = false;
    pressId_ = addListener(PointerType::Press, [this](PointerEvent& e) {
        pressX = e.stage.x;
        pressY = e.stage.y;
    });
    releaseId_ = addListener(PointerType::Release, [this](PointerEvent& e) {
        if (root_ && root_->level) root_->level->levelTouch(pressX, pressY, e.stage.x, e.stage.y);
    });
}

// The whole canvas, so every press on the level reaches the overlay.
Rect TouchScreen::contentBounds() const {
    if (!root_) return {};
    return {-root_->levelDeltaX / 2, -root_->levelDeltaY / 2, root_->gameX + root_->levelDeltaX,
            root_->gameY + root_->levelDeltaY};
}

void TouchScreen::touchScreenRemover() {
    removeListener(pressId_);
    removeListener(releaseId_);
    root_ = nullptr;
}

}  // namespace kolvaro
