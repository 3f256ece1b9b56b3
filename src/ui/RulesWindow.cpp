/*
 * Turns the rules sheet's pages with two arrows and refills the text fields of the page reached.
 * The sheet's current frame is the only page state: next and previous move it, then set the
 * arrows' visibility from it. Labels are written after the frame has changed, so they go to the
 * fields of the page now shown.
 */
#include "ui/RulesWindow.h"

#include "platform/Log.h"
#include "shell/Main.h"

namespace kolvaro {

RulesWindow::RulesWindow(Main& root) : PagedSheet(root, "RulesWindowMC", "RulesSheet_01", 10) {
    graphics->name = "rulesWindow";
    fillFirstPage();
    label("btnTxt", "next", graphics->clip("rightArrow"));
    label("btnTxt", "previousButton", graphics->clip("leftArrow"));
    show("leftArrow", false);
    // A sheet of a single page gets neither arrow.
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
}

void RulesWindow::fillLastPage() {
    label("penaltiesTxt", "penaltiesTxt", sheet);
    label("fromTxt", "from", sheet);
    label("toTxt", "to", sheet);
    for (const char* pts : {"pts_01", "pts_02", "pts_03", "pts_04"}) label(pts, "pts", sheet);
}

void RulesWindow::next() {
    Log::write("RULES PAGE " + std::to_string(page()) + " -> NEXT");
    show("leftArrow", true);
    if (!lastPage()) sheet->nextFrame();
    // Tested again after the move: from page 1 of 2 the frame becomes 2, so the right arrow goes
    // and the penalties are filled in.
    if (lastPage()) {
        show("rightArrow", false);
        fillLastPage();
    }
}

void RulesWindow::previous() {
    show("rightArrow", true);
    if (!firstPage()) sheet->prevFrame();
    // Mirrors next: from page 2 the frame becomes 1, the left arrow goes and the points page is
    // filled again.
    if (firstPage()) {
        show("leftArrow", false);
        fillFirstPage();
    }
}

void RulesWindow::exit() {
    Log::write("RULES WINDOW CLOSED");
    root()->removeRulesWindow();
}

}  // namespace kolvaro
