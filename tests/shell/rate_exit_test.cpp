// The rate prompt: when it comes by itself, its buttons and the review page of each
// platform; the exit confirmation.
#include "UiFixture.h"
#include "platform/Settings.h"
#include "shell/RatePage.h"
#include "state/SaveRecord.h"
#include "support/RecordingUrlOpener.h"
#include "ui/ExitWindow.h"
#include "ui/LevelMenu.h"
#include "ui/RateWindow.h"

namespace kolvaro::test {
namespace {

// In seconds, the unit of rateTime; the clock of the fixture is set in milliseconds.
constexpr int64_t kDay = 86400;

// These values reappear in the addresses the tests expect, so change both together.
nlohmann::json storeIds() {
    return {{"androidPackageId", "com.kolvaro.game"}, {"appStoreId", "123456789"}, {"appStoreHost", "apps.example"}};
}

// A root on its title screen with store ids in its settings.
struct Prompts : ::testing::Test, UiRoot {
    Main* m = nullptr;
    void SetUp() override {
        // Replaced before start(), so the root comes up with the store ids already in place.
        platform->settings = Settings::fromJson(storeIds());
        m = &start();
        frame();
    }
    // The caller's temporary pointer lives until the call ends, so the clip survives its own
    // window closing. The twenty frames let the closing finish before the caller looks.
    void press(const ClipPtr& window, const std::string& button) {
        ASSERT_TRUE(window);
        tap(window->clip(button));
        frames(20);
    }
    RecordingUrlOpener& opener() { return static_cast<RecordingUrlOpener&>(*platform->urlOpener); }
    // Null while no prompt is open, which press() turns into a test failure instead of a crash.
    ClipPtr prompt() const { return m->open.rateWindow ? m->open.rateWindow->graphics : nullptr; }
    ClipPtr exitQuestion() const { return m->open.exitWindow ? m->open.exitWindow->graphics : nullptr; }
};

TEST_F(Prompts, TheDayTestUsesSixtyFourBitSeconds) {
    struct Case {
        const char* name;
        bool alreadyRated;
        // A negative value puts rateTime in the future: with the clock turned back a day, the
        // difference is -86400 and no prompt is due. The limit itself is excluded, so 86400 gives
        // false and 86401 true.
        int64_t sinceLast;  // now - rateTime
        bool rateApp;
    };
    const Case cases[] = {
        {"never asked", false, 0, false},  // rateTime set to now below
        {"exactly a day", false, kDay, false},
        {"a day and a second", false, kDay + 1, true},
        {"rated", true, 10 * kDay, false},
        {"clock turned back", false, -kDay, false},
    };
    // Past the 32-bit second counter.
    const int64_t now = int64_t{3'000'000'000};
    clock().setWallMs(now * 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->ratePrompt.alreadyRated = c.alreadyRated;
        m->ratePrompt.rateTime = now - c.sinceLast;
        // rateApp is not reset between cases, so the call must also clear it: "rated" follows a
        // case that left it true and expects false.
        m->checkRateDay();
        EXPECT_EQ(m->ratePrompt.rateApp, c.rateApp);
    }
    // The saved value keeps every second of it.
    m->ratePrompt.rateTime = now;
    nlohmann::json record;
    SavedProgress::of(m->savedState()).writeTo(record);
    // The text is compared so that a value written as a floating-point number, with an exponent or
    // a fraction, would fail.
    EXPECT_EQ(record["rateTime"].dump(), "3000000000");
    SavedProgress back;
    // read() gives something that tests false on success, hence ASSERT_FALSE.
    ASSERT_FALSE(back.read(record));
    EXPECT_EQ(back.rateTime, now);
    // 1700000000.75 must come back as 1700000000: the fraction is dropped, not rounded up.
    record["rateTime"] = 1.7e9 + 0.75;  // a number written with a fraction reads as whole seconds
    ASSERT_FALSE(back.read(record));
    EXPECT_EQ(back.rateTime, 1'700'000'000);
}

TEST_F(Prompts, TheAutomaticPromptComesOnceAfterAWonRun) {
    m->ratePrompt.rateApp = m->ratePrompt.showRateButton = m->ratePrompt.levelWin = true;
    ASSERT_TRUE(m->rateWindowDue());
    EXPECT_TRUE(m->offerRateWindow());
    EXPECT_TRUE(m->open.rateWindow);
    EXPECT_TRUE(m->ratePrompt.showRateWindow);
    // Showing the prompt uses up the flag and restarts the day count from now.
    EXPECT_FALSE(m->ratePrompt.rateApp);
    EXPECT_EQ(m->ratePrompt.rateTime, m->now());
    EXPECT_EQ(UiRoot::text(prompt(), "enjoyingTxt"), m->texts.text("enjoyingTxt"));
    EXPECT_EQ(UiRoot::label(prompt(), "closeButton"), m->texts.text("laterButton"));
    press(prompt(), "closeButton");  // Later
    EXPECT_FALSE(m->open.rateWindow);
    EXPECT_EQ(m->windowFaders(), 0u);
    EXPECT_FALSE(m->ratePrompt.alreadyRated) << "Later stores nothing";

    // Even a day later and after another win it does not come again for this record.
    m->ratePrompt.rateApp = m->ratePrompt.levelWin = true;
    EXPECT_FALSE(m->offerRateWindow());
    EXPECT_FALSE(m->open.rateWindow);
}

TEST_F(Prompts, RateOpensTheReviewPageAndMarksTheGameRated) {
    // Paused beforehand, so the check after the press shows that closing the prompt resumes the
    // game.
    m->frame.pause = true;
    m->addRateWindow();
    m->addRateWindow();  // a second prompt replaces the first
    // The replaced prompt must take its fader along, or the screen would stay covered after the
    // second one closes.
    EXPECT_EQ(m->windowFaders(), 1u);
    press(prompt(), "rateButton");
    EXPECT_TRUE(m->ratePrompt.alreadyRated);
    EXPECT_FALSE(m->frame.pause);
    EXPECT_FALSE(m->open.rateWindow);
    EXPECT_EQ(m->windowFaders(), 0u);
    ASSERT_EQ(opener().opened.size(), 1u);
    EXPECT_EQ(opener().opened[0], "market://details?id=com.kolvaro.game&reviewId=0") << "the desktop plays Android";

    m->checkRateDay();
    EXPECT_FALSE(m->ratePrompt.rateApp);
}

TEST(RatePage, TheReviewPageIsChosenByThePlatformValue) {
    struct Case {
        const char* name;
        nlohmann::json settings;
        const char* platform;
        const char* url;  // "" opens nothing
    };
    const Case cases[] = {
        {"Android", storeIds(), "ANDROID", "market://details?id=com.kolvaro.game&reviewId=0"},
        {"iPhone over https", storeIds(), "IPHONE",
         "https://apps.example/WebObjects/MZStore.woa/wa/viewContentsUserReviews?onlyLatestVersion=false&"
         "type=Purple+Software&id=123456789"},
        {"iPad", storeIds(), "IPAD",
         "https://apps.example/WebObjects/MZStore.woa/wa/viewContentsUserReviews?onlyLatestVersion=false&"
         "type=Purple+Software&id=123456789"},
        {"a package id that would change the address", {{"androidPackageId", "a&b=c"}}, "ANDROID", ""},
        {"an App Store id that is not a number", {{"appStoreId", "12/../x"}}, "IPHONE", ""},
        {"no ids", nlohmann::json::object(), "ANDROID", ""},
    };
    // The platform value is static, so it is put back at the end for the tests that follow. The
    // checks in the loop are EXPECTs, which do not return early and skip that.
    std::string kept = ServiceSettings::platform;
    Log::setEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the page, which is given its address, so it is destroyed after it.
        RecordingUrlOpener opener;
        RatePage page(Settings::fromJson(c.settings), &opener);
        // Set after the page is built, so the choice has to be made when openRatePage() runs.
        ServiceSettings::platform = c.platform;
        page.openRatePage();
        // Compares the whole list: exactly one address, or none for a refused id. "a&b=c" would
        // otherwise add a parameter of its own to the query.
        EXPECT_EQ(opener.opened, std::string(c.url).empty() ? std::vector<std::string>{}
                                                             : std::vector<std::string>{c.url});
    }
    ServiceSettings::platform = kept;
    Log::setEcho(true);
}

TEST_F(Prompts, TheExitConfirmation) {
    m->addExitWindow();
    m->addExitWindow();  // a second Back replaces it
    EXPECT_EQ(m->windowFaders(), 1u);
    EXPECT_EQ(UiRoot::text(exitQuestion(), "quitTxt"), m->texts.text("quitTxt"));
    EXPECT_EQ(UiRoot::label(exitQuestion(), "okButton"), m->texts.text("okButton"));
    press(exitQuestion(), "closeButton");
    EXPECT_FALSE(m->open.exitWindow);
    EXPECT_EQ(m->windowFaders(), 0u);
    // Closing the question must not count as agreeing to it.
    EXPECT_FALSE(platform->device.quitRequested());

    // The first question is gone by now, so a new one is opened for the other answer.
    m->addExitWindow();
    press(exitQuestion(), "okButton");
    // Quitting is only a request noted by the device, so the run goes on and the window and its
    // fader must still be removed.
    EXPECT_TRUE(platform->device.quitRequested());
    EXPECT_FALSE(m->open.exitWindow);
    EXPECT_EQ(m->windowFaders(), 0u);
}

}  // namespace
}  // namespace kolvaro::test
