#include <algorithm>

#include "UiFixture.h"
#include "level/Level.h"
#include "platform/Random.h"
#include "ui/LevelMenu.h"
#include "ui/MainMenu.h"
#include "ui/SmallWindow.h"

namespace kolvaro::test {
namespace {

struct MainMenuTest : ::testing::Test, UiRoot {
    Main* m = nullptr;
    ScriptedRandom* random = nullptr;
    void SetUp() override {
        auto r = std::make_unique<ScriptedRandom>(std::vector<double>{0.5});
        random = r.get();
        platform->random = std::move(r);
        m = &startWithServices();
    }
    // A title screen of the test's own, on the stage so that it can be tapped.
    std::shared_ptr<MainMenu> build() {
        auto menu = std::make_shared<MainMenu>(m->ui);
        platform->stage->addChild(menu->graphics);
        return menu;
    }
    // The root's own title screen, once its screen fade has gone and taps reach it.
    const std::shared_ptr<MainMenu>& rootMenu() {
        frames(25);
        return m->mainMenu();
    }
    ClipPtr control(const std::shared_ptr<MainMenu>& menu, const char* name) { return menu->graphics->clip(name); }
    void tapAndSettle(const ClipPtr& node) {
        tap(node);
        frames(20);
    }
    static long count(const std::string& text) {
        const auto& lines = Log::captured();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

TEST_F(MainMenuTest, LabelsAndSwitchesFollowTheTextTableAndTheRootsSwitches) {
    for (bool sound : {true, false}) {
        for (bool music : {true, false}) {
            SCOPED_TRACE(std::to_string(sound) + " " + std::to_string(music));
            m->sound.gameSound = sound;
            m->sound.gameMusic = music;
            auto menu = build();
            EXPECT_EQ(control(menu, "soundButton")->currentFrame(), sound ? 1 : 2);
            EXPECT_EQ(control(menu, "musicButton")->currentFrame(), music ? 1 : 2);
            for (const char* name : {"playButton", "creditsButton", "fbButton", "rulesButton"}) {
                EXPECT_FALSE(m->texts.text(name).empty());
                EXPECT_EQ(label(menu->graphics, name), m->texts.text(name)) << name;
            }
            EXPECT_TRUE(control(menu, "moreGamesButton"));
        }
    }
}

TEST_F(MainMenuTest, CornerControlsMoveHalfTheExtraScreenTowardTheirCorner) {
    m->screen.levelDeltaX = m->screen.levelDeltaY = 0;
    auto plain = build();
    struct Case {
        double dx, dy;
    };
    const char* const names[] = {"rulesButton",     "soundButton",   "musicButton", "moreGamesButton",
                                 "creditsButton",   "playButton",    "fbButton"};
    const Point toward[] = {{-1, -1}, {-1, 1}, {-1, 1}, {1, -1}, {1, 1}, {0, 0}, {0, 0}};
    for (Case c : {Case{100, 0}, Case{0, 80}, Case{0, 0}}) {
        SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy));
        m->screen.levelDeltaX = c.dx;
        m->screen.levelDeltaY = c.dy;
        auto moved = build();
        for (size_t i = 0; i < std::size(names); ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_DOUBLE_EQ(control(moved, names[i])->x, control(plain, names[i])->x + toward[i].x * c.dx / 2);
            EXPECT_DOUBLE_EQ(control(moved, names[i])->y, control(plain, names[i])->y + toward[i].y * c.dy / 2);
        }
    }
}

TEST_F(MainMenuTest, SoundSwitchClicksOnlyWhenEffectsAreSwitchedOn) {
    m->sound.gameSound = true;
    auto menu = build();
    auto button = control(menu, "soundButton");
    size_t before = sound().calls.size();
    tapAndSettle(button);
    EXPECT_FALSE(m->sound.gameSound);
    EXPECT_EQ(button->currentFrame(), 2);
    EXPECT_EQ(sound().calls.size(), before);
    tapAndSettle(button);
    EXPECT_TRUE(m->sound.gameSound);
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_EQ(sound().calls.size(), before + 1);
    EXPECT_DOUBLE_EQ(button->scaleX, 1);
}

TEST_F(MainMenuTest, MusicSwitchStopsEverySoundOrStartsTheMenuLoop) {
    m->sound.gameMusic = true;
    auto menu = build();
    auto button = control(menu, "musicButton");
    int stops = sound().stops;
    tapAndSettle(button);
    EXPECT_FALSE(m->sound.gameMusic);
    EXPECT_EQ(button->currentFrame(), 2);
    EXPECT_EQ(sound().stops, stops + 1);

    m->sound.gameSound = false;  // so the only sound is the loop
    size_t before = sound().calls.size();
    tapAndSettle(button);
    EXPECT_TRUE(m->sound.gameMusic);
    EXPECT_EQ(button->currentFrame(), 1);
    ASSERT_EQ(sound().calls.size(), before + 1);
    EXPECT_EQ(sound().calls.back().repeats, 5000);
}

TEST_F(MainMenuTest, CarsComeFirstInTheFirstFrameAndLeaveInTheirTwoHundredEleventhFrame) {
    auto menu = build();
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
    EXPECT_DOUBLE_EQ(first->x, 1100);
    EXPECT_EQ(menu->carArray.front().node, first);
    EXPECT_TRUE(first->parent());
    EXPECT_LE(menu->carArray.size(), 5u);
    menu->update();
    EXPECT_NE(menu->carArray.front().node, first);
    EXPECT_FALSE(first->parent());
}

TEST_F(MainMenuTest, CarColourAndSideFollowTheDraws) {
    struct Case {
        double colour, side;
        const char* symbol;
        double x, y;
    };
    const Case cases[] = {
        {0.0, 0.9, "CarRedMC", 990, -135},   {0.29, 0.9, "CarRedMC", 990, -135},
        {0.3, 0.5, "CarGreyMC", -990, -70},  {0.5, 0.9, "CarGreenMC", 990, -135},
        {0.7, 0.9, "CarBlueMC", 990, -135},  {0.89, 0.1, "CarBlueMC", -990, -70},
        {0.9, 0.9, "CarYellowMC", 990, -135}, {0.999, 0.9, "CarYellowMC", 990, -135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol + std::to_string(c.colour));
        auto menu = build();
        random->set({c.colour, c.side, 0.0});
        menu->update();
        ASSERT_EQ(menu->carArray.size(), 1u);
        EXPECT_EQ(menu->carArray[0].node->symbolName(), c.symbol);
        EXPECT_DOUBLE_EQ(menu->carArray[0].node->x, c.x);
        EXPECT_DOUBLE_EQ(menu->carArray[0].node->y, c.y);
        EXPECT_EQ(menu->carTime, 50);
    }
}

TEST_F(MainMenuTest, RightDrivingCarsAreDrawnOverLeftDrivingOnes) {
    auto menu = build();
    auto road = control(menu, "road");
    random->set({0.5, 0.0, 0.0});  // right-driving, next car 51 frames later
    menu->update();
    random->set({0.5, 0.9, 0.0});  // then a left-driving one
    for (int i = 0; i < 51; ++i) menu->update();
    ASSERT_EQ(menu->carArray.size(), 2u);
    EXPECT_EQ(road->children().back(), menu->carArray[0].node);
}

TEST_F(MainMenuTest, CloudsDriftAndWrapToTheLeftEdge) {
    random->set({0.0, 0.0, 0.0});
    auto menu = build();
    ASSERT_EQ(menu->cloudArray.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(menu->cloudArray[static_cast<size_t>(i)].cloud->currentFrame(), i + 1);
        EXPECT_DOUBLE_EQ(menu->cloudArray[static_cast<size_t>(i)].cloud->x, -700);
        EXPECT_DOUBLE_EQ(menu->cloudArray[static_cast<size_t>(i)].speed, 0.25);
    }
    auto& cloud = menu->cloudArray[0];
    cloud.cloud->x = 799.9;
    random->set({0.9, 0.9, 0.9, 0.5});  // a car's three draws, then the cloud's new height
    menu->update();
    EXPECT_DOUBLE_EQ(cloud.cloud->x, -800);
    EXPECT_DOUBLE_EQ(cloud.cloud->y, 50 - 300 * 0.5);
    EXPECT_DOUBLE_EQ(menu->cloudArray[1].cloud->x, -699.75);
}

// Play opens the level map once, at the furthest level and the pack of its last opening.
TEST_F(MainMenuTest, PlayActsOnceThenLeavesTheTitleScreenForTheLevelMap) {
    ASSERT_TRUE(rootMenu());
    m->progress.mainLevelNumber = 7;
    m->progress.mainLevelPackNumber = 2;
    auto play = m->mainMenu()->graphics->clip("playButton");
    tap(play);
    frames(5);
    tap(play);  // its handler went at the first release
    frames(20);
    EXPECT_EQ(count("LEVEL MENU: 7"), 1);
    EXPECT_EQ(count("LEVELPACK: 2"), 1);
    EXPECT_FALSE(m->mainMenu());
    EXPECT_FALSE(m->mainMenuOnStage());
    ASSERT_TRUE(m->open.levelMenu);
    EXPECT_DOUBLE_EQ(m->open.levelMenu->levelNumber, 7);
    EXPECT_TRUE(m->open.menuOnStage);
    EXPECT_FALSE(m->open.level);
}

TEST_F(MainMenuTest, CreditsOpensTheCreditsDialogOnceForADoubleTap) {
    auto credits = rootMenu()->graphics->clip("creditsButton");
    tap(credits);
    frames(5);
    tap(credits);
    frames(20);
    EXPECT_EQ(count("SMALL WINDOW: credits"), 1);
    ASSERT_TRUE(m->open.smallWindow);
    EXPECT_EQ(m->open.smallWindow->type, "credits");
    EXPECT_EQ(m->windowFaders(), 1u);
}

TEST_F(MainMenuTest, ConnectAndMoreGamesNeedAConnectedSocket) {
    struct Case {
        const char* button;
        bool connected;
        const char* dialog;  // null: none
        const char* log;
    };
    const Case cases[] = {
        {"fbButton", false, "internet", nullptr},
        {"fbButton", true, nullptr, "FBBUTTON PRESSED"},
        {"moreGamesButton", false, "internet", nullptr},
        {"moreGamesButton", true, nullptr, nullptr},
    };
    auto& adverts = static_cast<RecordingAdService&>(*platform->adverts);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.connected ? " connected" : " offline"));
        server->connected = c.connected;
        ServerSession::login = false;  // the game-server login is not needed
        facebook->logins.clear();
        adverts.calls.clear();
        Log::startCapture();
        auto menu = build();
        tapAndSettle(control(menu, c.button));
        if (c.dialog) {
            ASSERT_TRUE(m->open.smallWindow);
            EXPECT_EQ(m->open.smallWindow->type, c.dialog);
            m->removeSmallWindow();
        } else {
            EXPECT_FALSE(m->open.smallWindow);
        }
        if (c.log) {
            EXPECT_EQ(count(c.log), 1);
        }
        EXPECT_EQ(facebook->logins.size(), c.connected && std::string(c.button) == "fbButton" ? 1u : 0u);
        bool advert = c.connected && std::string(c.button) == "moreGamesButton";
        const std::vector<std::string> expected =
            advert ? std::vector<std::string>{"show showAd", "cache showAd"} : std::vector<std::string>{};
        EXPECT_EQ(adverts.calls, expected) << "the shown interstitial is followed by the next one cached";
    }
}

