/*
 * Gives a window under test everything it would get from the application's root, with doubles that
 * record requests instead of acting on them. UiWorld owns the platform, the game state and the
 * three doubles, and passes them to windows through one UiContext. A test builds a window from
 * that context, puts it on the stage with show(), drives it with tap() and frames(), then reads
 * the recorded calls, the clips or the shared state. Time moves only when frames() is called, so
 * animations and delayed events need enough frames before their result is checked.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/ServerConnect.h"
#include "ClipText.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "social/FacebookConnect.h"
#include "social/FriendPictures.h"
#include "state/SoundManager.h"
#include "support/TestDoubles.h"
#include "ui/StarPurchases.h"
#include "ui/UiContext.h"

namespace kolvaro::test {

// The root as a window under test sees it: every open, close and play request is written
// down as its name, and nothing opens. The test says which windows count as open and
// which level and screens are running.
class ScriptedWindows final : public WindowHost {
public:
    // Entries stand in call order. Three requests carry an argument after a space: addShopMenu,
    // addSmallWindow and stageFrameRate, so stageFrameRate(30) is kept as "stageFrameRate 30".
    std::vector<std::string> calls;
    // Nothing here removes an entry: show() adds one, and a test that wants a window to count as
    // closed must erase it itself.
    std::set<const void*> shown;  // windowOpen() is true for these
    // These three are borrowed, not owned. While they are null, the matching getters below report
    // that no such screen is running.
    Level* level = nullptr;
    LevelMenu* levelMenu = nullptr;
    ChooseBoosterWindow* chooseBoosterWindow = nullptr;

    // Compares the whole entry, so after addShopMenu("x") only called("addShopMenu x") is true,
    // not called("addShopMenu"). It tells neither how often nor in what order a call came; read
    // the list itself for that.
    bool called(const std::string& name) const {
        for (const std::string& call : calls)
            if (call == name) return true;
        return false;
    }

    void addMainMenu() override { calls.push_back("addMainMenu"); }
    void removeMainMenu() override { calls.push_back("removeMainMenu"); }
    void addLevelMenu(double, double) override { calls.push_back("addLevelMenu"); }
    void removeLevelMenu() override { calls.push_back("removeLevelMenu"); }
    void updateLevelMenuButtons() override { calls.push_back("updateLevelMenuButtons"); }
    void addLevel(double, const std::string&) override { calls.push_back("addLevel"); }
    void removeLevel() override { calls.push_back("removeLevel"); }
    void openMapFromLevel(double, double) override { calls.push_back("openMapFromLevel"); }
    void openLevelFromMap(int) override { calls.push_back("openLevelFromMap"); }
    void openTitleFromMap() override { calls.push_back("openTitleFromMap"); }
    void removeFbWindow(bool) override { calls.push_back("removeFbWindow"); }
    void deleteFbWindow() override { calls.push_back("deleteFbWindow"); }
    void removeLevelWindow() override { calls.push_back("removeLevelWindow"); }
    void removePauseWindow() override { calls.push_back("removePauseWindow"); }
    void addShopMenu(const std::string& stuffType) override { calls.push_back("addShopMenu " + stuffType); }
    void removeShopMenu() override { calls.push_back("removeShopMenu"); }
    // The callback is dropped, neither run nor stored, so what a window wants done on confirmation
    // does not happen in these tests.
    void addSmallWindow(const std::string& type, std::function<void()>, double) override {
        calls.push_back("addSmallWindow " + type);
    }
    void removeSmallWindow() override { calls.push_back("removeSmallWindow"); }
    void addRateWindow() override { calls.push_back("addRateWindow"); }
    void removeRateWindow() override { calls.push_back("removeRateWindow"); }
    void removeExitWindow() override { calls.push_back("removeExitWindow"); }
    void addRulesWindow() override { calls.push_back("addRulesWindow"); }
    void removeRulesWindow() override { calls.push_back("removeRulesWindow"); }
    void addBoostersWindow() override { calls.push_back("addBoostersWindow"); }
    void removeBoostersWindow() override { calls.push_back("removeBoostersWindow"); }
    void addHeartsWindow() override { calls.push_back("addHeartsWindow"); }
    void removeHeartsWindow() override { calls.push_back("removeHeartsWindow"); }
    void addHeartsWindowSmall() override { calls.push_back("addHeartsWindowSmall"); }
    void removeHeartsWindowSmall() override { calls.push_back("removeHeartsWindowSmall"); }
    void addFbPresentWindow() override { calls.push_back("addFbPresentWindow"); }
    void removeFbPresentWindow() override { calls.push_back("removeFbPresentWindow"); }
    void addFbInviteWindow() override { calls.push_back("addFbInviteWindow"); }
    void removeFbInviteWindow() override { calls.push_back("removeFbInviteWindow"); }
    void addFbGetPresentWindow() override { calls.push_back("addFbGetPresentWindow"); }
    void removeFbGetPresentWindow() override { calls.push_back("removeFbGetPresentWindow"); }
    void swapWindow() override { calls.push_back("swapWindow"); }
    void resumePlay() override { calls.push_back("resumePlay"); }
    void addFader() override { calls.push_back("addFader"); }
    void starFall(double, double, double, double) override { calls.push_back("starFall"); }
    void openRatePage() override { calls.push_back("openRatePage"); }
    void fullScreen() override { calls.push_back("fullScreen"); }
    void stageFrameRate(int fps) override { calls.push_back("stageFrameRate " + std::to_string(fps)); }
    Level* runningLevel() override { return level; }
    LevelMenu* openLevelMenu() override { return levelMenu; }
    ChooseBoosterWindow* openChooseBoosterWindow() override { return chooseBoosterWindow; }
    // Compares addresses only. The pointer asked about must be the same address that was inserted;
    // for a class with several bases, a pointer to one of the bases can differ from it.
    bool windowOpen(const void* window) const override { return shown.count(window) > 0; }
};

// The root's game-server side: the scores it is asked to send, the connection attempts.
class ScriptedGameServer final : public GameServer {
public:
    // sendScore() fills this from a brace list, so the fields must keep the order of its
    // parameters. Swapping two doubles would still compile and would mix up the values.
    struct Score {
        double levelNumber, score, stars;
        int sheriffStarsGot, lifesGot;
    };
    std::vector<Score> scores;
    int connects = 0;
    void sendScore(double levelNumber, double score, double stars, int sheriffStarsGot, int lifesGot) override {
        scores.push_back({levelNumber, score, stars, sheriffStarsGot, lifesGot});
    }
    void fbServerConnect() override { ++connects; }
};

// The root's social side: logins are refused unless the test lets them through; dialog
// answers are written down.
class ScriptedSocialHost final : public SocialHost {
public:
    bool loginSucceeds = false;
    std::vector<LoginPlace> logins;
    std::vector<std::string> inviteAnswers, presentAnswers;
    // The place is written down before the refusal, so refused attempts also appear in logins. On
    // success both callbacks run inside this call, loggedIn first, and the caller sees their
    // effects before it gets true. Either may be empty; calling an empty std::function would
    // throw.
    bool socialLogin(LoginPlace place, std::function<void()> loggedIn, std::function<void()> switched) override {
        logins.push_back(place);
        if (!loginSucceeds) return false;
        if (loggedIn) loggedIn();
        if (switched) switched();
        return true;
    }
    // Only the dialog type is kept; the list that comes with it is ignored, here and in the
    // present answers.
    void inviteDialogCallback(const std::string& dialogType, const std::vector<std::string>&) override {
        inviteAnswers.push_back(dialogType);
    }
    void presentDialogCallback(const std::string& dialogType, const std::vector<std::string>&) override {
        presentAnswers.push_back(dialogType);
    }
};

// The game around a window under test, without the root: a headless test platform, the
// game's state with the text file read, the services the test gives, and the scripted
// root interfaces above. Windows take `ui` as they take the root's.
struct UiWorld {
    // The order of the members matters. The platform comes first because the sound manager's
    // initialiser dereferences it, and ui comes last because it is bound to the members above it.
    // Destruction runs in reverse, so the platform outlives what was built on it.
    std::unique_ptr<Platform> platform = Platform::forTests();
    DisplayObject::Ptr top = std::make_shared<DisplayObject>();
    ScriptedWindows windows;
    ScriptedGameServer gameServer;
    ScriptedSocialHost socialHost;

    Progress progress;
    Lives lives;
    Wallet wallet;
    RatePrompt ratePrompt;
    Identity identity;
    SocialLists social;
    ScreenFit screen;
    FrameClock frame;
    SoundSwitches sound;
    TextTable texts;

    // These services start out null. A test that needs one assigns it, before or after a window is
    // built.
    std::unique_ptr<ServerConnect> serverConnect;
    std::unique_ptr<FacebookConnect> facebookConnect;
    std::unique_ptr<StarPurchases> starPurchases;
    std::unique_ptr<SoundManager> soundManager = std::make_unique<SoundManager>(*platform);
    std::unique_ptr<FriendPictures> friendPictures;
    AdService* adService = nullptr;

    // A unique_ptr cannot be copied, so the context refers to the holders themselves and not to
    // what they held at this moment. A fixture can therefore replace soundManager later and
    // windows will find the new one.
    UiContext ui{.platform = *platform,
                 .top = *top,
                 .windows = windows,
                 .gameServer = gameServer,
                 .socialHost = socialHost,
                 .progress = progress,
                 .lives = lives,
                 .wallet = wallet,
                 .ratePrompt = ratePrompt,
                 .identity = identity,
                 .social = social,
                 .screen = screen,
                 .frame = frame,
                 .sound = sound,
                 .texts = texts,
                 .serverConnect = serverConnect,
                 .facebookConnect = facebookConnect,
                 .starPurchases = starPurchases,
                 .soundManager = soundManager,
                 .friendPictures = friendPictures,
                 .adService = adService};

    UiWorld() {
        Log::setEcho(false);
        Log::startCapture();
        platform->stage->addChild(top);
        // The callback captures this and fills texts. An empty string from read() is taken to mean
        // that the table was read without an error.
        platform->loadAsset("xml/textEng.xml", [this](bool ok, std::string text) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(texts.read(text), "");
        });
        texts.lang = TextTable::sectionFor(platform->device.language);
        // Lets a load that is answered through the event queue finish here. A derived fixture may
        // build its window in a member initialiser, which runs right after this constructor, and
        // that window already needs its texts.
        platform->events.runPending();
    }
    // Undoes the log settings of the constructor in reverse order, so they do not leak into the
    // next test of the same process.
    ~UiWorld() {
        Log::stopCapture();
        Log::setEcho(true);
    }
    // This cast and the next are unchecked. They rely on Platform::forTests() installing exactly
    // these types; another clock or sound would make them undefined behaviour.
    ManualClock& clock() { return static_cast<ManualClock&>(*platform->clock); }
    RecordingSound& recordedSound() { return static_cast<RecordingSound&>(*platform->sound); }
    // One frame as the runtime runs it.
    void frames(int n, double ms = 1000.0 / 60.0) {
        // The clock moves first, so that events falling due within this frame run in it; then
        // comes the game's frame, then the tweens by the same step. With the default step,
        // frames(16) covers 16 * 1000 / 60, about 267 ms.
        for (int i = 0; i < n; ++i) {
            clock().advance(ms);
            platform->events.runPending();
            platform->app.frame();
            platform->tweens.update(ms);
        }
    }
    // Puts a window where the root puts one, over the others, and counts it as open.
    template <class W>
    std::shared_ptr<W> show(std::shared_ptr<W> window) {
        // The position is taken from screen once, at this moment; changing levelX or levelY
        // afterwards does not move the window. The window is returned so that a fixture can create
        // and show it in one initialiser.
        window->graphics->x = screen.levelX;
        window->graphics->y = screen.levelY;
        top->addChild(window->graphics);
        windows.shown.insert(window.get());
        return window;
    }
    // A null node is a fatal failure inside tapNode(), but that only leaves the helper: the test
    // goes on after the tap.
    void tap(const DisplayObject::Ptr& node) { tapNode(*platform->stage, node); }
    static std::string text(const ClipPtr& clip, const std::string& field) { return clipText(clip, field); }
    static std::string label(const ClipPtr& clip, const std::string& button) { return buttonLabel(clip, button); }
};

}  // namespace kolvaro::test
