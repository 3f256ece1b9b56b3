#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kolvaro {

// A notification of the game-server connection: its type name and payload.
struct ServerEvent {
    std::string type;
    nlohmann::json data = nlohmann::json::object();
};

struct LevelStat {
    uint32_t level = 0;
    uint32_t score = 0;
    uint32_t stars = 0;  // progress code minus 2
};

// The game-server connection. This version never connects: every request is
// logged and dropped, and no notification is ever emitted by it. Tests
// replace it with one whose socket state they set.
class ServerConnect {
public:
    using Listener = std::function<void(const ServerEvent&)>;

    ServerConnect();
    virtual ~ServerConnect() = default;

    virtual void connect(const std::string& address, int port);
    void login(const std::string& socialId, const std::string& deviceId);
    void syncUser(const std::vector<LevelStat>& levelStats);
    void saveStat(int level, int score, int stars, int sheriffStarsGot, int lifesGot, const std::string& timestamp);
    void paymentMessage(int sheriffStars, double amount, const std::string& currency, const std::string& packageId,
                        const std::string& orderId, const std::string& payload, const std::string& timestamp);
    virtual bool socketConnect() const { return false; }
    void socketClose();

    // The offline queue of complete frames.
    std::vector<uint8_t> collectBytes;
    void updateCollectBytes(const std::vector<uint8_t>& bytes);

    // Subscriptions by notification type; the id removes one.
    int addEventListener(const std::string& type, Listener listener);
    void removeEventListener(int id);
    size_t listeners(const std::string& type) const;
    // Delivers a notification to its listeners (the connection itself, and tests).
    void emit(const ServerEvent& event);

private:
    struct Entry {
        int id;
        std::string type;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace kolvaro
