#include "UiFixture.h"
#include "ui/MainMenu.h"
#include "ui/RulesWindow.h"
#include "ui/TutorialWindow.h"

namespace kolvaro::test {
namespace {

struct PagesTest : ::testing::Test, UiRoot {
    Main* m = nullptr;
    void SetUp() override { m = &startWithServices(); }
    std::shared_ptr<TutorialWindow> tutorial(int level) {
        auto window = std::make_shared<TutorialWindow>(m->ui, level);
        platform->stage->addChild(window->graphics);
        return window;
    }
    static ClipPtr part(const PagedSheet& w, const char* name) { return w.graphics->clip(name); }
    size_t swooshes() {
        size_t n = 0;
        for (const auto& call : sound().calls)
            if (call.asset == "SwooshSound") ++n;
        return n;
    }
};

TEST_F(PagesTest, EachTutorialLevelShowsItsSheetWithItsTexts) {
    struct Case {
        int level;
        const char* sheet;
        const char* field;
        int pages;
    };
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
        EXPECT_FALSE(m->texts.text(c.field).empty());
        EXPECT_EQ(text(w->sheet, c.field), m->texts.text(c.field));
        EXPECT_EQ(text(w->graphics, "tutorialTxt"), m->texts.text("tutorialTxt"));
        bool onePage = c.pages == 1;
        EXPECT_EQ(part(*w, "rightArrow")->currentFrame(), onePage ? 2 : 1);
        EXPECT_EQ(label(w->graphics, "rightArrow"), m->texts.text(onePage ? "start" : "next"));
        EXPECT_EQ(label(w->graphics, "leftArrow"), m->texts.text("previousButton"));
        EXPECT_FALSE(part(*w, "leftArrow")->visible);
        EXPECT_FALSE(part(*w, "menuButton")->visible);
        EXPECT_FALSE(w->sheet->mouseChildren);
    }
}

TEST_F(PagesTest, TutorialArrowsTurnThePagesAndStartOnTheLast) {
    auto w = tutorial(1);
    auto right = part(*w, "rightArrow"), left = part(*w, "leftArrow");
    size_t clicks = sound().calls.size();
    tap(right);
    EXPECT_EQ(sound().calls.size(), clicks + 1);  // the click, at the press
    EXPECT_EQ(w->page(), 2);
    EXPECT_EQ(text(w->sheet, "tutorialTxt_01_03"), m->texts.text("tutorialTxt_01_03"));
    EXPECT_EQ(right->currentFrame(), 2);
    EXPECT_EQ(label(w->graphics, "rightArrow"), m->texts.text("start"));
    EXPECT_TRUE(left->visible);
    frames(20);

    tap(left);  // back: Start turns into Next again
    EXPECT_EQ(w->page(), 1);
    EXPECT_EQ(text(w->sheet, "tutorialTxt_01_01"), m->texts.text("tutorialTxt_01_01"));
    EXPECT_EQ(right->currentFrame(), 1);
    EXPECT_EQ(label(w->graphics, "rightArrow"), m->texts.text("next"));
    EXPECT_FALSE(left->visible);
    frames(20);

    tap(right);
    frames(20);
    size_t before = swooshes();
    tap(right);  // Start
    EXPECT_EQ(swooshes(), before + 1);
    EXPECT_EQ(w->page(), 2);
}

TEST_F(PagesTest, RulesPagesHideTheirArrowsAtTheEndsAndRefillTheirLabels) {
    m->addRulesWindow();
    ASSERT_TRUE(m->open.rulesWindow);
    auto& w = *m->open.rulesWindow;
    EXPECT_EQ(m->windowFaders(), 1u);
    auto right = part(w, "rightArrow"), left = part(w, "leftArrow");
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
    for (const char* pts : {"pts_01", "pts_02", "pts_03", "pts_04"})
        EXPECT_EQ(text(w.sheet, pts), m->texts.text("pts"));

    tap(left);
    frames(20);
    EXPECT_TRUE(w.firstPage());
    EXPECT_FALSE(left->visible);
    EXPECT_TRUE(right->visible);
    firstPageLabelled();
}

// Every row's icon has its caption; a range whose ends are equal reads as one value, on
// both pages and again after paging back.
TEST_F(PagesTest, RulesRowsAreCaptionedAndEqualEndsShowOneValue) {
    m->addRulesWindow();
    auto& w = *m->open.rulesWindow;
    struct Row {
        const char* caption;
        bool single;
    };
    const std::vector<Row> scores = {{"rulesBonusBlock", false}, {"rulesEmergency", false}, {"rulesNearMiss", true}};
    const std::vector<Row> penalties = {
        {"rulesStop", false}, {"rulesPedestrian", true}, {"rulesTow", true}, {"rulesRepair", true}};
    auto check = [&](const std::vector<Row>& rows) {
        for (size_t i = 0; i < rows.size(); ++i) {
            std::string row = std::to_string(i + 1);
            SCOPED_TRACE(rows[i].caption);
            EXPECT_EQ(text(w.sheet, "rowTxt_" + row), m->texts.text(rows[i].caption));
            EXPECT_FALSE(m->texts.text(rows[i].caption).empty());
            auto from = w.sheet->textField("num_" + row + "a");
            auto to = w.sheet->textField("num_" + row + "b");
            ASSERT_TRUE(from && to);
            EXPECT_TRUE(from->visible);
            EXPECT_EQ(to->visible, !rows[i].single);
            EXPECT_EQ(w.sheet->clip("dash_" + row)->visible, !rows[i].single);
            if (rows[i].single) {
                EXPECT_DOUBLE_EQ(from->x + from->fieldWidth / 2, 50) << "centred between the columns";
            }
        }
    };
    check(scores);
    tap(part(w, "rightArrow"));
    frames(20);
    check(penalties);
    tap(part(w, "leftArrow"));
    frames(20);
    check(scores);
}

TEST_F(PagesTest, RulesCloseActsOnceAfterItsSpringBack) {
    m->addRulesWindow();
    auto exit = m->open.rulesWindow->graphics->clip("exitButton");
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
