#pragma once

#include <cstdint>

namespace kolvaro {

// Whether and when the game asks the player to rate it.
class RatePrompt {
public:
    bool rateApp = false;
    bool alreadyRated = false;
    int64_t rateTime = 0;  // timeStamp() of the last automatic prompt; saved as a number
    bool showRateButton = false;
    bool showRateWindow = false;
    bool levelWin = false;
};

}  // namespace kolvaro
