/*
 * Calls the root's update by hand on a manual clock and checks what frames of a chosen length do
 * to the measured rate, the speed factor, the device's frame rate, a level's steps, the screen
 * fade, the sparkles and the connection. A step moves the clock before it calls update, so the
 * frame measures the given milliseconds. Table cases build a new root each, because averages,
 * fades and a lowered rate carry over from frame to frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ShellFixture.h"

using namespace kolvaro;
using kolvaro::test::Root;

namespace {

// Stands in for a level: it counts its steps and can report that it is not ready.
class FakeLevel : public LevelStep {
public:
    bool ready = true;
    int steps = 0;
    bool levelReady() const override { return ready; }
    void update() override { ++steps; }
};

// A started root whose frames are driven by hand (no queued events run).
struct Loop : Root {
    Main& m;
    Loop() : m(start()) {}
    void step(double ms) {
        clock().advance(ms);
        m.update();
    }
};

}  // namespace

TEST(FrameLoop, FrameTimeGivesRateAndFactor) {
    struct Case {
        double ms, fps, factor;
    };
    // The factor is the frame time times 60 per second, held between 1 and 3: 25 ms gives 1.5, 16
    // ms would give 0.96 and is raised to 1, 100 ms would give 6 and is cut to 3. The rate has no
    // such bounds.
    const Case cases[] = {{16, 62.5, 1}, {25, 40, 1.5}, {50, 20, 3}, {100, 10, 3},
                          // A zero-length frame counts as one millisecond: finite figures.
                          {0, 1000, 1}};
    for (const auto& c : cases) {
        Loop l;
        l.step(c.ms);
        SCOPED_TRACE(c.ms);
        EXPECT_NEAR(l.m.frame.fpsCounter, c.fps, 1e-9);
        EXPECT_NEAR(l.m.frame.fpsFactor, c.factor, 1e-9);
        EXPECT_TRUE(std::isfinite(l.m.frame.totalFps));
    }
}

TEST(FrameLoop, SlowAverageWithALevelFallsBackTo40) {
    struct Case {
        double ms;
        bool level;
        int rate;
    };
    // The average must be below 40 to count as slow: 26 ms is about 38.5 and falls back, 25 ms is
    // exactly 40 and does not.
    const Case cases[] = {{26, true, 40}, {25, true, 60}, {26, false, 60}, {0, true, 60}, {100, true, 40}};
    for (const auto& c : cases) {
        Loop l;
        auto fake = std::make_unique<FakeLevel>();
        // Taken before the move, so the steps can still be read once the root owns the level.
        FakeLevel* level = fake.get();
        if (c.level) {
            l.m.open.levelStep = std::move(fake);
            l.m.frame.levelOnStage = true;
            l.m.frame.pause = true;  // paused under a window: the rate still falls back
        }
        SCOPED_TRACE(std::to_string(c.ms) + (c.level ? " with level" : " without level"));
        for (int i = 0; i < 58; ++i) l.step(c.ms);
        EXPECT_EQ(l.platform->device.frameRate(), 60) << "only a whole 59-frame average counts";
        l.step(c.ms);
        EXPECT_EQ(l.platform->device.frameRate(), c.rate);
        EXPECT_EQ(l.m.frame.framesNumber, 0);
        EXPECT_EQ(l.m.frame.totalFps, 0);
        if (c.level) { EXPECT_EQ(level->steps, 0); }
    }
}

TEST(FrameLoop, RateIsNotRaisedAgainByTheLoop) {
    Loop l;
    l.m.open.levelStep = std::make_unique<FakeLevel>();
    // Frames of 30 ms average about 33 per second and bring the drop; the 10 ms frames after them
    // average 100, yet the rate stays at 40.
    for (int i = 0; i < 59; ++i) l.step(30);
    ASSERT_EQ(l.platform->device.frameRate(), 40);
    for (int i = 0; i < 59; ++i) l.step(10);
    EXPECT_EQ(l.platform->device.frameRate(), 40);
    l.m.stageFrameRate(60);  // the level map or a restart
    EXPECT_EQ(l.platform->device.frameRate(), 60);
}

TEST(FrameLoop, LevelStepsOnlyWhenShownUnpausedAndReady) {
    struct Case {
        bool onStage, pause, ready;
        int steps;
    };
    // The first case meets all three conditions and the others break one each, so a check that
    // goes missing fails its own case.
    const Case cases[] = {{true, false, true, 1},
                          {false, false, true, 0},
                          {true, true, true, 0},
                          {true, false, false, 0}};
    for (const auto& c : cases) {
        Loop l;
        auto fake = std::make_unique<FakeLevel>();
        fake->ready = c.ready;
        FakeLevel* level = fake.get();
        l.m.open.levelStep = std::move(fake);
        l.m.frame.levelOnStage = c.onStage;
        l.m.frame.pause = c.pause;
        l.step(16);
        EXPECT_EQ(level->steps, c.steps) << c.onStage << c.pause << c.ready;
    }
    Loop none;
    none.m.frame.levelOnStage = true;
    none.step(16);  // no level: nothing to step, no crash
}

TEST(ScreenFade, HoldsNineFramesThenFadesByTheFactor) {
    struct Case {
        double ms;
        int lastFrame;  // the fade is gone after this frame
    };
    // Factors 1, about 2 (1.98 and 2.04) and 3; at 1 the alpha sums to a hair above 0 after ten frames of fading.
    for (const Case& c : {Case{16, 20}, Case{33, 15}, Case{34, 14}, Case{50, 13}}) {
        Loop l;
        l.m.addFader();
        auto node = l.m.fader();
        for (int frame = 1; frame <= c.lastFrame; ++frame) {
            l.step(c.ms);
            if (frame <= 9) { EXPECT_EQ(node->alpha, 1) << frame; }
            if (frame < c.lastFrame) { EXPECT_TRUE(l.m.faderOnStage()) << frame; }
        }
        EXPECT_FALSE(l.m.faderOnStage());
        EXPECT_EQ(node->parent(), nullptr);
    }
}

TEST(ScreenFade, ANewFadeReplacesARunningOne) {
    Loop l;
    l.m.addFader();
    auto first = l.m.fader();
    // Twelve frames take the first fade past its hold to about 0.7, so a new fade that kept the
    // old alpha would show.
    for (int i = 0; i < 12; ++i) l.step(16);
    l.m.addFader();
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(l.m.fader()->alpha, 1);
    EXPECT_EQ(l.m.faderCounter(), 10);
    EXPECT_EQ(l.m.fader()->x, 480);
    EXPECT_EQ(l.m.fader()->y, 320);
}

TEST(Sparkles, MoveOutwardShrinkAndVanishWithoutSkipping) {
    Loop l;
    l.platform->random = std::make_unique<ScriptedRandom>(std::vector<double>{0.5});
    l.m.addStarFx(100, 100, 0, 0, 0.75);       // lives 13 frames
    l.m.addStarFx(100, 100, M_PI / 2, 0, 0.75);  // expires in the same frame as the first
    l.m.addStarFx(100, 100, M_PI, 0, 1.25);    // lives 23 frames
    auto right = l.m.open.starFxArray[0].holder, down = l.m.open.starFxArray[1].holder, left = l.m.open.starFxArray[2].holder;
    l.step(16);
    EXPECT_NEAR(right->x, 103, 1e-9);
    EXPECT_NEAR(down->y, 103, 1e-9);
    EXPECT_NEAR(left->x, 97, 1e-9);
    EXPECT_NEAR(right->scaleX, 0.70, 1e-9);
    // At 16 ms a sparkle loses 0.05 of scale per frame and goes at about 0.10: from 0.75 that
    // takes 13 frames, from 1.25 it takes 23.
    for (int i = 2; i <= 12; ++i) l.step(16);
    EXPECT_EQ(l.m.open.starFxArray.size(), 3u);
    l.step(16);  // frame 13
    // Taking out the first sparkle moves the second into its place; a loop that then stepped on
    // would miss it and leave two here.
    ASSERT_EQ(l.m.open.starFxArray.size(), 1u);
    EXPECT_EQ(right->parent(), nullptr);
    EXPECT_EQ(down->parent(), nullptr);
    for (int i = 14; i <= 22; ++i) l.step(16);
    EXPECT_EQ(l.m.open.starFxArray.size(), 1u);
    l.step(16);  // frame 23
    EXPECT_TRUE(l.m.open.starFxArray.empty());
    EXPECT_EQ(left->parent(), nullptr);
}

TEST(Sparkles, RemoveFxTakesThemAllOff) {
    Loop l;
    for (int i = 0; i < 5; ++i) l.m.addStarFx(10, 10, 0, 0, 1);
    auto one = l.m.open.starFxArray[0].holder;
    l.m.removeFx();
    EXPECT_TRUE(l.m.open.starFxArray.empty());
    EXPECT_EQ(one->parent(), nullptr);
}

TEST(RequestStamps, OnlyAStampOlderThan2000MsClosesTheConnection) {
    struct Case {
        int64_t age;
        bool closes;
    };
    for (const Case& c : {Case{2000, false}, Case{2001, true}}) {
        Loop l;
        ServerSession::checkConnect.sync = l.clock().wallMs() - c.age + 16;  // the frame adds 16 ms
        ServerSession::checkConnect.payment = l.clock().wallMs() - c.age + 16;
        l.step(16);
        EXPECT_EQ(Root::logIndex("SOCKET CLOSE") >= 0, c.closes) << c.age;
        EXPECT_EQ(ServerSession::checkConnect.sync == 0, c.closes);
        if (c.closes) {
            EXPECT_EQ(ServerSession::checkConnect.payment, 0);
            EXPECT_EQ(l.m.session.serverUpdateTimer, 300);
        }
        // The stamps are static and outlive the root, so they are cleared before the next case or
        // test.
        ServerSession::checkConnect.clear();
    }
}
