// The title screen on its own: its labels and switches, the corner controls, the cars and
// clouds that drive over it.
#include "UiWorld.h"
#include "platform/Random.h"
#include "ui/MainMenu.h"

namespace kolvaro::test {
namespace {

struct TitleScreen : ::testing::Test, UiWorld {
    // Borrowed; tests use it to set the next draws in the middle of a run.
    ScriptedRandom* random = nullptr;
    TitleScreen() {
        // The script must be in place before the sound manager is built again. The one made by
        // UiWorld's own initialiser came before this line.
        random = scriptRandom(platform->random, {0.5});
        soundManager = std::make_unique<SoundManager>(*platform);  // draws from the scripted random
    }
    // A title screen on the stage, so that it can be tapped.
    std::shared_ptr<MainMenu> build() {
        // Goes directly on the stage, not through show(), so it is neither shifted by the screen's
        // offsets nor counted as open.
        auto menu = std::make_shared<MainMenu>(ui);
        platform->stage->addChild(menu->graphics);
        return menu;
    }
    ClipPtr control(const std::shared_ptr<MainMenu>& menu, const char* name) { return menu->graphics->clip(name); }
    void tapAndSettle(const ClipPtr& node) {
        tap(node);
        // Twenty frames are about 333 ms, enough for the pressed button to spring back to its full
        // size before the next tap.
        frames(20);
    }
};

TEST_F(TitleScreen, LabelsAndSwitchesFollowTheTextTableAndTheRootsSwitches) {
    for (bool sound : {true, false}) {
        for (bool music : {true, false}) {
            SCOPED_TRACE(std::to_string(sound) + " " + std::to_string(music));
            // The loop variable hides the member of the same name, so this-> is needed to reach
            // the switches. They are set before build(), since the frames are checked without any
            // further update.
            this->sound.gameSound = sound;
            this->sound.gameMusic = music;
            auto menu = build();
            EXPECT_EQ(control(menu, "soundButton")->currentFrame(), sound ? 1 : 2);
            EXPECT_EQ(control(menu, "musicButton")->currentFrame(), music ? 1 : 2);
            for (const char* name : {"playButton", "creditsButton", "fbButton", "rulesButton"}) {
                // Without this, a key missing from the table could make both sides of the next
                // comparison empty and let it pass.
                EXPECT_FALSE(texts.text(name).empty());
                EXPECT_EQ(label(menu->graphics, name), texts.text(name)) << name;
            }
            EXPECT_TRUE(control(menu, "moreGamesButton"));
        }
    }
}

TEST_F(TitleScreen, CornerControlsMoveHalfTheExtraScreenTowardTheirCorner) {
    // The reference menu must be built while both deltas are zero, because all later positions are
    // compared with it.
    screen.levelDeltaX = screen.levelDeltaY = 0;
    auto plain = build();
    struct Case {
        double dx, dy;
    };
    const char* const names[] = {"rulesButton",     "soundButton",   "musicButton", "moreGamesButton",
                                 "creditsButton",   "playButton",    "fbButton"};
    // Runs parallel to names: -1 is left or up, 1 is right or down, 0 stays. With dx = 100 the
    // rulesButton moves 50 px left and the creditsButton 50 px right; with dy = 80 the soundButton
    // moves 40 px down. A new control needs an entry in both lists.
    const Point toward[] = {{-1, -1}, {-1, 1}, {-1, 1}, {1, -1}, {1, 1}, {0, 0}, {0, 0}};
    for (Case c : {Case{100, 0}, Case{0, 80}, Case{0, 0}}) {
        SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy));
        screen.levelDeltaX = c.dx;
        screen.levelDeltaY = c.dy;
        auto moved = build();
        for (size_t i = 0; i < std::size(names); ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_DOUBLE_EQ(control(moved, names[i])->x, control(plain, names[i])->x + toward[i].x * c.dx / 2);
            EXPECT_DOUBLE_EQ(control(moved, names[i])->y, control(plain, names[i])->y + toward[i].y * c.dy / 2);
        }
    }
}

