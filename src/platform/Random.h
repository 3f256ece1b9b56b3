#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace kolvaro {

// Uniform random numbers in [0, 1).
class Random {
public:
    virtual ~Random() = default;
    virtual double next() = 0;
};

class SeededRandom : public Random {
public:
    explicit SeededRandom(uint64_t seed) : engine_(seed) {}
    double next() override { return dist_(engine_); }

private:
    std::mt19937_64 engine_;
    std::uniform_real_distribution<double> dist_{0.0, 1.0};
};

// Returns the given values in turn, then starts over (tests).
class ScriptedRandom : public Random {
public:
    explicit ScriptedRandom(std::vector<double> values) : values_(std::move(values)) {}
    double next() override {
        if (values_.empty()) return 0;
        ++draws_;
        double v = values_[index_];
        index_ = (index_ + 1) % values_.size();
        return v;
    }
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
