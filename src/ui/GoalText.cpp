/*
 * Builds the two goal lines from the level's progress code and the target score; levels up to 4
 * return early with lines that ignore the target.
 */
#include "ui/GoalText.h"

#include <algorithm>
#include <cmath>

#include "shell/Main.h"

namespace kolvaro {

GoalText goalText(const Main& root, int levelNumber, double target) {
    constexpr int kThreeStars = 5;
    // A level outside starsArray counts as code 2.
    int code = levelNumber >= 0 && levelNumber < static_cast<int>(root.starsArray.size())
                   ? std::clamp(root.starsArray[levelNumber], 2, kThreeStars)
                   : 2;
    GoalText goal;
    std::string record;
    if (code < kThreeStars) {
        // Code 2 asks for star 1, in the singular, and code 4 for 3 stars.
        goal.second = root.text("getTxt") + " " + std::to_string(code - 1) + " " +
                      root.text(code == 2 ? "getStar" : "getStars");
    } else {
        goal.second = root.text("newRecordTxt");
        record = " " + root.text("recordTxt");
    }
    if (levelNumber <= 4) {
        goal.first = root.text("completeLevel") + " " + std::to_string(levelNumber);
        goal.second = root.text("newRecordTxt");
        return goal;
    }
    // 1250.8 is written as 1250; NaN and infinity become 0.
    double whole = std::isfinite(target) ? std::floor(target) : 0;
    goal.first = root.text("gain") + record + " " + std::to_string(static_cast<long long>(whole)) + " " +
                 root.text("scores");
    return goal;
}

}  // namespace kolvaro
