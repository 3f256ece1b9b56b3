/*
 * Drives a Level through its tutorial bubbles and reads the result back from the level's two lists
 * and from the layer that draws them. addTutorialBubble fills the removable list by default and
 * the fixed list when its last argument is false; car starts, crashes, restarts and teardown then
 * change the lists. List and layer are checked separately, since a bubble dropped from one could
 * still hang on the other. The second fixture repeats the placing on three screen shapes and
 * measures real bounds against the visible area.
 */
#include <pugixml.hpp>

#include <set>

#include "PlayFixture.h"
#include "level/BubblePlace.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

namespace kolvaro::testing {
namespace {

class Bubbles : public PlayFixture, public ::testing::Test {
public:
    Bubbles() : PlayFixture(960, 640) {
        state.texts.textXML = std::make_unique<pugi::xml_document>();
        state.texts.textXML->load_file((defaultAssetDir() + "/xml/textEng.xml").c_str());
    }
    // Both accessors hand out the level's live list, not a copy. A removal or a new level changes
    // what an index means, so a test that looks at a bubble afterwards keeps its ClipPtr or copies
    // the vector first.
    const std::vector<ClipPtr>& removable() const { return level->tutorialBubblesArray; }
    const std::vector<ClipPtr>& fixed() const { return level->tutorialBubblesBigArray; }
    bool onLayer(const ClipPtr& bubble) const { return bubble->parent() == host.buttonBackScreenNode.get(); }
};

// ---------------------------------------------------------------- the art

TEST_F(Bubbles, EveryLabelHasAFrameOfItsOwnWithItsCaption) {
    makeLevel(20);
    const char* labels[] = {"tapToStop", "pedestians", "accidents", "swipe", "swipeTap", "sewerage", "getSherifStar",
                            "specialCars", "water", "ice", "startCar", "broken", "removeCar", "sherifStar"};
    // If two labels landed on one frame, the set would hold fewer than 14 entries and the count at
    // the end would fail.
    std::set<int> frames;
    for (const char* label : labels) {
        SCOPED_TRACE(label);
        level->addTutorialBubble(0, 0, label, false);
        const ClipPtr& bubble = fixed().back();
        EXPECT_EQ(bubble->totalFrames(), 17);
        EXPECT_EQ(bubble->currentLabel(), label);
        frames.insert(bubble->currentFrame());
        const int f = bubble->currentFrame();
        // Captions are keyed by frame number in two digits: frame 3 reads tutorialBubble_03, frame
        // 12 reads tutorialBubble_12. Moving a label to another frame therefore changes its
        // caption too.
        const std::string key = std::string("tutorialBubble_") + (f < 10 ? "0" : "") + std::to_string(f);
        ASSERT_NE(bubble->textField("btnTxt"), nullptr);
        EXPECT_EQ(bubble->textField("btnTxt")->text(), state.texts.text(key));
        EXPECT_FALSE(bubble->textField("btnTxt")->text().empty());
    }
    EXPECT_EQ(frames.size(), 14u);
    level->addTutorialBubble(0, 0, "startCar", false);
    EXPECT_EQ(fixed().back()->currentFrame(), Level::kStartCarBubbleFrame);
}

// ---------------------------------------------------------------- fixed bubbles

TEST_F(Bubbles, TheEarlyLevelsAndLevelsThirtyAndThirtyNineHaveTheirFixedBubble) {
    struct Case {
        int level;
        double x, y;
        const char* label;
    };
    // A null label stands for a level without a fixed bubble, such as 29, the neighbour of 30. The
    // expected points are bare coordinates: these bubbles aren't raised by the 24 px that a
    // removable one gets.
    for (Case c : {Case{1, -72, 216, "tapToStop"}, Case{6, -72, -96, "swipeTap"}, Case{9, 216, 72, "getSherifStar"},
                   Case{10, -48, -48, "specialCars"}, Case{30, 288, 168, "water"}, Case{39, 288, 168, "ice"},
                   Case{11, 0, 0, nullptr}, Case{29, 0, 0, nullptr}, Case{48, 0, 0, nullptr}}) {
        SCOPED_TRACE(c.level);
        makeLevel(c.level);
        EXPECT_TRUE(removable().empty());
        if (!c.label) {
            EXPECT_TRUE(fixed().empty());
            continue;
        }
        ASSERT_EQ(fixed().size(), 1u);
        const ClipPtr& bubble = fixed()[0];
        EXPECT_EQ(bubble->currentLabel(), c.label);
        EXPECT_DOUBLE_EQ(bubble->x, c.x);
        EXPECT_DOUBLE_EQ(bubble->y, c.y);  // exactly at the point
        EXPECT_TRUE(onLayer(bubble));
        EXPECT_FALSE(bubble->mouseEnabled);
    }
}

// The removable bubble must go with the restart and not come back. The fixed one is replaced by a
// new clip, which is why the old one is held in first and checked to be off the layer. One child
// in all shows that neither was left behind.
TEST_F(Bubbles, ARestartPutsTheFixedBubbleBackOnce) {
    makeLevel(3);
    level->addTutorialBubble(10, 10, "removeCar");
    ClipPtr first = fixed()[0];
    level->restartLevel();
    ASSERT_EQ(fixed().size(), 1u);
    EXPECT_TRUE(removable().empty());
    EXPECT_FALSE(onLayer(first));
    EXPECT_TRUE(onLayer(fixed()[0]));
    EXPECT_EQ(host.buttonBackScreenNode->numChildren(), 1u);
}

// ---------------------------------------------------------------- removable bubbles

TEST_F(Bubbles, OneRemovableBubbleShowsAtATimeInTheOrderTheyCame) {
    makeLevel(20);
    level->addTutorialBubble(0, 100, "broken");
    level->addTutorialBubble(200, 100, "broken");
    level->addTutorialBubble(-200, 100, "broken");
    ASSERT_EQ(removable().size(), 3u);
    EXPECT_DOUBLE_EQ(removable()[0]->y, 76);  // 24 px above its point
    EXPECT_TRUE(removable()[0]->visible);
    EXPECT_FALSE(removable()[1]->visible);
    EXPECT_FALSE(removable()[2]->visible);
    // Held by pointer because the removal below shifts the list: this bubble moves to index 0. The
    // removal point is the first bubble's own place; the other two stand 200 px to the side, out
    // of reach. The next bubble appears in the following update, not in the removal itself.
    ClipPtr second = removable()[1];
    level->removeTutorialBubble(0, 76);
    EXPECT_FALSE(second->visible);
    level->update();
    EXPECT_TRUE(second->visible);
    EXPECT_FALSE(removable()[1]->visible);
}

// Worked distances: from (40, -24) the bubbles at x 0 and 60 are 40 and 20 px away, so the second
// goes; from (30, -24) both are 30 px away and the older goes. In the last two rows the bubble at
// y 96 is 99.9 and 100.5 px away, either side of the limit.
TEST_F(Bubbles, RemovalNearAPointTakesOnlyTheNearestWithinAHundredPixels) {
    struct Case {
        const char* what;
        double x, y;
        int removed;  // index of the bubble that goes, -1 for none
    };
    // Bubbles stand at (0, -24), (60, -24) and (0, 96).
    for (Case c : {Case{"nearest of two in reach", 40, -24, 1}, Case{"equal distances: the older", 30, -24, 0},
                   Case{"just in reach", 0, 195.9, 2}, Case{"out of reach", 0, 196.5, -1}}) {
        SCOPED_TRACE(c.what);
        makeLevel(20);
        level->addTutorialBubble(0, 0, "broken");
        level->addTutorialBubble(60, 0, "broken");
        level->addTutorialBubble(0, 120, "broken");
        std::vector<ClipPtr> before = removable();
        level->removeTutorialBubble(c.x, c.y);
        EXPECT_EQ(removable().size(), c.removed < 0 ? 3u : 2u);
        // An index of -1 equals no i, so that row expects all three bubbles to stay on the layer.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(onLayer(before[static_cast<size_t>(i)]), i != c.removed) << i;
    }
}

// Starting a car takes away the start-car hints themselves, even where another
// bubble stands nearer their place.
TEST_F(Bubbles, StartingACarRemovesEveryStartCarHintByIdentity) {
    makeLevel(5);
    Spawn& spawn = addSpawn();
    Car& car = addCar(spawn, "small", 0, 0);
    // This bubble shares its point with one of the hints, and both hints are 300 px from the car,
    // beyond the 100 px reach of a removal by place. Going by distance would leave them standing.
    level->addTutorialBubble(300, 0, "broken");
    level->addTutorialBubble(300, 0, "startCar");
    level->addTutorialBubble(-300, 0, "startCar");
    ClipPtr broken = removable()[0];
    car.go = false;
    car.moveStop();
    ASSERT_EQ(removable().size(), 1u);
    EXPECT_EQ(removable()[0], broken);
    EXPECT_TRUE(onLayer(broken));
}

TEST_F(Bubbles, AStopTapKeepsItsStartCarHintAndAStartTapTakesItAway) {
    makeLevel(2);
    Car& car = addCar(addSpawn(), "small", 0, 0);
    tap(0, 0);
    ASSERT_EQ(removable().size(), 1u);
    EXPECT_EQ(removable()[0]->currentLabel(), "startCar");
    tap(0, 0);
    EXPECT_TRUE(car.go);
    EXPECT_TRUE(removable().empty());
}

TEST_F(Bubbles, ACrashTakesEveryRemovableBubbleThenHintsAtEachNewWreck) {
    makeLevel(5);
    level->addTutorialBubble(-300, 200, "broken");
    level->addTutorialBubble(300, 200, "sherifStar");
    Car& a = addCar(addSpawn(), "small", 0, 0, 0);
    Car& b = addCar(addSpawn(), "small", 10, 0, 90);
    // The cars overlap from the start. Marking them on screen and setting the check counter by
    // hand lets a single update find the crash.
    a.carOnScreen = b.carOnScreen = true;
    level->checkCounter = 3;
    level->update();
    ASSERT_TRUE(a.carCrash);
    ASSERT_TRUE(b.carCrash);
    ASSERT_EQ(removable().size(), 2u);
    for (const ClipPtr& bubble : removable()) EXPECT_EQ(bubble->currentLabel(), "removeCar");
    EXPECT_EQ(host.buttonBackScreenNode->numChildren(), 3u);  // the fixed bubble and the two hints
    level->update();
    EXPECT_TRUE(removable()[0]->visible);
    EXPECT_FALSE(removable()[1]->visible);
}

TEST_F(Bubbles, TheLevelsTeardownTakesEveryBubbleOff) {
    makeLevel(7);
    level->addTutorialBubble(0, 0, "broken");
    level->levelRemover();
    EXPECT_TRUE(removable().empty());
    EXPECT_TRUE(fixed().empty());
    EXPECT_EQ(host.buttonBackScreenNode->numChildren(), 0u);
}

// ---------------------------------------------------------------- on every screen shape

class BubblesOnScreens : public PlayFixture, public ::testing::TestWithParam<std::pair<int, int>> {
public:
    // PlayFixture is the first base and is built before the gtest one. That works because GetParam
    // is a static function, so the screen size can be read before the parameter base exists.
    BubblesOnScreens() : PlayFixture(GetParam().first, GetParam().second) {
        // Small cars' pictures, of the size of their art, which gives them their size.
        const Rect car = platform->art->create("CarMC")->bounds();
        state.sprites.carSpriteArray_01.assign(14, platform->renderer->createBitmap(car.width, car.height));
        state.texts.textXML = std::make_unique<pugi::xml_document>();
        state.texts.textXML->load_file((defaultAssetDir() + "/xml/textEng.xml").c_str());
    }
    const std::vector<ClipPtr>& removable() const { return level->tutorialBubblesArray; }
    const std::vector<ClipPtr>& fixed() const { return level->tutorialBubblesBigArray; }
    // What the screen shows, on the bubble layer.
    Rect visible() const {
        const Stage& stage = *platform->stage;
        // Maps two opposite screen corners to the canvas, then moves the origin to the level's.
        // The level offset goes into x and y alone, as it cancels out in the width and height.
        const Point a = stage.screenToCanvas({0, 0});
        const Point b = stage.screenToCanvas({double(stage.screenWidth()), double(stage.screenHeight())});
        return {a.x - state.screen.levelX, a.y - state.screen.levelY, b.x - a.x, b.y - a.y};
    }
    // The bubble as it stands once it has sprung to full size.
    Rect drawn(const ClipPtr& bubble) const {
        // Measured before it has grown, a bubble would pass too easily. The scale is set on the
        // live bubble: const covers the fixture, not what the pointer leads to.
        bubble->scaleX = bubble->scaleY = 1;
        return bubble->boundsIn(host.buttonBackScreenNode.get());
    }
    void expectOnScreen(const Rect& r) const {
        const Rect v = visible();
        EXPECT_GE(r.x, v.x);
        EXPECT_GE(r.y, v.y);
        EXPECT_LE(r.right(), v.right());
        EXPECT_LE(r.bottom(), v.bottom());
    }
};

// Level 2's bubble speaks of the crossing: it stands beside it, not on it.
TEST_P(BubblesOnScreens, TheCrossingBubbleLeavesTheCrossingClear) {
    makeLevel(2, true);
    ASSERT_EQ(fixed().size(), 1u);
    Rect crossing;
    for (const auto& cross : level->crossArray) crossing = crossing.united(cross->bounds());
    // Guards the last check: an empty rectangle overlaps nothing, so without a crossing the test
    // would prove nothing.
    ASSERT_FALSE(crossing.empty());
    const Rect r = drawn(fixed()[0]);
    expectOnScreen(r);
    EXPECT_FALSE(overlaps(r, crossing));
}

// A hint for a car at any edge of the screen stays wholly on it and off the car,
// and a tap on the car still takes it away.
TEST_P(BubblesOnScreens, ACarsHintStaysOnScreenAndOffTheCar) {
    // The edge positions below are taken from the visible area, so they move with the screen
    // shape.
    const Rect v = visible();
    struct Case {
        const char* where;
        double x, y, heading;
    } cases[] = {
        {"left edge", v.x + 10, 100, 0},       {"right edge", v.right() - 10, 100, 180},
        {"top edge", 0, v.y + 20, 270},        {"bottom edge", 100, v.bottom() - 20, 90},
        {"top left corner", v.x + 10, v.y + 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        makeLevel(3);
        Car& car = addCar(addSpawn(), "small", c.x, c.y, c.heading);
        ASSERT_GT(car.graphics->bounds().height, 20);
        car.stopCrash();  // a tap's stop, with its start-car hint
        ASSERT_EQ(removable().size(), 1u);
        const Rect r = drawn(removable()[0]);
        expectOnScreen(r);
        EXPECT_FALSE(overlaps(r, car.graphics->bounds()));
        level->removeTutorialBubble(c.x, c.y);
        EXPECT_TRUE(removable().empty()) << "removal measures from the car, wherever the bubble stands";
        level->levelRemover();
    }
}

// The ratios are 3:2, about 16:9 and 20:9. With 640 px of canvas height in view, the last shows
// 2400 / 1080 x 640 = 1422.2 px of width.
INSTANTIATE_TEST_SUITE_P(Shapes, BubblesOnScreens,
                         ::testing::Values(std::pair{960, 640}, std::pair{1136, 640}, std::pair{2400, 1080}));

}  // namespace
}  // namespace kolvaro::testing
