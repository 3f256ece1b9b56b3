/*
 * Checks the easing curves and the tweener that moves node properties along them. Time is fed in
 * by hand, with durations and delays in seconds but update steps in milliseconds, so no test waits
 * on a clock. Each tween writes to a node the test holds, a later tween takes over the properties
 * it shares with an earlier one, and callbacks run from within update.
 */
#include <gtest/gtest.h>

#include "platform/Tweener.h"

using namespace kolvaro;

TEST(Easing, KnownValues) {
    struct Case {
        Ease e;
        double t, expected;
    };
    // CubicInOut joins two mirrored halves: 4 * 0.25^3 = 0.0625 at a quarter, and 1 - 0.0625 at
    // three quarters. The Back and Elastic curves leave the range 0 to 1 on purpose, so results
    // must not be clamped. ElasticOut at 0.1 is 1 + 2^-1 * sin(30 degrees) = 1.25.
    const Case cases[] = {
        {Ease::Linear, 0.25, 0.25},        {Ease::QuadOut, 0.5, 0.75},
        {Ease::CubicIn, 0.5, 0.125},       {Ease::CubicOut, 0.5, 0.875},
        {Ease::CubicInOut, 0.25, 0.0625},  {Ease::CubicInOut, 0.75, 0.9375},
        {Ease::BackIn, 0.5, -0.0876975},   {Ease::BackOut, 0.5, 1.0876975},
        {Ease::ElasticOut, 0.1, 1.25},     {Ease::ElasticOut, 0.25, 1.0 - 0.5 * std::pow(2.0, -2.5)},
        {Ease::ElasticOut, 0.0, 0.0},      {Ease::ElasticOut, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.e));
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(ease(c.e, c.t), c.expected, 1e-6);
    }
    // Every easing starts at 0 and ends at 1.
    for (Ease e : {Ease::Linear, Ease::QuadOut, Ease::CubicIn, Ease::CubicOut, Ease::CubicInOut, Ease::BackIn,
                   Ease::BackOut, Ease::ElasticOut}) {
        EXPECT_NEAR(ease(e, 0), 0, 1e-12);
        EXPECT_NEAR(ease(e, 1), 1, 1e-12);
    }
}

TEST(Tweens, RunWithDelayStartAndCompletion) {
    Tweener tw;
    auto n = std::make_shared<DisplayObject>();
    n->x = 10;
    std::vector<std::string> events;
    tw.to(n, 1.0, {{TweenProp::X, 110}},
          {.delay = 0.5, .ease = Ease::Linear, .onStart = [&] { events.push_back("start"); },
           .onComplete = [&] { events.push_back("done"); }});
    // 400 ms is still inside the 500 ms delay, so neither the node nor the callbacks are touched.
    tw.update(400);
    EXPECT_DOUBLE_EQ(n->x, 10);
    EXPECT_TRUE(events.empty());
    n->x = 20;  // the start value is taken when the delay ends
    // The first 100 ms end the delay and the other 500 count towards the tween, giving 20 + (110 -
    // 20) * 0.5 = 65. A start value taken at creation would give 60.
    tw.update(600);
    EXPECT_EQ(events, std::vector<std::string>{"start"});
    EXPECT_NEAR(n->x, 65, 1e-9) << "half way: 500 ms of 1000 after the delay";
    // This runs 500 ms past the end; the value must stop exactly on the target.
    tw.update(1000);
    EXPECT_DOUBLE_EQ(n->x, 110);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "done"}));
    EXPECT_EQ(tw.active(), 0u);
}

TEST(Tweens, NewTweenOfTheSamePropertyReplacesTheOld) {
    Tweener tw;
    auto n = std::make_shared<DisplayObject>();
    int oldDone = 0, newDone = 0, partlyDone = 0;
    // Replacement goes property by property. This tween loses both of its properties below and is
    // dropped, while the next one loses only x and lives on.
    tw.to(n, 1.0, {{TweenProp::ScaleX, 0.75}, {TweenProp::ScaleY, 0.75}}, {.onComplete = [&] { ++oldDone; }});
    tw.to(n, 1.0, {{TweenProp::Alpha, 0}, {TweenProp::X, 5}}, {.onComplete = [&] { ++partlyDone; }});
    // Lets both tweens start first, so the replacement is tested on running ones.
    tw.update(100);
    // A button pressed again: the spring-back restarts and its action runs once.
    tw.to(n, 0.25, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}}, {.ease = Ease::ElasticOut, .onComplete = [&] { ++newDone; }});
    tw.to(n, 0.5, {{TweenProp::X, 50}});  // takes x from the second tween, which keeps its alpha
    tw.update(2000);
    EXPECT_EQ(oldDone, 0) << "the replaced tween's completion never runs";
    EXPECT_EQ(newDone, 1);
    EXPECT_EQ(partlyDone, 1) << "a tween that still drives a property completes";
    EXPECT_DOUBLE_EQ(n->scaleX, 1);
    EXPECT_DOUBLE_EQ(n->x, 50);
    EXPECT_DOUBLE_EQ(n->alpha, 0);
}

TEST(Tweens, NodeThatIsGoneEndsSilently) {
    Tweener tw;
    auto n = std::make_shared<DisplayObject>();
    bool done = false;
    tw.to(n, 1.0, {{TweenProp::Y, 100}}, {.onComplete = [&] { done = true; }});
    tw.update(100);
    // This destroys the node, since the tweener does not keep it alive; its tween is then dropped
    // without completing.
    n.reset();
    tw.update(2000);
    EXPECT_FALSE(done);
    EXPECT_EQ(tw.active(), 0u);
}

TEST(Tweens, CompletionMayStartAndKillTweens) {
    Tweener tw;
    auto n = std::make_shared<DisplayObject>();
    int chained = 0;
    // The completion adds a tween while update is still at work, so the tweener's list must
    // tolerate growing at that point.
    tw.to(n, 0.1, {{TweenProp::X, 1}}, {.onComplete = [&] {
              tw.to(n, 0.1, {{TweenProp::X, 2}}, {.onComplete = [&] { ++chained; }});
          }});
    tw.update(150);
    tw.update(150);
    EXPECT_EQ(chained, 1);
    tw.to(n, 1, {{TweenProp::Rotation, 90}}, {.onComplete = [&] { ++chained; }});
    // Killed before any update, the tween has not written to the node, so the rotation stays 0 and
    // the completion does not run.
    tw.killTweensOf(n.get());
    tw.update(2000);
    EXPECT_EQ(chained, 1);
    EXPECT_DOUBLE_EQ(n->rotation, 0);
}
