// The app going to the background and back, quitting, the device Back key on
// every screen and window, and the answers of the social request dialogs.
#include <gtest/gtest.h>

#include <functional>

#include "ShellFixture.h"
#include "level/Level.h"
#include "net/ServerConnect.h"
#include "social/FacebookConnect.h"
#include "support/ScriptedSocialBridge.h"
#include "ui/BoostersWindow.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/ExitWindow.h"
#include "ui/RulesWindow.h"
#include "ui/SmallWindow.h"
#include "ui/TutorialWindow.h"
#include "platform/TextField.h"
#include "ui/LevelMenu.h"

namespace kolvaro::test {
namespace {

// A started root on its title screen; the pre-level window waits for its Play.
struct App : Root {
    Main& m;
    // The extra frame runs the events queued by start(), so that each test begins from a settled
    // title screen.
    App() : m(start()) { frame(); }

    void back() {
        platform->app.dispatch(AppEvent::BackKey);
        untilTheArtIsMade();
    }
    void map() {
        m.removeMainMenu();
        m.addLevelMenu(1, 1);
    }
    // Level n in play: its pre-level window's Play pressed, or its tutorial page's Start.
    void playing(int n = 6) {
        m.removeMainMenu();
        m.addLevel(n);
        m.startPlayAtOnce();
    }
    void result(bool victory) {
        playing();
        m.open.level->levelGameOver = true;
        m.addLevelWindow(6, victory ? 3 : 0, victory ? 900 : 10, false, victory);
        for (int i = 0; i < 30; ++i) frame();  // the window slides in and pauses the level
    }
    void preLevel(int n = 11) {
        m.removeMainMenu();
        m.addLevel(n);
    }
    // Level n's tutorial page after it has slid in (a second), its Start pressed or not.
    void tutorialLanded(int n, bool started = false) {
        preLevel(n);
        for (int i = 0; i < 70; ++i) frame();
        if (started) m.swapWindow();
    }
    static int count(const std::string& text) {
        int n = 0;
        for (const auto& line : Log::captured()) n += line.find(text) != std::string::npos;
        return n;
    }
};

// What is open, in a fixed order, with "paused" while a level exists and is paused.
std::string openState(const Main& m) {
    std::string s;
    auto add = [&](bool open, const char* name) {
        if (open) s += (s.empty() ? "" : " ") + std::string(name);
    };
    add(m.mainMenuOnStage(), "title");
    add(bool(m.open.levelMenu), "map");
    add(bool(m.open.level), "level");
    add(bool(m.open.tutorialWindow), "tutorial");
    add(bool(m.open.chooseBoosterWindow), "preLevel");
    add(bool(m.open.friendsBox), "panel");
    add(bool(m.open.levelWindow), "result");
    add(bool(m.open.pauseWindow), "pause");
    add(bool(m.open.shopMenu), "shop");
    add(bool(m.open.smallWindow), "dialog");
    add(bool(m.open.rateWindow), "rate");
    add(bool(m.open.exitWindow), "exit");
    add(bool(m.open.rulesWindow), "rules");
    add(bool(m.open.boostersWindow), "catalogue");
    add(bool(m.open.heartsWindow), "lives");
    add(bool(m.open.heartsWindowSmall), "livesSmall");
    add(bool(m.open.fbGetPresentWindow), "gifts");
    add(bool(m.open.fbInviteWindow), "invite");
    add(bool(m.open.fbPresentWindow), "present");
    add(m.open.level && m.frame.pause, "paused");
    return s;
}

// One Back press in each state: what is open after it and how many backdrops remain.
// A modal window on top is closed and nothing else happens.
TEST(BackKey, CascadeOverEveryScreenAndWindow) {
    struct Case {
        const char* state;
        std::function<void(App&)> setup;
        const char* after;
        size_t backdrops;
    };
    const Case cases[] = {
        {"title", [](App&) {}, "title exit", 1},
        {"title, exit confirmation", [](App& a) { a.m.addExitWindow(); }, "title exit", 1},
        {"title, rules pages", [](App& a) { a.m.addRulesWindow(); }, "title", 0},
        {"title, credits dialog", [](App& a) { a.m.addSmallWindow("credits"); }, "title", 0},
        {"title, dialog over the exit confirmation",
         [](App& a) {
             a.m.addExitWindow();
             a.m.addSmallWindow("credits");
         },
         "title exit", 1},
        {"map", [](App& a) { a.map(); }, "title", 0},
        {"map, dialog",
         [](App& a) {
             a.map();
             a.m.addSmallWindow("credits");
         },
         "map", 0},
        {"map, shop",
         [](App& a) {
             a.map();
             a.m.addShopMenu();
         },
         "map", 0},
        {"map, dialog over the shop",
         [](App& a) {
             a.map();
             a.m.addShopMenu();
             a.m.addSmallWindow("credits");
         },
         "map shop", 1},
        {"map, rate prompt",
         [](App& a) {
             a.map();
             a.m.addRateWindow();
         },
         "map", 0},
        {"map, lives window",
         [](App& a) {
             a.map();
             a.m.addHeartsWindowSmall();
         },
         "map", 0},
        {"map, received gifts",
         [](App& a) {
             a.map();
             a.m.addFbGetPresentWindow();
         },
         "map", 0},
        {"map, invitations",
         [](App& a) {
             a.map();
             a.m.addFbInviteWindow();
         },
         "map", 0},
        {"level in play", [](App& a) { a.playing(); }, "level pause paused", 1},
        {"level, pause window",
         [](App& a) {
             a.playing();
             a.m.addPauseWindow();
         },
         "level", 0},
        {"level, dialog during play",
         [](App& a) {
             a.playing();
             a.m.addSmallWindow("credits");
         },
         "level", 0},
        {"level over, clearing phase",
         [](App& a) {
             a.playing();
             a.m.open.level->levelGameOver = true;
         },
         "level", 0},
        {"level, tutorial page sliding in", [](App& a) { a.preLevel(2); }, "level tutorial paused", 1},
        {"level, tutorial page", [](App& a) { a.tutorialLanded(2); }, "level tutorial paused", 1},
        {"level, tutorial page sliding out", [](App& a) { a.tutorialLanded(2, true); }, "level tutorial paused", 1},
        {"won run, result window", [](App& a) { a.result(true); }, "map", 0},
        {"lost run, result window", [](App& a) { a.result(false); }, "map", 0},
        {"result window, rate prompt",
         [](App& a) {
             a.result(false);
             a.m.addRateWindow();
         },
         "level result paused", 1},
        {"pre-level window", [](App& a) { a.preLevel(); }, "map", 0},
        {"pre-level window, booster catalogue",
         [](App& a) {
             a.preLevel();
             a.m.addBoostersWindow();
         },
         "level preLevel panel paused", 1},
        {"pre-level window, shop",
         [](App& a) {
             a.preLevel();
             a.m.addShopMenu();
         },
         "level preLevel panel paused", 1},
        {"result window, shop",
         [](App& a) {
             a.result(false);
             a.m.addShopMenu();
         },
         "level result paused", 1},
        {"pause window, shop",
         [](App& a) {
             a.playing();
             a.m.addPauseWindow();
             a.m.addShopMenu();
         },
         "level pause paused", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        App a;
        c.setup(a);
        a.frame();
        a.back();
        EXPECT_EQ(openState(a.m), c.after);
        EXPECT_EQ(a.m.windowFaders(), c.backdrops);
        EXPECT_EQ(App::count("BACK KEY: "), 1);
    }
}

TEST(BackKey, NothingToDoIsStillConsumed) {
    App a;
    // With the title removed and nothing put in its place, no branch has a screen or window to act
    // on.
    a.m.removeMainMenu();
    a.back();
    EXPECT_EQ(openState(a.m), "");
    EXPECT_GE(Root::logIndex("BACK KEY: nothing"), 0);
    EXPECT_FALSE(a.platform->device.quitRequested()) << "Back never leaves the app";
}

// Two presses during play: the pause window with every sound stopped, then play again
// with the in-game music and the ambience, as the window's Resume gives it.
TEST(BackKey, PausesAndResumesWithMusicAndAmbience) {
    App a;
    a.playing();
    int stops = a.sound().stops;
    a.sound().calls.clear();
    a.back();
    EXPECT_TRUE(a.m.open.pauseWindow);
    EXPECT_TRUE(a.m.frame.pause);
    EXPECT_GT(a.sound().stops, stops);
    a.back();
    EXPECT_FALSE(a.m.open.pauseWindow);
    EXPECT_FALSE(a.m.frame.pause);
    EXPECT_EQ(a.sound().played("InGameMusic"), 1u);
    EXPECT_EQ(a.sound().played("BackAmbient"), 1u);
    EXPECT_EQ(a.m.windowFaders(), 0u);
}

// Back leaves a tutorial page alone while it slides in, stands and slides out; its
// Start still begins play. Leaving the level with the page up leaves no pause behind.
TEST(BackKey, TutorialPageHoldsTheLevelAndLeavesNoFlagBehind) {
    App a;
    a.preLevel(1);
    for (int i = 0; i < 70; ++i) {
        a.frame();
        a.back();
    }
    EXPECT_EQ(App::count("BACK KEY: nothing"), 70);
    a.m.swapWindow();
    a.back();
    for (int i = 0; i < 40; ++i) a.frame();
    EXPECT_EQ(openState(a.m), "level");
    EXPECT_TRUE(a.m.open.level->levelReady);

    App left;
    left.preLevel(2);
    left.frame();
    ASSERT_TRUE(left.m.frame.pause);
    left.m.removeLevel();
    left.m.addLevelMenu(1, 1);
    EXPECT_EQ(openState(left.m), "map");
    EXPECT_FALSE(left.m.frame.pause) << "no flag of the level outlives it";
}

// Leaving a result or pre-level window spends no life, reports nothing and keeps the
// boosters drawn for the level; the map opens at the furthest level.
TEST(BackKey, LeavingTheLevelCostsNothing) {
    struct Case {
        const char* state;
        std::function<void(App&)> setup;
    };
    const Case cases[] = {
        {"lost run on level 6", [](App& a) { a.result(false); }},
        {"pre-level window of level 11", [](App& a) { a.preLevel(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        App a;
        a.m.progress.mainLevelNumber = 14;
        a.m.lives.heart = 3;
        a.m.progress.boostersArray[11] = {1, 2, 3};
        c.setup(a);
        auto reported = a.m.services.serverConnect->reports().size();  // the result window reports its run as it opens
        a.back();
        EXPECT_EQ(a.m.lives.heart, 3);
        EXPECT_EQ(a.m.progress.boostersArray[11], (std::array<int, 3>{1, 2, 3}));
        ASSERT_TRUE(a.m.open.levelMenu);
        EXPECT_EQ(a.m.open.levelMenu->levelNumber, 14);
        EXPECT_FALSE(a.m.open.level);
        EXPECT_EQ(a.m.services.serverConnect->reports().size(), reported) << "the Back key sends nothing to the game server";
    }
}

// Going to the background saves and schedules the lives notifications in every state;
// only a level that runs gets the pause window. Back in front, the menus play their
// music again and a level stays silent.
TEST(Lifecycle, BackgroundAndForegroundInEachState) {
    struct Case {
        const char* state;
        std::function<void(App&)> setup;
        bool pauses;
        bool menuMusic;
    };
    const Case cases[] = {
        {"title", [](App&) {}, false, true},
        {"map", [](App& a) { a.map(); }, false, true},
        {"map, shop",
         [](App& a) {
             a.map();
             a.m.addShopMenu();
         },
         false, true},
        {"level in play", [](App& a) { a.playing(); }, true, false},
        {"tutorial page", [](App& a) { a.preLevel(3); }, false, false},
        {"pre-level window", [](App& a) { a.preLevel(); }, false, false},
        {"pause window",
         [](App& a) {
             a.playing();
             a.m.addPauseWindow();
         },
         false, false},
        {"level over", [](App& a) {
             a.playing();
             a.m.open.level->levelGameOver = true;
         },
         false, false},
        {"result window", [](App& a) { a.result(true); }, false, false},
        {"shop over a level",
         [](App& a) {
             a.playing();
             a.m.addShopMenu();
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        App a;
        c.setup(a);
        a.frame();
        a.m.lives.heart = 2;
        bool pauseBefore = bool(a.m.open.pauseWindow), pausedBefore = a.m.frame.pause;
        size_t backdrops = a.m.windowFaders();
        int stops = a.sound().stops;
        Log::startCapture();
        a.platform->app.dispatch(AppEvent::Background);
        EXPECT_EQ(App::count("SAVED: {"), 1);
        EXPECT_EQ(a.notifications().scheduled.size(), 2u);
        EXPECT_GT(a.sound().stops, stops);
        EXPECT_FALSE(a.m.sound.menuMusicPlay);
        EXPECT_EQ(bool(a.m.open.pauseWindow), pauseBefore || c.pauses);
        EXPECT_EQ(a.m.windowFaders(), backdrops + (c.pauses ? 1 : 0)) << "never a second pause window";
        EXPECT_EQ(a.m.frame.pause, pausedBefore || c.pauses);

        a.sound().calls.clear();
        a.platform->app.dispatch(AppEvent::Foreground);
        EXPECT_TRUE(a.notifications().scheduled.empty());
        EXPECT_EQ(a.sound().played("MenuMusic"), c.menuMusic ? 1u : 0u);
        EXPECT_EQ(a.sound().played("InGameMusic") + a.sound().played("BackAmbient"), 0u);
        EXPECT_EQ(a.m.sound.menuMusicPlay, c.menuMusic);
        a.frame();
        EXPECT_EQ(a.m.frame.pause, pausedBefore || c.pauses) << "play waits for the pause window's Resume";
    }
}

// Lives that came back while the app was away are counted on return, and the map shows them.
TEST(Lifecycle, ReturnCountsTheLivesThatCameBack) {
    App a;
    a.map();
    a.m.lives.heart = 0;
    a.m.lives.heartTime = static_cast<double>(a.m.now()) - 10 * a.m.lives.heartTimer;
    a.m.open.levelMenu->heartUpdate();
    auto lives = [&] { return a.m.open.levelMenu->control("heartBlock")->textField("numberHeart")->text(); };
    ASSERT_EQ(lives(), "0");
    a.platform->app.dispatch(AppEvent::Foreground);
    EXPECT_EQ(a.m.lives.heart, a.m.lives.heartMax);
    EXPECT_EQ(lives(), std::to_string(a.m.lives.heartMax));
}

// However the app is left, the exit steps run once: the notifications, then the save.
TEST(Lifecycle, ExitStepsRunOnce) {
    struct Case {
        const char* how;
        std::function<void(App&)> quit;
    };
    const Case cases[] = {
        {"exit confirmation's OK",
         [](App& a) {
             a.m.addExitWindow();
             a.m.open.exitWindow->callback();
             a.platform->app.dispatch(AppEvent::Exit);  // the platform's own exit follows
         }},
        {"window closed", [](App& a) { a.platform->app.dispatch(AppEvent::Exit); }},
        {"exit reported twice",
         [](App& a) {
             a.platform->app.dispatch(AppEvent::Exit);
             a.platform->app.dispatch(AppEvent::Exit);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        App a;
        a.m.lives.heart = 4;
        Log::startCapture();
        c.quit(a);
        EXPECT_EQ(App::count("SAVED: {"), 1);
        EXPECT_EQ(App::count("NOTIFICATION: 1002"), 1);
        EXPECT_LT(Root::logIndex("NOTIFICATION: 1002"), Root::logIndex("SAVED: {"));
        EXPECT_FALSE(a.m.sound.menuMusicPlay);
    }
    App a;
    a.m.addExitWindow();
    a.m.open.exitWindow->callback();
    EXPECT_TRUE(a.platform->device.quitRequested());
}

// ---------------------------------------------------------------- social dialog answers

TEST(SocialAnswers, InvitationAddsEachNewNameOnceOnlyWhenFinished) {
    struct Case {
        const char* type;
        std::vector<std::string> names;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"finished", {"Ann", "Bob", "Ann", "Cid"}, {"Bob", "Ann", "Cid"}},
        {"finished", {}, {"Bob"}},
        {"canceled", {"Ann"}, {"Bob"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.names.size()));
        App a;
        a.m.social.invitedFriendsArray = {"Bob"};
        Log::startCapture();
        a.m.inviteDialogCallback(c.type, c.names);
        EXPECT_EQ(a.m.social.invitedFriendsArray, c.after);
        EXPECT_EQ(App::count("FULL SCREEN"), 1);
    }
}

TEST(SocialAnswers, FinishedGiftDialogDatesTheGiftToday) {
    App a;
    // Noon of 31 December 2026 (UTC): the same calendar day in every time zone within 11 hours.
    a.clock().setWallMs(1'798'718'400'000);
    SavedDate before = a.m.social.presentDate;
    a.m.presentDialogCallback("canceled");
    EXPECT_EQ(a.m.social.presentDate.fullYear, before.fullYear);
    EXPECT_EQ(a.m.social.presentDate.month, before.month);
    a.m.social.presentDate.invite = false;
    a.m.presentDialogCallback("finished");
    EXPECT_EQ(a.m.social.presentDate.fullYear, 2026);
    EXPECT_EQ(a.m.social.presentDate.month, 11) << "months count from 0";
    EXPECT_EQ(a.m.social.presentDate.date, 31);
    EXPECT_FALSE(a.m.social.presentDate.invite) << "its other members are kept";
}

// The answers as the social wrapper hands them over when the request dialog ends: a
// finished invitation brings the names it was sent to, a failed dialog no answer at all.
TEST(SocialAnswers, DialogEndsReachTheRootThroughTheWrapper) {
    using Policy = ScriptedSocialBridge::Policy;
    struct Case {
        Policy end;
        std::vector<std::string> invited;
        bool giftDated;
    };
    for (const Case& c : {Case{Policy::Succeed, {"Bob", "Ann"}, true}, Case{Policy::Cancel, {"Bob"}, false},
                          Case{Policy::Fail, {"Bob"}, false}}) {
        SCOPED_TRACE(static_cast<int>(c.end));
        App a;
        a.clock().setWallMs(1'798'718'400'000);
        auto& bridge = static_cast<ScriptedSocialBridge&>(*a.platform->social);
        bridge.loggedIn = true;
        bridge.dialogPolicy = c.end;
        a.m.social.invitedFriendsArray = {"Bob"};
        Main& m = a.m;
        m.services.facebookConnect->showDialog(
            DialogMessage{"Play Kolvaro with me!", "Kolvaro Invitation", "invitation", {"t1", "t2"}, "", ""},
            [&m](const std::string& r, const std::vector<std::string>& n) { m.inviteDialogCallback(r, n); },
            {"Bob", "Ann"});
        a.frame();
        EXPECT_EQ(m.social.invitedFriendsArray, c.invited);
        m.services.facebookConnect->showDialog(
            DialogMessage{"You have got a gift", "Gift!", "heart", {"id1"}, "send", "object"},
            [&m](const std::string& r, const std::vector<std::string>& n) { m.presentDialogCallback(r, n); });
        a.frame();
        EXPECT_EQ(m.social.presentDate.fullYear, c.giftDated ? 2026 : 1986);
    }
}

TEST(SocialAnswers, LoginFromASocialWindowGivesFiveEvacuators) {
    App a;
    a.m.wallet.evacuatorStuff = 7;
    a.m.addFreeStuff();
    EXPECT_EQ(a.m.wallet.evacuatorStuff, 12);
}

}  // namespace
}  // namespace kolvaro::test
