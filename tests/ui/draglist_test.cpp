#include <gtest/gtest.h>

#include <new>

#include "platform/Tweener.h"
#include "ui/DragList.h"

namespace kolvaro {
namespace {

struct ListNodes {
    DisplayObject::Ptr list = std::make_shared<DisplayObject>(), box = std::make_shared<DisplayObject>();
    std::shared_ptr<HitArea> tile = std::make_shared<HitArea>();
    ListNodes() {
        tile->area = {0, 0, 50, 40};
        box->addChild(tile);
        list->addChild(box);
    }
};

// A list taken down while its box slides back (its box lives on until the frame ends):
// the slide's end must not reach the list built in its place.
TEST(DragList, ASlideEndingAfterItsListIsGoneLeavesTheNextListAlone) {
    Tweener tweens;
    ListNodes first, second;
    alignas(DragList) unsigned char place[sizeof(DragList)];
    auto* drag = new (place) DragList(tweens, first.list, first.box, DragList::Axis::Y);
    drag->press({0, 0});
    drag->move({0, 100});
    drag->release();
    ASSERT_TRUE(tweens.isTweening(first.box.get()));

    drag->~DragList();
    drag = new (place) DragList(tweens, second.list, second.box, DragList::Axis::Y);
    drag->setWindow({0, 100, 60, 100});
    second.tile->visible = false;  // as its owner hides it for now
    tweens.update(1000);
    EXPECT_FALSE(tweens.isTweening(first.box.get()));
    EXPECT_FALSE(second.tile->visible);
    EXPECT_DOUBLE_EQ(second.box->y, 0);
    ASSERT_TRUE(second.list->clipRect);
    EXPECT_DOUBLE_EQ(second.list->clipRect->y, 100);
    drag->~DragList();
}

// The hit area can outlive the list that listens on it (its node is taken down at the
// frame's end): a touch on it then reaches nothing of the list that is gone.
TEST(DragList, AListGoneLeavesNoListenerOnItsHitArea) {
    Tweener tweens;
    ListNodes nodes;
    auto area = std::make_shared<HitArea>();
    area->area = {0, 0, 60, 200};
    nodes.list->addChild(area);
    {
        DragList drag(tweens, nodes.list, nodes.box, DragList::Axis::Y);
        drag.attach(area);
        EXPECT_TRUE(area->hasListeners());
    }
    EXPECT_FALSE(area->hasListeners());
    for (PointerType type : {PointerType::Press, PointerType::Move, PointerType::Release}) {
        PointerEvent event{type, {10, 10}};
        area->dispatch(event);
    }
    EXPECT_DOUBLE_EQ(nodes.box->y, 0);
}

}  // namespace
}  // namespace kolvaro
