/*
 * Sends taps, swipes and raw pointer events to a level at two screen sizes and checks which object
 * takes each gesture and what follows. The add helpers and tap work in level coordinates, whose
 * origin lies at canvas (480, 320). A test places its objects, sends its gestures, then reads the
 * level directly: car flags, ring frames, object arrays and level->time, which holds the score in
 * these checks. What a gesture changes stays changed, so the loops over cases build a new level
 * for each round.
 */
#include <cmath>

#include "PlayFixture.h"
#include "platform/Log.h"

namespace kolvaro::testing {
namespace {

struct Screen {
    const char* name;
    int width, height;
};

class Touch : public PlayFixture, public ::testing::TestWithParam<Screen> {
public:
    Touch() : PlayFixture(GetParam().width, GetParam().height) { makeLevel(20); }
};

// gtest appends the returned name to each test's name, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, Touch, ::testing::Values(Screen{"wide", 960, 640}, Screen{"square", 1024, 768}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- hit boxes

struct HitCase {
    const char* what;
    double dx, dy;
    bool hit;
};

// Squares, strictly inside: 40 px for badges, manholes and helicopters.
TEST_P(Touch, PickupsManholesAndHelicoptersAreHitWithinFortyPixelsOnBothAxes) {
    for (HitCase c : {HitCase{"corner inside", 39.5, 39.5}, HitCase{"other corner", -39.5, -39.5, true},
                      HitCase{"right of the box", 40.5, 0, false}, HitCase{"below the box", 0, 40.5, false},
                      HitCase{"far", 200, 0, false}}) {
        SCOPED_TRACE(c.what);
        // Works out the expected result from the box rule, on the loop's own copy of the case.
        // "corner inside" leaves hit out, so it starts false and turns true here because 39.5 < 40
        // on both axes; 40.5 on a single axis keeps the result false.
        c.hit = c.hit || (std::abs(c.dx) < 40 && std::abs(c.dy) < 40);
        makeLevel(20);
        addBadge(100, 50);
        addOpenSewer(-200, 100);
        addHelicopter(200, -150);
        // The objects stand far enough apart that no tap meant for one falls in another's box.
        // Even the 200 px miss for the manhole lands at (0, 100), still 100 px left of the badge.
        tap(100 + c.dx, 50 + c.dy);
        EXPECT_EQ(level->colorStarsArray.empty(), c.hit);
        tap(-200 + c.dx, 100 + c.dy);
        EXPECT_EQ(level->sewerArray[0]->sectorRing->currentFrame(), c.hit ? 2 : 1);
        tap(200 + c.dx, -150 + c.dy);
        // A hit helicopter is at half scale straight after the tap, which tells a hit from a miss.
        EXPECT_EQ(level->heliArray[0]->graphics->scaleX, c.hit ? 0.5 : 1.0);
    }
}

// 50 px around each body point: a small car heading right has them at x +5 and -5.
TEST_P(Touch, CarsAreHitWithinFiftyPixelsOfABodyPoint) {
    // Ahead, 54.5 is 49.5 px from the front point at +5 and so hits, while 55.5 is 50.5 px away
    // and misses; the rear point mirrors this. Beside the car, 49.5 down and 5 across is about
    // 49.75 px from either point, just within reach.
    for (HitCase c : {HitCase{"ahead, inside", 54.5, 0, true}, HitCase{"ahead, outside", 55.5, 0, false},
                      HitCase{"behind, inside", -54.5, 0, true}, HitCase{"behind, outside", -55.5, 0, false},
                      HitCase{"beside, inside", 0, 49.5, true}, HitCase{"beside, outside", 0, 50.5, false}}) {
        SCOPED_TRACE(c.what);
        makeLevel(20);
        Car& car = addCar(addSpawn(), "small", -100, 60);
        tap(-100 + c.dx, 60 + c.dy);
        // A new car is moving, so a tap that reaches it clears go and a miss leaves it set.
        EXPECT_EQ(car.go, !c.hit);
    }
}

// ---------------------------------------------------------------- the car actions

TEST_P(Touch, TapStopsAndStartsASwipeOfSeventyPixelsBoosts) {
    struct Case {
        const char* what;
        bool startsStopped;
        double length;
        bool goAfter;
        double boost;
    };
    // The lengths 69.5 and 70.5 sit on either side of the swipe threshold. A tap toggles go,
    // whereas a swipe leaves the car moving whatever its state was and sets speedPlus to 2.5.
    for (Case c : {Case{"tap stops", false, 0, false, 0}, Case{"short drag is a tap", false, 69.5, false, 0},
                   Case{"tap starts", true, 0, true, 0}, Case{"swipe boosts", false, 70.5, true, 2.5},
                   Case{"swipe starts and boosts", true, 120, true, 2.5}}) {
        SCOPED_TRACE(c.what);
        makeLevel(20);
        Car& car = addCar(addSpawn(), "medium", 0, 0);
        if (c.startsStopped) car.go = false;
        swipe(0, 0, c.length, 0);
        EXPECT_EQ(car.go, c.goAfter);
        EXPECT_DOUBLE_EQ(car.speedPlus, c.boost);
    }
}

// Exactly 70 px, given in canvas coordinates: the boundary belongs to the swipe.
TEST_P(Touch, ASwipeOfExactlySeventyIsASwipe) {
    Car& car = addCar(addSpawn(), "medium", 0, 0);
    // 42 and 56 are the sides of a right triangle with hypotenuse 70 (1764 + 3136 = 4900), so the
    // length is exact, with no rounding to blur the boundary. levelTouch takes the press point
    // first, then the release point.
    level->levelTouch(480, 320, 480 + 42, 320 + 56);
    EXPECT_TRUE(car.go);
    EXPECT_DOUBLE_EQ(car.speedPlus, 2.5);
    EXPECT_DOUBLE_EQ(level->time, 50);  // the first boost of the run
}

TEST_P(Touch, TowingAWreckCostsItsFineAndTakesItOffAtOnce) {
    Spawn& spawn = addSpawn();
    // Shares the wreck's entry point but stands 300 px away, so the test shows that the tow takes
    // the tapped car out of carArray and not its neighbour.
    Car& other = addCar(spawn, "small", 300, 0);
    Car& wreck = addWreck(spawn, 0, 0, false);
    level->addTutorialBubble(0, 0, "removeCar");
    level->time = 500;
    // The sign is fetched before the tap because the wreck has left carArray by the time the sign
    // is checked; the wreck reference is not used after that.
    ClipPtr sign = wreck.redSign;
    tap(20, 0);
    ASSERT_EQ(spawn.carArray.size(), 1u);
    EXPECT_EQ(spawn.carArray[0].get(), &other);
    // The fine is 125 points: 500 - 125 = 375.
    EXPECT_DOUBLE_EQ(level->time, 375);
    EXPECT_EQ(sounds("ClickSound"), 2u);
    EXPECT_TRUE(level->tutorialBubblesArray.empty());
    EXPECT_EQ(sign->parent(), nullptr);
}

TEST_P(Touch, SixRepairTapsMendABrokenDownCarForSixtyPoints) {
    Car& car = addWreck(addSpawn(), 0, 0, true);
    level->time = 500;
    // Each tap moves the ring on by one frame, from 1 up to 6 after the fifth, and costs 10
    // points, so 500 falls to 450. The car counts as broken until the sixth tap.
    for (int tapNumber = 1; tapNumber <= 5; ++tapNumber) {
        tap(0, 0);
        EXPECT_EQ(car.sectorRing->currentFrame(), tapNumber + 1);
        EXPECT_TRUE(car.carBreak);
    }
    EXPECT_DOUBLE_EQ(level->time, 450);
    // Keeps hold of the ring, since the final tap sets the car's own pointer to null and the test
    // still has to see that the ring left the display tree.
    ClipPtr ring = car.sectorRing;
    tap(0, 0);
    EXPECT_DOUBLE_EQ(level->time, 440);
    EXPECT_FALSE(car.carCrash);
    EXPECT_TRUE(car.go);
    EXPECT_EQ(car.sectorRing, nullptr);
    EXPECT_EQ(ring->parent(), nullptr);
}

TEST_P(Touch, SixRepairTapsCloseAnOpenManholeButAnOpeningOneTakesNone) {
    Sewer& sewer = addOpenSewer(100, 100);
    level->time = 500;
    for (int i = 0; i < 5; ++i) tap(100, 100);
    EXPECT_EQ(sewer.sectorRing->currentFrame(), 6);
    tap(100, 100);
    EXPECT_EQ(sewer.graphics->currentFrame(), 1);
    EXPECT_EQ(sewer.sectorRing->parent(), nullptr);  // the ring is kept for the next opening
    EXPECT_DOUBLE_EQ(level->time, 440);

    // Still opening (not on its last frame): the tap goes on to the car beneath.
    sewer.graphics->gotoAndStop(2);
    // The car shares the manhole's spot, so its go flag shows that the tap passed through, while
    // the unchanged frame 2 shows that the manhole ignored it.
    Car& car = addCar(addSpawn(), "small", 100, 100);
    tap(100, 100);
    EXPECT_FALSE(car.go);
    EXPECT_EQ(sewer.graphics->currentFrame(), 2);
}

TEST_P(Touch, TheOneTapRepairBoosterMendsWithOneFreeTap) {
    level->repairFactor = true;
    Car& car = addWreck(addSpawn(), 0, 0, true);
    Sewer& sewer = addOpenSewer(200, 0);
    level->time = 500;
    tap(0, 0);
    tap(200, 0);
    EXPECT_FALSE(car.carCrash);
    EXPECT_EQ(sewer.graphics->currentFrame(), 1);
    EXPECT_DOUBLE_EQ(level->time, 500);
    EXPECT_EQ(sounds("ClickSound"), 1u);  // the manhole's; the car's repair is silent
}

// ---------------------------------------------------------------- badges and the helicopter

TEST_P(Touch, ABadgeWithTheDoubleBoosterGivesTwoBadgesAndTwoPoints) {
    level->starFactor = 2;
    // A scripted random value makes the badge's outcome the same on every run, so the amounts
    // below can be compared exactly.
    setRandom({0.55});
    addBadge(0, 0);
    const double money = state.wallet.moneyCounter;
    tap(0, 0);
    EXPECT_DOUBLE_EQ(state.wallet.moneyCounter, money + 2);
    EXPECT_EQ(level->sheriffStarsGot, 2);
    EXPECT_DOUBLE_EQ(level->time, 2);
    // 25 seconds at 60 frames per second, 1500 frames.
    EXPECT_DOUBLE_EQ(level->colorBonusTimer, 25 * 60);
    EXPECT_EQ(level->manScreen->numChildren(), 0u);
}

TEST_P(Touch, EveryHelicopterTapScores) {
    level->heliFactor = 2;
    addHelicopter(0, 0);
    tap(0, 0);
    tweens(0.6);
    tap(0, 0);
    // Two taps bring 100 points together with heliFactor at 2, so the second tap scores even
    // though the helicopter was already hit once.
    EXPECT_DOUBLE_EQ(level->time, 100);
    EXPECT_EQ(level->heliArray.size(), 1u);
}

// ---------------------------------------------------------------- order and gates

TEST_P(Touch, TheFirstThingHitTakesTheGesture) {
    struct Case {
        const char* what;
        bool badge, sewer, heli;
    };
    for (Case c : {Case{"badge over everything", true, true, true}, Case{"manhole before the helicopter", false, true, true},
                   Case{"helicopter before the car", false, false, true}, Case{"the car", false, false, false}}) {
        SCOPED_TRACE(c.what);
        makeLevel(20);
        // The car is added first and yet comes last in the order: precedence goes by kind of
        // object, not by when it was placed. Each row of the table removes the kind that won the
        // row before.
        Car& car = addCar(addSpawn(), "small", 0, 0);
        if (c.badge) addBadge(0, 0);
        if (c.sewer) addOpenSewer(0, 0);
        if (c.heli) addHelicopter(0, 0);
        tap(0, 0);
        if (c.badge) { EXPECT_TRUE(level->colorStarsArray.empty()); }
        if (c.sewer) { EXPECT_EQ(level->sewerArray[0]->sectorRing->currentFrame(), c.badge ? 1 : 2); }
        if (c.heli) { EXPECT_EQ(level->heliArray[0]->graphics->scaleX, c.badge || c.sewer ? 1.0 : 0.5); }
        // The car keeps moving whenever something ahead of it took the tap; only the last row,
        // with nothing else there, stops it.
        EXPECT_EQ(car.go, c.badge || c.sewer || c.heli);
    }
}

TEST_P(Touch, TheEarlierEntryPointAndThenTheOlderCarWin) {
    Spawn& first = addSpawn();
    Spawn& second = addSpawn();
    // This car is created first and stands exactly under the tap, while the two others are 20 px
    // off. All three are within 50 px, so entry point order must outrank both closeness and
    // creation order.
    Car& later = addCar(second, "small", 0, 0);
    Car& older = addCar(first, "small", 20, 0);
    Car& younger = addCar(first, "small", -20, 0);
    tap(0, 0);
    EXPECT_FALSE(older.go);
    EXPECT_TRUE(younger.go);
    EXPECT_TRUE(later.go);
}

TEST_P(Touch, NothingHappensWhilePausedOrOnceTheClockHasRunOut) {
    Car& car = addCar(addSpawn(), "small", 0, 0);
    state.frame.pause = true;
    tap(0, 0);
    EXPECT_TRUE(car.go);
    // Lifts the pause again so that the next tap can be stopped by levelGameOver alone.
    state.frame.pause = false;
    level->levelGameOver = true;
    tap(0, 0);
    EXPECT_TRUE(car.go);
}

// The level node moved by the shake: the target point is taken from where it stands.
TEST_P(Touch, TheTargetFollowsTheShakenMap) {
    Car& car = addCar(addSpawn(), "small", 0, 0);
    // The car's front point moves from (5, 0) to (13, -8). A tap at x 64 is then 51 px away and
    // misses; one at x 48 is 35 px away and hits.
    level->graphics->x += 8;
    level->graphics->y -= 8;
    tap(8 + 56, -8);  // beyond 50 px of the front point on the shaken map
    EXPECT_TRUE(car.go);
    tap(8 + 40, -8);
    EXPECT_FALSE(car.go);
}

// ---------------------------------------------------------------- the touch layer

TEST_P(Touch, OnlyAReleaseThatPairsWithAPressOnTheLayerActs) {
    Car& car = addCar(addSpawn(), "small", 0, 0);
    // A release with no press before it (the first gesture of the level).
    pointer(PointerType::Release, 0, 0);
    EXPECT_TRUE(car.go);
    // A press on the pause button, dragged onto the map and released there.
    level->showTopBar();
    tweens(1);
    const double px = level->pauseButton->x, py = level->pauseButton->y;
    // The button lies above the touch layer, so it takes this press and the layer sees a release
    // with no press of its own. Letting go away from the button must not pause the game either.
    pointer(PointerType::Press, px, py);
    pointer(PointerType::Move, 0, 0);
    pointer(PointerType::Release, 0, 0);
    EXPECT_TRUE(car.go);
    EXPECT_TRUE(state.frame.pause == false);
    // A proper tap after all that.
    tap(0, 0);
    EXPECT_FALSE(car.go);
}

TEST_P(Touch, TheLayerCoversTheWholeScreenButNotThePauseButton) {
    level->showTopBar();
    tweens(1);
    // Half the visible area, the game size plus the extra levelDelta margin. The points below lie
    // 1 unit inside two opposite corners, and adding levelX and levelY turns them into canvas
    // coordinates.
    const double halfW = (state.screen.gameX + state.screen.levelDeltaX) / 2,
                 halfH = (state.screen.gameY + state.screen.levelDeltaY) / 2;
    for (Point p : {Point{-halfW + 1, -halfH + 1}, Point{halfW - 1, halfH - 1}, Point{0, 0}}) {
        Point screen = platform->stage->canvasToScreen({p.x + state.screen.levelX, p.y + state.screen.levelY});
        EXPECT_EQ(platform->stage->hitTest(screen), touchScreen.get()) << p.x << ", " << p.y;
    }
    Point button = platform->stage->canvasToScreen(
        {level->pauseButton->x + state.screen.levelX, level->pauseButton->y + state.screen.levelY});
    EXPECT_EQ(platform->stage->hitTest(button), level->pauseButton.get());
}

}  // namespace
}  // namespace kolvaro::testing
