#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/OfflineQueue.h"
#include "net/RequestStamps.h"
#include "net/ServerEvent.h"
#include "protocol/FrameReader.h"

namespace protocol {
class Transport;
}

namespace kolvaro {

class Clock;
class Socket;

struct LevelStat {
    uint32_t level = 0;
    uint32_t score = 0;
    uint32_t stars = 0;  // progress code minus 2
};

// What the connection reads and tells of the root: its login flag, its request stamps,
// its platform text, and what it is told when a connection ends.
struct ServerRoot {
    bool* login = nullptr;
    RequestStamps* stamps = nullptr;
    const std::string* platform = nullptr;
    std::function<void()> onDisconnect;  // the server closed the connection
    std::function<void()> onReset;       // any connection ended or was replaced
    std::function<void()> onQueueAnswered;  // a queued report was answered and left the queue
};

// The game's one client of its game server: one TCP connection carrying frames, one
// operation per request, the answers as ServerEvent notifications, the offline queue of
// result and payment reports, and a stamp per request kind for the root's time-out.
//
// A report stays in the queue until its answer arrives; it goes out only while the root
// is logged in, after any older report of its kind has been answered, and again after a
// reconnect if its answer never came.
class ServerConnect {
public:
    using Listener = std::function<void(const ServerEvent&)>;

    ServerConnect(Socket& socket, Clock& clock, ServerRoot root);
    virtual ~ServerConnect();

    // Virtual for the doubles of screen tests, which set the socket state by hand.
    virtual void connect(const std::string& address, int port);
    void socketClose();
    virtual bool socketConnect() const;
    virtual bool connecting() const;
    // A login was sent on this connection and its answer has not come.
    bool loginPending() const { return loginPending_; }
    // Runs the socket; once per frame.
    void poll();

    void login(const std::string& socialId, const std::string& deviceId);
    void syncUser(const std::vector<LevelStat>& levelStats);
    void saveStat(int level, int score, int stars, int sheriffStarsGot, int lifesGot, const std::string& timestamp);
    void getFriendStats(const std::vector<std::string>& friendsIds);
    void getGlobalStats(int levelNumber);
    void paymentMessage(int sheriffStarsGot, double amount, const std::string& currency, const std::string& packageId,
                        const std::string& orderId, const std::string& payload, const std::string& timestamp);
    void purchaseMessage(int sheriffStarsSpent, int lifesGot, int level, const std::string& timestamp);
    void getCurrentMoney();

    // The offline queue: complete frames of the reports not yet answered, back to back.
    std::vector<uint8_t> collectBytes;
    // Appends a saved queue; only its complete report frames are taken.
    void updateCollectBytes(const std::vector<uint8_t>& data);
    const std::deque<QueuedReport>& reports() const { return reports_; }

    // Subscriptions by notification type, called in the order they were made; the id removes one.
    int addEventListener(const std::string& type, Listener listener);
    void removeEventListener(int id);
    size_t listeners(const std::string& type) const;
    void emit(const ServerEvent& event);

    // Handles received bytes as the socket delivers them (tests and benchmarks feed it directly).
    void received(const std::vector<uint8_t>& bytes);

private:
    struct Entry {
        int id;
        std::string type;
        Listener fn;
    };

    bool stamp(int64_t RequestStamps::*kind);
    void send(const protocol::Transport& transport);
    void queueReport(const protocol::Transport& transport);
    void flushReports();
    bool inFlight(int command) const;
    bool held(int command) const;
    bool mayFlush() const;
    // Takes the report of this kind in flight out of the queue; false when none is.
    bool reportAnswered(int command, std::string* orderId);
    void rebuildCollectBytes();
    void endSession();
    void onClosedByPeer();
    void handle(const std::string& body);
    void handleInfoUser(const protocol::Transport& transport);
    void handleFriendsStats(const protocol::Transport& transport);
    void handleBalanceAnswer(const protocol::Transport& transport);

    Socket& socket_;
    Clock& clock_;
    ServerRoot root_;
    FrameReader reader_;
    std::deque<std::string> frames_;  // complete frames split out and waiting for dispatch
    bool dispatching_ = false;
    std::vector<int> answeredInArrival_;  // report kinds answered by the frames being dispatched
    bool loginPending_ = false;
    size_t friendsAsked_ = 0;
    std::deque<QueuedReport> reports_;
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
