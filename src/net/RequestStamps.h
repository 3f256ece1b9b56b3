#pragma once

#include <cstdint>
#include <string>

namespace kolvaro {

// Millisecond stamps (wall clock, whole milliseconds) of the requests waiting for an
// answer, one per request kind; 0 when none waits.
struct RequestStamps {
    int64_t saveStat = 0;
    int64_t getFriendsStats = 0;
    int64_t sync = 0;
    int64_t getGlobalStats = 0;
    int64_t payment = 0;
    int64_t currentMoney = 0;
    int64_t purchase = 0;

    // The stamp of a request kind by its name ("saveStat", ...), or null for an unknown name.
    int64_t* find(const std::string& key);
    void clear() { *this = RequestStamps{}; }
};

}  // namespace kolvaro
