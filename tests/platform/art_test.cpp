/*
 * Checks how SVG art turns into symbols, clips and pixels. ArtLibrary parses a symbol into a
 * definition, a Clip plays that definition's frames, and the platform's renderer draws clips to
 * the stage or into bitmaps, which the tests read back pixel by pixel. The fixture tests use a
 * small test library; the GameArt tests load the game's own art and check sizes and hubs that the
 * game counts on. The BrokenArt and BackgroundArt tests write their own folders. Faulty art
 * reaches a caller as an error string from parse or symbol, but as a log entry from create, so
 * those tests capture the log before creating.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "ArtFolder.h"
#include "platform/ArtLibrary.h"
#include "platform/Bitmap.h"
#include "platform/Log.h"
#include "support/TestDoubles.h"
#include "platform/Shape.h"

using namespace kolvaro;

namespace {

// Gives each test a new 200 x 200 platform and its own library over the test data at scale 1. The
// library is declared after the platform, so it is destroyed first.
class ArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = Platform::forTests(200, 200);
        library = std::make_unique<ArtLibrary>(KOLVARO_TEST_DATA, 1.0);
    }
    // ARGB of a stage pixel after drawing the stage.
    uint32_t screenPixel(int x, int y) {
        // The stage is drawn again on every call, so a change made to a node between two calls
        // shows in the second. The background is black, which is why a spot without art reads
        // 0xff000000 and not 0.
        platform->renderer->renderFrame(*platform->stage, 0x000000);
        return platform->renderer->readScreen().at(x, y);
    }
    std::unique_ptr<Platform> platform;
    std::unique_ptr<ArtLibrary> library;
};

// Lists children in drawing order and skips those without a name, so unnamed art in a symbol does
// not disturb the comparison.
std::vector<std::string> childNames(const DisplayObject& n) {
    std::vector<std::string> names;
    for (const auto& c : n.children())
        if (!c->name.empty()) names.push_back(c->name);
    return names;
}

}  // namespace

TEST_F(ArtTest, FixtureStructure) {
    auto clip = library->create("Fixture");
    EXPECT_EQ(clip->totalFrames(), 3);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(clip->currentLabel(), "idle");
    EXPECT_EQ(childNames(*clip), (std::vector<std::string>{"lamp", "badge"}));

    auto lamp = clip->clip("lamp");
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->totalFrames(), 2);
    EXPECT_DOUBLE_EQ(lamp->x, 30);
    EXPECT_NEAR(lamp->rotation, 90, 1e-9);
    EXPECT_NEAR(lamp->scaleX, 2, 1e-9);
    EXPECT_NEAR(lamp->scaleY, 2, 1e-9);

    // Changing the frame swaps the frame's children; every-frame children stay, in their place.
    ASSERT_TRUE(clip->gotoAndStop("busy"));
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(clip->clip("lamp"), nullptr);
    auto label = clip->textField("label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Hi");
    EXPECT_DOUBLE_EQ(label->x, -30) << "middle anchor: the box is centred on x";
    EXPECT_EQ(label->align, TextAlign::Center);
    EXPECT_EQ(clip->children().back()->name, "badge") << "every-frame art drawn over the frames stays on top";

    // An unknown label is refused with false and leaves the clip on the frame it was on, here 2.
    EXPECT_FALSE(clip->gotoAndStop("nowhere"));
    EXPECT_EQ(clip->currentFrame(), 2);
    // From frame 2 the first call reaches frame 3, the last one; the second call has nowhere to go
    // and must neither wrap to 1 nor run past the end.
    clip->nextFrame();
    clip->nextFrame();
    EXPECT_EQ(clip->currentFrame(), 3) << "nextFrame stops on the last frame";
    ASSERT_TRUE(clip->getChildByName("other")) << "a missing instanced symbol is an empty clip";
    // Frames count from 1, and a number below that lands on the first frame.
    clip->gotoAndStop(0);
    EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(ArtTest, RemovedEveryFrameChildStaysRemoved) {
    auto clip = library->create("Fixture");
    // A removal by the caller must outlast frame changes. Going to frame 2 and back puts frame 1's
    // own child, the lamp, in place again, but must not bring back the badge, which belongs to
    // every frame.
    clip->removeChild(clip->getChildByName("badge"));
    clip->gotoAndStop(2);
    clip->gotoAndStop(1);
    EXPECT_EQ(clip->getChildByName("badge"), nullptr);
    EXPECT_TRUE(clip->clip("lamp"));
}

TEST_F(ArtTest, RendersPixelsWhereTheArtIs) {
    auto clip = library->create("Fixture");
    clip->x = 100;
    clip->y = 100;
    platform->stage->addChild(clip);
    // With the clip at (100, 100), stage pixel (90, 90) is (-10, -10) in the clip's own
    // coordinates, inside the red square at -20..0. Likewise x = 130 is the lamp's own x of 30.
    EXPECT_EQ(screenPixel(90, 90), 0xffff0000u) << "red square of every frame";
    EXPECT_EQ(screenPixel(105, 105), 0xff0000ffu) << "frame 1's gradient square";
    EXPECT_EQ(screenPixel(130, 100), 0xff00ff00u) << "lamp clip, frame 1";
    EXPECT_EQ(screenPixel(60, 60), 0xff000000u) << "nothing drawn there";
    // A nested clip keeps a frame of its own: the lamp moves to its frame 2 while the clip around
    // it stays on frame 1.
    clip->clip("lamp")->gotoAndStop(2);
    EXPECT_EQ(screenPixel(130, 100), 0xffffff00u) << "lamp clip, frame 2";
    clip->alpha = 0.5;
    uint32_t half = screenPixel(90, 90);
    // Half of 255 is 127.5, and the tolerance of 2 leaves room for rounding in the blend. The
    // shift by 16 picks out red from the ARGB value.
    EXPECT_NEAR(double((half >> 16) & 0xff), 128, 2) << "alpha halves the colour over black";
}

TEST_F(ArtTest, SnapshotPutsTheOriginAtTheCentre) {
    // 60.6 x 40.2 around the origin: a 60 x 40 bitmap with the origin at (30.3, 20.1).
    const char* svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:k="urn:kolvaro:art">
             <rect x="-30.3" y="-20.1" width="60.6" height="40.2" fill="#00ff00"/>
             <rect x="-1" y="-1" width="2" height="2" fill="#ff0000"/></svg>)";
    std::string error;
    auto def = ArtLibrary::parse(svg, "Box", "box.svg", 1.0, &error);
    ASSERT_TRUE(def) << error;
    auto clip = std::make_shared<Clip>(def, library.get());
    clip->x = 500;          // the node's own placement is not drawn
    clip->rotation = 30;
    // Local bounds leave out the node's own placement, so the rotation of 30 must not show here.
    // If it did, the width would be about 60.6 x cos 30 + 40.2 x sin 30 = 72.6.
    Rect natural = clip->localBounds();
    EXPECT_NEAR(natural.width, 60.6, 0.01) << "the art's own extent, not its raster's whole pixels";
    EXPECT_NEAR(natural.height, 40.2, 0.01);
    // The snapshot's size follows the node's bounds, which a rotation would widen, so the node is
    // turned back first. The x of 500 stays set: a snapshot that applied it would put the art far
    // outside the bitmap.
    clip->rotation = 0;
    auto bmp = platform->renderer->snapshot(*clip);
    EXPECT_EQ(bmp->width(), 60);
    EXPECT_EQ(bmp->height(), 40);
    // The origin lies at (30.3, 20.1): the 2 x 2 red dot covers pixel (30, 20) whole
    // and the pixels left of and above it in part.
    EXPECT_EQ(bmp->pixel(30, 20), 0xffff0000u);
    // The dot spans 29.3..31.3 across and 19.1..21.1 down. Pixel (31, 21) is the hardest of the
    // three: only 0.3 x 0.1 of it is covered, about 3 percent, so some red must show but never the
    // full colour.
    for (auto [px, py] : {std::pair{29, 20}, {30, 19}, {31, 21}}) {
        EXPECT_GT((bmp->pixel(px, py) >> 16) & 0xff, 0u) << px << "," << py;
        EXPECT_NE(bmp->pixel(px, py), 0xffff0000u) << px << "," << py;
    }
    EXPECT_EQ(bmp->pixel(2, 2), 0xff00ff00u);
    EXPECT_EQ(bmp->pixel(59, 39), 0xff00ff00u) << "the green box reaches 60.6: the last whole pixel is full";
}

TEST_F(ArtTest, SnapshotSizeFollowsTheUnroundedBounds) {
    // A node whose bounds are exactly 60.6 x 40.2 (the box's scale makes them fractional).
    const char* svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg"><rect x="-50" y="-50" width="100" height="100" fill="#fff"/></svg>)";
    std::string error;
    auto def = ArtLibrary::parse(svg, "Sq", "sq.svg", 1.0, &error);
    ASSERT_TRUE(def) << error;
    auto clip = std::make_shared<Clip>(def, library.get());
    clip->scaleX = 0.606;
    clip->scaleY = 0.402;
    // The scale decides the size but not the drawing: 100 x 0.606 = 60.6 and 100 x 0.402 = 40.2,
    // cut to 60 x 40. Unscaled around (30.3, 20.1), the square reaches from -19.7 to 80.3 across
    // and from -29.9 to 70.1 down, past all four edges.
    auto bmp = platform->renderer->snapshot(*clip);
    EXPECT_EQ(bmp->width(), 60);
    EXPECT_EQ(bmp->height(), 40);
    // Drawn at natural size around (30.3, 20.1): the 100 x 100 square covers the whole bitmap.
    EXPECT_EQ(bmp->pixel(0, 0), 0xffffffffu);
    EXPECT_EQ(bmp->pixel(59, 39), 0xffffffffu);
}

TEST_F(ArtTest, BitmapOverBitmapAndTranslatedSubtree) {
    auto ground = platform->renderer->createBitmap(100, 50);
    auto layer = std::make_shared<DisplayObject>();
    auto piece = library->create("Fixture");  // red square at -20..0
    piece->x = 10;                            // a child's own placement is drawn
    piece->y = 10;
    layer->addChild(piece);
    platform->renderer->drawNode(*ground, *layer, Matrix::translation(50, 25));
    // The matrix and the piece's placement add up: 50 + 10 and 25 + 10 put the piece's origin at
    // (60, 35), so its red square covers 40..60 by 15..35 and holds this pixel.
    EXPECT_EQ(ground->pixel(45, 20), 0xffff0000u);
    auto top = platform->renderer->createBitmap(100, 50);
    platform->renderer->drawBitmapOnto(*top, *ground, Matrix{});
    EXPECT_EQ(top->pixel(45, 20), 0xffff0000u);
    // Where the ground is clear, drawing it over a new bitmap leaves that bitmap clear too; the
    // alpha byte stays 0.
    EXPECT_EQ(top->pixel(5, 5) >> 24, 0u);
}

TEST_F(ArtTest, BadArtIsAClearErrorAndAnEmptyClip) {
    struct Case {
        const char* what;
        const char* svg;
        const char* mentions;
    };
    // The expected texts are parts of the message, not all of it. The group with the wrong frame
    // follows a newline in its source, hence bad.svg:2, and it is wrong because it is the first
    // frame given yet calls itself 2.
    const Case cases[] = {
        {"malformed XML", "<svg xmlns='http://www.w3.org/2000/svg'><rect></svg>", "bad.svg:1: XML error"},
        {"not an svg", "<html/>", "not <svg>"},
        {"frame out of order",
         "<svg xmlns='http://www.w3.org/2000/svg' xmlns:k='urn:kolvaro:art'>\n<g k:frame='2'/></svg>",
         "bad.svg:2: element <g k:frame=\"2\">"},
        {"bad number",
         "<svg xmlns='http://www.w3.org/2000/svg' xmlns:k='urn:kolvaro:art'><text k:name='t' k:width='wide'/></svg>",
         "k:width=\"wide\" is not a number"},
        {"skewed transform",
         "<svg xmlns='http://www.w3.org/2000/svg' xmlns:k='urn:kolvaro:art'><g k:name='c' transform='skewX(3)'/></svg>",
         "unsupported transform"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // On a fault parse returns null and explains it through the error string; nothing
        // half-built comes back.
        EXPECT_FALSE(ArtLibrary::parse(c.svg, "Bad", "bad.svg", 1.0, &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }

    Log::startCapture();
    auto missing = library->create("NoSuchSymbol");
    // Unlike parse, create still hands out a clip for a symbol it cannot find: one frame, no
    // children, and the reason in the log. Callers can therefore place the result without a null
    // check.
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->totalFrames(), 1);
    EXPECT_EQ(missing->numChildren(), 0u);
    EXPECT_TRUE(Log::capturedContains("ART ERROR")) ;
    EXPECT_TRUE(Log::capturedContains("NoSuchSymbol"));
    // A name with a step to the parent folder gives no symbol either.
    EXPECT_FALSE(library->symbol("../secret"));
    Log::stopCapture();
}

TEST(GameArt, EveryShippedSymbolLoads) {
    auto platform = Platform::forTests();
    // The names come from the library itself, so there is no list to keep here. EXPECT rather than
    // ASSERT lets one run report all symbols that fail.
    for (const auto& name : platform->art->symbolNames()) {
        std::string error;
        EXPECT_TRUE(platform->art->symbol(name, &error)) << error;
    }
}

// A road bend draws within its cells (3 x 3 for the one-lane bend, 4 x 4 for the two-lane
// one): nothing of it, a shadow included, makes its picture larger.
TEST(GameArt, RoadBendsDrawWithinTheirCells) {
    auto platform = Platform::forTests();
    struct Case {
        const char* symbol;
        double cells;
    } cases[] = {{"RoadRotateMC", 3}, {"RoadRotateBigMC", 4}};
    for (const Case& c : cases)
        for (int frame = 1; frame <= 4; ++frame) {
            SCOPED_TRACE(std::string(c.symbol) + " frame " + std::to_string(frame));
            ClipPtr bend = platform->art->create(c.symbol);
            bend->gotoAndStop(frame);
            Rect box = bend->localBounds();
            // A cell is 48 px and the origin lies 72 px, one and a half cells, from the left and
            // bottom edges. Three cells give -72..72 both ways; four give -72..120 across and
            // -120..72 down, so the larger bend grows to the right and upwards. Half a pixel of
            // slack is allowed on each side.
            EXPECT_GE(box.x, -72.5);
            EXPECT_LE(box.x + box.width, 48 * c.cells - 72 + 0.5);
            EXPECT_GE(box.y, 72 - 48 * c.cells - 0.5);
            EXPECT_LE(box.y + box.height, 72.5);
        }
}

// The helicopter's rotors are children the game turns while it flies: each stands on its
// hub, so turning it spins it in place.
TEST(GameArt, HelicopterRotorsTurnAboutTheirHubs) {
    auto platform = Platform::forTests();
    ClipPtr heli = platform->art->create("HeliCopterMC");
    struct Case {
        const char* name;
        double hubX, hubY;
    } cases[] = {{"rotor", 0, 0}, {"tailRotor", -41.5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rotor = heli->getChildByName(c.name);
        ASSERT_TRUE(rotor);
        EXPECT_DOUBLE_EQ(rotor->x, c.hubX);
        EXPECT_DOUBLE_EQ(rotor->y, c.hubY);
        Rect still = rotor->bounds();
        rotor->rotation = 90;
        Rect turned = rotor->bounds();
        // bounds() takes in the rotation, so it shows whether the art is centred on the rotor's
        // origin. Art centred 10 px to the side of the hub would swing a quarter turn around it,
        // and its centre would move by 10 on both axes.
        EXPECT_NEAR(turned.x + turned.width / 2, still.x + still.width / 2, 1.5);
        EXPECT_NEAR(turned.y + turned.height / 2, still.y + still.height / 2, 1.5);
        rotor->rotation = 0;
    }
}

namespace {

// An art folder of its own (loaded symbols are shared per folder), removed afterwards.
const char* kRedSquare = "<rect x='0' y='0' width='10' height='10' fill='#ff0000'/>\n";

}  // namespace

// A symbol that ends up inside itself is reported where the instance is placed and
// drawn empty; the rest of the art stays.
TEST(BrokenArt, InstanceCyclesAreReportedAndDrawnEmpty) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* top;
        const char* mentions;
    };
    const Case cases[] = {
        {"itself",
         {{"Selfie", std::string(kRedSquare) + "<g k:name='me' k:symbol='Selfie'/>\n"}},
         "Selfie",
         "Selfie.svg:3: element <g k:name=\"me\">: symbol \"Selfie\" placed inside itself (Selfie > Selfie)"},
        {"through others, in a later frame",
         {{"Ping", std::string(kRedSquare) + "<g k:name='pong' k:symbol='Pong'/>\n"},
          {"Pong", "<g k:frame='1'/>\n<g k:frame='2'><g k:name='again' k:symbol='Ping'/></g>\n"}},
         "Ping",
         "Pong.svg:3: element <g k:name=\"again\">: symbol \"Ping\" placed inside itself (Ping > Pong > Ping)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArtFolder folder;
        for (const auto& [name, body] : c.files) folder.write(name, body);
        ArtLibrary library(folder.dir, 1.0);
        Log::startCapture();
        auto clip = library.create(c.top);
        ASSERT_TRUE(clip);
        // The second cycle sits in Pong's frame 2, so the inner clips are taken through both
        // frames while the log is still being captured. This changes the children of the inner
        // clips, not the list being walked.
        for (int frame = 1; frame <= 2; ++frame)
            for (const auto& child : clip->children())
                if (auto inner = std::dynamic_pointer_cast<Clip>(child)) inner->gotoAndStop(frame);
        EXPECT_TRUE(Log::capturedContains(c.mentions)) << (Log::captured().empty() ? "" : Log::captured().back());
        Log::stopCapture();
        Rect b = clip->localBounds();
        EXPECT_NEAR(b.width, 10, 1e-9) << "only the square is drawn";
        EXPECT_NEAR(b.height, 10, 1e-9);
    }
}

TEST(BrokenArt, TooDeepOrTooLargeIsARefusalNotACrash) {
    struct Case {
        const char* what;
        std::string body;
        const char* mentions;
    };
    // The depth is far beyond the limit of 256, and code that recursed once per level without a
    // limit could run out of stack on it.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<g>";
    deep += kRedSquare;
    for (int i = 0; i < 100000; ++i) deep += "</g>";
    // A circle of radius 8000 needs 16000 px a side at scale 1, well over the 4096 allowed.
    const Case cases[] = {
        {"100,000 nested groups", deep + "\n", "nested deeper than 256 elements"},
        {"a raster of 16000 x 16000", "<circle cx='8000' cy='8000' r='8000' fill='#00f'/>\n",
         "art is too large (16000 x 16000 px; the most is 4096 px a side"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArtFolder folder;
        folder.write("Huge", c.body);
        ArtLibrary library(folder.dir, 1.0);
        Log::startCapture();
        auto clip = library.create("Huge");
        EXPECT_TRUE(Log::capturedContains("ART ERROR: " + folder.dir + "/Huge.svg"));
        EXPECT_TRUE(Log::capturedContains(c.mentions));
        Log::stopCapture();
        // A refused symbol still yields a clip, but one without children: nothing of the art is
        // kept, not even the small square inside the nested groups.
        EXPECT_EQ(clip->numChildren(), 0u);
    }
}

// Symbols the worker loaded are taken in by name, whichever of them places the others.
TEST(BackgroundArt, AdoptedSymbolsThatPlaceEachOtherAllLoad) {
    ArtFolder folder;
    folder.write("Leaf", kRedSquare);
    for (int i = 0; i < 12; ++i)
        folder.write("Holder" + std::to_string(i), "<g k:name='leaf' k:symbol='Leaf' transform='translate(5,0)'/>\n");
    ArtLibrary library(folder.dir, 1.0);
    // loadAll follows at once, without a wait for the worker. Twelve holders place the same leaf,
    // so whichever symbol is taken in first, the others must still find it.
    library.loadInBackground();
    library.loadAll();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        std::string error;
        ASSERT_TRUE(library.symbol("Holder" + std::to_string(i), &error)) << error;
        auto clip = library.create("Holder" + std::to_string(i));
        // The width can only come from the leaf's square, as the holders draw nothing themselves;
        // an instance left empty would not give 10. The shift by 5 moves the square without
        // changing its width.
        EXPECT_NEAR(clip->localBounds().width, 10, 1e-9);
    }
}
