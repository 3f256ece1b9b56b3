#pragma once

// The level map opened on a root with its services, with the strip's buttons, taps and
// drags in the map's own coordinates.
#include <algorithm>
#include <string>

#include "UiFixture.h"
#include "ui/LevelMenu.h"
#include "ui/LevelStrip.h"

namespace kolvaro::test {

struct LevelMapTest : ::testing::Test, UiRoot {
    Main* m = nullptr;
    void SetUp() override {
        m = &startWithServices();
        m->removeMainMenu();
    }
    LevelMenu& open(double level = 1) {
        m->addLevelMenu(1, level);
        return *m->open.levelMenu;
    }
    LevelStrip& strip() { return m->open.levelMenu->strip(); }
    // The frames in which the strip bakes all its buttons.
    void bakeButtons() { frames((LevelStrip::kLevels + LevelStrip::kBakesPerFrame - 1) / LevelStrip::kBakesPerFrame); }
    // The frames, then until the screen a tap opens has its art.
    void framesUntilOpen(int n) {
        frames(n);
        untilTheArtIsMade();
    }
    // Levels 1 to n completed with three stars.
    void complete(int n) {
        for (int i = 1; i <= n; ++i) m->progress.starsArray[static_cast<size_t>(i)] = 5;
    }
    // A button's centre on the map as the strip stands now.
    Point button(int n) {
        Point c = strip().buttonCentre(n);
        return {c.x + strip().x(), c.y + strip().block->y};
    }
    void pointer(PointerType type, Point onMap) {
        platform->stage->pointer(type, m->open.levelMenu->graphics->localToGlobal(onMap));
    }
    void tapAt(Point onMap) {
        pointer(PointerType::Press, onMap);
        pointer(PointerType::Release, onMap);
    }
    void drag(Point from, Point to, int steps = 5) {
        pointer(PointerType::Press, from);
        for (int i = 1; i <= steps; ++i)
            pointer(PointerType::Move, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        pointer(PointerType::Release, to);
    }
    static long count(const std::string& text) {
        const auto& lines = Log::captured();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

}  // namespace kolvaro::test
