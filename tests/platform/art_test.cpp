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

class ArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = Platform::forTests(200, 200);
        library = std::make_unique<ArtLibrary>(KOLVARO_TEST_DATA, 1.0);
    }
    // ARGB of a stage pixel after drawing the stage.
    uint32_t screenPixel(int x, int y) {
        platform->renderer->renderFrame(*platform->stage, 0x000000);
        return platform->renderer->readScreen().at(x, y);
    }
    std::unique_ptr<Platform> platform;
    std::unique_ptr<ArtLibrary> library;
};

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

    EXPECT_FALSE(clip->gotoAndStop("nowhere"));
    EXPECT_EQ(clip->currentFrame(), 2);
    clip->nextFrame();
    clip->nextFrame();
    EXPECT_EQ(clip->currentFrame(), 3) << "nextFrame stops on the last frame";
    ASSERT_TRUE(clip->getChildByName("other")) << "a missing instanced symbol is an empty clip";
    clip->gotoAndStop(0);
    EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(ArtTest, RemovedEveryFrameChildStaysRemoved) {
    auto clip = library->create("Fixture");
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
    EXPECT_EQ(screenPixel(90, 90), 0xffff0000u) << "red square of every frame";
    EXPECT_EQ(screenPixel(105, 105), 0xff0000ffu) << "frame 1's gradient square";
    EXPECT_EQ(screenPixel(130, 100), 0xff00ff00u) << "lamp clip, frame 1";
    EXPECT_EQ(screenPixel(60, 60), 0xff000000u) << "nothing drawn there";
    clip->clip("lamp")->gotoAndStop(2);
    EXPECT_EQ(screenPixel(130, 100), 0xffffff00u) << "lamp clip, frame 2";
    clip->alpha = 0.5;
    uint32_t half = screenPixel(90, 90);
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
    Rect natural = clip->localBounds();
    EXPECT_NEAR(natural.width, 60.6, 0.01) << "the art's own extent, not its raster's whole pixels";
    EXPECT_NEAR(natural.height, 40.2, 0.01);
    clip->rotation = 0;
    auto bmp = platform->renderer->snapshot(*clip);
    EXPECT_EQ(bmp->width(), 60);
    EXPECT_EQ(bmp->height(), 40);
    // The origin lies at (30.3, 20.1): the 2 x 2 red dot covers pixel (30, 20) whole
    // and the pixels left of and above it in part.
    EXPECT_EQ(bmp->pixel(30, 20), 0xffff0000u);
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
    EXPECT_EQ(ground->pixel(45, 20), 0xffff0000u);
    auto top = platform->renderer->createBitmap(100, 50);
    platform->renderer->drawBitmapOnto(*top, *ground, Matrix{});
    EXPECT_EQ(top->pixel(45, 20), 0xffff0000u);
    EXPECT_EQ(top->pixel(5, 5) >> 24, 0u);
}

TEST_F(ArtTest, BadArtIsAClearErrorAndAnEmptyClip) {
    struct Case {
        const char* what;
        const char* svg;
        const char* mentions;
    };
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
        EXPECT_FALSE(ArtLibrary::parse(c.svg, "Bad", "bad.svg", 1.0, &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }

    Log::startCapture();
    auto missing = library->create("NoSuchSymbol");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->totalFrames(), 1);
    EXPECT_EQ(missing->numChildren(), 0u);
    EXPECT_TRUE(Log::capturedContains("ART ERROR")) ;
    EXPECT_TRUE(Log::capturedContains("NoSuchSymbol"));
    EXPECT_FALSE(library->symbol("../secret"));
    Log::stopCapture();
}

TEST(GameArt, EveryShippedSymbolLoads) {
    auto platform = Platform::forTests();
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
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<g>";
    deep += kRedSquare;
    for (int i = 0; i < 100000; ++i) deep += "</g>";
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
    library.loadInBackground();
    library.loadAll();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        std::string error;
        ASSERT_TRUE(library.symbol("Holder" + std::to_string(i), &error)) << error;
        auto clip = library.create("Holder" + std::to_string(i));
        EXPECT_NEAR(clip->localBounds().width, 10, 1e-9);
    }
}

