#pragma once

#include "platform/Clip.h"
#include "platform/DisplayObject.h"

namespace kolvaro {

class LevelHost;

// The touch layer over the level: an invisible full-screen TouchScreenMC that is
// still hit-tested. A press stores its point; the release of the same gesture hands
// the press point and the release point (canvas coordinates) to the running level.
class TouchScreen : public DisplayObject {
public:
    explicit TouchScreen(LevelHost& root);

    void touchScreenRemover();

    // The press point of the last gesture, in canvas coordinates (0 before the first).
    double pressX = 0, pressY = 0;
    ClipPtr graphics;  // TouchScreenMC

private:
    Point canvasPoint(Point stage) const;
    void coverScreen();

    LevelHost* root_;
    bool pressed_ = false;  // a press on this layer waits for its release
    int pressId_ = 0, releaseId_ = 0, leaveId_ = 0;
};

}  // namespace kolvaro
