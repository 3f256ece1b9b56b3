/*
 * Drives the rules window through its page turns, its close button and its opening from the title
 * screen. The fixture starts the root, and the tests then tap clips found by name and run frames,
 * because a press takes effect only once its button has sprung back. The window lives in the
 * root's open set, so a reference to it holds only until it closes.
 */
#include "UiFixture.h"
#include "ui/MainMenu.h"
#include "ui/RulesWindow.h"

namespace kolvaro::test {
namespace {

struct PagesTest : ::testing::Test, UiRoot {
    Main* m = nullptr;
    void SetUp() override { m = &startWithServices(); }
    static ClipPtr part(const PagedSheet& w, const char* name) { return w.graphics->clip(name); }
};

TEST_F(PagesTest, RulesPagesHideTheirArrowsAtTheEndsAndRefillTheirLabels) {
    m->addRulesWindow();
    ASSERT_TRUE(m->open.rulesWindow);
    auto& w = *m->open.rulesWindow;
    EXPECT_EQ(m->windowFaders(), 1u);
    auto right = part(w, "rightArrow"), left = part(w, "leftArrow");
    // Checked at the opening and again after coming back, so a label lost in turning the pages is
    // noticed.
    auto firstPageLabelled = [&] {
        EXPECT_EQ(text(w.sheet, "scoresTxt"), m->texts.text("scoresTxt"));
        EXPECT_EQ(text(w.sheet, "fromTxt"), m->texts.text("from"));
        EXPECT_EQ(text(w.sheet, "toTxt"), m->texts.text("to"));
        for (const char* pts : {"pts_01", "pts_02", "pts_03", "pts_05"})
            EXPECT_EQ(text(w.sheet, pts), m->texts.text("pts"));
        EXPECT_EQ(text(w.sheet, "comboTxt"), m->texts.text("combo"));
    };
    firstPageLabelled();
    EXPECT_FALSE(left->visible);
    EXPECT_TRUE(right->visible);
    EXPECT_EQ(label(w.graphics, "rightArrow"), m->texts.text("next"));
    EXPECT_EQ(label(w.graphics, "leftArrow"), m->texts.text("previousButton"));

    tap(right);
    frames(20);
    EXPECT_TRUE(w.lastPage());
    EXPECT_FALSE(right->visible);
    EXPECT_TRUE(left->visible);
    EXPECT_EQ(text(w.sheet, "penaltiesTxt"), m->texts.text("penaltiesTxt"));
    // This page numbers its labels 01 to 04, while the first page has 05 in place of 04.
    for (const char* pts : {"pts_01", "pts_02", "pts_03", "pts_04"})
        EXPECT_EQ(text(w.sheet, pts), m->texts.text("pts"));

    tap(left);
    frames(20);
    EXPECT_TRUE(w.firstPage());
    EXPECT_FALSE(left->visible);
    EXPECT_TRUE(right->visible);
    firstPageLabelled();
}

TEST_F(PagesTest, RulesCloseActsOnceAfterItsSpringBack) {
    m->addRulesWindow();
    auto exit = m->open.rulesWindow->graphics->clip("exitButton");
    // Sounds are counted from here, so two taps must add exactly one.
    size_t before = sound().calls.size();
    tap(exit);
    tap(exit);  // no longer taking presses
    EXPECT_EQ(sound().calls.size(), before + 1);
    EXPECT_TRUE(m->open.rulesWindow);  // still springing back
    frames(20);
    EXPECT_FALSE(m->open.rulesWindow);
    EXPECT_EQ(m->windowFaders(), 0u);
}

TEST_F(PagesTest, TheTitleScreensRulesButtonOpensTheRules) {
    frames(25);
    tap(m->mainMenu()->graphics->clip("rulesButton"));
    frames(20);
    ASSERT_TRUE(m->open.rulesWindow);
    EXPECT_TRUE(m->open.rulesWindow->graphics->onStage());
}

}  // namespace
}  // namespace kolvaro::test
