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
