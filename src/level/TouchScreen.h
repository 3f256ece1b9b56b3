#pragma once

#include "platform/DisplayObject.h"

namespace kolvaro {

class Main;

// The touch overlay over the level: a press stores its point, a release hands
// the gesture (press point, release point, canvas coordinates) to the running level.
class TouchScreen : public DisplayObject {
public:
    explicit TouchScreen(Main& root);

    void touchScreenRemover();
    Rect contentBounds() const override;

    double pressX = 0, pressY = 0;

private:
    Main* root_;
    int pressId_ = 0, releaseId_ = 0;
};

}  // namespace kolvaro
