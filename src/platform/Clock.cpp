/*
 * Reads the system's steady and wall clocks in milliseconds and turns a wall time into a local
 * calendar day, for the real clock and the hand-moved one alike.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace kolvaro {

namespace {
LocalDate dateOf(int64_t wallMs) {
    std::time_t secs = static_cast<std::time_t>(wallMs / 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return {tm.tm_year + 1900, tm.tm_mon, tm.tm_mday};
}
}  // namespace

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // Integer division truncates towards zero: -1500 / 1000 gives -1 with a remainder, so unlike
    // signs step it down to -2.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t SystemClock::monotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::wallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LocalDate SystemClock::localDate() { return dateOf(wallMs()); }

LocalDate ManualClock::localDate() { return dateOf(wallMs()); }

}  // namespace kolvaro
