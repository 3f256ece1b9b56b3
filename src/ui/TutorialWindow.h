#pragma once

#include <string>
#include <vector>

#include "ui/PagedSheet.h"

namespace kolvaro {

struct UiContext;

// The tutorial sheet before each of the first four levels: pages turned with the arrows;
// Start on the last page ends the tutorial and starts play.
class TutorialWindow : public PagedSheet {
public:
    TutorialWindow(UiContext& root, double levelNumber);

    double levelNumber;
    // The sheet a level shows (levels 2 and 3 show each other's numbers).
    static const char* sheetOf(int level);

private:
    void fillPage();
    void turnRightArrow(bool start);
    void next();
    void previous();

    std::vector<std::string> fields_;  // the sheet's text fields, each filled from its own key
};

}  // namespace kolvaro
