/*
 * Replays a list of numbers in a circle in place of real chance: with two values, the third draw
 * gives the first again.
 */
#pragma once

#include <vector>

#include "platform/Random.h"

namespace kolvaro {

// Returns the given values in turn, then starts over (tests).
class ScriptedRandom : public Random {
public:
    explicit ScriptedRandom(std::vector<double> values) : values_(std::move(values)) {}
    double next() override {
        // An empty list gives 0 without counting a draw, and the return also keeps the modulo
        // below from dividing by zero.
        if (values_.empty()) return 0;
        ++draws_;
        double v = values_[index_];
        index_ = (index_ + 1) % values_.size();
        return v;
    }
    // Starts again at the first new value, but the count of draws carries on.
    void set(std::vector<double> values) {
        values_ = std::move(values);
        index_ = 0;
    }
    size_t draws() const { return draws_; }

private:
    std::vector<double> values_;
    size_t index_ = 0;
    size_t draws_ = 0;
};

}  // namespace kolvaro
