#pragma once

#include <memory>

#include "platform/DisplayObject.h"

namespace kolvaro {

// The top of the display tree, in screen pixels. It also knows how the
// 960 x 640 design canvas fits the screen: scaled uniformly and centred.
class Stage : public DisplayObject {
public:
    static constexpr double kCanvasWidth = 960;
    static constexpr double kCanvasHeight = 640;

    Stage(int screenWidth, int screenHeight);
    bool isStage() const override { return true; }

    void resize(int screenWidth, int screenHeight);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    double canvasScale() const;
    Point canvasOrigin() const;          // screen position of canvas point (0, 0)
    Point canvasToScreen(Point canvas) const;
    Point screenToCanvas(Point screen) const;
    // Places a node so that its own space is the design canvas.
    void fitToCanvas(DisplayObject& node) const;

    // Pointer input in screen pixels; dispatched to the topmost node under it.
    void pointer(PointerType type, Point screen);
    // The pointer left the window.
    void pointerLeft();

    // Every node drawn by the stage can be hit; nothing lies outside it.
    bool hitContentAt(Point) const override { return false; }

private:
    void dispatchTo(DisplayObject* target, PointerType type, Point screen);

    int screenWidth_, screenHeight_;
    std::weak_ptr<DisplayObject> hover_;
};

}  // namespace kolvaro
