/*
 * Maps a request name, matched exactly and with case, to its stamp's address, so the caller can
 * read or set it in place.
 */
#include "net/RequestStamps.h"

namespace kolvaro {

int64_t* RequestStamps::find(const std::string& key) {
    if (key == "saveStat") return &saveStat;
    if (key == "getFriendsStats") return &getFriendsStats;
    if (key == "sync") return &sync;
    if (key == "getGlobalStats") return &getGlobalStats;
    if (key == "payment") return &payment;
    if (key == "currentMoney") return &currentMoney;
    if (key == "purchase") return &purchase;
    return nullptr;
}

}  // namespace kolvaro
