// The booster catalogue: its three grids, the hint of the picture pressed, its tabs.
#include "UiWorld.h"
#include "ui/BoostersWindow.h"

namespace kolvaro::test {
namespace {

// UiWorld is a base and is therefore complete, texts included, before the window member is built
// from ui. The window is destroyed before the world it refers to.
struct Catalogue : ::testing::Test, UiWorld {
    std::shared_ptr<BoostersWindow> window = show(std::make_shared<BoostersWindow>(ui));
    Catalogue() { frames(1); }
    std::string message() const { return text(window->graphics->clip("boosterHint"), "hintTxt"); }
    // A press at a point of the window, then its spring-back.
    void pressAt(double x, double y) {
        // Takes window coordinates, so it can also press where there is no node. tap() can only
        // aim at the origin of an existing one.
        Point p = window->graphics->localToGlobal({x, y});
        platform->stage->pointer(PointerType::Press, p);
        platform->stage->pointer(PointerType::Release, p);
        frames(16);
    }
    void pressTab(const char* tab) {
        tap(window->graphics->clip(tab));
        frames(16);
    }
};

TEST_F(Catalogue, EachTabShowsItsTiersGridInRowsOfSeven) {
    struct Case {
        const char* tab;
        BoosterTier tier;
        const char* symbol;
        // The number of buttons in the grid, one less than the frame count of the tier's button
        // symbol.
        size_t kinds;
    };
    const Case cases[] = {
        {"goldButton", BoosterTier::Gold, "BoosterButtonGoldMC", 15},
        {"silverButton", BoosterTier::Silver, "BoosterButtonSilverMC", 19},
        {"bronzeButton", BoosterTier::Bronze, "BoosterButtonBronzeMC", 17},
    };
    EXPECT_EQ(message(), texts.text("boosterTxt"));
    EXPECT_TRUE(window->list(BoosterTier::Gold)->visible) << "gold first";
    EXPECT_EQ(label(window->graphics, "silverButton"), "Silver");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        pressAt(-285, -90);  // a hint shown, then reset by the tab
        pressTab(c.tab);
        EXPECT_EQ(message(), texts.text("boosterTxt"));
        // Checks all three lists each time, so a tab that shows its own grid without hiding the
        // previous one fails.
        for (const Case& other : cases) EXPECT_EQ(window->list(other.tier)->visible, other.tier == c.tier);
        const auto& buttons = window->buttons(c.tier);
        ASSERT_EQ(buttons.size(), c.kinds);
        for (size_t i = 0; i < buttons.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(buttons[i]->symbolName(), c.symbol);
            EXPECT_EQ(buttons[i]->currentFrame(), static_cast<int>(i) + 2) << "kind k on frame k + 1";
            // The modulo and the division are done on whole numbers before the cast. Button i = 8
            // is in column 1, row 1, at x = -285 + 95 = -190 and y = -90 + 95 = 5.
            EXPECT_DOUBLE_EQ(buttons[i]->x, -285 + 95.0 * static_cast<double>(i % 7));
            EXPECT_DOUBLE_EQ(buttons[i]->y, -90 + 95.0 * static_cast<double>(i / 7));
            EXPECT_EQ(buttons[i]->parent(), window->list(c.tier).get());
        }
    }
}

TEST_F(Catalogue, APressNearAPictureShowsItsHintAndBetweenPicturesNothing) {
    pressTab("silverButton");
    struct Case {
        double x, y;
        const char* key;  // null: the message stays
    };
    // The reach is measured on each axis by itself: 39 px across and 39 px up is about 55 px away
    // and still counts, while 40 px straight down does not. The number in a key is row * 7 +
    // column + 1, so row 2, column 4 gives 19.
    const Case cases[] = {
        {-285 + 95, -90 + 95, "silverBoosterHint_09"},        // the ninth: row 1, column 1
        {-285 + 2 * 95 + 39, -90 + 95 - 39, "silverBoosterHint_10"},
        {-285 + 4 * 95, -90 + 2 * 95, "silverBoosterHint_19"},
        {-285 + 95 / 2.0, -90, nullptr},                     // 47.5 px from both neighbours
        {-285, -90 + 40, nullptr},                           // exactly 40 px below the first
        {-285 + 5 * 95, -90 + 2 * 95, nullptr},              // where a twentieth would be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        // Read anew for each case, because after a miss the expected message is the hint left by
        // the press before it. The order of the cases thus sets what the misses compare with.
        std::string before = message();
        pressAt(c.x, c.y);
        EXPECT_EQ(message(), c.key ? texts.text(c.key) : before);
    }
    pressTab("bronzeButton");
    pressAt(-285 + 2 * 95, -90);  // bronze 3: never drawn, still explained
    EXPECT_EQ(message(), "5 Sheriff badges!");
    // Row 1, column 3 is 7 + 3 + 1, the eleventh.
    pressAt(-285 + 3 * 95, -90 + 95);
    EXPECT_EQ(message(), texts.text("bronzeBoosterHint_11"));
}

}  // namespace
}  // namespace kolvaro::test
