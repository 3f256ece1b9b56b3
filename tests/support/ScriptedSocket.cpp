/*
 * Plays both ends of a connection: the game's calls change the state and record bytes, while the
 * server's moves are posted as news for the listener. A generation number ties each piece of news
 * to the connection it was posted for.
 */
#include "platform/EventQueue.h"
#include "support/ScriptedSocket.h"

namespace kolvaro {

void ScriptedSocket::connect(const std::string& toHost, int toPort) {
    // Closing first retires news still queued for the previous connection, so an old accept cannot
    // open the new one.
    close();
    host = toHost;
    port = toPort;
    ++connects;
    state_ = State::Opening;
}

void ScriptedSocket::close() {
    state_ = State::Closed;
    ++generation_;
}

void ScriptedSocket::write(const std::vector<uint8_t>& bytes) {
    if (state_ == State::Open) written.insert(written.end(), bytes.begin(), bytes.end());
}

void ScriptedSocket::post(std::function<void()> news) {
    events_.post([this, generation = generation_, news = std::move(news)] {
        // If accept is posted at generation 1 and close raises it to 2 before the queue runs, the
        // news is dropped.
        if (generation == generation_) news();
    });
}

void ScriptedSocket::accept() {
    post([this] {
        state_ = State::Open;
        if (listener_.connected) listener_.connected();
    });
}

void ScriptedSocket::refuse(const std::string& why) {
    post([this, why] {
        state_ = State::Closed;
        if (listener_.ioError) listener_.ioError(why);
    });
}

void ScriptedSocket::serverClose() {
    post([this] {
        state_ = State::Closed;
        // Raised before the listener is told, so news queued behind the closing is dropped.
        ++generation_;
        if (listener_.closedByPeer) listener_.closedByPeer();
    });
}

void ScriptedSocket::deliver(const std::vector<uint8_t>& bytes) {
    post([this, bytes] {
        if (listener_.received) listener_.received(bytes);
    });
}

}  // namespace kolvaro
