/*
 * Turns presses, moves and releases on a hit area into a box that follows the finger along one
 * axis. A press records how far the finger stands from the box, a move puts the box back at that
 * distance, and a release slides it inside the edges if it was pulled past them. Move and release
 * do nothing unless a press came first.
 */
#include "ui/DragList.h"

#include <algorithm>

#include "platform/Tweener.h"

namespace kolvaro {

DragList::DragList(Tweener& tweens, DisplayObject::Ptr list, DisplayObject::Ptr box, Axis axis)
    : tweens_(tweens), list_(std::move(list)), box_(std::move(box)), axis_(axis) {
    // Until setEdges() is called the box rests only where it already stands.
    low_ = high_ = position();
}

void DragList::setEdges(double low, double high) {
    low_ = std::min(low, high);
    high_ = std::max(low, high);
}

void DragList::setWindow(const Rect& window) { list_->clipRect = window; }

Point DragList::inList(const PointerEvent& e) const { return list_->globalToLocal(e.stage); }

void DragList::attach(const DisplayObject::Ptr& hitArea, std::function<void(Point, Point)> onRelease) {
    detach();
    hitArea_ = hitArea;
    listeners_.push_back(hitArea->addListener(PointerType::Press, [this](PointerEvent& e) {
        pressAt_ = inList(e);
        press(pressAt_);
    }));
    listeners_.push_back(hitArea->addListener(PointerType::Move, [this](PointerEvent& e) { move(inList(e)); }));
    listeners_.push_back(hitArea->addListener(PointerType::Release, [this, onRelease](PointerEvent& e) {
        bool pressed = dragging_;
        Point at = inList(e);
        if (pressed && onRelease) onRelease(pressAt_, at);
        release();
    }));
    listeners_.push_back(hitArea->addListener(PointerType::Leave, [this](PointerEvent&) { release(); }));
}

void DragList::detach() {
    if (auto area = hitArea_.lock())
        for (int id : listeners_) area->removeListener(id);
    listeners_.clear();
    dragging_ = false;
}

// A press anywhere starts the drag, wherever the finger stands against the box.
void DragList::press(Point p) {
    dragging_ = true;
    // With the box at -40 and the finger at 100 the offset is 140, so moving the finger to 130
    // puts the box at -10.
    offset_ = along(p) - position();
    tweens_.killTweensOf(box_.get());
}

void DragList::move(Point p) {
    // With scrolling off a press still counts, so the release callback still gets its two points.
    if (!dragging_ || !scrolls_) return;
    position() = std::clamp(along(p) - offset_, low_ - kGive, high_ + kGive);
}

void DragList::release() {
    if (!dragging_) return;
    dragging_ = false;
    double& at = position();
    double rest = std::clamp(at, low_, high_);
    if (rest == at) return;
    auto prop = axis_ == Axis::X ? TweenProp::X : TweenProp::Y;
    tweens_.to(box_, 0.35, {{prop, rest}}, {.ease = Ease::CubicOut});
}

}  // namespace kolvaro
