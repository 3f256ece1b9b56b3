// The rules pages: every row captioned, ranges with equal ends read as one value.
#include "UiWorld.h"
#include "ui/RulesWindow.h"

namespace kolvaro::test {
namespace {

struct RulesPages : ::testing::Test, UiWorld {
    static ClipPtr part(const PagedSheet& w, const char* name) { return w.graphics->clip(name); }
};

// Every row's icon has its caption; a range whose ends are equal reads as one value, on
// both pages and again after paging back.
TEST_F(RulesPages, RulesRowsAreCaptionedAndEqualEndsShowOneValue) {
    auto window = show(std::make_shared<RulesWindow>(ui));
    auto& w = *window;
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
            EXPECT_EQ(text(w.sheet, "rowTxt_" + row), texts.text(rows[i].caption));
            EXPECT_FALSE(texts.text(rows[i].caption).empty());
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

}  // namespace
}  // namespace kolvaro::test
