/*
 * Hides the source of random numbers behind an interface; the seeded one repeats its sequence when
 * given the same seed in the same build.
 */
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

}  // namespace kolvaro