TEST_F(TitleScreen, SoundSwitchClicksOnlyWhenEffectsAreSwitchedOn) {
    sound.gameSound = true;
    auto menu = build();
    auto button = control(menu, "soundButton");
    // Building the menu may already have made sounds, so the test compares with a count taken here
    // and not with zero.
    size_t before = recordedSound().calls.size();
    tapAndSettle(button);
    EXPECT_FALSE(sound.gameSound);
    EXPECT_EQ(button->currentFrame(), 2);
    // The click follows the state after the tap: switching effects off is silent, and switching
    // them on gives exactly one sound.
    EXPECT_EQ(recordedSound().calls.size(), before);
    tapAndSettle(button);
    EXPECT_TRUE(sound.gameSound);
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_EQ(recordedSound().calls.size(), before + 1);
    EXPECT_DOUBLE_EQ(button->scaleX, 1);
}

TEST_F(TitleScreen, MusicSwitchStopsEverySoundOrStartsTheMenuLoop) {
    sound.gameMusic = true;
    auto menu = build();
    auto button = control(menu, "musicButton");
    int stops = recordedSound().stops;
    tapAndSettle(button);
    EXPECT_FALSE(sound.gameMusic);
    EXPECT_EQ(button->currentFrame(), 2);
    // Exactly one stop request, also counted from a value taken before the tap.
    EXPECT_EQ(recordedSound().stops, stops + 1);

    sound.gameSound = false;  // so the only sound is the loop
    size_t before = recordedSound().calls.size();
    tapAndSettle(button);
    EXPECT_TRUE(sound.gameMusic);
    EXPECT_EQ(button->currentFrame(), 1);
    ASSERT_EQ(recordedSound().calls.size(), before + 1);
    // The menu loop is recognised by its repeat count, which sets it apart from a sound played
    // once.
    EXPECT_EQ(recordedSound().calls.back().repeats, 5000);
}

TEST_F(TitleScreen, CarsComeFirstInTheFirstFrameAndLeaveInTheirTwoHundredEleventhFrame) {
    auto menu = build();
    // Set after build(), since building the menu draws numbers too. The single 0.0 serves each
    // draw of every car in this test.
    random->set({0.0});  // red cars driving right, 51 frames apart
    menu->update();
    ASSERT_EQ(menu->carArray.size(), 1u);
    auto first = menu->carArray[0].node;
    EXPECT_EQ(first->symbolName(), "CarRedMC");
    EXPECT_DOUBLE_EQ(first->x, -990);
    EXPECT_DOUBLE_EQ(first->y, -70);
    EXPECT_DOUBLE_EQ(first->scaleX, -1);
    for (int i = 2; i <= 51; ++i) menu->update();
    EXPECT_EQ(menu->carArray.size(), 1u);
    menu->update();  // frame 52: carTime 50 + 1 frames after the first
    EXPECT_EQ(menu->carArray.size(), 2u);
    for (int i = 53; i <= 210; ++i) menu->update();
    // A car moves 10 px a frame: from -990 in frame 1, 209 more frames give -990 + 2090 = 1100.
    // That is the last frame it is kept.
    EXPECT_DOUBLE_EQ(first->x, 1100);
    EXPECT_EQ(menu->carArray.front().node, first);
    EXPECT_TRUE(first->parent());
    // New cars come in frames 1, 52, 103, 154 and 205, so there are five while the first is still
    // on the road.
    EXPECT_LE(menu->carArray.size(), 5u);
    menu->update();
    // The oldest car is at the front of the array. It must leave both the array and the display
    // tree, or its node would stay on the road with nothing moving it.
    EXPECT_NE(menu->carArray.front().node, first);
    EXPECT_FALSE(first->parent());
}

