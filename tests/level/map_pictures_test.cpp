// The map's pictures on a phone's screen: made at its pixels for what it shows, kept as
// tiles and no other way, and made over frames for a host that steps them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "level/Level.h"
#include "levels/Levels.h"
#include "platform/Bitmap.h"
#include "platform/Log.h"
#include "support/TestDoubles.h"
#include "TestLevelHost.h"

namespace kolvaro {
namespace {

// Builds level 24 on a 2400 by 1080 stage and checks the two pictures the map is shown from, `bmp`
// for the ground and `bmpBuilding` for what stands above it. `built` reseeds the random source and
// hangs the level on the canvas node, so two levels in one test come out alike. With
// `stepsPictures` set on the host, the pictures come from repeated `picturesStep` calls and
// `mapPictures` stays set until they are done. Each test calls `levelRemover` before its level is
// destroyed.
struct PhoneMap : ::testing::Test {
    std::unique_ptr<Platform> platform = Platform::forTests(2400, 1080, 2.0);
    testing::LevelTestState state;
    testing::TestLevelHost host{*platform, state};

    PhoneMap() {
        Log::setEcho(false);
        Levels(state.progress.levelArray, state.progress.layerArray).levelConstructor();
        // The 1080 px of height show 640 units, so the width shows 2400 * 640 / 1080 = 1422.2
        // units, 462.2 more than the 960 of the plain canvas.
        state.screen.levelDeltaX = 2400.0 * 640 / 1080 - 960;
        platform->stage->addChild(host.canvasNode);
        platform->stage->fitToCanvas(*host.canvasNode);
    }
    ~PhoneMap() override {
        platform->stage->removeChildren();
        Log::setEcho(true);
    }
    // Level 24 with the same random draws each time, on the screen.
    std::unique_ptr<Level> built() {
        platform->random = std::make_unique<SeededRandom>(3);
        auto level = std::make_unique<Level>(host, 24, "");
        level->graphics->x = state.screen.levelX;
        level->graphics->y = state.screen.levelY;
        host.canvasNode->addChild(level->graphics);
        return level;
    }
    void render(int frames) {
        for (int i = 0; i < frames; ++i) platform->renderer->renderFrame(*platform->stage);
    }
};

void collectBitmaps(const DisplayObject& node, std::vector<const Bitmap*>& out) {
    if (auto* bitmap = dynamic_cast<const Bitmap*>(&node)) out.push_back(bitmap);
    for (const auto& child : node.children()) collectBitmaps(*child, out);
}

TEST_F(PhoneMap, PicturesAreMadeAtTheScreensPixelsAndKeptNoOtherWay) {
    auto level = built();
    render(3);
    for (const auto& picture : {level->bmp, level->bmpBuilding}) {
        EXPECT_DOUBLE_EQ(picture->scale(), 1080.0 / 640);
        // What the screen shows and the shake's reach: the screen's tiles and one more each way at most.
        const int across = 2400 / TiledPicture::kTile + 2, down = 1080 / TiledPicture::kTile + 2;
        EXPECT_LE(picture->tiles().size(), size_t(across * down));
    }
    EXPECT_GT(level->bmp->tiles().size(), level->bmpBuilding->tiles().size()) << "the buildings' clear tiles are left out";
    std::vector<const Bitmap*> bitmaps;
    collectBitmaps(*level->graphics, bitmaps);
    // The whole map at art scale is 1248 by 960, about 1.2 million pixels, so a limit of 40,000
    // catches such a picture anywhere under the level root.
    for (const Bitmap* bitmap : bitmaps)
        EXPECT_LT(bitmap->bitmapData->pixelWidth() * bitmap->bitmapData->pixelHeight(), 200 * 200)
            << "no picture of the map at art scale";
    EXPECT_FALSE(level->backScreen);
    EXPECT_FALSE(level->buildingScreen);
    level->vignette->visible = false;
    render(2);
    EXPECT_EQ(platform->renderer->preparedPixels(), 0u) << "the pictures are copied, never kept resampled";
    level->levelRemover();
}

TEST_F(PhoneMap, PicturesAreMadeOverFramesHiddenUntilBothAreDone) {
    // Built before `stepsPictures` is set, this level is the reference for the stepped one. It
    // leaves the canvas but stays alive for the comparison below.
    auto atOnce = built();
    host.canvasNode->removeChildren();
    host.stepsPictures = true;
    auto level = built();
    ASSERT_TRUE(level->mapPictures);
    EXPECT_FALSE(level->bmp->visible);
    EXPECT_FALSE(level->bmpBuilding->visible);
    EXPECT_TRUE(level->backScreen) << "kept until drawn";
    level->picturesStep();
    EXPECT_TRUE(level->bmp->tiles().empty()) << "the frame that opens the level makes none";
    int frames = 1;
    // The count starts at 1 for the step above that made nothing. The cap of 100 ends a job that
    // never finishes, and the upper bound below then fails instead of the test hanging.
    for (; level->mapPictures && frames < 100; ++frames) level->picturesStep();
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 12);
    EXPECT_TRUE(level->bmp->visible);
    EXPECT_TRUE(level->bmpBuilding->visible);
    EXPECT_FALSE(level->backScreen);
    EXPECT_FALSE(level->buildingScreen);
    for (auto [spread, whole] : {std::pair{level->bmp, atOnce->bmp}, std::pair{level->bmpBuilding, atOnce->bmpBuilding}}) {
        ASSERT_EQ(spread->tiles().size(), whole->tiles().size());
        for (size_t i = 0; i < whole->tiles().size(); ++i) {
            const auto &a = spread->tiles()[i], &b = whole->tiles()[i];
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
            // One flag gathers the whole tile, so a bad tile is reported once and not once for
            // each differing pixel.
            bool same = true;
            for (int y = 0; y < TiledPicture::kTile; ++y)
                for (int x = 0; x < TiledPicture::kTile; ++x) same &= a.pixels.at(x, y) == b.pixels.at(x, y);
            EXPECT_TRUE(same) << "tile " << i;
        }
    }
    level->levelRemover();
    atOnce->levelRemover();
}

// Nothing is made during play: play that starts first has the rest made before it.
TEST_F(PhoneMap, PlayStartingBeforeThePicturesAreDoneMakesTheRestFirst) {
    // Two steps are fewer than the five frames the stepped build takes at least, so the pictures
    // are still unfinished when `showButtons` is called.
    host.stepsPictures = true;
    auto level = built();
    level->picturesStep();
    level->picturesStep();
    level->showButtons();
    EXPECT_FALSE(level->mapPictures);
    EXPECT_TRUE(level->bmp->visible);
    EXPECT_FALSE(level->backScreen);
    EXPECT_TRUE(level->levelReady);
    level->levelRemover();
}

}  // namespace
}  // namespace kolvaro
