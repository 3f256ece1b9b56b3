#pragma once

#include <cstdint>

namespace kolvaro {

// A calendar day in local time; months count from 0.
struct LocalDate {
    int year = 1970;
    int month = 0;
    int day = 1;
};

// The clocks of the game: a monotonic millisecond clock that never runs
// backwards, the wall clock in milliseconds since the Unix epoch, and the local date.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t monotonicMs() = 0;
    virtual int64_t wallMs() = 0;
    virtual LocalDate localDate() = 0;
};

// a / b rounded towards minus infinity (whole seconds of a time before 1970 too).
int64_t floorDiv(int64_t a, int64_t b);

class SystemClock : public Clock {
public:
    int64_t monotonicMs() override;
    int64_t wallMs() override;
    LocalDate localDate() override;
};

// A clock moved by hand: the headless runner's virtual time, and tests.
class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t wallStartMs = 1'700'000'000'000, int64_t monotonicStartMs = 0)
        : wall_(wallStartMs), mono_(monotonicStartMs) {}
    int64_t monotonicMs() override { return static_cast<int64_t>(mono_); }
    int64_t wallMs() override { return static_cast<int64_t>(wall_); }
    LocalDate localDate() override;
    void advance(double ms) {
        mono_ += ms;
        wall_ += ms;
    }
    void setWallMs(int64_t ms) { wall_ = static_cast<double>(ms); }

private:
    double wall_;
    double mono_;
};

}  // namespace kolvaro
