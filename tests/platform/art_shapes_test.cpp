// Art pieces drawn as they were made: plain and painted rectangles, translucent art,
// pieces shared between symbols and the scale cap of marked art.
#include <gtest/gtest.h>

#include "ArtFolder.h"
#include "platform/ArtLibrary.h"
#include "platform/Shape.h"
#include "support/TestDoubles.h"

using namespace kolvaro;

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
