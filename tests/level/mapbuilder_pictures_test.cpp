// The map builder's pictures: the vignette, the ground picture, the strips beside the
// map and the seams where pieces meet.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "MapFixture.h"
#include "level/Level.h"
#include "platform/BitmapData.h"
#include "platform/Renderer.h"
#include "platform/TiledPicture.h"

namespace kolvaro {
namespace {

using namespace kolvaro::test::map;

// The vignette's frame by level and its scale to the visible canvas.
TEST_F(MapFixture, VignetteCoversTheVisibleCanvas) {
    struct Case {
        int levelNumber;
        double deltaX, deltaY;
        int frame;
        double scale;
    } cases[] = {{24, 0, 0, 1, 1}, {25, 240, 0, 2, 1.25}, {1, 0, 160, 1, 1.25}, {48, 120, 0, 2, 1.125}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelNumber);
        grids(c.levelNumber, {});
        state.screen.levelDeltaX = c.deltaX;
        state.screen.levelDeltaY = c.deltaY;
        state.screen.levelScale = 3;  // the screen's pixel ratio plays no part
        auto level = built(c.levelNumber);
        EXPECT_EQ(level->vignette->symbolName(), "VignetteMC");
        EXPECT_EQ(level->vignette->currentFrame(), c.frame);
        EXPECT_DOUBLE_EQ(level->vignette->alpha, 0.375);
        EXPECT_DOUBLE_EQ(level->vignette->scaleX, c.scale);
        EXPECT_DOUBLE_EQ(level->vignette->scaleY, c.scale);
        EXPECT_EQ(level->vignette->x, 0);
        EXPECT_EQ(level->vignette->y, 0);
    }
}

// The ground picture shows the level point (x, y) at its pixel (x + 624, y + 480): a cell's
// pixels equal its ground tile and pieces drawn alone, block pieces and layer pieces included.
TEST_F(MapFixture, GroundPicturePixelsShowTheirLevelPoint) {
    struct Layered {
        const char* symbol;
        int frame;
        double rotation, alpha;
    };
    struct Case {
        Cell level, layer;
        std::vector<Layered> look;  // above the ground tile
    } cases[] = {
        {{5, 10, 41}, {5, 10, 0}, {{"RoadBorderBlockMC", 1, 0, 1}}},
        {{7, 3, 53}, {7, 3, 0}, {{"RoadRotateMC", 3, 180, 1}}},
        {{12, 20, 5}, {12, 20, 10}, {{"RoadBlockEmptyMC", 1, 0, 1}, {"PuddleMiddleMC", 1, 0, 0.8}}},
    };
    Renderer& renderer = *platform->renderer;
    auto reference = [&](const std::vector<Layered>& look) {
        auto cell = make<DisplayObject>();
        cell->addChild(platform->art->create("GroundBlockMC"));
        for (const Layered& l : look) {
            auto piece = platform->art->create(l.symbol);
            piece->gotoAndStop(l.frame);
            piece->rotation = l.rotation;
            piece->alpha = l.alpha;
            cell->addChild(piece);
        }
        auto bitmap = renderer.createBitmap(48, 48);
        renderer.drawNode(*bitmap, *cell, Matrix::translation(24, 24));
        return bitmap;
    };
    const int offsets[][2] = {{-20, -20}, {0, 0}, {15, -10}, {-10, 18}, {20, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.code);
        grids(2, {c.level}, {c.layer});
        script({0.0});
        auto level = built(2);
        auto expected = reference(c.look);
        int x = static_cast<int>(cellX(c.level.column)) + 624, y = static_cast<int>(cellY(c.level.row)) + 480;
        for (auto [dx, dy] : offsets)
            EXPECT_EQ(level->bmp->pixel(x + dx, y + dy), expected->pixel(24 + dx, 24 + dy))
                << "offset " << dx << ", " << dy;
        EXPECT_EQ(level->bmpBuilding->pixel(x, y) >> 24, 0u);
    }
    // The kerb's look depends on its rotation at these points, so a wrong turn shows.
    auto turned = reference({{"RoadBorderBlockMC", 1, 180, 1}});
    auto upright = reference({{"RoadBorderBlockMC", 1, 0, 1}});
    bool differs = false;
    for (auto [dx, dy] : offsets) differs |= turned->pixel(24 + dx, 24 + dy) != upright->pixel(24 + dx, 24 + dy);
    EXPECT_TRUE(differs);
}

// A car entry cell shows the road its cars drive onto, and on a screen wider than the map the
// strips beside it carry the roads and kerbs that reach a side edge on to the strips' far edge,
// over the pack's ground; other rows show the ground alone. Neither draws a random number.
// Buildings at the edge go on beyond it, above the cars as on the map.
TEST_F(MapFixture, EntryCellsAndTheStripsBesideTheMapShowTheRoad) {
    grids(2, {{11, 0, 1}, {11, 1, 5}, {10, 0, 42}, {10, 1, 42}, {12, 0, 44}, {11, 25, 3}, {11, 24, 215},
              {0, 16, 2}, {1, 16, 12}, {3, 0, 201}, {15, 0, 21}, {15, 1, 81}});
    script({0.0});
    auto level = built(2);
    Renderer& renderer = *platform->renderer;
    auto reference = [&](const char* symbol, int frame, double rotation) {
        auto cell = make<DisplayObject>();
        cell->addChild(platform->art->create("GroundBlockMC"));
        if (symbol) {
            auto piece = platform->art->create(symbol);
            piece->gotoAndStop(frame);
            piece->rotation = rotation;
            cell->addChild(piece);
        }
        auto bitmap = renderer.createBitmap(48, 48);
        renderer.drawNode(*bitmap, *cell, Matrix::translation(24, 24));
        return bitmap;
    };
    const int offsets[][2] = {{-20, -20}, {0, 0}, {15, -10}, {-10, 18}, {20, 5}};
    // Whether `picture` shows `expected` round the level point (x, y).
    auto shows = [&](const TiledPicture& picture, double x, double y, const BitmapData& expected) {
        for (auto [dx, dy] : offsets)
            if (picture.pixel(x - picture.x + dx, y - picture.y + dy) != expected.pixel(24 + dx, 24 + dy)) return false;
        return true;
    };
    auto road = reference("RoadBlockEmptyMC", 1, 0);
    auto southLane = reference("RoadBlockMC", 1, 90);
    auto kerb = reference("RoadBorderBlockMC", 1, 90);
    auto ground = reference(nullptr, 1, 0);
    auto footpath = reference("FootRoadBlockMC", 4, 0);

    const TiledPicture& map = *level->bmp;
    EXPECT_TRUE(shows(map, cellX(0), cellY(11), *road));
    EXPECT_TRUE(shows(map, cellX(25), cellY(11), *road)) << "a bonus block runs on as plain road";
    EXPECT_TRUE(shows(map, cellX(16), cellY(0), *southLane));
    EXPECT_TRUE(shows(map, cellX(0), cellY(15), *footpath)) << "a pedestrian entry shows its footpath";

    // The building's roof at 20 px beyond the map's edge, as its art draws it there.
    auto roof = platform->art->create("BuildingMiddleMC");
    auto drawn = renderer.createBitmap(48, 48);
    renderer.drawNode(*drawn, *roof, Matrix::translation(24 + 44, 24));
    const uint32_t expected = drawn->pixel(24, 24);
    EXPECT_EQ(expected >> 24, 255u);
    const TiledPicture& buildings = *level->bmpBuilding;
    EXPECT_EQ(buildings.pixel(-644 - buildings.x, cellY(3) - buildings.y), expected);
    for (int k : {1, 3}) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(shows(map, cellX(-k), cellY(11), *road));
        EXPECT_TRUE(shows(map, cellX(-k), cellY(10), *kerb));
        EXPECT_TRUE(shows(map, cellX(-k), cellY(5), *ground));
        EXPECT_TRUE(shows(map, cellX(-k), cellY(15), *footpath));
        EXPECT_TRUE(shows(map, cellX(25 + k), cellY(11), *road));
        EXPECT_TRUE(shows(map, cellX(25 + k), cellY(12), *ground)) << "only the map's own edge column runs on";
    }
    const Rect bounds = map.contentBounds();
    EXPECT_LE(map.x + bounds.x, cellX(-3) - 24);
    EXPECT_GE(map.x + bounds.right(), cellX(28) + 24);
}

