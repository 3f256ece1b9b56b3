// The level map: what its opening raises, the buttons' looks, the strip's drag and the taps.
#include <algorithm>
#include <cmath>

#include "LevelMapFixture.h"
#include "level/Level.h"
#include "platform/Bitmap.h"

namespace kolvaro::test {
namespace {

// ---------------------------------------------------------------- opening

// What an opening raises: the level after every completed one opens, the furthest level
// is one past the highest completed one (48 at most) and is never lowered.
TEST_F(LevelMapTest, OpeningOpensTheLevelAfterEachCompletedOneAndOnlyRaisesTheFurthestLevel) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> codes;  // level, code; the others locked
        double furthestBefore;
        std::vector<std::pair<int, int>> expected;
        double furthestAfter;
    };
    const Case cases[] = {
        {"first start", {{1, 2}}, 1, {{1, 2}, {2, 1}}, 1},
        {"one star opens the next", {{1, 3}}, 1, {{2, 2}, {3, 1}}, 2},
        {"a gap stays open behind", {{1, 5}, {2, 4}, {5, 3}}, 1, {{3, 2}, {4, 1}, {6, 2}, {7, 1}}, 6},
        {"an open level is not lowered", {{1, 3}, {2, 4}}, 1, {{2, 4}, {3, 2}}, 3},
        {"a level played beyond stays the furthest", {{1, 3}, {7, 2}}, 7, {{2, 2}, {7, 2}}, 7},
        {"the last level", {{47, 3}, {48, 5}}, 30, {{48, 5}}, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->progress.starsArray.fill(1);
        for (auto [level, code] : c.codes) m->progress.starsArray[static_cast<size_t>(level)] = code;
        m->progress.mainLevelNumber = c.furthestBefore;
        LevelMenu::raiseProgress(m->progress);
        for (auto [level, code] : c.expected)
            EXPECT_EQ(m->progress.starsArray[static_cast<size_t>(level)], code) << level;
        EXPECT_DOUBLE_EQ(m->progress.mainLevelNumber, c.furthestAfter);
        EXPECT_EQ(m->progress.starsArray[49], 1) << "slots past the last level hold no level";
    }
}

// A button's look for each progress code: its background, stars and frames.
TEST_F(LevelMapTest, ButtonsShowTheirProgressCode) {
    struct Case {
        int code;
        bool golden;
        int back, stars;
        bool starsShown, blue;
    };
    const Case cases[] = {
        {1, false, 1, 1, false, false}, {2, false, 2, 2, true, false}, {3, false, 2, 3, true, true},
        {4, false, 2, 4, true, true},   {5, true, 2, 5, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto b = platform->art->create("LevelButtonMC");
        LevelStrip::dress(*b, 17, {c.code, c.golden});
        EXPECT_EQ(text(b, "levelNumber"), "17");
        EXPECT_EQ(b->clip("back")->currentFrame(), c.back);
        EXPECT_EQ(b->clip("levelStars")->currentFrame(), c.stars);
        EXPECT_EQ(b->clip("levelStars")->visible, c.starsShown);
        EXPECT_EQ(b->clip("blueFrame")->visible, c.blue);
        EXPECT_EQ(b->clip("goldenFrame")->visible, c.golden);
    }

    // The strip bakes each button with its level's code; three stars get the golden frame.
    m->progress.starsArray.fill(1);
    complete(2);
    m->progress.starsArray[3] = 3;
    open();
    bakeButtons();
    const std::pair<int, int> looks[] = {{1, 5}, {2, 5}, {3, 3}, {4, 2}, {5, 1}, {48, 1}};
    for (auto [level, code] : looks) {
        SCOPED_TRACE(level);
        EXPECT_EQ(strip().looks[static_cast<size_t>(level)].code, code);
        EXPECT_EQ(strip().looks[static_cast<size_t>(level)].golden, code == 5);
        // A picture centred on the holder, which takes no taps.
        auto holder = strip().buttonsArray[static_cast<size_t>(level)];
        ASSERT_EQ(holder->numChildren(), 1u);
        auto picture = std::dynamic_pointer_cast<Bitmap>(holder->childAt(0));
        ASSERT_TRUE(picture);
        EXPECT_DOUBLE_EQ(picture->x, -picture->bitmapData->width() / 2.0);
        EXPECT_FALSE(holder->mouseEnabled);
    }
    // The art's own buttons have left the strip.
    EXPECT_FALSE(strip().block->clip("levelButton_01"));
    // An open button is drawn orange, a locked one grey.
    auto centre = [&](int level) {
        const auto& data = std::dynamic_pointer_cast<Bitmap>(strip().buttonsArray[static_cast<size_t>(level)]->childAt(0))
                               ->bitmapData;
        return data->pixel(data->width() / 2 - 25, data->height() / 2);
    };
    uint32_t opened = centre(4), locked = centre(5);
    EXPECT_GT((opened >> 16) & 0xff, (opened & 0xff) + 80) << std::hex << opened;
    EXPECT_LT(std::abs(int((locked >> 16) & 0xff) - int(locked & 0xff)), 40) << std::hex << locked;
}

// Baking 48 buttons takes more than a frame at a phone's scale: the map's opening
// bakes none, and each frame after bakes a few, those about the level the map opens at
// first. Until then a button shows as its dressed clip.
TEST_F(LevelMapTest, TheButtonsAreBakedAFewAFrameNearestFirst) {
    complete(30);
    open(30);
    auto baked = [this](int level) {
        return std::dynamic_pointer_cast<Bitmap>(strip().buttonsArray[static_cast<size_t>(level)]->childAt(0)) != nullptr;
    };
    auto bakedCount = [&] {
        int n = 0;
        for (int level = 1; level <= LevelStrip::kLevels; ++level) n += baked(level);
        return n;
    };
    EXPECT_EQ(bakedCount(), 0);
    auto clip = std::dynamic_pointer_cast<Clip>(strip().buttonsArray[30]->childAt(0));
    ASSERT_TRUE(clip);
    EXPECT_EQ(text(clip, "levelNumber"), "30");
    EXPECT_FALSE(strip().buttonsArray[30]->mouseEnabled);
    frame();
    EXPECT_EQ(bakedCount(), LevelStrip::kBakesPerFrame);
    EXPECT_TRUE(baked(30));
    EXPECT_TRUE(baked(29) || baked(31));
    EXPECT_FALSE(baked(1));
    EXPECT_FALSE(baked(48));
    bakeButtons();
    EXPECT_EQ(bakedCount(), LevelStrip::kLevels);
}

// The sun and the arrow mark the furthest level; the dots of the gaps up to it are lit.
TEST_F(LevelMapTest, SunArrowAndLitDotsMarkTheFurthestLevel) {
    complete(5);
    open(3);
    ASSERT_EQ(strip().sunArray.size(), 1u);
    Point six = strip().buttonCentre(6);
    EXPECT_DOUBLE_EQ(strip().sunArray[0]->x, six.x);
    EXPECT_LT(strip().block->childIndex(strip().sunArray[0].get()),
              strip().block->childIndex(strip().buttonsArray[6].get()));
    EXPECT_DOUBLE_EQ(strip().redArrow->x, six.x);
    EXPECT_DOUBLE_EQ(strip().redArrow->y, six.y - 60);
    ASSERT_EQ(strip().levelDotsArray.size(), 47u * 4);
    for (size_t i = 0; i < strip().levelDotsArray.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(strip().levelDotsArray[i]->visible);
        EXPECT_EQ(strip().levelDotsArray[i]->currentFrame(), i < 20 ? 2 : 1);
    }
    double turn = strip().sunArray[0]->rotation;
    frames(3);
    EXPECT_DOUBLE_EQ(strip().sunArray[0]->rotation, turn + 15);
}

// Two buttons in one column: the dots between them are spread along the column, not lost
// to a division by zero.
TEST_F(LevelMapTest, DotsBetweenTwoButtonsInOneColumnStayOnTheLineBetweenThem) {
    auto map = platform->art->create("LevelMenuMC");
    auto block = map->clip("buttonBlock");
    auto first = block->clip("levelButton_01"), second = block->clip("levelButton_02");
    second->x = first->x;
    second->y = first->y + 200;
    LevelStrip s(block, *platform->art, platform->renderer.get());
    s.drawButtons([](int) { return LevelStrip::ButtonLook{2, false}; }, 1);
    Point c1 = s.buttonCentre(2), c0 = s.buttonCentre(1);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const auto& dot = s.levelDotsArray[static_cast<size_t>(k - 1)];
        ASSERT_TRUE(std::isfinite(dot->x) && std::isfinite(dot->y));
        EXPECT_DOUBLE_EQ(dot->x, c1.x - 120);
        EXPECT_DOUBLE_EQ(dot->y, c1.y + k * (c0.y - c1.y) / 4 + 70);
    }
}

// ---------------------------------------------------------------- dragging

TEST_F(LevelMapTest, DragMovesTheStripWithinItsLimitsAndTheGlideCarriesOnByHalf) {
    complete(47);
    open(1);
    LevelStrip& s = strip();
    ASSERT_GT(s.buttonsBackWidth, 0);
    EXPECT_DOUBLE_EQ(s.x(), 0);

    // A drag of 300 px to the left carries on by 150 and comes to rest within 10 px.
    drag({0, 200}, {-300, 200});
    EXPECT_DOUBLE_EQ(s.x(), -300);
    EXPECT_DOUBLE_EQ(s.buttonBlockReleaseX, -450);
    frames(200);
    EXPECT_NEAR(s.x(), -450, 10);
    EXPECT_FALSE(s.held());

    // Pulled 100 px past the start it follows, and springs back when let go.
    double x = s.x();
    drag({0, 200}, {-x + 100, 200});
    EXPECT_DOUBLE_EQ(s.x(), 100);
    EXPECT_DOUBLE_EQ(s.buttonBlockReleaseX, 0);
    frames(200);
    EXPECT_NEAR(s.x(), 0, 10);

    // Not 120 px or more past an end: the strip stays at the last place it could take.
    x = s.x();
    pointer(PointerType::Press, {0, 200});
    pointer(PointerType::Move, {110 - x, 200});
    EXPECT_DOUBLE_EQ(s.x(), 110);
    pointer(PointerType::Move, {140 - x, 200});
    EXPECT_DOUBLE_EQ(s.x(), 110);
    EXPECT_DOUBLE_EQ(s.buttonBlockReleaseX, 110);
    pointer(PointerType::Release, {140 - x, 200});
    EXPECT_DOUBLE_EQ(s.buttonBlockReleaseX, 0);

    // A fling past the far end stops within 10 px of it.
    frames(200);
    double start = s.x();
    drag({400, 200}, {400 - s.buttonsBackWidth - start - 100, 200}, 40);
    EXPECT_GT(s.x(), -s.buttonsBackWidth - 120);
    EXPECT_DOUBLE_EQ(s.buttonBlockReleaseX, -s.buttonsBackWidth);
    frames(300);
    EXPECT_NEAR(s.x(), -s.buttonsBackWidth, 10);
}

// On a screen of 1.5 pixels a canvas pixel the strip is drawn at whole screen pixels,
// and its place, which the drag, the glide and the taps use, stays exact.
TEST(LevelStripPixels, TheStripIsDrawnAtWholeScreenPixels) {
    auto platform = Platform::forTests(1440, 960, 1.5);
    auto map = platform->art->create("LevelMenuMC");
    LevelStrip s(map->clip("buttonBlock"), *platform->art, platform->renderer.get());
    for (double x : {10.1, -333.37, 0.2, -7000.01}) {
        SCOPED_TRACE(x);
        s.setX(x);
        EXPECT_DOUBLE_EQ(s.x(), x);
        double pixels = s.block->x * 1.5;
        EXPECT_DOUBLE_EQ(pixels, std::round(pixels));
        EXPECT_LE(std::abs(s.block->x - x), 1 / 3.0 + 1e-9);
    }
}

TEST_F(LevelMapTest, WithOnlyLevelOneOpenTheStripStaysAndLevelOneStillStarts) {
    open(1);
    drag({0, 200}, {-300, 200});
    frames(30);
    EXPECT_DOUBLE_EQ(strip().x(), 0);
    tapAt(button(1));
    framesUntilOpen(30);
    ASSERT_TRUE(m->open.level);
    EXPECT_DOUBLE_EQ(m->progress.levelNumber, 1);
    EXPECT_FALSE(m->open.levelMenu);
    EXPECT_TRUE(m->open.tutorialWindow);
}

// Opening at a level near the far end: the strip stops at the drag's lower limit, and the
// first release brings it back to the end.
TEST_F(LevelMapTest, OpeningNearTheFarEndKeepsTheStripWithinTheDragLimit) {
    complete(47);
    open(48);
    LevelStrip& s = strip();
    EXPECT_DOUBLE_EQ(s.x(), std::max(-s.buttonCentre(48).x, -s.buttonsBackWidth - 120));
    EXPECT_GE(s.x(), -s.buttonsBackWidth - 120);
    frames(60);
    EXPECT_DOUBLE_EQ(s.x(), s.buttonBlockReleaseX) << "it rests where it opened";
    tapAt({0, 250});
    frames(300);
    EXPECT_NEAR(s.x(), -s.buttonsBackWidth, 10);
}

// A release or a leave reaches the strip's drag only while it is held: one that follows a
// press elsewhere leaves the strip where it rests.
TEST_F(LevelMapTest, ReleaseOrLeaveWithoutAPressOnTheStripLeavesItAtRest) {
    complete(47);
    open(1);
    LevelStrip& s = strip();
    drag({0, 200}, {-400, 200});
    frames(300);
    double rest = s.x();
    auto avatar = m->open.levelMenu->control("girlAvatar");
    Point onAvatar = avatar->parent()->globalToLocal(avatar->localToGlobal({0, 0}));
    for (PointerType end : {PointerType::Release, PointerType::Leave}) {
        SCOPED_TRACE(end == PointerType::Release ? "release" : "leave");
        pointer(PointerType::Press, onAvatar);
        pointer(PointerType::Move, {0, 200});
        if (end == PointerType::Release)
            pointer(PointerType::Release, {0, 200});
        else
            platform->stage->pointerLeft();
        EXPECT_DOUBLE_EQ(s.buttonBlockReleaseX, rest);
        frames(60);
        EXPECT_DOUBLE_EQ(s.x(), rest);
    }
}

// ---------------------------------------------------------------- taps

TEST_F(LevelMapTest, ATapTakesTheFirstButtonWithinReachAndOnlyOpensAnOpenLevel) {
    complete(3);
    open(1);
    LevelStrip& s = strip();
    // Between two buttons: nothing.
    Point between{(button(2).x + button(3).x) / 2, button(2).y};
    tapAt(between);
    frames(30);
    EXPECT_EQ(sound().played("ClickSound"), 0u);
    // A locked level clicks and bounces, and opens nothing.
    tapAt({button(6).x + 55, button(6).y - 55});
    EXPECT_DOUBLE_EQ(s.buttonsArray[6]->scaleX, 0.75);
    frames(30);
    EXPECT_EQ(sound().played("ClickSound"), 1u);
    EXPECT_DOUBLE_EQ(s.buttonsArray[6]->scaleX, 1);
    EXPECT_TRUE(m->open.levelMenu);
    // Two buttons in reach: the lower level number.
    s.buttonsArray[3]->x = s.buttonsArray[2]->x + 50;
    tapAt({button(2).x + 30, button(2).y});
    framesUntilOpen(30);
    ASSERT_TRUE(m->open.level);
    EXPECT_DOUBLE_EQ(m->progress.levelNumber, 2);
    EXPECT_FALSE(m->open.levelMenu);
    EXPECT_EQ(count("LEVEL MENU: START 2"), 1);
}

TEST_F(LevelMapTest, AReleaseAfterTheFingerOrTheStripMovedTwentyPixelsIsNoTap) {
    complete(47);
    open(1);
    const Point moves[] = {{20, 0}, {-20, 0}, {0, 20}, {0, -20}, {19, 19}};
    for (Point d : moves) {
        SCOPED_TRACE(std::to_string(d.x) + " " + std::to_string(d.y));
        Point from = button(1);
        pointer(PointerType::Press, from);
        pointer(PointerType::Move, {from.x + d.x, from.y + d.y});
        pointer(PointerType::Release, {from.x + d.x, from.y + d.y});
        bool tap = std::abs(d.x) < 20 && std::abs(d.y) < 20;
        EXPECT_EQ(strip().buttonsArray[1]->scaleX < 1, tap);
        framesUntilOpen(60);
        if (tap) {
            EXPECT_TRUE(m->open.level);
            return;
        }
        EXPECT_FALSE(m->open.level);
    }
}

// The tap test looks at the last press on the strip only when that press began this gesture.
TEST_F(LevelMapTest, AReleaseWhosePressWasOffTheStripIsNoTap) {
    open(1);
    Point one = button(1);
    // A press on level 1 that ends 30 px away: no tap, and the press point stays known.
    pointer(PointerType::Press, one);
    pointer(PointerType::Release, {one.x + 30, one.y});
    // Then a press on the avatar, released on that point.
    auto avatar = m->open.levelMenu->control("girlAvatar");
    pointer(PointerType::Press, m->open.levelMenu->graphics->globalToLocal(avatar->localToGlobal({0, 0})));
    pointer(PointerType::Release, one);
    frames(30);
    EXPECT_FALSE(m->open.level);
    EXPECT_EQ(sound().played("ClickSound"), 0u);
    // The same release after a press of its own on the strip is a tap.
    tapAt(one);
    framesUntilOpen(30);
    EXPECT_TRUE(m->open.level);
}

// A second tap during the first one's spring-back finds the map gone.
TEST_F(LevelMapTest, ASecondTapDuringTheSpringBackOpensNothingMore) {
    complete(3);
    open(1);
    tapAt(button(2));
    frames(5);
    tapAt(button(3));
    framesUntilOpen(60);
    ASSERT_TRUE(m->open.level);
    EXPECT_DOUBLE_EQ(m->progress.levelNumber, 2);
    EXPECT_EQ(count("LEVEL MENU: START"), 1);
    EXPECT_EQ(sound().stops, 2);  // the map's own stop as it starts the level, then the new level's
}

}  // namespace
}  // namespace kolvaro::test
