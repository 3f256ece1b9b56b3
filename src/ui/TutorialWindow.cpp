/*
 * Shows the tutorial sheet picked by level number and turns its pages with two arrows. The current
 * frame of the sheet is the page, so the texts are filled in again after a turn. On the last page
 * the right arrow becomes Start, and its press hands over to the window host instead of turning.
 */
#include "ui/TutorialWindow.h"

#include <cmath>

#include "state/SoundManager.h"
#include "ui/UiContext.h"

namespace kolvaro {

namespace {

struct Sheet {
    const char* symbol;
    std::vector<std::string> fields;
};

const Sheet& sheetFor(int level) {
    static const Sheet kSheets[] = {
        {"TutorialSheet_01", {"tutorialTxt_01_01", "tutorialTxt_01_03"}},
        {"TutorialSheet_03", {"tutorialTxt_03_01"}},
        {"TutorialSheet_02", {"tutorialTxt_02_01"}},
        {"TutorialSheet_04", {"tutorialTxt_04_01"}},
    };
    // Level 2 takes index 1 and level 4 index 3; a number outside 1 to 4, such as 0 or 7, falls
    // back to index 0.
    return kSheets[level >= 1 && level <= 4 ? level - 1 : 0];
}

// Converting NaN, infinity or an out-of-range double to int is undefined; the first two become 0
// here and so get the first sheet. 3.7 becomes 3.
int whole(double levelNumber) { return std::isfinite(levelNumber) ? static_cast<int>(levelNumber) : 0; }

}  // namespace

const char* TutorialWindow::sheetOf(int level) { return sheetFor(level).symbol; }

// The sheet is looked up from the parameter, because the base class is built before levelNumber is
// set.
TutorialWindow::TutorialWindow(UiContext& root, double number)
    : PagedSheet(root, "TutorialWindowMC", sheetFor(whole(number)).symbol, -20),
      levelNumber(number),
      fields_(sheetFor(whole(number)).fields) {
    graphics->name = "tutorialWindow";
    label("tutorialTxt", "tutorialTxt");
    fillPage();
    // A sheet with a single page opens with Start straight away.
    turnRightArrow(lastPage());
    label("btnTxt", "previousButton", graphics->clip("leftArrow"));
    show("leftArrow", false);
    // The map button has nowhere to lead while a tutorial level is starting: it stays hidden.
    label("btnTxt", "exitButton", graphics->clip("menuButton"));
    show("menuButton", false);
    onPress("rightArrow", [this] { next(); });
    onPress("leftArrow", [this] { previous(); });
}

// Fields of the page now shown; a sheet may spread its texts over several pages.
void TutorialWindow::fillPage() {
    for (const auto& field : fields_) label(field, field, sheet);
}

void TutorialWindow::turnRightArrow(bool start) {
    auto arrow = graphics->clip("rightArrow");
    if (!arrow) return;
    arrow->gotoAndStop(start ? 2 : 1);
    label("btnTxt", start ? "start" : "next", arrow);
}

void TutorialWindow::next() {
    if (lastPage()) {
        UiContext* root = this->root();
        sound().swooshSound(root->sound.gameSound);
        root->windows.swapWindow();
        return;
    }
    show("leftArrow", true);
    sheet->nextFrame();
    fillPage();
    if (lastPage()) turnRightArrow(true);
}

void TutorialWindow::previous() {
    // Leaving the last page turns Start back into Next; on earlier pages the arrow already reads
    // Next.
    turnRightArrow(false);
    if (!firstPage()) {
        sheet->prevFrame();
        fillPage();
    }
    // Tested after the turn, so stepping from page 2 to page 1 hides the arrow at once.
    if (firstPage()) show("leftArrow", false);
}

}  // namespace kolvaro
