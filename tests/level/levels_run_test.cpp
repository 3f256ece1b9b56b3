#include <algorithm>
#include <set>

#include "platform/ArtLibrary.h"

#include "LevelFixture.h"
#include "level/LevelArt.h"
#include "level/Sewer.h"
#include "platform/Log.h"

namespace kolvaro::testing {
namespace {

// Every built-in level, built by the map builder, runs its whole time limit and
// its clearing phase headless with no taps. Cars enter, and they leave the map
// unless an untowed wreck or an unrepaired manhole jams the roads first.
class LevelsRun : public LevelFixture, public ::testing::WithParamInterface<int> {
protected:
    // Level n as the map builder makes it from its definition, started.
    const LevelDefinition& startBuiltLevel(int n) {
        loadStartUpArt();
        const LevelDefinition& def = levelDefinition(n);
        state.progress.timeArray[static_cast<size_t>(n)] = def.time;
        state.progress.levelArray[static_cast<size_t>(n - 1)] = def.level;
        state.progress.layerArray[static_cast<size_t>(n - 1)] = def.layer;
        state.progress.starsArray[static_cast<size_t>(n)] = 2;
        level = std::make_shared<Level>(host, n, "start");
        level->showButtons();
        return def;
    }
    // As the splash's worker does: the art of every screen but the levels'.
    void loadStartUpArt() {
        std::vector<std::string> names = platform->art->symbolNames(), levels = levelArt();
        std::erase_if(names, [&](const std::string& name) { return std::binary_search(levels.begin(), levels.end(), name); });
        platform->art->load(names);
    }
};

TEST_P(LevelsRun, RunsItsTimeLimitWithCarsEnteringAndLeaving) {
    const int n = GetParam();
    const LevelDefinition& def = startBuiltLevel(n);
    const uint64_t artBeforePlay = ArtLibrary::piecesMade();

    // Cars held from one step to the next, so a new car is never mistaken for a gone one.
    std::set<CarPtr> before;
    size_t entered = 0, leftDuringPlay = 0;
    bool jammed = false;  // a wreck nobody tows or an open manhole blocked the roads before any car left
    const int limit = static_cast<int>(def.time) + 60 * 60;
    for (int steps = 0; steps < limit && !level->levelStop; ++steps) {
        step(1);
        platform->tweens.update(1000.0 / 60);
        std::set<CarPtr> now;
        for (auto& spawn : level->spawnArray) now.insert(spawn->carArray.begin(), spawn->carArray.end());
        for (auto& car : now) {
            entered += !before.count(car);
            jammed |= car->carCrash && leftDuringPlay == 0;
        }
        for (auto& sewer : level->sewerArray) jammed |= sewer->opening() && leftDuringPlay == 0;
        if (!level->levelGameOver)
            for (auto& car : before) leftDuringPlay += !now.count(car);
        before = std::move(now);
    }
    EXPECT_TRUE(level->levelGameOver) << "level " << n;
    EXPECT_DOUBLE_EQ(level->levelTimer, 0);
    EXPECT_EQ(ArtLibrary::piecesMade(), artBeforePlay) << "level " << n << ": art parsed or rasterised in play";
    if (!level->spawnArray.empty()) {
        EXPECT_GT(entered, 0u) << "level " << n;
        if (!jammed) {
            EXPECT_GT(leftDuringPlay, 0u) << "level " << n;
        }
    }
    level->levelRemover();
}

INSTANTIATE_TEST_SUITE_P(All, LevelsRun, ::testing::Range(1, kLevelCount + 1));

// Played without taps, cars are often close to the manhole when its opening falls
// due, and a jam behind a wreck stands beside it for good; the opening waits for
// the manhole to be clear instead of being lost.
class ManholeLevels : public LevelsRun {};

TEST_P(ManholeLevels, ManholeOpensWithinAMinuteWithoutTaps) {
    const int n = GetParam();
    startBuiltLevel(n);
    ASSERT_FALSE(level->sewerArray.empty()) << "level " << n;
    Log::startCapture();
    for (int steps = 0; steps < 60 * 60 && !level->levelStop; ++steps) {
        step(1);
        platform->tweens.update(1000.0 / 60);
    }
    EXPECT_TRUE(Log::capturedContains("SEWER OPEN")) << "level " << n;
    Log::stopCapture();
    level->levelRemover();
}

INSTANTIATE_TEST_SUITE_P(Busy, ManholeLevels, ::testing::Values(12, 41));

}  // namespace
}  // namespace kolvaro::testing