// A lake's pieces meet without a seam: where a shore piece turned by 180 degrees meets the
// open water, every pixel along the joint is the water's own colour.
TEST_F(MapFixture, LakePiecesMeetWithoutASeam) {
    std::vector<Cell> lake;
    const int codes[3][3] = {{302, 303, 304}, {301, 300, 305}, {308, 307, 306}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) lake.push_back({5 + r, 5 + c, codes[r][c]});
    grids(2, lake);
    script({0.0});
    auto level = built(2);
    const TiledPicture& picture = *level->bmpBuilding;
    auto at = [&](double x, double y) { return picture.pixel(static_cast<int>(x) + 624, static_cast<int>(y) + 480); };
    const uint32_t water = at(cellX(6), cellY(6));
    for (int d = -20; d <= 20; d += 4) {
        SCOPED_TRACE(d);
        // The joints of the middle with the right shore (305) and the bottom shore (307).
        for (int dx : {-2, -1, 0, 1}) EXPECT_EQ(at(cellX(6) + 24 + dx, cellY(6) + d), water) << "dx " << dx;
        for (int dy : {-2, -1, 0, 1}) EXPECT_EQ(at(cellX(6) + d, cellY(6) + 24 + dy), water) << "dy " << dy;
    }
}

}  // namespace
}  // namespace kolvaro
