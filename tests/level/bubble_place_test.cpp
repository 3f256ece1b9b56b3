#include <gtest/gtest.h>

#include "level/BubblePlace.h"

namespace kolvaro::testing {
namespace {

// The hint bubble's body, tail excluded, as the art draws it: its tail tip at the
// origin, 18 px below the body.
constexpr Rect kBody{-125, -108, 250, 90};

bool inside(const Rect& r, const Rect& screen) {
    return r.x >= screen.x && r.y >= screen.y && r.right() <= screen.right() && r.bottom() <= screen.bottom();
}

// The visible area of each screen shape, in level coordinates (origin at the canvas centre).
const Rect kScreens[] = {{-480, -320, 960, 640}, {-568, -320, 1136, 640}, {-711.1, -320, 1422.2, 640}};

TEST(BubblePlace, StaysAtItsOwnPlaceWhenThatCoversNothingAndFits) {
    const BubblePlace p = placeBubble(kBody, {-72, 216}, {}, kScreens[0]);
    EXPECT_DOUBLE_EQ(p.at.x, -72);
    EXPECT_DOUBLE_EQ(p.at.y, 216);
    EXPECT_DOUBLE_EQ(p.tail.x, 0);
    EXPECT_DOUBLE_EQ(p.tail.y, -18);
    EXPECT_DOUBLE_EQ(p.tailTurn, 0);
}

// A tip at any edge of any screen shape: the bubble stays wholly on the screen, its
// tail still pointing at the tip where it can reach it.
TEST(BubblePlace, StaysOnEveryScreenShape) {
    for (const Rect& screen : kScreens) {
        SCOPED_TRACE(screen.width);
        const double l = screen.x + 5, r = screen.right() - 5, t = screen.y + 5, b = screen.bottom() - 5;
        const Point tips[] = {{l, 0}, {r, 0}, {0, t}, {0, b}, {l, t}, {r, t}, {l, b}, {r, b}, {l, 70}};
        for (const Point& tip : tips) {
            SCOPED_TRACE(::testing::Message() << tip.x << ", " << tip.y);
            const Rect car{tip.x - 15, tip.y - 30, 30, 60};
            for (const Rect& subject : {Rect{}, car}) {
                const BubblePlace p = placeBubble(kBody, tip, subject, screen);
                EXPECT_TRUE(inside(p.footprint, screen));
                EXPECT_FALSE(overlaps(p.footprint, subject));
            }
        }
    }
}

// Where its own place covers what it names, the bubble goes to the nearest side of
// it, the tail turned to point at it.
TEST(BubblePlace, MovesToTheNearestSideThatCoversNothing) {
    struct Case {
        const char* what;
        Point tip;
        Rect subject;
        double turn;  // which way the tail points
        Point at;
    } cases[] = {
        // Level 2: the crossing under the tip; above it is nearest.
        {"above the crossing", {-192, 168}, {-190, 150, 44, 36}, 0, {-192, 142}},
        // A car driving up, its hint 24 px above its centre: above the car.
        {"above a car", {100, -24}, {85, -30, 30, 60}, 0, {100, -38}},
        // At the top of the screen there is no room above: below the car, tail up.
        {"below a car at the top", {0, -304}, {-15, -310, 30, 60}, 180, {0, -250 + 8 + 18 + 108}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BubblePlace p = placeBubble(kBody, c.tip, c.subject, kScreens[0]);
        EXPECT_FALSE(overlaps(p.footprint, c.subject));
        EXPECT_DOUBLE_EQ(p.tailTurn, c.turn);
        EXPECT_NEAR(p.at.x, c.at.x, 1e-9);
        EXPECT_NEAR(p.at.y, c.at.y, 1e-9);
    }
}

// At the screen's left edge the body slides in and its tail slides along it, as far
// as the rounded corner lets it, towards the car.
TEST(BubblePlace, TheTailSlidesTowardsATipNearTheEdge) {
    const BubblePlace p = placeBubble(kBody, {-470, 100}, {}, kScreens[0]);
    EXPECT_DOUBLE_EQ(p.at.x + kBody.x, -476);  // 4 px from the edge
    EXPECT_DOUBLE_EQ(p.at.y, 100);
    EXPECT_DOUBLE_EQ(p.tail.x + p.at.x, -476 + 26);
}

}  // namespace
}  // namespace kolvaro::testing
