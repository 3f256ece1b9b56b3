/*
 * Labels and turns the pages of the rules sheet. The constructor fills the first page; next() and
 * previous() move the sheet a frame, then fill the page they arrive at and hide the arrow that
 * leads nowhere. Both fills share labelRows(), which also tidies the number ranges.
 */
#include "ui/RulesWindow.h"

#include <array>

#include "platform/Log.h"
#include "platform/TextField.h"
#include "ui/UiContext.h"

namespace kolvaro {

namespace {

// What each row's icon stands for, by page.
constexpr std::array<const char*, 3> kScoreRows = {"rulesBonusBlock", "rulesEmergency", "rulesNearMiss"};
constexpr std::array<const char*, 4> kPenaltyRows = {"rulesStop", "rulesPedestrian", "rulesTow", "rulesRepair"};

}  // namespace

RulesWindow::RulesWindow(UiContext& root) : PagedSheet(root, "RulesWindowMC", "RulesSheet_01", 10) {
    graphics->name = "rulesWindow";
    fillFirstPage();
    label("btnTxt", "next", graphics->clip("rightArrow"));
    label("btnTxt", "previousButton", graphics->clip("leftArrow"));
    show("leftArrow", false);
    // A sheet of one page gets no right arrow.
    show("rightArrow", pages() > 1);
    onPress("rightArrow", [this] { next(); });
    onPress("leftArrow", [this] { previous(); });
    onPress("exitButton", [this] { exit(); }, When::AfterSpring, true);
    Log::write("RULES WINDOW");
}

void RulesWindow::fillFirstPage() {
    label("scoresTxt", "scoresTxt", sheet);
    label("fromTxt", "from", sheet);
    label("toTxt", "to", sheet);
    for (const char* pts : {"pts_01", "pts_02", "pts_03", "pts_05"}) label(pts, "pts", sheet);
    label("comboTxt", "combo", sheet);
    labelRows(kScoreRows.data(), kScoreRows.size());
}

void RulesWindow::fillLastPage() {
    label("penaltiesTxt", "penaltiesTxt", sheet);
    label("fromTxt", "from", sheet);
    label("toTxt", "to", sheet);
    for (const char* pts : {"pts_01", "pts_02", "pts_03", "pts_04"}) label(pts, "pts", sheet);
    labelRows(kPenaltyRows.data(), kPenaltyRows.size());
}

// Each row's icon gets its caption, and a range whose two ends are equal shows one value,
// centred where the range stood.
void RulesWindow::labelRows(const char* const* keys, size_t rows) {
    for (size_t i = 0; i < rows; ++i) {
        // Names count from 1: the first key goes to rowTxt_1, and its range is num_1a, dash_1 and
        // num_1b.
        std::string row = std::to_string(i + 1);
        label("rowTxt_" + row, keys[i], sheet);
        auto from = sheet->textField("num_" + row + "a");
        auto to = sheet->textField("num_" + row + "b");
        // The visibility test makes the merge happen once. Equal ends at x 100 and 140 put the
        // value at 120; merging the same fields again on a later visit would push it on to 130.
        if (!from || !to || !to->visible || from->text() != to->text()) continue;
        from->x = (from->x + to->x) / 2;
        to->visible = false;
        if (auto dash = sheet->clip("dash_" + row)) dash->visible = false;
    }
}

void RulesWindow::next() {
    Log::write("RULES PAGE " + std::to_string(page()) + " -> NEXT");
    show("leftArrow", true);
    if (!lastPage()) sheet->nextFrame();
    // Tested again after the turn, so the labels are written on the page just reached and not on
    // the one left.
    if (lastPage()) {
        show("rightArrow", false);
        fillLastPage();
    }
}

void RulesWindow::previous() {
    show("rightArrow", true);
    if (!firstPage()) sheet->prevFrame();
    // Coming back writes the first page's labels again, since the page has been turned away in the
    // meantime.
    if (firstPage()) {
        show("leftArrow", false);
        fillFirstPage();
    }
}

void RulesWindow::exit() {
    Log::write("RULES WINDOW CLOSED");
    root()->windows.removeRulesWindow();
}

}  // namespace kolvaro