TEST_F(TitleScreen, CarColourAndSideFollowTheDraws) {
    struct Case {
        double colour, side;
        const char* symbol;
        double x, y;
    };
    // The values sit on both sides of the limits: 0.29 is still red and 0.3 is grey, 0.89 is blue
    // and 0.9 is yellow. A side draw of 0.5 still drives right, from x = -990 in the lane at -70;
    // 0.9 drives left, from 990 in the lane at -135.
    const Case cases[] = {
        {0.0, 0.9, "CarRedMC", 990, -135},   {0.29, 0.9, "CarRedMC", 990, -135},
        {0.3, 0.5, "CarGreyMC", -990, -70},  {0.5, 0.9, "CarGreenMC", 990, -135},
        {0.7, 0.9, "CarBlueMC", 990, -135},  {0.89, 0.1, "CarBlueMC", -990, -70},
        {0.9, 0.9, "CarYellowMC", 990, -135}, {0.999, 0.9, "CarYellowMC", 990, -135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol + std::to_string(c.colour));
        auto menu = build();
        // A new car draws its colour, then its side, then the wait for the next car; changing that
        // order in the menu breaks these scripts. A wait draw of 0.0 gives the carTime of 50
        // checked below.
        random->set({c.colour, c.side, 0.0});
        menu->update();
        ASSERT_EQ(menu->carArray.size(), 1u);
        EXPECT_EQ(menu->carArray[0].node->symbolName(), c.symbol);
        EXPECT_DOUBLE_EQ(menu->carArray[0].node->x, c.x);
        EXPECT_DOUBLE_EQ(menu->carArray[0].node->y, c.y);
        EXPECT_EQ(menu->carTime, 50);
    }
}

TEST_F(TitleScreen, RightDrivingCarsAreDrawnOverLeftDrivingOnes) {
    auto menu = build();
    auto road = control(menu, "road");
    random->set({0.5, 0.0, 0.0});  // right-driving, next car 51 frames later
    menu->update();
    random->set({0.5, 0.9, 0.0});  // then a left-driving one
    for (int i = 0; i < 51; ++i) menu->update();
    ASSERT_EQ(menu->carArray.size(), 2u);
    // The last child is drawn on top. The left-driving car came second, so simply appending it
    // would have put it over the first one.
    EXPECT_EQ(road->children().back(), menu->carArray[0].node);
}

TEST_F(TitleScreen, CloudsDriftAndWrapToTheLeftEdge) {
    // Set before build(), because the clouds get their place and speed while the menu is being
    // built. Draws of 0.0 give x = -700 and a speed of 0.25.
    random->set({0.0, 0.0, 0.0});
    auto menu = build();
    ASSERT_EQ(menu->cloudArray.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(menu->cloudArray[static_cast<size_t>(i)].cloud->currentFrame(), i + 1);
        EXPECT_DOUBLE_EQ(menu->cloudArray[static_cast<size_t>(i)].cloud->x, -700);
        EXPECT_DOUBLE_EQ(menu->cloudArray[static_cast<size_t>(i)].speed, 0.25);
    }
    auto& cloud = menu->cloudArray[0];
    // One step takes the cloud to 799.9 + 0.25 = 800.15, past the right edge, so it starts again
    // at -800. Its new height is 50 - 300 * 0.5 = -100.
    cloud.cloud->x = 799.9;
    // The first update also brings a car, and its draws come before those of the clouds. Without
    // the three leading values the height would be taken from the wrong one.
    random->set({0.9, 0.9, 0.9, 0.5});  // a car's three draws, then the cloud's new height
    menu->update();
    EXPECT_DOUBLE_EQ(cloud.cloud->x, -800);
    EXPECT_DOUBLE_EQ(cloud.cloud->y, 50 - 300 * 0.5);
    // The second cloud only drifts by its speed, which shows that the wrap touches no other cloud.
    EXPECT_DOUBLE_EQ(menu->cloudArray[1].cloud->x, -699.75);
}

}  // namespace
}  // namespace kolvaro::test