// A lone plain-coloured rectangle is kept as a colour, not pixels, and fills
// exactly its area: the colour librsvg gives it inside, the background outside,
// at fractional places and scales, with opacity, and turned.
TEST(PlainRectangles, FillExactlyTheirAreaWithoutPixels) {
    struct Case {
        const char* what;
        const char* rect;   // attributes of the rectangle
        Rect area;          // its place in the symbol
        double x, y, scale, rotation;
        bool plain;         // kept without pixels
    };
    const Case cases[] = {
        {"whole pixels", "x='-20' y='-10' width='40' height='20' fill='#3d4a3f'", {-20, -10, 40, 20}, 50, 50, 1, 0, true},
        {"fractional edges", "x='-20.3' y='-10.6' width='40.5' height='20.2' fill='#ff8000'", {-20.3, -10.6, 40.5, 20.2},
         50.25, 50.5, 1, 0, true},
        {"device scale 2", "x='-10.25' y='-5.5' width='20.5' height='11' fill='#fff'", {-10.25, -5.5, 20.5, 11}, 25, 25,
         2, 0, true},
        {"opacity", "x='-20' y='-10' width='40' height='20' fill='#00ff00' fill-opacity='0.5' opacity='0.8'",
         {-20, -10, 40, 20}, 50, 50, 1, 0, true},
        {"turned by its node", "x='-20' y='-10' width='40' height='20' fill='#0000ff'", {-20, -10, 40, 20}, 50, 50, 1, 30,
         true},
        {"across gradient", "x='-20' y='-10' width='40' height='20' fill='url(#g)'", {-20, -10, 40, 20}, 50, 50, 1, 0, false},
        {"stroked", "x='-20' y='-10' width='40' height='20' fill='#f00' stroke='#000'", {-20, -10, 40, 20}, 50, 50, 1, 0,
         false},
    };
    constexpr uint32_t kBackground = 0xff204060;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArtFolder folder;
        folder.write("Plain",
                     "<defs><linearGradient id='g'><stop offset='0' stop-color='#f00'/><stop offset='1' "
                     "stop-color='#00f'/></linearGradient></defs>\n<rect " +
                         std::string(c.rect) + "/>\n");
        ArtLibrary library(folder.dir, c.scale);
        auto symbol = library.symbol("Plain");
        ASSERT_TRUE(symbol);
        ASSERT_EQ(symbol->frames.at(0).items.size(), 1u);
        EXPECT_EQ(symbol->frames[0].items[0].image == nullptr, c.plain);
        if (!c.plain) continue;

        auto platform = Platform::forTests(100 * c.scale, 100 * c.scale, c.scale);
        auto clip = library.create("Plain");
        clip->x = c.x * c.scale;
        clip->y = c.y * c.scale;
        clip->scaleX = clip->scaleY = c.scale;
        clip->rotation = c.rotation;
        platform->stage->addChild(clip);
        platform->renderer->renderFrame(*platform->stage, kBackground);
        StraightPixels screen = platform->renderer->readScreen();
        // The colour librsvg draws for the rectangle, over the background.
        const uint32_t fill = symbol->frames[0].items[0].fill, a = fill >> 24;
        auto blended = [&](int shift) { return ((fill >> shift) & 0xff) + ((kBackground >> shift) & 0xff) * (255 - a) / 255; };
        const uint32_t inside = 0xff000000u | blended(16) << 16 | blended(8) << 8 | blended(0);

        Matrix toLocal = clip->globalMatrix().inverted();
        int checkedInside = 0;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) {
                // Distance of the pixel's centre inside the area, in device pixels (negative: outside).
                Point p = toLocal.apply({x + 0.5, y + 0.5});
                double depth = std::min({p.x - c.area.x, c.area.right() - p.x, p.y - c.area.y, c.area.bottom() - p.y}) * c.scale;
                if (std::fabs(depth) < 1) continue;  // an edge pixel
                uint32_t want = depth > 0 ? inside : kBackground, got = screen.at(x, y);
                for (int shift : {0, 8, 16})
                    ASSERT_NEAR(int((got >> shift) & 0xff), int((want >> shift) & 0xff), 2) << x << "," << y;
                checkedInside += depth > 0;
            }
        EXPECT_GT(checkedInside, 100);
    }
}

