#pragma once

// The map builder's tests share a host at a device pixel a unit and levels built from
// grids of given cells.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "level/ArrowBlock.h"
#include "level/Level.h"
#include "level/LightSignal.h"
#include "level/ManSpawn.h"
#include "level/RotationBlock.h"
#include "level/Sewer.h"
#include "level/Spawn.h"
#include "levels/Levels.h"
#include "level/MapBuilder.h"
#include "platform/Bitmap.h"
#include "platform/Log.h"
#include "support/TestDoubles.h"
#include "TestLevelHost.h"

namespace kolvaro::test::map {

inline double cellX(int column) { return 48.0 * column - 600; }
inline double cellY(int row) { return 48.0 * row - 456; }

// A decision cell by the argument it acts like: 1 right and 2 left letting some cars
// go straight, 11 right and 22 left telling every car.
inline int actsAs(const ArrowBlock& cell) {
    return cell.rotationRandom ? cell.blockRotationDirection : 11 * cell.blockRotationDirection;
}

struct Cell {
    int row, column, code;
};

struct MapFixture : ::testing::Test {
    std::unique_ptr<Platform> platform = Platform::forTests(1536, 960);
    testing::LevelTestState state;
    testing::TestLevelHost host{*platform, state};

    // The level at rest shows the whole map and the strips beside it, a device pixel a unit.
    MapFixture() {
        Log::setEcho(false);
        host.canvasNode->x = 288;
        host.canvasNode->y = 160;
    }
    ~MapFixture() override { Log::setEcho(true); }

    void script(std::vector<double> values) { platform->random = std::make_unique<ScriptedRandom>(std::move(values)); }
    void loadLevelData() { Levels(state.progress.levelArray, state.progress.layerArray).levelConstructor(); }
    // Grids of level `number` holding only the given cells (all others 0).
    void grids(int number, const std::vector<Cell>& level, const std::vector<Cell>& layer = {}) {
        auto& g = state.progress.levelArray[static_cast<size_t>(number - 1)];
        auto& l = state.progress.layerArray[static_cast<size_t>(number - 1)];
        g = {};
        l = {};
        for (const Cell& c : level) g[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)] = c.code;
        for (const Cell& c : layer) l[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)] = c.code;
    }
    // A level whose cells are laid out but not yet drawn: the build-time layers still hold the pieces.
    std::unique_ptr<Level> laidOut(int number) {
        auto level = std::make_unique<Level>(host, number, "", false);
        MapBuilder(*level).layOut();
        return level;
    }
    std::unique_ptr<Level> built(int number) { return std::make_unique<Level>(host, number, ""); }
};

// The nodes of a layer standing at a cell centre, bottom to top.
inline std::vector<ClipPtr> piecesAt(const DisplayObject& layer, double x, double y) {
    std::vector<ClipPtr> out;
    for (const auto& child : layer.children())
        if (child->x == x && child->y == y) out.push_back(std::dynamic_pointer_cast<Clip>(child));
    return out;
}

}  // namespace kolvaro::test::map
