#include "net/ServerConnect.h"

#include "platform/Log.h"

namespace kolvaro {

ServerConnect::ServerConnect() { Log::write("SERVER CONNECT"); }

void ServerConnect::connect(const std::string& address, int port) {
    Log::write("CONNECT: " + address + ":" + std::to_string(port) + " (offline)");
}

void ServerConnect::login(const std::string& socialId, const std::string&) {
    Log::write("LOGIN: " + socialId + " (offline)");
}

void ServerConnect::syncUser(const std::vector<LevelStat>& levelStats) {
    Log::write("SYNC: " + std::to_string(levelStats.size()) + " levels (offline)");
}

void ServerConnect::saveStat(int level, int score, int stars, int, int, const std::string&) {
    Log::write("SAVE STAT: " + std::to_string(level) + " " + std::to_string(score) + " " + std::to_string(stars) +
               " (offline)");
}

void ServerConnect::paymentMessage(int sheriffStars, double, const std::string&, const std::string& packageId,
                                   const std::string&, const std::string&, const std::string&) {
    Log::write("PAYMENT: " + packageId + " " + std::to_string(sheriffStars) + " (offline)");
}

void ServerConnect::socketClose() {}

void ServerConnect::updateCollectBytes(const std::vector<uint8_t>& bytes) {
    collectBytes.insert(collectBytes.end(), bytes.begin(), bytes.end());
    Log::write("UPDATE COLLECT BYTES");
}

int ServerConnect::addEventListener(const std::string& type, Listener listener) {
    listeners_.push_back({nextId_, type, std::move(listener)});
    return nextId_++;
}

void ServerConnect::removeEventListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

size_t ServerConnect::listeners(const std::string& type) const {
    size_t n = 0;
    for (const auto& e : listeners_) n += e.type == type;
    return n;
}

void ServerConnect::emit(const ServerEvent& event) {
    auto snapshot = listeners_;
    for (const auto& e : snapshot) {
        bool alive = false;
        for (const auto& l : listeners_) alive |= l.id == e.id;
        if (alive && e.type == event.type) e.fn(event);
    }
}

}  // namespace kolvaro
