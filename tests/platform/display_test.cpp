/*
 * Checks the geometry and event rules of the display tree, then how the stage fits a window and
 * how the renderer places snapped bitmaps. The tree tests build small hierarchies from plain
 * containers and fixed-size leaves, and compare transforms, bounds and hits with values worked out
 * by hand. Pointer tests send events through a stage and watch the listeners. Most stages are 960
 * by 640, the size at which the canvas scale is 1 and its origin is (0, 0), so screen and canvas
 * positions coincide.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Renderer.h"
#include "platform/Bitmap.h"
#include "platform/DisplayObject.h"
#include "platform/Stage.h"

using namespace kolvaro;

namespace {

// A leaf with a fixed content rectangle, standing for any drawn node.
class Box : public DisplayObject {
public:
    explicit Box(Rect r) : r_(r) {}
    Rect contentBounds() const override { return r_; }

private:
    Rect r_;
};

std::shared_ptr<Box> box(double x, double y, double w, double h) { return std::make_shared<Box>(Rect{x, y, w, h}); }

// The tolerance absorbs the rounding of sines and cosines, which do not give exact zeros at
// quarter turns.
void expectNear(Point p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

void expectRect(Rect r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

}  // namespace

TEST(DisplayTree, TransformsComposeParentThenChild) {
    struct Case {
        const char* what;
        double px, py, prot, psx, psy;  // parent
        double cx, cy, crot, csx, csy;  // child
        Point local, global;
    };
    // A local point goes through the child's transform first, then the parent's. With parent scale
    // 2 by 3, (1, 1) moves by the child's offset to (11, 11) and is then scaled to (22, 33). In
    // the last case the child turns (1, 0) to (0, 1) and the parent turns that to (-1, 0).
    // Clockwise holds because y points down.
    const Case cases[] = {
        {"translations add", 10, 20, 0, 1, 1, 5, 5, 0, 1, 1, {1, 1}, {16, 26}},
        {"rotation is clockwise in degrees", 0, 0, 90, 1, 1, 10, 0, 0, 1, 1, {0, 0}, {0, 10}},
        {"parent scale scales the child's offset", 0, 0, 0, 2, 3, 10, 10, 0, 1, 1, {1, 1}, {22, 33}},
        {"negative scale mirrors", 100, 0, 0, -1, 1, 10, 0, 0, 1, 1, {0, 0}, {90, 0}},
        {"child rotation then parent rotation", 0, 0, 90, 1, 1, 0, 0, 90, 1, 1, {1, 0}, {-1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = std::make_shared<DisplayObject>();
        auto child = std::make_shared<DisplayObject>();
        parent->x = c.px; parent->y = c.py; parent->rotation = c.prot; parent->scaleX = c.psx; parent->scaleY = c.psy;
        child->x = c.cx; child->y = c.cy; child->rotation = c.crot; child->scaleX = c.csx; child->scaleY = c.csy;
        parent->addChild(child);
        Point g = child->localToGlobal(c.local);
        expectNear(g, c.global.x, c.global.y);
        // The way back must undo both transforms. It can be asked of each case because no scale in
        // the table is zero.
        expectNear(child->globalToLocal(g), c.local.x, c.local.y);
    }
}

TEST(DisplayTree, AlphaMultipliesDownTheTree) {
    auto a = std::make_shared<DisplayObject>(), b = std::make_shared<DisplayObject>();
    a->alpha = 0.5;
    b->alpha = 0.4;
    a->addChild(b);
    EXPECT_DOUBLE_EQ(b->worldAlpha(), 0.2);
}

TEST(DisplayTree, BoundsIncludeOwnScaleAndRotation) {
    struct Case {
        const char* what;
        double rot, sx, sy;
        Rect expected;  // in the parent's space
    };
    // A 20 x 10 box centred on the origin, placed at (100, 50).
    const Case cases[] = {
        {"plain", 0, 1, 1, {90, 45, 20, 10}},
        {"rotated 90", 90, 1, 1, {95, 40, 10, 20}},
        {"mirrored", 0, -1, 1, {90, 45, 20, 10}},
        {"scaled and mirrored vertically", 0, 2, -3, {80, 35, 40, 30}},
        {"rotated 45", 45, 1, 1, {100 - 15 / std::sqrt(2.0), 50 - 15 / std::sqrt(2.0), 30 / std::sqrt(2.0), 30 / std::sqrt(2.0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto node = std::make_shared<DisplayObject>();
        node->addChild(box(-10, -5, 20, 10));
        node->x = 100; node->y = 50; node->rotation = c.rot; node->scaleX = c.sx; node->scaleY = c.sy;
        expectRect(node->bounds(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
        // A node's width and height are those of its transformed bounds, not of its content:
        // turned by 90 degrees, the 20 by 10 box is 10 wide.
        EXPECT_NEAR(node->width(), c.expected.width, 1e-9);
        EXPECT_NEAR(node->height(), c.expected.height, 1e-9);
    }
}

TEST(DisplayTree, HiddenChildrenAddNoBounds) {
    auto node = std::make_shared<DisplayObject>();
    node->addChild(box(0, 0, 10, 10));
    auto far = box(100, 100, 10, 10);
    node->addChild(far);
    far->visible = false;
    // Counting the hidden box would stretch the bounds to 110 by 110.
    expectRect(node->localBounds(), 0, 0, 10, 10);
}

TEST(DisplayTree, HitTestFindsTopmostEligibleNode) {
    auto stage = std::make_shared<Stage>(960, 640);
    auto below = box(0, 0, 100, 100);
    auto above = box(50, 50, 100, 100);
    stage->addChild(below);
    stage->addChild(above);
    EXPECT_EQ(stage->hitTest({75, 75}), above.get()) << "overlap goes to the node drawn on top";
    EXPECT_EQ(stage->hitTest({25, 25}), below.get());
    // Where no child is hit the answer is null; the stage does not name itself as the target.
    EXPECT_EQ(stage->hitTest({500, 500}), nullptr);

    above->visible = false;
    EXPECT_EQ(stage->hitTest({75, 75}), below.get()) << "hidden nodes are not hit";
    above->visible = true;
    above->mouseEnabled = false;
    EXPECT_EQ(stage->hitTest({75, 75}), below.get()) << "a disabled node lets the pointer through";

    // A container that keeps its children from being targets takes their hits itself.
    auto button = std::make_shared<DisplayObject>();
    auto face = box(0, 0, 40, 40);
    button->addChild(face);
    button->x = 300;
    button->mouseChildren = false;
    stage->addChild(button);
    // The point is (10, 10) in the button's space, inside the face. The button has no content of
    // its own, so its hit area comes from the child even though the child cannot be the target.
    EXPECT_EQ(stage->hitTest({310, 10}), button.get());
    button->mouseChildren = true;
    EXPECT_EQ(stage->hitTest({310, 10}), face.get());
    // A hidden parent hides its whole subtree.
    button->visible = false;
    EXPECT_EQ(stage->hitTest({310, 10}), nullptr);
}

TEST(DisplayTree, HitTestFollowsRotationAndScale) {
    auto stage = std::make_shared<Stage>(960, 640);
    auto node = box(0, 0, 100, 10);  // a long thin bar along +x
    node->x = 200;
    node->y = 200;
    // The turn sends local (x, y) to (200 - y, 200 + x), so the bar now covers x from 190 to 200
    // and y from 200 to 300. The point (195, 250) is local (50, 5), while (250, 205) lies only
    // where the bar was before the turn.
    node->rotation = 90;  // now along +y
    stage->addChild(node);
    EXPECT_EQ(stage->hitTest({195, 250}), node.get());
    EXPECT_EQ(stage->hitTest({250, 205}), nullptr);
    // Scale applies before rotation, so local x runs backwards first and the turn then points it
    // up: the bar covers y from 100 to 200. In the opposite order it would be mirrored across
    // instead.
    node->scaleX = -1;  // mirrored: now reaches up from (200, 200)
    node->rotation = 90;
    EXPECT_EQ(stage->hitTest({195, 150}), node.get());
}

// A bar scaled to nothing (an empty progress bar) covers no point, neither its own
// nor those of what lies beneath it.
TEST(DisplayTree, NodeScaledToNothingIsNeverHit) {
    auto stage = std::make_shared<Stage>(960, 640);
    auto button = box(600, 500, 200, 80);
    stage->addChild(button);
    auto bar = std::make_shared<DisplayObject>();
    // At full scale the fill covers (100, 529) to (400, 551), clear of the button, which starts at
    // x = 600.
    auto fill = box(0, -11, 300, 22);
    bar->addChild(fill);
    bar->x = 100;
    bar->y = 540;
    stage->addChild(bar);
    // A scale of zero has no inverse, so a stage point cannot be taken into the bar's space.
    // Negative zero compares equal to zero, but dividing by it gives infinity of the opposite
    // sign, so both are tried, on each axis in turn.
    for (double zero : {0.0, -0.0}) {
        SCOPED_TRACE(zero);
        for (bool flatX : {true, false}) {
            bar->scaleX = flatX ? zero : 1;
            bar->scaleY = flatX ? 1 : zero;
            // The bar lies above the button in the tree, so a collapsed bar that claimed every
            // point would take this hit.
            EXPECT_EQ(stage->hitTest({680, 540}), button.get());
            EXPECT_EQ(stage->hitTest({150, 540}), nullptr);
        }
    }
    // The same point hits once the scale is back, which shows that the null above came from the
    // zero scale and not from a misplaced point.
    bar->scaleX = bar->scaleY = 1;
    EXPECT_EQ(stage->hitTest({150, 540}), fill.get());
}

TEST(DisplayTree, PointerEventsBubbleWithLocalPositions) {
    auto stage = std::make_shared<Stage>(960, 640);
    auto parent = std::make_shared<DisplayObject>();
    parent->x = 100;
    parent->y = 100;
    parent->scaleX = parent->scaleY = 2;
    auto child = box(0, 0, 10, 10);
    parent->addChild(child);
    stage->addChild(parent);

    std::vector<std::string> seen;
    Point parentLocal{}, childLocal{};
    child->addListener(PointerType::Press, [&](PointerEvent& e) {
        seen.push_back("child");
        childLocal = e.local();
    });
    parent->addListener(PointerType::Press, [&](PointerEvent& e) {
        seen.push_back("parent");
        parentLocal = e.local();
        // The target stays the node that was hit while the event climbs; only the local position
        // is worked out anew for each listener's node.
        EXPECT_EQ(e.target, child.get());
    });
    // Undoing the parent's offset of 100 and scale of 2 takes (110, 104) to (5, 2). The child has
    // no transform of its own, so both listeners see the same local point.
    stage->pointer(PointerType::Press, {110, 104});
    ASSERT_EQ(seen, (std::vector<std::string>{"child", "parent"}));
    expectNear(childLocal, 5, 2);
    expectNear(parentLocal, 5, 2);

    // Leaving: the node under the pointer before hears a Leave when the pointer moves off it.
    int leaves = 0;
    child->addListener(PointerType::Leave, [&](PointerEvent&) { ++leaves; });
    // No Move came before this, so the press alone must have recorded the child as the node under
    // the pointer.
    stage->pointer(PointerType::Move, {500, 500});
    EXPECT_EQ(leaves, 1);
}

TEST(DisplayTree, ListenerMayRemoveItsNode) {
    auto stage = std::make_shared<Stage>(960, 640);
    auto node = box(0, 0, 10, 10);
    stage->addChild(node);
    int calls = 0;
    // The listener captures the node variable by reference, so it holds no ownership. Once the
    // tree and the variable both let go, only the dispatch can keep the node alive, along with the
    // listener it is still running.
    node->addListener(PointerType::Press, [&](PointerEvent&) {
        ++calls;
        node->removeFromParent();
        node.reset();  // the last outside reference goes away during dispatch
    });
    stage->pointer(PointerType::Press, {5, 5});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(stage->numChildren(), 0u);
}

TEST(DisplayTree, ReparentingMovesTheNode) {
    auto a = std::make_shared<DisplayObject>(), b = std::make_shared<DisplayObject>();
    auto n = std::make_shared<DisplayObject>();
    a->addChild(n);
    // Adding a node to a second parent takes it out of the first, so it is never a child of two.
    b->addChild(n);
    EXPECT_EQ(a->numChildren(), 0u);
    EXPECT_EQ(n->parent(), b.get());
}

TEST(StageFit, CanvasIsScaledUniformlyAndCentred) {
    struct Case {
        int w, h;
        double scale, ox, oy;
    };
    // The scale is the smaller of width / 960 and height / 640, and the space left over is split
    // evenly. For 1920 by 1080 that is min(2, 1.6875); the canvas is then 1620 wide and leaves 150
    // on each side. For 1024 by 768 the width decides, and the spare height is shared above and
    // below.
    const Case cases[] = {{960, 640, 1, 0, 0}, {1920, 1080, 1.6875, 150, 0}, {1024, 768, 1024 / 960.0, 0, 42.0 + 2.0 / 3}};
    for (const auto& c : cases) {
        Stage s(c.w, c.h);
        EXPECT_NEAR(s.canvasScale(), c.scale, 1e-9);
        expectNear(s.canvasOrigin(), c.ox, c.oy);
        expectNear(s.screenToCanvas(s.canvasToScreen({480, 320})), 480, 320);
    }
}

// A window that gives no renderer is a reported failure, not an exception that ends the program.
TEST(RendererCreation, NoRendererIsAnErrorToReport) {
    // Creation signals failure in two ways at once, an empty result and a message written through
    // the pointer, and both are checked.
    std::string error;
    auto renderer = Renderer::createForWindow(nullptr, 1.0, &error);
    EXPECT_FALSE(renderer);
    EXPECT_NE(error.find("cannot create a renderer"), std::string::npos) << error;
}

// A node that snaps to pixels lands on the whole device pixel nearest its place,
// however its parents scale it, and is drawn as the node placed there would be.
TEST(RendererSnap, SnappedNodeDrawsAtTheNearestWholePixel) {
    struct Case {
        double parentScale, x, y;
    };
    // At scale 1.6875, x = 3.1 falls on device pixel 5.23 and snaps to 5. At scale 2, x = -0.3
    // gives -0.6 and snaps to -1, so places left of the origin are covered too.
    const Case cases[] = {{1.0, 10.4, 20.6}, {1.5, 10.4, 7.3}, {1.6875, 3.1, 12.45}, {2.0, -0.3, 5.74}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.parentScale << " at " << c.x << ", " << c.y);
        auto renderer = Renderer::createHeadless(80, 80, 1.0);
        auto data = renderer->createBitmap(8, 6);
        data->pixels().fill(0xff3080c0u);
        data->pixels().changed();
        // Builds a fresh tree for each drawing while all of them share the same bitmap data, so
        // two results can differ only through position and snapping.
        auto draw = [&](double x, double y, bool snap) {
            DisplayObject root;
            auto parent = std::make_shared<DisplayObject>();
            parent->scaleX = parent->scaleY = c.parentScale;
            auto bitmap = std::make_shared<Bitmap>(data);
            bitmap->x = x;
            bitmap->y = y;
            bitmap->snapToPixels = snap;
            parent->addChild(bitmap);
            root.addChild(parent);
            renderer->renderFrame(root, 0x000000);
            return renderer->readScreen().argb;
        };
        // Rounding happens in device pixels and the result is divided back into the parent's
        // space. Rounding 3.1 directly would give 3, which at scale 1.6875 is pixel 5.06 and not a
        // whole one.
        double wholeX = std::round(c.x * c.parentScale) / c.parentScale, wholeY = std::round(c.y * c.parentScale) / c.parentScale;
        EXPECT_EQ(draw(c.x, c.y, true), draw(wholeX, wholeY, false));
        // Without snapping the picture must differ, or the equality above would hold even if the
        // flag did nothing.
        EXPECT_NE(draw(c.x, c.y, false), draw(wholeX, wholeY, false));
    }
}