TEST_F(MainMenuTest, AFinishedLoginHidesConnectAndSwitchesTheProfile) {
    server->connected = true;
    auto menu = build();
    auto fb = control(menu, "fbButton");
    tapAndSettle(fb);
    ASSERT_EQ(facebook->logins.size(), 1u);
    facebook->logins[0]();
    EXPECT_DOUBLE_EQ(fb->alpha, 0);
    tapAndSettle(fb);
    EXPECT_EQ(facebook->logins.size(), 1u);  // Connect no longer acts

    ASSERT_TRUE(facebook->profile);
    int connects = server->connects;
    facebook->profile(nlohmann::json{{"id", "1001"}, {"name", "Ann"}});
    EXPECT_EQ(m->identity.socialID, "1001");
    EXPECT_EQ(m->identity.socialName, "Ann");
    EXPECT_EQ(server->connects, connects + 1);
    EXPECT_EQ(count("SHOWINFO: Ann"), 1);
}

TEST_F(MainMenuTest, ALoginThatFinishesAfterTheScreenHasGoneStillSwitchesTheProfileButTouchesNoNode) {
    server->connected = true;
    auto menu = rootMenu();
    auto fb = menu->graphics->clip("fbButton");
    tapAndSettle(fb);
    ASSERT_EQ(facebook->logins.size(), 1u);
    m->removeMainMenu();
    menu.reset();
    facebook->logins[0]();
    EXPECT_DOUBLE_EQ(fb->alpha, 1);
    ASSERT_TRUE(facebook->profile);
    facebook->profile(nlohmann::json{{"id", 2002}, {"name", "Bob"}});
    EXPECT_EQ(m->identity.socialID, "2002");
    EXPECT_EQ(m->identity.socialName, "Bob");
}

TEST_F(MainMenuTest, WithAFacebookLoginConnectIsInvisibleAndIgnoresTaps) {
    server->connected = true;
    facebook->loggedIn = true;
    auto menu = build();
    auto fb = control(menu, "fbButton");
    EXPECT_DOUBLE_EQ(fb->alpha, 0);
    tapAndSettle(fb);
    EXPECT_TRUE(facebook->logins.empty());
}

TEST_F(MainMenuTest, TheRemoverEmptiesTheSceneAndLaterFramesAndSpringBacksDoNothing) {
    auto menu = build();
    for (int i = 0; i < 60; ++i) menu->update();
    auto credits = control(menu, "creditsButton");
    tap(credits);
    menu->graphics->removeFromParent();
    menu->mainMenuRemover();
    EXPECT_EQ(control(menu, "sky")->numChildren(), 0u);
    EXPECT_EQ(control(menu, "road")->numChildren(), 0u);
    EXPECT_TRUE(menu->carArray.empty());
    EXPECT_TRUE(menu->cloudArray.empty());
    menu->update();
    frames(20);
    EXPECT_FALSE(m->open.smallWindow);
    EXPECT_TRUE(menu->carArray.empty());
}

}  // namespace
}  // namespace kolvaro::test
