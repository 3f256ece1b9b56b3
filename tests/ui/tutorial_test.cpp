// The tutorial pages of the first levels: their sheets, texts and arrows.
#include "UiWorld.h"
#include "ui/TutorialWindow.h"

namespace kolvaro::test {
namespace {

// Windows here go straight onto the stage instead of through show(), so the returned shared_ptr
// must be held while a test uses the window. The swoosh count covers every sound recorded so far,
// so a test compares it with an earlier reading.
struct TutorialTest : ::testing::Test, UiWorld {
    std::shared_ptr<TutorialWindow> tutorial(int level) {
        auto window = std::make_shared<TutorialWindow>(ui, level);
        platform->stage->addChild(window->graphics);
        return window;
    }
    static ClipPtr part(const PagedSheet& w, const char* name) { return w.graphics->clip(name); }
    size_t swooshes() {
        size_t n = 0;
        for (const auto& call : recordedSound().calls)
            if (call.asset == "SwooshSound") ++n;
        return n;
    }
};

TEST_F(TutorialTest, EachTutorialLevelShowsItsSheetWithItsTexts) {
    struct Case {
        int level;
        const char* sheet;
        const char* field;
        int pages;
    };
    // Sheet numbers do not follow level numbers: level 2 uses sheet 03 and level 3 uses sheet 02.
    const Case cases[] = {
        {1, "TutorialSheet_01", "tutorialTxt_01_01", 2},
        {2, "TutorialSheet_03", "tutorialTxt_03_01", 1},
        {3, "TutorialSheet_02", "tutorialTxt_02_01", 1},
        {4, "TutorialSheet_04", "tutorialTxt_04_01", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        auto w = tutorial(c.level);
        EXPECT_EQ(w->sheet->symbolName(), c.sheet);
        EXPECT_EQ(w->pages(), c.pages);
        // Without this, a missing text could match an equally empty field in the next check.
        EXPECT_FALSE(texts.text(c.field).empty());
        EXPECT_EQ(text(w->sheet, c.field), texts.text(c.field));
        EXPECT_EQ(text(w->graphics, "tutorialTxt"), texts.text("tutorialTxt"));
        // A single page is also the last, so levels 2 to 4 open with frame 2 and the start label,
        // while level 1 opens with frame 1 and next.
        bool onePage = c.pages == 1;
        EXPECT_EQ(part(*w, "rightArrow")->currentFrame(), onePage ? 2 : 1);
        EXPECT_EQ(label(w->graphics, "rightArrow"), texts.text(onePage ? "start" : "next"));
        EXPECT_EQ(label(w->graphics, "leftArrow"), texts.text("previousButton"));
        EXPECT_FALSE(part(*w, "leftArrow")->visible);
        EXPECT_FALSE(part(*w, "menuButton")->visible);
        EXPECT_FALSE(w->sheet->mouseChildren);
    }
}

TEST_F(TutorialTest, TutorialArrowsTurnThePagesAndStartOnTheLast) {
    auto w = tutorial(1);
    auto right = part(*w, "rightArrow"), left = part(*w, "leftArrow");
    // Counted after the window is built, so sounds from its setup cannot pass for the click.
    size_t clicks = recordedSound().calls.size();
    tap(right);
    EXPECT_EQ(recordedSound().calls.size(), clicks + 1);  // the click, at the press
    // Read before any frames run: the arrow turns the page within the tap itself.
    EXPECT_EQ(w->page(), 2);
    EXPECT_EQ(text(w->sheet, "tutorialTxt_01_03"), texts.text("tutorialTxt_01_03"));
    EXPECT_EQ(right->currentFrame(), 2);
    EXPECT_EQ(label(w->graphics, "rightArrow"), texts.text("start"));
    EXPECT_TRUE(left->visible);
    frames(20);

    tap(left);  // back: Start turns into Next again
    EXPECT_EQ(w->page(), 1);
    EXPECT_EQ(text(w->sheet, "tutorialTxt_01_01"), texts.text("tutorialTxt_01_01"));
    EXPECT_EQ(right->currentFrame(), 1);
    EXPECT_EQ(label(w->graphics, "rightArrow"), texts.text("next"));
    EXPECT_FALSE(left->visible);
    frames(20);

    tap(right);
    frames(20);
    // Taken on page 2 just before Start, so swooshes from earlier page turns do not count.
    size_t before = swooshes();
    tap(right);  // Start
    EXPECT_EQ(swooshes(), before + 1);
    // Start leaves the page number at 2 rather than counting past the last page.
    EXPECT_EQ(w->page(), 2);
    EXPECT_TRUE(windows.called("swapWindow")) << "the root slides the page out and starts play";
}

}  // namespace
}  // namespace kolvaro::test
