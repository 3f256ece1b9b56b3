// The static pieces of one art file are drawn together; each must lie where its art
// is and look as it does in a file of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ArtLibrary.h"

using namespace kolvaro;

namespace {

// Both gradients go into every document, so a piece refers to the same ids whether it is drawn
// alone or with others.
const char* kDefs =
    "<defs><linearGradient id='g'><stop offset='0' stop-color='#ff0000'/><stop offset='1' stop-color='#0000ff'/>"
    "</linearGradient><radialGradient id='r'><stop offset='0' stop-color='#00ff00'/><stop offset='1' "
    "stop-color='#0000ff'/></radialGradient></defs>";

std::string document(const std::string& body) {
    return std::string("<svg xmlns='http://www.w3.org/2000/svg' xmlns:k='urn:kolvaro:art'>") + kDefs + body + "</svg>";
}

// The pictures of a symbol's one frame, in order.
std::vector<const ItemDef*> pieces(const SymbolDef& def) {
    // The pointers lead into the definition's own item list, so the definition must outlive the
    // result. Items without an image, such as the text fields between pieces, are left out.
    std::vector<const ItemDef*> out;
    for (const ItemDef& item : def.frames.at(0).items)
        if (item.image) out.push_back(&item);
    return out;
}

// Relies on drawn pictures being cached for all libraries together: a short-lived library over a
// folder that need not exist is enough to clear them.
void forgetPictures() { ArtLibrary("/nonexistent-kolvaro-art", 1.0).clearCache(); }

}  // namespace

TEST(ArtPieces, EachPieceOfAFileLooksAsItDoesAlone) {
    // Pieces apart from each other (named text fields end a piece), about and far
    // from the origin, with gradients, group opacity and a capped scale.
    struct Piece {
        std::string body;
        Rect extent;      // the art's own
        // A value of 4 stands for no cap, since the scales tried below stop at 2.
        double maxScale;  // its cap, if any
        uint32_t centreAlpha;
    };
    // The extents are worked out by hand and include strokes and transforms. In the third piece x
    // is -25 - 7.25 - 1 = -33.25, the last 1 being half the stroke, and the width is 50 + 2.
    const std::vector<Piece> table = {
        {"<path d='M-30.25,-20.5 h17 v13 h-17 Z' fill='url(#g)'/>", {-30.25, -20.5, 17, 13}, 4, 255},
        {"<g opacity='0.5'><path d='M300,-410 h41 v23 h-41 Z' fill='#ff8800'/>"
         "<path d='M310,-405 h9 v9 h-9 Z' fill='#0088ff'/></g>",
         {300, -410, 41, 23}, 4, 128},
        {"<g transform='translate(-7.25 3.5)'><path d='M-25,-11 h50 v22 h-50 Z' fill='url(#r)' stroke='#000' "
         "stroke-width='2'/></g>",
         {-33.25, -8.5, 52, 24}, 4, 255},
        {"<g k:max-scale='0.5'><path d='M5.5,5.5 h60 v30 h-60 Z' fill='url(#g)'/></g>", {5.5, 5.5, 60, 30}, 0.5, 255},
    };
    for (double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        std::string together;
        for (size_t i = 0; i < table.size(); ++i)
            together += table[i].body + "<text k:name='t" + std::to_string(i) + "'>x</text>";
        // Cleared before each parse so that both versions are really drawn; otherwise a cached
        // picture could be compared with itself.
        forgetPictures();
        std::string error;
        auto all = ArtLibrary::parse(document(together), "Together", "Together.svg", scale, &error);
        ASSERT_TRUE(all) << error;
        const std::vector<const ItemDef*> drawn = pieces(*all);
        ASSERT_EQ(drawn.size(), table.size());
        for (size_t i = 0; i < table.size(); ++i) {
            SCOPED_TRACE("piece " + std::to_string(i));
            const Piece& want = table[i];
            const ItemDef& a = *drawn[i];
            const double s = std::min(scale, want.maxScale);
            EXPECT_DOUBLE_EQ(a.image->scale(), s);
            EXPECT_NEAR(a.bounds.x, want.extent.x, 1e-3);
            EXPECT_NEAR(a.bounds.y, want.extent.y, 1e-3);
            EXPECT_NEAR(a.bounds.width, want.extent.width, 1e-3);
            EXPECT_NEAR(a.bounds.height, want.extent.height, 1e-3);
            // The raster reaches outwards to whole pixels. At scale 1.5 the first piece runs from
            // -45.375 to -19.875, so it starts at -46, ends at -19 and is 27 px wide, and its area
            // starts at -46 / 1.5 in art units.
            const double px0 = std::floor(want.extent.x * s), py0 = std::floor(want.extent.y * s);
            EXPECT_DOUBLE_EQ(a.area.x, px0 / s);
            EXPECT_DOUBLE_EQ(a.area.y, py0 / s);
            const PixelBuffer& pa = a.image->pixels();
            EXPECT_EQ(pa.width(), int(std::ceil((want.extent.x + want.extent.width) * s) - px0));
            EXPECT_EQ(pa.height(), int(std::ceil((want.extent.y + want.extent.height) * s) - py0));
            EXPECT_NEAR(double(pa.at(pa.width() / 2, pa.height() / 2) >> 24), want.centreAlpha, 1.0);

            // The pixels behind pa are still read after this, so the definition has to keep its
            // pictures alive without the cache.
            forgetPictures();
            auto alone = ArtLibrary::parse(document(want.body), "Alone", "Alone.svg", scale, &error);
            ASSERT_TRUE(alone) << error;
            const std::vector<const ItemDef*> single = pieces(*alone);
            ASSERT_EQ(single.size(), 1u);
            const PixelBuffer& pb = single[0]->image->pixels();
            // The sizes must match before the loop, which reads both buffers at the same
            // coordinates.
            ASSERT_EQ(pa.width(), pb.width());
            ASSERT_EQ(pa.height(), pb.height());
            int differing = 0;
            for (int y = 0; y < pa.height(); ++y)
                for (int x = 0; x < pa.width(); ++x) differing += pa.at(x, y) != pb.at(x, y);
            EXPECT_EQ(differing, 0);
        }
    }
    forgetPictures();
}

// A piece librsvg cannot draw is named in the error, as when it stood alone.
TEST(ArtPieces, AFaultNamesTheElementWhoseArtIsAtFault) {
    const std::string huge = "<g k:name='big'><path d='M0,0 h9000 v10 h-9000 Z' fill='#ff0000'/></g>";
    std::string error;
    forgetPictures();
    // The text field ends the first piece, so the wide path is a piece of its own. The error has
    // to name that group and not the small rectangle before it, and one faulty piece refuses the
    // whole file.
    auto def = ArtLibrary::parse(document("<rect width='10' height='10' fill='#00ff00'/><text k:name='t'>x</text>" + huge),
                                 "Faulty", "Faulty.svg", 1.0, &error);
    EXPECT_FALSE(def);
    EXPECT_NE(error.find("Faulty.svg:1: element <g k:name=\"big\">"), std::string::npos) << error;
    EXPECT_NE(error.find("art is too large"), std::string::npos) << error;
}
