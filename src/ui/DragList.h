#pragma once

#include <functional>
#include <memory>

#include "platform/DisplayObject.h"

namespace kolvaro {

class Tweener;

// An invisible rectangle that catches the pointer over a list of tiles.
class HitArea : public DisplayObject {
public:
    Rect area;
    Rect contentBounds() const override { return area; }
};

// A box of tiles dragged along one axis inside its list, held within its edges
// plus 120 px of give and slid back to them over 0.35 s when the finger lets go.
// The list clips the box to its window, so tiles partly inside it show cut at its edge.
class DragList {
public:
    enum class Axis { X, Y };
    static constexpr double kGive = 120;
    static constexpr double kTapSlop = 20;

    DragList(Tweener& tweens, DisplayObject::Ptr list, DisplayObject::Ptr box, Axis axis);
    // The hit area may outlive the list (its node goes at the frame's end): the list's
    // listeners go with it.
    ~DragList() { detach(); }
    DragList(const DragList&) = delete;
    DragList& operator=(const DragList&) = delete;

    // Edges of the box's position along the axis: `low` <= position <= `high` at rest.
    void setEdges(double low, double high);
    // The window of the list (in the list's coordinates) where tiles show.
    void setWindow(const Rect& window);
    // Listens on the hit area: press, move, release and leave. `onRelease` gets the press
    // and release points in the list's coordinates before the box slides back.
    void attach(const DisplayObject::Ptr& hitArea, std::function<void(Point press, Point release)> onRelease = nullptr);
    void detach();
    void setScrolls(bool scrolls) { scrolls_ = scrolls; }

    void press(Point inList);
    void move(Point inList);
    void release();
    double low() const { return low_; }
    double high() const { return high_; }

private:
    double along(Point p) const { return axis_ == Axis::X ? p.x : p.y; }
    double& position() const { return axis_ == Axis::X ? box_->x : box_->y; }
    Point inList(const PointerEvent& e) const;

    Tweener& tweens_;
    DisplayObject::Ptr list_, box_;
    std::weak_ptr<DisplayObject> hitArea_;
    Axis axis_;
    double low_ = 0, high_ = 0;
    bool dragging_ = false, scrolls_ = true;
    double offset_ = 0;
    Point pressAt_;
    std::vector<int> listeners_;
};

}  // namespace kolvaro
