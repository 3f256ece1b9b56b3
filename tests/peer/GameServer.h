#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kolvaro::peer {

// How the test server misbehaves. Counts apply to the first answers (or connections)
// of the server's run, so a game that reconnects meets a well-behaved server again.
struct Misbehaviour {
    int refuseLogins = 0;         // answer this many logins with success false
    long dropAfterBytes = -1;     // cut the first connection after this many bytes sent to it
    int stallAnswers = 0;         // hold back this many answers (the login answer is never held)
    int stallMs = 0;              // ... and send them this late; 0: never
    int garbageFrames = 0;        // put an undecodable frame ahead of this many answers
    int oversizedFrames = 0;      // put a length beyond 1 MiB ahead of this many answers
    bool singleBytes = false;     // write every answer one byte at a time
    int duplicateAnswers = 0;     // send this many answers twice
    bool creditEveryCopy = false; // credit a re-sent payment or result report again
};

constexpr int kEveryAnswer = 1 << 30;  // a count of answers no run reaches

// One level result a player reported.
struct Report {
    std::string player;
    int level = 0, score = 0, stars = 0;
    uint32_t badges = 0;
    uint64_t timestamp = 0;
};

struct Player {
    struct Result {
        uint32_t score = 0, stars = 0;
    };
    std::map<uint32_t, Result> results;  // by level
    uint32_t balance = 250;
};

// What the server has seen and holds, as of one moment.
struct ServerState {
    int connections = 0, logins = 0, syncs = 0, purchases = 0, payments = 0;
    std::vector<Report> reports;  // every result report received, copies included
    int creditedReports = 0, creditedPayments = 0;
    std::map<std::string, Player> players;  // by social id, or "device:" and the device id
    std::set<std::string> creditedOrders;
    std::set<std::string> creditedResults;  // a report's player and fields, its time included
};

// A game server for tests and for playing by hand: listens on 127.0.0.1, speaks the
// game's frames, keeps players, results and balances in memory, and misbehaves as told.
// It answers nothing but a ping before a successful login on the connection, nothing for a
// frame without a command or without the payload its command needs, and credits an order id
// or a result report (the same player, fields and time) once, however often it is sent: the
// protocol has no request id, so a report re-sent after a lost answer is known only that way.
// It runs on a thread of its own.
class GameServer {
public:
    explicit GameServer(Misbehaviour misbehaviour = {}, bool verbose = false);
    ~GameServer();

    // Starts listening (port 0: any free port) and returns the port.
    int start(int port = 0);
    void stop();
    int port() const { return port_; }

    ServerState state() const;
    void setMisbehaviour(const Misbehaviour& m);
    // The offer the login answers carry (id 0: none).
    void setOffer(uint32_t id, uint64_t activeTo);
    // Closes every open connection now.
    void dropConnections();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace kolvaro::peer
