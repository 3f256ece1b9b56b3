/*
 * Drives the title screen through taps and checks what its buttons open, call or leave alone.
 * Tests use either the root's own screen, reached through rootMenu() once its fade has passed, or
 * a separate one put on the stage by build(). A button's action follows its tap by some frames, so
 * frames are run before the result is read. Calls to the server, Facebook and advert services are
 * recorded, and the tests themselves fire the stored login and profile callbacks.
 */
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
        // The random source is replaced before the start, so draws made while the root starts come
        // from the script too.
        random = scriptRandom(platform->random, {0.5});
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
    // Counts the captured lines that contain the text; a line counts once, however often the text
    // occurs in it.
    static long count(const std::string& text) {
        const auto& lines = Log::captured();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

// Play opens the level map once, at the furthest level and the pack of its last opening.
TEST_F(MainMenuTest, PlayActsOnceThenLeavesTheTitleScreenForTheLevelMap) {
    ASSERT_TRUE(rootMenu());
    // Progress is written after the title screen was built, so the 7 and 2 in the log show that it
    // is read when Play acts.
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
    // Offline, both buttons end in the "internet" dialog and reach neither service. Connected,
    // neither opens a dialog: one starts a login, the other shows an advert.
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
            // Removed so that the next case starts without a dialog, which its own check relies
            // on.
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
    // Running the stored callback by hand plays the part of a login that has finished.
    facebook->logins[0]();
    EXPECT_DOUBLE_EQ(fb->alpha, 0);
    tapAndSettle(fb);
    EXPECT_EQ(facebook->logins.size(), 1u);  // Connect no longer acts

    ASSERT_TRUE(facebook->profile);
    // Connections may have been made before this point, so the check is for one more than the
    // count just before the profile arrives.
    int connects = server->connects;
    facebook->profile(nlohmann::json{{"id", "1001"}, {"name", "Ann"}});
    EXPECT_EQ(m->identity.socialID, "1001");
    EXPECT_EQ(m->identity.socialName, "Ann");
    EXPECT_EQ(server->connects, connects + 1);
    EXPECT_EQ(count("SHOWINFO: Ann"), 1);
}

TEST_F(MainMenuTest, ALoginThatFinishesAfterTheScreenHasGoneStillSwitchesTheProfileButTouchesNoNode) {
    server->connected = true;
    // auto copies the shared_ptr, so this variable is an owner besides the root. Both must let go,
    // through removeMainMenu() and reset(), before the login callback runs. fb holds the button's
    // node, so its alpha can still be read afterwards.
    auto menu = rootMenu();
    auto fb = menu->graphics->clip("fbButton");
    tapAndSettle(fb);
    ASSERT_EQ(facebook->logins.size(), 1u);
    m->removeMainMenu();
    menu.reset();
    facebook->logins[0]();
    EXPECT_DOUBLE_EQ(fb->alpha, 1);
    ASSERT_TRUE(facebook->profile);
    // The id comes as a number here and as text in the test above; both must end up as a string,
    // "2002" in this case.
    facebook->profile(nlohmann::json{{"id", 2002}, {"name", "Bob"}});
    EXPECT_EQ(m->identity.socialID, "2002");
    EXPECT_EQ(m->identity.socialName, "Bob");
}

TEST_F(MainMenuTest, WithAFacebookLoginConnectIsInvisibleAndIgnoresTaps) {
    server->connected = true;
    // Set before build(), because Connect is expected to be hidden as soon as the screen is made,
    // with no frame run.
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
    // The press is left pending while the screen is taken off the stage and emptied. The frames
    // run further down give its spring-back time to end, and it must not open the credits then.
    tap(credits);
    menu->graphics->removeFromParent();
    menu->mainMenuRemover();
    EXPECT_EQ(control(menu, "sky")->numChildren(), 0u);
    EXPECT_EQ(control(menu, "road")->numChildren(), 0u);
    EXPECT_TRUE(menu->carArray.empty());
    EXPECT_TRUE(menu->cloudArray.empty());
    // An update after the remover must not bring new cars into the emptied scene.
    menu->update();
    frames(20);
    EXPECT_FALSE(m->open.smallWindow);
    EXPECT_TRUE(menu->carArray.empty());
}

}  // namespace
}  // namespace kolvaro::test
