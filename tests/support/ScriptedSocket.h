#pragma once

#include "platform/Socket.h"

namespace kolvaro {

// A socket a test drives by hand: it records what the game writes and plays the server's side.
class ScriptedSocket : public Socket {
public:
    explicit ScriptedSocket(EventQueue& events) : events_(events) {}

    void connect(const std::string& host, int port) override;
    void close() override;
    bool connected() const override { return state_ == State::Open; }
    bool connecting() const override { return state_ == State::Opening; }
    void write(const std::vector<uint8_t>& bytes) override;
    void poll() override { ++polls; }

    // The server's side; each is posted like a real socket's news.
    void accept();                                  // the opening attempt succeeds
    void refuse(const std::string& why = "refused");  // it fails
    void serverClose();
    void deliver(const std::vector<uint8_t>& bytes);

    std::string host;
    int port = 0;
    int connects = 0;
    int polls = 0;
    std::vector<uint8_t> written;  // every byte the game wrote, over all connections

private:
    enum class State { Closed, Opening, Open };
    void post(std::function<void()> news);

    EventQueue& events_;
    State state_ = State::Closed;
    int generation_ = 0;
};

}  // namespace kolvaro
