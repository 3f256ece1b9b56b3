#pragma once

#include <memory>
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

// Puts a scripted source in `random`'s place (a platform's) and returns it.
inline ScriptedRandom* scriptRandom(std::unique_ptr<Random>& random, std::vector<double> values) {
    auto scripted = std::make_unique<ScriptedRandom>(std::move(values));
    ScriptedRandom* held = scripted.get();
    random = std::move(scripted);
    return held;
}

}  // namespace kolvaro
