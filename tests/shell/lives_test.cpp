/*
 * Checks how lives come back with time and which local notifications are scheduled from them. A
 * test starts a root, writes heart, heartMax and heartTime into m.lives, then runs heartCatchUp(),
 * a frame or an app event and reads the result. heartTime is the second at which the next life
 * falls due, and a period is 1200 seconds. The catch-up credits the periods that have passed
 * beyond that second and leaves the overdue life itself to the next frame, so the two run in that
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ShellFixture.h"

using namespace kolvaro;
using kolvaro::test::Root;

namespace {

// m is declared before now0 because now0 is read from the root that start() returns. Tests state
// times as offsets from now0, which stays fixed while second() moves the clock.
struct LivesRun : Root {
    Main& m;
    double now0;
    LivesRun() : m(start()), now0(static_cast<double>(m.now())) {}
    // Whole-second frames keep timeStamp() easy to follow.
    void second() {
        clock().advance(1000);
        m.update();
    }
    std::vector<std::pair<std::string, int64_t>> scheduled() {
        std::vector<std::pair<std::string, int64_t>> out;
        for (const auto& n : notifications().scheduled)
            out.push_back({n.id, (n.fireTimeMs - clock().wallMs()) / 1000});
        return out;
    }
};

// The catch-up as a loop, the way it reads step by step.
void catchUpLoop(int& heart, int heartMax, double& heartTime, double heartTimer, double now) {
    double t = now - heartTime;
    // Strictly greater, so an absence of exactly one period adds nothing here. With 1300 seconds
    // overdue, one pass adds a life and leaves t = 100; heartTime keeps its old, overdue value for
    // the next frame to act on.
    while (t > heartTimer) {
        t -= heartTimer;
        // A full count ends the loop and carries the remainder into the future. With 4 of 5 lives
        // and 2401 seconds overdue, the first pass gives 5 lives and t = 1201, the second t = 1
        // and heartTime = now + 1.
        if (heart >= heartMax) {
            heartTime = now + t;
            break;
        }
        ++heart;
    }
}

}  // namespace

TEST(Lives, CatchUpAndFirstFrameAcrossBoundaries) {
    // Counts are expected in two stages. With 1 life and 3700 seconds overdue, the catch-up takes
    // off three periods, leaving 4 lives and 100 seconds, and the frame then adds the fifth.
    struct Case {
        const char* name;
        int heart;
        double sinceDue;  // start-up time minus the saved heartTime
        int afterCatchUp, afterFrame;
    };
    const Case cases[] = {
        {"100 s after one period", 3, 1200 + 100, 4, 5},
        {"100 s after three periods", 1, 3 * 1200 + 100, 4, 5},
        {"exactly one period", 2, 1200, 2, 3},
        {"two periods, full after one", 4, 2400 + 1, 5, 5},
        {"still 50 s to wait", 3, -50, 3, 3},
        {"a very long absence", 0, 1e9, 5, 5},
        {"above the ceiling", 7, 5000, 7, 7},
    };
    for (const auto& c : cases) {
        LivesRun l;
        SCOPED_TRACE(c.name);
        l.m.lives.heart = c.heart;
        l.m.lives.heartTime = l.now0 - c.sinceDue;
        l.m.heartCatchUp();
        EXPECT_EQ(l.m.lives.heart, c.afterCatchUp);
        l.m.update();  // first frame, same second
        EXPECT_EQ(l.m.lives.heart, c.afterFrame);
        // The frame restarts the timer a whole period ahead when it adds a life or finds the count
        // full. The waiting case does neither, so its 50 seconds must survive both steps.
        if (c.afterFrame > c.afterCatchUp || c.afterFrame >= 5) { EXPECT_EQ(l.m.lives.heartTime, l.now0 + 1200); }
        if (c.sinceDue < 0) { EXPECT_EQ(l.m.lives.heartTime - l.now0, 50); }
    }
}

// The values of since sit on and around multiples of 1200, where a division could differ by one
// life from the loop's strict comparison. heart runs past the largest heartMax to cover counts
// above the ceiling too.
TEST(Lives, ClosedFormCatchUpMatchesTheLoop) {
    LivesRun l;
    for (int heart = 0; heart <= 7; ++heart)
        for (int heartMax = 1; heartMax <= 6; ++heartMax)
            for (double since : {-30.0, 0.0, 1.0, 1199.0, 1200.0, 1201.0, 2400.0, 2400.5, 3600.0, 5999.0, 6000.0,
                                 6001.0, 7300.0, 12000.0, 100000.0}) {
                l.m.lives.heart = heart;
                l.m.lives.heartMax = heartMax;
                l.m.lives.heartTime = l.now0 - since;
                int expectHeart = heart;
                double expectTime = l.m.lives.heartTime;
                // The loop works on copies taken before heartCatchUp() changes the fields, so both
                // start from the same state.
                catchUpLoop(expectHeart, heartMax, expectTime, 1200, l.now0);
                l.m.heartCatchUp();
                ASSERT_EQ(l.m.lives.heart, expectHeart) << heart << " " << heartMax << " " << since;
                ASSERT_DOUBLE_EQ(l.m.lives.heartTime, expectTime) << heart << " " << heartMax << " " << since;
            }
}

TEST(Lives, BadSavedValuesAreBroughtIntoRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Pins the ranges the catch-up enforces: heart 0 to 999, heartMax 1 to 99, heartTime finite
    // and at most one period ahead. A timer 1e9 seconds ahead becomes now + 1200, while exactly
    // 1200 ahead is left alone. Minus infinity counts as unusable and brings no lives, but the
    // finite -1e300 counts as a long absence and fills the lives to 5.
    struct Case {
        const char* name;
        int heart, heartMax;
        double heartTimeOffset;  // from now; NaN and infinities as they are
        int expectHeart, expectMax;
        double expectTimeOffset;  // NaN: do not check
    };
    const Case cases[] = {
        {"negative lives", -40, 5, 100, 0, 5, 100},
        {"huge lives", 2000000000, 5, 100, 999, 5, 100},
        {"ceiling 0", 0, 0, 100, 0, 1, 100},
        {"huge ceiling", 0, 1000000, -1e15, 99, 99, nan},
        {"heartTime NaN", 2, 5, nan, 2, 5, 1200},
        {"heartTime +inf", 2, 5, inf, 2, 5, 1200},
        {"heartTime -inf", 2, 5, -inf, 2, 5, 1200},
        {"heartTime far past", 2, 5, -1e300, 5, 5, nan},
        {"clock turned back", 2, 5, 1e9, 2, 5, 1200},
        {"one period ahead stays", 2, 5, 1200, 2, 5, 1200},
    };
    for (const auto& c : cases) {
        LivesRun l;
        SCOPED_TRACE(c.name);
        l.m.lives.heart = c.heart;
        l.m.lives.heartMax = c.heartMax;
        l.m.lives.heartTime = std::isfinite(c.heartTimeOffset) ? l.now0 + c.heartTimeOffset : c.heartTimeOffset;
        l.m.heartCatchUp();
        EXPECT_EQ(l.m.lives.heart, c.expectHeart);
        EXPECT_EQ(l.m.lives.heartMax, c.expectMax);
        EXPECT_TRUE(std::isfinite(l.m.lives.heartTime));
        if (!std::isnan(c.expectTimeOffset)) { EXPECT_EQ(l.m.lives.heartTime - l.now0, c.expectTimeOffset); }
    }
}

// Values that go bad during the run (the clock turned back, a broken value)
// are repaired by the next frame, not only at start-up.
TEST(Lives, EveryFrameRepairsTheTimer) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        int heart, heartMax;
        double heartTimeOffset;
        int expectHeart, expectMax;
        // Offsets count from now0, but the repair happens one second later, hence 1 + 1200 for a
        // replaced timer. A timer 100 seconds ahead is valid and keeps its 100.
        double expectTimeOffset;  // after the one-second frame
    };
    const Case cases[] = {
        {"clock turned back", 2, 5, 1e9, 2, 5, 1 + 1200},
        {"heartTime NaN", 2, 5, nan, 2, 5, 1 + 1200},
        {"negative lives", -40, 5, 100, 0, 5, 100},
        {"ceiling 0", 0, 0, 100, 0, 1, 100},
    };
    for (const auto& c : cases) {
        LivesRun l;
        SCOPED_TRACE(c.name);
        l.m.lives.heart = c.heart;
        l.m.lives.heartMax = c.heartMax;
        l.m.lives.heartTime = l.now0 + c.heartTimeOffset;
        l.second();
        EXPECT_EQ(l.m.lives.heart, c.expectHeart);
        EXPECT_EQ(l.m.lives.heartMax, c.expectMax);
        EXPECT_EQ(l.m.lives.heartTime - l.now0, c.expectTimeOffset);
    }
}

TEST(Lives, RegenerateOneLifePerFrameOncePastTheDueSecond) {
    LivesRun l;
    l.m.lives.heart = 3;
    l.m.lives.heartTime = l.now0 + 2;
    l.second();  // now0 + 1
    l.second();  // now0 + 2: not past it yet
    EXPECT_EQ(l.m.lives.heart, 3);
    l.second();  // now0 + 3
    EXPECT_EQ(l.m.lives.heart, 4);
    // The next life is due a period after the frame that added this one, at now0 + 1203. Counting
    // from the old due second would give now0 + 1202.
    EXPECT_EQ(l.m.lives.heartTime, l.now0 + 3 + 1200);

    // Long overdue: still one life per frame, the next due a period after that frame.
    l.m.lives.heartTime = l.now0 - 10000;
    l.m.lives.heart = 1;
    l.second();
    EXPECT_EQ(l.m.lives.heart, 2);
    EXPECT_EQ(l.m.lives.heartTime, l.now0 + 4 + 1200);
}

// With no life missing, each frame moves heartTime to its own second plus 1200, so no waiting time
// builds up. The extra lives above the ceiling are kept, not cut to 5.
TEST(Lives, FullOrAboveTheCeilingTheTimerSlides) {
    LivesRun l;
    l.m.lives.heart = 7;
    for (int i = 1; i <= 3; ++i) {
        l.second();
        EXPECT_EQ(l.m.lives.heart, 7);
        EXPECT_EQ(l.m.lives.heartTime, l.now0 + i + 1200);
    }
}

// "1001" announces the next life and "1002" the full count, so with a single life missing the
// first is left out. From 0 of 5 lives, the next comes in 500 seconds and four more follow at 1200
// each: 500 + 4 * 1200 = 5300.
TEST(Notifications, ScheduledOnBackgroundByMissingLives) {
    struct Case {
        int heart;
        std::vector<std::pair<std::string, int64_t>> expect;
    };
    const Case cases[] = {
        {3, {{"1001", 500}, {"1002", 500 + 1200}}},
        {4, {{"1002", 500}}},
        {0, {{"1001", 500}, {"1002", 500 + 4 * 1200}}},
        {5, {}},
        {7, {}},
    };
    for (const auto& c : cases) {
        LivesRun l;
        l.m.lives.heart = c.heart;
        l.m.lives.heartTime = l.now0 + 500;
        l.platform->app.dispatch(AppEvent::Background);
        EXPECT_EQ(l.scheduled(), c.expect) << c.heart;
        for (const auto& n : l.notifications().scheduled) {
            EXPECT_EQ(n.title, "Kolvaro");
            EXPECT_FALSE(n.sound);
            EXPECT_FALSE(n.vibrate);
            EXPECT_EQ(n.iconType, "message");
            EXPECT_EQ(n.body, n.id == "1001" ? "Life is restored!" : "Your lives have restored! Keep playing Kolvaro!");
        }
    }
}

TEST(Notifications, DelayIsAtLeastOneSecond) {
    LivesRun l;
    l.m.lives.heart = 3;
    l.m.lives.heartTime = l.now0 - 100;  // the app goes away before the frame that adds the life
    l.platform->app.dispatch(AppEvent::Exit);
    // The overdue life is raised to the one-second minimum, but the full count is still timed from
    // the real heartTime: -100 + 1200 = 1100 seconds, not 1 + 1200.
    auto expect = std::vector<std::pair<std::string, int64_t>>{{"1001", 1}, {"1002", -100 + 1200}};
    EXPECT_EQ(l.scheduled(), expect);
}

TEST(Notifications, CancelledAtStartUpAndOnReturn) {
    LivesRun l;
    EXPECT_EQ(l.notifications().cancels, 1);
    l.m.lives.heart = 2;
    l.platform->app.dispatch(AppEvent::Background);
    EXPECT_EQ(l.notifications().scheduled.size(), 2u);
    l.platform->app.dispatch(AppEvent::Foreground);
    EXPECT_EQ(l.notifications().cancels, 2);
    EXPECT_TRUE(l.notifications().scheduled.empty());
}

TEST(Notifications, NothingWithoutLocalNotificationSupport) {
    Root r;
    // Set before start(), because the cancel made at start-up has to be skipped as well.
    r.platform->device.supportsLocalNotifications = false;
    Main& m = r.start();
    m.lives.heart = 1;
    r.platform->app.dispatch(AppEvent::Background);
    EXPECT_TRUE(r.notifications().scheduled.empty());
    EXPECT_EQ(r.notifications().cancels, 0);
}

// Android fires at now + seconds in milliseconds; iOS at whole seconds since the epoch.
TEST(Notifications, FireTimeByPlatform) {
    struct Case {
        const char* os;
        int w, h;
    };
    for (const Case& c : {Case{"android", 1280, 800}, Case{"ios", 1136, 640}, Case{"ios", 2048, 1536}}) {
        Root r;
        r.platform->device.os = c.os;
        r.platform->device.screenWidth = c.w;
        r.platform->device.screenHeight = c.h;
        Main& m = r.start();
        r.clock().setWallMs(1'700'000'123'456);
        m.lives.heart = 4;
        m.lives.heartTime = static_cast<double>(m.now()) + 500;
        r.platform->app.dispatch(AppEvent::Background);
        SCOPED_TRACE(ServiceSettings::platform);
        ASSERT_EQ(r.notifications().scheduled.size(), 1u);
        const auto& n = r.notifications().scheduled[0];
        EXPECT_EQ(n.id, "1002");
        // 500 seconds after the wall time ends in 623'456 milliseconds; the iOS path drops the
        // last 456. The wall clock is set off a whole second so that the two results differ.
        EXPECT_EQ(n.fireTimeMs, std::string(c.os) == "ios" ? 1'700'000'623'000 : 1'700'000'623'456);
    }
}
