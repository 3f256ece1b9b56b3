/*
 * Checks that a node's clip rectangle cuts drawing, pointer hits and bounds alike. The drawing
 * tests build the same scene with and without a clip, render both through the fixture's one
 * renderer, and compare the read-back pixels exactly: inside the clip the frames must agree,
 * outside it the opaque under-layer must show. Two tables, of contents and of holder transforms,
 * are crossed to cover many drawing cases on the screen and in a bitmap. The last test needs no
 * renderer and asks the node tree directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/BitmapData.h"
#include "platform/DisplayObject.h"
#include "platform/Platform.h"
#include "platform/Renderer.h"
#include "platform/Shape.h"
#include "platform/TextField.h"

using namespace kolvaro;

namespace {

constexpr int kWidth = 240, kHeight = 200;
// Full alpha makes the premultiplied and straight forms of this colour the same, so expectCropped
// can compare read-back pixels with it for exact equality.
constexpr uint32_t kUnder = 0xff336699u;  // an opaque layer under everything

// A picture of mixed opaque, translucent and empty pixels (premultiplied).
ImagePtr picture(int w, int h, bool opaque = false) {
    // The seed is fixed, so two calls with the same arguments give identical pixels. The plain and
    // clipped scenes each make their own picture and rely on this.
    PixelBuffer pixels(w, h);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            // The condition groups as (opaque || pattern) ? 255 : noise. Cells of 7 by 5 pixels go
            // in diagonal stripes: where x / 7 + y / 5 divides by 3 the alpha is noise, elsewhere
            // it is 255. Pixel (0, 0) is in a noisy cell, while (7, 0) gives 1 and is opaque.
            uint32_t a = opaque || (x / 7 + y / 5) % 3 != 0 ? 255 : (seed >> 8) % 3 == 0 ? 0 : (seed >> 16) & 0xff;
            // Scaling by a / 255 keeps each channel at or below alpha, as premultiplied pixels
            // require; an alpha of 0 gives an all-zero pixel.
            auto channel = [&](int shift) { return ((seed >> shift) & 0xff) * a / 255; };
            pixels.row(y)[x] = a << 24 | channel(4) << 16 | channel(12) << 8 | channel(20);
        }
    pixels.changed();
    return std::make_shared<Image>(std::move(pixels), 1.0);
}

std::shared_ptr<const PlainPaint> gradient() {
    auto paint = std::make_shared<PlainPaint>();
    paint->stops = {{0, 0xffffcc00u}, {0.6, 0xccff3366u}, {1, 0xff2244aau}};
    paint->rx = paint->ry = 0.2;
    return paint;
}

// Changes the node it is given and returns it with its own type, so a table entry can build and
// place a node in one expression. One scale serves both axes.
template <class T>
std::shared_ptr<T> placed(std::shared_ptr<T> node, double x, double y, double rotation = 0, double scale = 1,
                          double alpha = 1) {
    node->x = x;
    node->y = y;
    node->rotation = rotation;
    node->scaleX = node->scaleY = scale;
    node->alpha = alpha;
    return node;
}

struct ContentCase {
    const char* what;
    // A factory rather than a node, because a node has one parent at a time and the plain and
    // clipped scenes need one each.
    std::function<DisplayObject::Ptr()> make;
};

const ContentCase kContents[] = {
    {"a picture copied at whole pixels", [] { return placed(make<Shape>(picture(90, 70), Rect{0, 0, 90, 70}), 5, 8); }},
    {"a translucent picture copied", [] { return placed(make<Shape>(picture(90, 70), Rect{0, 0, 90, 70}), 5, 8, 0, 1, 0.6); }},
    {"a scaled picture", [] { return placed(make<Shape>(picture(60, 50), Rect{0, 0, 60, 50}), 3.3, 2.7, 0, 1.7); }},
    {"a turned picture", [] { return placed(make<Shape>(picture(80, 60), Rect{0, 0, 80, 60}), 40, -10, 30); }},
    {"an opaque picture over the whole screen",
     [] { return placed(make<Shape>(picture(400, 400, true), Rect{0, 0, 400, 400}), -150, -150); }},
    {"a large translucent picture",
     [] { return placed(make<Shape>(picture(300, 300), Rect{0, 0, 300, 300}), -100, -60, 0, 1, 0.5); }},
    {"a painted panel", [] { return placed(Shape::painted(gradient(), {0, 0, 110, 70}), 2.5, 6.25); }},
    {"a turned painted panel", [] { return placed(Shape::painted(gradient(), {0, 0, 110, 70}), 50, 0, 20); }},
    {"a solid rectangle", [] { return placed(Shape::solid(0xcc884422u, {0, 0, 100, 60}), 4.5, 3.25); }},
    {"a turned solid rectangle", [] { return placed(Shape::solid(0xff22cc44u, {0, 0, 100, 60}), 50, 0, 40); }},
    {"text",
     [] {
         auto field = make<TextField>(160, 40);
         field->fontSize = 26;
         field->color = 0xffffff;
         field->setText("Clipped text");
         return placed(field, 0, 10);
     }},
};

struct HolderCase {
    const char* what;
    double x, y, rotation, scale;
    Rect clip;  // in the holder's space; lands on whole pixels
};

// On the screen these clips cover (30, 30) to (90, 80), (23, 27) to (83, 77) and (100, 20) to
// (190, 90). The last comes from the quarter turn, which sends (x, y) to (200 - y, 20 + x).
// Fractional edges would blend pixels along the border and break the exact comparison.
const HolderCase kHolders[] = {
    {"moved", 20, 10, 0, 1, {10, 20, 60, 50}},
    {"scaled", 13, 7, 0, 2, {5, 10, 30, 25}},
    {"turned a quarter", 200, 20, 90, 1, {0, 10, 70, 90}},
};

class ClipRect : public ::testing::Test {
protected:
    std::unique_ptr<Platform> platform = Platform::forTests(kWidth, kHeight);
    // Refers into the platform, so it must stay declared after it: members are initialised in
    // order of declaration.
    Renderer& renderer = *platform->renderer;

    // An opaque layer under a holder at `h` holding the content: drawn on the screen
    // (twice, as frames follow one another) or into a bitmap.
    DisplayObject::Ptr scene(const HolderCase& h, const DisplayObject::Ptr& content, bool clipped) {
        auto root = make<DisplayObject>();
        // Added first so that it lies beneath the holder, and outside the holder so that the clip
        // does not cut it.
        root->addChild(Shape::solid(kUnder, {0, 0, double(kWidth), double(kHeight)}));
        auto holder = placed(make<DisplayObject>(), h.x, h.y, h.rotation, h.scale);
        if (clipped) holder->clipRect = h.clip;
        holder->addChild(content);
        root->addChild(holder);
        return root;
    }
    StraightPixels onScreen(DisplayObject& root) {
        renderer.renderFrame(root, 0x000000);
        renderer.renderFrame(root, 0x000000);
        return renderer.readScreen();
    }
    StraightPixels inBitmap(DisplayObject& root) {
        auto bitmap = renderer.createBitmap(kWidth, kHeight);
        renderer.drawNode(*bitmap, root, Matrix{});
        return Renderer::readPixels(bitmap->pixels());
    }
};

// The clipped frame equals the plain frame inside the clip and shows only what
// lies under the clipped node outside it.
void expectCropped(const StraightPixels& plain, const StraightPixels& clipped, const Rect& box) {
    ASSERT_EQ(plain.width, clipped.width);
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            // Tests the pixel's centre, so a box from 30 to 90 takes columns 30 to 89 and no
            // centre falls on a whole-pixel edge.
            bool inside = box.contains({x + 0.5, y + 0.5});
            uint32_t want = inside ? plain.at(x, y) : kUnder;
            // The count rises only on a mismatch, and the old value of 0 picks out the first one
            // in row order for the message.
            if (clipped.at(x, y) != want && wrong++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    EXPECT_EQ(wrong, 0) << "first at (" << firstX << ", " << firstY << ")";
}

}  // namespace

TEST_F(ClipRect, ClippedDrawingIsThePlainFrameCropped) {
    for (int threads : {1, 4}) {
        renderer.setBandThreads(threads);
        for (const auto& h : kHolders)
            for (const auto& c : kContents) {
                SCOPED_TRACE(testing::Message() << c.what << ", holder " << h.what << ", " << threads << " threads");
                // The rightmost matrix applies first: scale, then turn, then move. This must match
                // how the holder places its children, or the expected box would lie elsewhere than
                // the clip.
                Matrix toScreen = Matrix::translation(h.x, h.y) * Matrix::rotation(h.rotation) *
                                  Matrix::scaling(h.scale, h.scale);
                Rect box = toScreen.applyToRect(h.clip);
                auto plainScene = scene(h, c.make(), false), clippedScene = scene(h, c.make(), true);
                StraightPixels plain = onScreen(*plainScene);
                // Guards against an empty pass: if the content drew nothing, both frames would be
                // plain under-layer and agree under any clip.
                ASSERT_NE(plain.argb, std::vector<uint32_t>(plain.argb.size(), kUnder)) << "the content shows";
                expectCropped(plain, onScreen(*clippedScene), box);
                expectCropped(inBitmap(*plainScene), inBitmap(*clippedScene), box);
            }
    }
}

TEST_F(ClipRect, NestedClipsCutToWhatBothHold) {
    // The outer clip covers (30, 30) to (130, 110) on the screen. Together with the inner one that
    // leaves (70, 30) to (130, 70), the 60 by 40 box expected below.
    const HolderCase outer{"moved", 20, 10, 0, 1, {10, 20, 100, 80}};
    auto plainScene = scene(outer, placed(make<Shape>(picture(200, 180), Rect{0, 0, 200, 180}), 0, 0), false);
    auto inner = placed(make<DisplayObject>(), 50, 0);
    inner->clipRect = Rect{0, 0, 100, 60};  // (70, 10) to (170, 70) on the screen
    // The -50 cancels the inner node's offset of 50, so the picture lies exactly where the plain
    // scene has it.
    inner->addChild(placed(make<Shape>(picture(200, 180), Rect{0, 0, 200, 180}), -50, 0));
    auto clippedScene = scene(outer, inner, true);
    expectCropped(onScreen(*plainScene), onScreen(*clippedScene), {70, 30, 60, 40});
}

TEST_F(ClipRect, DrawingAfterAClipIsNotCut) {
    auto root = make<DisplayObject>();
    auto holder = make<DisplayObject>();
    holder->clipRect = Rect{0, 0, 10, 10};
    holder->addChild(Shape::solid(0xffff0000u, {0, 0, 50, 50}));
    root->addChild(holder);
    root->addChild(Shape::solid(0xff00ff00u, {100, 100, 20, 20}));
    renderer.renderFrame(*root, 0x000000);
    StraightPixels frame = renderer.readScreen();
    EXPECT_EQ(frame.at(5, 5), 0xffff0000u);
    // This point is inside the 50 by 50 red square but outside the 10 by 10 clip, so the frame's
    // black background shows.
    EXPECT_EQ(frame.at(20, 20), 0xff000000u);
    EXPECT_EQ(frame.at(110, 110), 0xff00ff00u);
}

// Outside the clip the children are not there for the pointer either, nor in the bounds.
TEST(ClipRectHits, ThePointerAndTheBoundsKeepToTheClip) {
    struct Case {
        const char* what;
        double x, y, rotation, scale;
        Point stage;
        bool hitsChild;
    };
    // The child spans 40 to 70 on both axes and the clip ends at 50, so only 40 to 50 can be hit.
    // Scaled, stage (95, 95) is local (42.5, 42.5), a hit, and (115, 95) is (52.5, 42.5), a miss.
    // Turned, a local (x, y) lands at (100 - y, x), so (45, 45) is local (45, 55), past the bottom
    // edge.
    const Case cases[] = {
        {"inside", 0, 0, 0, 1, {45, 45}, true},
        {"past the right edge", 0, 0, 0, 1, {55, 45}, false},
        {"past the bottom edge", 0, 0, 0, 1, {45, 51}, false},
        {"inside, scaled", 10, 10, 0, 2, {95, 95}, true},
        {"outside, scaled", 10, 10, 0, 2, {115, 95}, false},
        {"inside, turned", 100, 0, 90, 1, {55, 45}, true},
        {"outside, turned", 100, 0, 90, 1, {45, 45}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = make<DisplayObject>();
        root->addChild(placed(Shape::solid(0xff000000u, {0, 0, 200, 200}), 0, 0));
        auto list = placed(make<DisplayObject>(), c.x, c.y, c.rotation, c.scale);
        list->clipRect = Rect{0, 0, 50, 50};
        struct Box : DisplayObject {
            Rect contentBounds() const override { return {40, 40, 30, 30}; }
        };
        auto box = make<Box>();
        list->addChild(box);
        root->addChild(list);
        DisplayObject* hit = root->hitTest(c.stage);
        EXPECT_EQ(hit == box.get(), c.hitsChild);
        EXPECT_EQ(box->hitTestPoint(c.stage), c.hitsChild) << "a node's own test keeps to the clips above it";
        EXPECT_EQ(box->hitTest(c.stage) == box.get(), c.hitsChild);
        // Local bounds leave out the list's own placement, so every case expects the same 10 by 10
        // overlap of child and clip.
        Rect b = list->localBounds();
        EXPECT_DOUBLE_EQ(b.x, 40);
        EXPECT_DOUBLE_EQ(b.width, 10);
        EXPECT_DOUBLE_EQ(b.height, 10);
    }
}