// Art drawn with group opacity keeps all its pixels, wherever it lies about the origin.
TEST(ArtOpacity, TranslucentArtIsDrawnWhole) {
    struct Case {
        const char* what;
        const char* body;
    };
    const Case cases[] = {
        {"a shape with opacity", "<path d='M-40,-700 h20 v30 h-20 Z' fill='#ff0000' opacity='0.5'/>"},
        {"a group with opacity", "<g opacity='0.5'><path d='M-40,-700 h20 v30 h-20 Z' fill='#ff0000'/></g>"},
        {"opaque, for comparison", "<path d='M-40,-700 h20 v30 h-20 Z' fill='#ff0000'/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArtFolder folder;
        folder.write("Glass", std::string("<g k:name='pane'>") + c.body + "</g>\n");
        ArtLibrary library(folder.dir, 1.0);
        auto pane = library.create("Glass")->clip("pane");
        ASSERT_TRUE(pane);
        ASSERT_EQ(pane->numChildren(), 1u);
        auto shape = std::dynamic_pointer_cast<Shape>(pane->childAt(0));
        ASSERT_TRUE(shape);
        const PixelBuffer& px = shape->image()->pixels();
        int painted = 0;
        for (int y = 0; y < px.height(); ++y)
            for (int x = 0; x < px.width(); ++x) painted += (px.at(x, y) >> 24) > 0;
        EXPECT_EQ(painted, 20 * 30);
    }
}

namespace {

const ItemDef* firstPiece(const SymbolDef& def, size_t frame = 0) {
    for (const ItemDef& item : def.frames.at(frame).items)
        if (item.image) return &item;
    return nullptr;
}

const ImagePtr& firstPicture(const SymbolDef& def, size_t frame = 0) {
    static const ImagePtr none;
    const ItemDef* piece = firstPiece(def, frame);
    return piece ? piece->image : none;
}

}  // namespace

// Equal art is drawn once: frames repeating a piece, and another file drawing the
// same piece with the same gradient (beside defs the piece does not use), share
// one picture; a piece that differs in any way has its own.
TEST(SharedArt, EqualPiecesShareOnePicture) {
    ArtFolder folder;
    const std::string gradient =
        "<linearGradient id='g'><stop offset='0' stop-color='#ff0000'/><stop offset='1' stop-color='#0000ff'/></linearGradient>";
    const std::string disc = "<circle cx='10' cy='10' r='10' fill='url(#g)'/>";
    folder.write("Twice", "<defs>" + gradient + "</defs><g k:frame='1'>" + disc + "</g><g k:frame='2'>" + disc + "</g>\n");
    folder.write("Elsewhere", "<defs><linearGradient id='unused'/>" + gradient + "</defs>" + disc + "\n");
    folder.write("Wider", "<defs>" + gradient + "</defs><circle cx='10' cy='10' r='11' fill='url(#g)'/>\n");
    ArtLibrary library(folder.dir, 1.0);
    auto twice = library.symbol("Twice"), elsewhere = library.symbol("Elsewhere"), wider = library.symbol("Wider");
    ASSERT_TRUE(twice && elsewhere && wider);
    const ImagePtr& first = firstPicture(*twice, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(firstPicture(*twice, 1), first);
    EXPECT_EQ(firstPicture(*elsewhere), first);
    EXPECT_NE(firstPicture(*wider), first);
}

// A piece's document holds the gradients it refers to, and those they refer to in
// turn: a gradient that takes its stops from another still paints.
TEST(SharedArt, PiecesKeepTheDefinitionsTheyReferTo) {
    ArtFolder folder;
    folder.write("Chained",
                 "<defs><linearGradient id='stops'><stop offset='0' stop-color='#00ff00'/><stop offset='1' "
                 "stop-color='#00ff00'/></linearGradient>"
                 "<linearGradient id='chained' xmlns:xlink='http://www.w3.org/1999/xlink' xlink:href='#stops'/></defs>"
                 "<circle cx='10' cy='10' r='10' fill='url(#chained)'/>\n");
    ArtLibrary library(folder.dir, 1.0);
    auto def = library.symbol("Chained");
    ASSERT_TRUE(def);
    const ImagePtr& picture = firstPicture(*def);
    ASSERT_TRUE(picture);
    const PixelBuffer& px = picture->pixels();
    EXPECT_EQ(px.at(px.width() / 2, px.height() / 2), 0xff00ff00u);
}

// k:max-scale caps the device scale a whole symbol or one group is drawn at; art
// outside the group keeps the screen's scale.
TEST(MaxScale, CapsTheScaleOfMarkedArt) {
    struct Case {
        const char* what;
        const char* root;   // attributes of the root
        const char* body;
        double screen;
        double expected;    // scale of the first picture
    };
    const char* disc = "<circle cx='10' cy='10' r='10' fill='#ff8800'/>";
    const Case cases[] = {
        {"whole symbol, dense screen", " k:max-scale='1'", disc, 2.0, 1.0},
        {"whole symbol, screen below the cap", " k:max-scale='1'", disc, 0.5, 0.5},
        {"one group", "", "<g k:max-scale='0.5'><circle cx='10' cy='10' r='10' fill='#ff8800'/></g>", 2.0, 0.5},
        {"unmarked", "", disc, 2.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string svg = std::string("<svg xmlns='http://www.w3.org/2000/svg' xmlns:k='urn:kolvaro:art'") + c.root +
                          ">" + c.body + "</svg>";
        std::string error;
        auto def = ArtLibrary::parse(svg, "Capped", "capped.svg", c.screen, &error);
        ASSERT_TRUE(def) << error;
        const ImagePtr& picture = firstPicture(*def);
        ASSERT_TRUE(picture);
        EXPECT_DOUBLE_EQ(picture->scale(), c.expected);
        EXPECT_EQ(picture->pixelWidth(), static_cast<int>(20 * c.expected));
    }
    for (const char* bad : {"<svg xmlns='http://www.w3.org/2000/svg' xmlns:k='urn:kolvaro:art' k:max-scale='0'/>",
                            "<svg xmlns='http://www.w3.org/2000/svg' xmlns:k='urn:kolvaro:art'><g k:max-scale='big'/></svg>"}) {
        std::string error;
        EXPECT_FALSE(ArtLibrary::parse(bad, "Capped", "capped.svg", 1.0, &error));
        EXPECT_NE(error.find("max-scale"), std::string::npos) << error;
    }
}

// An element's opacity looks the same however it is drawn: where a shape paints
// both a fill and a stroke (its own or a group's), the stroke's inner half over
// the fill shows the stroke alone at that opacity, never the two blended.
TEST(ArtOpacity, ShapeOpacityLooksTheSameWithEitherPaint) {
    struct Case {
        const char* what;
        const char* body;
        int x, y;            // a point of the art
        uint32_t expected;   // premultiplied
    };
    const Case cases[] = {
        {"fill only", "<path d='M0,0 h20 v20 h-20 Z' fill='#ff0000' opacity='0.5'/>", 10, 10, 0x80800000u},
        {"fill with its own fill-opacity", "<circle cx='10' cy='10' r='10' fill='#ff0000' fill-opacity='0.5' opacity='0.5'/>",
         10, 10, 0x40400000u},
        {"stroke only", "<line x1='0' y1='10' x2='20' y2='10' stroke='#0000ff' stroke-width='6' opacity='0.5'/>", 10, 10,
         0x80000080u},
        {"fill and stroke", "<rect x='2' y='2' width='20' height='20' fill='#ff0000' stroke='#0000ff' stroke-width='4' opacity='0.5'/>",
         3, 12, 0x80000080u},
        {"fill, and a stroke from the <use> that draws it",
         "<defs><rect id='square' x='2' y='2' width='20' height='20' fill='#ff0000' opacity='0.5'/></defs>"
         "<use xmlns:xlink='http://www.w3.org/1999/xlink' xlink:href='#square' stroke='#0000ff' stroke-width='4'/>",
         3, 12, 0x80000080u},
        {"fill and a group's stroke",
         "<g stroke='#0000ff' stroke-width='4'><rect x='2' y='2' width='20' height='20' fill='#ff0000' opacity='0.5'/></g>", 3,
         12, 0x80000080u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string svg = std::string("<svg xmlns='http://www.w3.org/2000/svg' xmlns:k='urn:kolvaro:art'>") + c.body + "</svg>";
        std::string error;
        auto def = ArtLibrary::parse(svg, "Faded", "faded.svg", 1.0, &error);
        ASSERT_TRUE(def) << error;
        const ItemDef* piece = firstPiece(*def);
        ASSERT_TRUE(piece);
        uint32_t p = piece->image->pixels().at(c.x - int(piece->area.x), c.y - int(piece->area.y));
        for (int shift : {0, 8, 16, 24})
            EXPECT_NEAR(int(p >> shift & 0xff), int(c.expected >> shift & 0xff), 2) << std::hex << p;
    }
}

// Rectangles of a vertical gradient or with rounded corners are drawn by the
// renderer, without a picture, and look as librsvg draws them: the same colours
// inside and outside, edges within a small difference (librsvg's picture, once
// enlarged or turned, is resampled and so blurrier), and no difference overall.
TEST(PlainRectangles, PaintedOnesLookAsLibrsvgDrawsThem) {
    struct Case {
        const char* what;
        const char* fill;   // attributes of the rectangle beside its place
        double radius;      // the larger corner radius
        double scale, rotation, zoom;
    };
    const Case cases[] = {
        {"rounded panel of a gradient", "rx='10' fill='url(#panel)'", 10, 1, 0, 1},
        {"translucent rounded shadow", "rx='12' fill='#000' opacity='0.2'", 12, 1, 0, 1},
        {"gradient of three stops, square corners", "fill='url(#three)'", 0, 1, 0, 1},
        {"stops with opacity, elliptic corners", "rx='18' ry='8' fill='url(#fading)'", 18, 1, 0, 1},
        {"part of the height", "rx='6' fill='url(#middle)'", 6, 1, 0, 1},
        {"device scale 2", "rx='10' fill='url(#panel)'", 10, 2, 0, 1},
        {"enlarged", "rx='10' fill='url(#panel)'", 10, 1, 0, 1.35},
        {"turned", "rx='10' fill='url(#panel)'", 10, 1, 25, 1},
    };
    const Rect area{-100.5, -70.25, 200, 140.5};
    const std::string defs =
        "<defs><linearGradient id='panel' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='#ffffff'/><stop "
        "offset='1' stop-color='#2f6cae'/></linearGradient>"
        "<linearGradient id='three' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='#ff8a7a'/><stop offset='0.5' "
        "stop-color='#e84a4a'/><stop offset='1' stop-color='#b43939'/></linearGradient>"
        "<linearGradient id='fading' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='#00ff00' stop-opacity='0.9'/><stop "
        "offset='1' stop-color='#0000ff' stop-opacity='0.3'/></linearGradient>"
        "<linearGradient id='middle' x1='0' y1='0.25' x2='0' y2='75%'><stop offset='0' stop-color='#ffc928'/><stop "
        "offset='1' stop-color='#ff8a1a'/></linearGradient></defs>\n";
    constexpr uint32_t kBackground = 0xff204060;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream rect;
        rect << "<rect x='" << area.x << "' y='" << area.y << "' width='" << area.width << "' height='" << area.height
             << "' " << c.fill << "/>";
        ArtFolder folder;
        folder.write("Painted", defs + rect.str() + "\n");
        // In a group the same rectangle is rasterised by librsvg.
        folder.write("Rasterised", defs + "<g>" + rect.str() + "</g>\n");
        ArtLibrary library(folder.dir, c.scale);
        auto painted = library.symbol("Painted"), rasterised = library.symbol("Rasterised");
        ASSERT_TRUE(painted && rasterised);
        ASSERT_EQ(painted->frames.at(0).items.size(), 1u);
        EXPECT_TRUE(painted->frames[0].items[0].paint);
        EXPECT_FALSE(painted->frames[0].items[0].image);
        ASSERT_TRUE(firstPicture(*rasterised));

        Matrix toLocal;
        auto screenOf = [&](const char* symbol) {
            auto platform = Platform::forTests(260 * c.scale, 260 * c.scale, c.scale);
            auto clip = library.create(symbol);
            clip->x = clip->y = 130 * c.scale;
            clip->scaleX = clip->scaleY = c.scale * c.zoom;
            clip->rotation = c.rotation;
            platform->stage->addChild(clip);
            platform->renderer->renderFrame(*platform->stage, kBackground);
            toLocal = clip->globalMatrix().inverted();
            return platform->renderer->readScreen();
        };
        StraightPixels ours = screenOf("Painted"), theirs = screenOf("Rasterised");
        const bool resampled = c.zoom != 1 || c.rotation != 0;
        const double pixel = 1 / (c.scale * c.zoom);  // a device pixel in art units
        int worstInside = 0, worstEdge = 0;
        double total = 0;
        for (int y = 0; y < ours.height; ++y)
            for (int x = 0; x < ours.width; ++x) {
                uint32_t a = ours.at(x, y), b = theirs.at(x, y);
                int diff = 0;
                for (int shift : {0, 8, 16}) diff = std::max(diff, std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)));
                total += diff;
                // Within two pixels of a side, or in a corner's square: an edge pixel.
                Point p = toLocal.apply({x + 0.5, y + 0.5});
                double dx = std::min(std::fabs(p.x - area.x), std::fabs(area.right() - p.x));
                double dy = std::min(std::fabs(p.y - area.y), std::fabs(area.bottom() - p.y));
                bool inX = p.x > area.x && p.x < area.right(), inY = p.y > area.y && p.y < area.bottom();
                bool edge = (dx < 2 * pixel && (inY || dy < 2 * pixel)) || (dy < 2 * pixel && (inX || dx < 2 * pixel)) ||
                            (inX && inY && dx < c.radius + 2 * pixel && dy < c.radius + 2 * pixel);
                int& worst = edge ? worstEdge : worstInside;
                worst = std::max(worst, diff);
            }
        EXPECT_LE(worstInside, resampled ? 4 : 3);
        EXPECT_LE(worstEdge, resampled ? 160 : 48);
        EXPECT_LT(total / (ours.width * ours.height), resampled ? 3.0 : 1.0);
    }
}
