#pragma once

#include <string>

namespace kolvaro {

class Main;

// The two lines that say what the coming or running attempt on a level is for: on
// levels 1 to 4 the level to complete, above them the points to earn and the next star
// to get, and on a level held with three stars the record to beat.
struct GoalText {
    std::string first;   // goalText_01
    std::string second;  // getTxt
};

// From the level's progress code in the root's starsArray and the target score.
GoalText goalText(const Main& root, int levelNumber, double target);

}  // namespace kolvaro
