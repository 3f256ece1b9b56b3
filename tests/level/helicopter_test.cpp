#include "LevelFixture.h"
#include "level/Helicopter.h"

namespace kolvaro::testing {
namespace {

class HelicopterTest : public LevelFixture {
protected:
    // A level on a canvas widened or heightened to a screen's shape (as the root fits
    // it), its helicopter due in the next step and launched from the corner the draws give.
    void launchOn(double deltaX, double deltaY, double fps, std::vector<double> draws) {
        state.screen.levelDeltaX = deltaX;
        state.screen.levelDeltaY = deltaY;
        makeLevel(20, fps);
        level->heliCounter = 1499;
        setRandom(std::move(draws));
        step();
    }
};

// The helicopter flies straight at the map centre at twice the cars' speed, its shadow
// 20 px below it, and goes once it has been shown and is then more than 250 px outside
// the visible part: on a 3:2 and on a 4:3 screen.
TEST_F(HelicopterTest, FliesAtTheCentreAndLeavesBeyondTheVisiblePart) {
    struct Case {
        const char* screen;
        double deltaX, deltaY, fps;
        std::vector<double> draws;  // r1, s1, r2, s2
        double x0, y0, heading;
        double levelX, levelY;
    } cases[] = {
        {"3:2", 0, 0, 1, {0, 0.6, 0, 0.6}, -800, -800, 45, 864, 576},
        {"4:3", 0, 80, 2, {0.5, 0.1, 0, 0.6}, 1300, -800, 180 - 31.6075, 864, 648},
        {"16:9", 176, 0, 3, {0.2, 0.9, 1 - 1e-9, 0.1}, -1000, 1800, -60.9454, 1022.4, 576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        launchOn(c.deltaX, c.deltaY, c.fps, c.draws);
        EXPECT_NEAR(level->levelX, c.levelX, 1e-9);
        EXPECT_NEAR(level->levelY, c.levelY, 1e-9);
        ASSERT_EQ(level->heliArray.size(), 1u);
        Helicopter& heli = *level->heliArray[0];
        EXPECT_NEAR(heli.graphics->rotation, c.heading, 1e-3);
        EXPECT_NEAR(std::hypot(heli.graphics->x - c.x0, heli.graphics->y - c.y0), 0, 1e-6) << "not moved in its first step";
        double x = heli.graphics->x, y = heli.graphics->y;
        bool shown = false;
        int steps = 0;
        while (!level->heliArray.empty() && steps < 3000) {
            step();
            ++steps;
            if (level->heliArray.empty()) break;
            EXPECT_NEAR(std::hypot(heli.graphics->x - x, heli.graphics->y - y), 3.2 * c.fps, 1e-9);
            EXPECT_EQ(heli.shadow->x, heli.graphics->x);
            EXPECT_EQ(heli.shadow->y, heli.graphics->y + 20);
            x = heli.graphics->x;
            y = heli.graphics->y;
            shown |= std::abs(x) < c.levelX / 2 && std::abs(y) < c.levelY / 2;
            EXPECT_EQ(heli.heliShow, shown);
        }
        ASSERT_TRUE(level->heliArray.empty());
        EXPECT_TRUE(shown);
        // The last place it was kept was still within 250 px of the visible part; one more
        // stretch took it beyond.
        EXPECT_TRUE(std::abs(x) <= c.levelX / 2 + 250 && std::abs(y) <= c.levelY / 2 + 250);
        const double nx = heli.graphics->x, ny = heli.graphics->y;
        EXPECT_TRUE(std::abs(nx) > c.levelX / 2 + 250 || std::abs(ny) > c.levelY / 2 + 250);
        EXPECT_EQ(heli.graphics->parent(), nullptr);
        EXPECT_EQ(heli.shadow->parent(), nullptr);
        EXPECT_TRUE(level->heliShadowArray.empty());
    }
}

// The same helicopter, built with the level, flies every time; none on levels up to 10,
// 30 and 39.
// Its rotors turn with every step it flies.
TEST_F(HelicopterTest, RotorsTurnWhileItFlies) {
    launchOn(0, 0, 1, {0, 0.6, 0, 0.6});
    ASSERT_EQ(level->heliArray.size(), 1u);
    ClipPtr rotor = level->heliArray[0]->graphics->clip("rotor");
    ClipPtr tail = level->heliArray[0]->graphics->clip("tailRotor");
    ASSERT_TRUE(rotor && tail);
    const double r0 = rotor->rotation, t0 = tail->rotation;
    step();
    EXPECT_NE(rotor->rotation, r0);
    EXPECT_NE(tail->rotation, t0);
}

TEST_F(HelicopterTest, BuiltWithTheLevelAndReused) {
    for (int n : {5, 10, 30, 39}) {
        makeLevel(n);
        level->heliCounter = 1499;
        step();
        EXPECT_TRUE(level->heliArray.empty()) << n;
    }
    makeLevel(11);
    Helicopter* built = level->heliReady.get();
    ASSERT_NE(built, nullptr);
    level->heliCounter = 1499;
    step();
    ASSERT_EQ(level->heliArray.size(), 1u);
    EXPECT_EQ(level->heliArray[0].get(), built);
    level->restartLevel();
    EXPECT_TRUE(level->heliArray.empty());
    EXPECT_EQ(level->heliReady.get(), built);
}

// Every tap scores 25 x the booster factor, within 40 px on both axes, and it flies on.
TEST_F(HelicopterTest, EveryTapScores) {
    launchOn(0, 0, 1, {0, 0.6, 0, 0.6});
    Helicopter& heli = *level->heliArray[0];
    EXPECT_TRUE(heli.hitBy(heli.graphics->x + 39.9, heli.graphics->y - 39.9));
    EXPECT_FALSE(heli.hitBy(heli.graphics->x + 40, heli.graphics->y));
    EXPECT_FALSE(heli.hitBy(heli.graphics->x, heli.graphics->y - 40));
    struct Case {
        double factor, points;
    } cases[] = {{1, 25}, {2, 50}, {4, 100}};
    for (const Case& c : cases) {
        level->heliFactor = c.factor;
        for (int tap = 0; tap < 2; ++tap) {
            const double before = level->time;
            heli.tapped();
            EXPECT_DOUBLE_EQ(level->time - before, c.points);
            EXPECT_EQ(heli.graphics->scaleX, 0.5);
        }
    }
    const double x = heli.graphics->x;
    step();
    EXPECT_GT(heli.graphics->x, x);
    EXPECT_EQ(level->heliArray.size(), 1u);
}

}  // namespace
}  // namespace kolvaro::testing
