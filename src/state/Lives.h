#pragma once

namespace kolvaro {

// The player's lives and the timer that brings them back.
class Lives {
public:
    int heart = 5;
    int heartMax = 5;
    double heartTimer = 1200;  // seconds per life
    double heartTime = 0;      // second of timeStamp() at which the next life comes back
};

}  // namespace kolvaro
