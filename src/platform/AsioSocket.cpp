/*
 * Runs a TCP client without a thread of its own: connect() starts a resolve that leads to a
 * connect, opened() starts the read loop, and write() feeds a queue that writeNext() sends in
 * order. Handlers change the state at once, while the listener hears of it later through the event
 * queue. A generation number, raised by close() and so by connect(), makes handlers and queued
 * news of an earlier connection do nothing.
 */
#include <asio.hpp>

#include <deque>

#include "platform/EventQueue.h"
#include "platform/Socket.h"

namespace kolvaro {

namespace {

// One TCP client on a private io_context that only poll() runs, so every handler runs on
// the game's thread; what they learn is posted to the event queue.
class AsioSocket : public Socket {
public:
    explicit AsioSocket(EventQueue& events) : events_(events), resolver_(io_), socket_(io_) {}
    ~AsioSocket() override {
        // Raised first so that cancelled handlers run by the poll below return before they touch
        // the socket or the listener.
        ++generation_;
        asio::error_code ignored;
        socket_.close(ignored);
        resolver_.cancel();
        io_.poll();
    }

    void connect(const std::string& host, int port) override {
        // Raises the generation: on a new object the first connect() runs as 1, a second as 2, and
        // a late handler still holding 1 gives up.
        close();
        state_ = State::Opening;
        int generation = generation_;
        resolver_.async_resolve(host, std::to_string(port),
                                [this, generation](const asio::error_code& ec, asio::ip::tcp::resolver::results_type hits) {
                                    if (generation != generation_) return;
                                    if (ec) return failed(ec);
                                    asio::async_connect(socket_, hits,
                                                        [this, generation](const asio::error_code& e, const auto&) {
                                                            if (generation != generation_) return;
                                                            if (e) return failed(e);
                                                            opened();
                                                        });
                                });
    }

    void close() override {
        ++generation_;
        state_ = State::Closed;
        outbox_.clear();
        writing_ = false;
        asio::error_code ignored;
        resolver_.cancel();
        if (socket_.is_open()) {
            socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            socket_.close(ignored);
        }
        // Cancelled handlers run now and see the new generation.
        io_.poll();
        // With no work left, poll() leaves the context stopped, and handlers of the next
        // connection would not run until a restart.
        io_.restart();
    }

    bool connected() const override { return state_ == State::Open; }
    bool connecting() const override { return state_ == State::Opening; }

    void write(const std::vector<uint8_t>& bytes) override {
        // Bytes written before the connection is open are dropped, not kept for later.
        if (state_ != State::Open || bytes.empty()) return;
        outbox_.push_back(bytes);
        // One async_write runs at a time, since two at once could mix their bytes on the stream.
        if (!writing_) writeNext();
    }

    void poll() override {
        io_.poll();
        if (io_.stopped()) io_.restart();
    }

private:
    enum class State { Closed, Opening, Open };

    void post(std::function<void()> news) {
        // The weak pointer is checked first, because once the socket is destroyed even reading
        // generation_ would be invalid.
        events_.post([this, generation = generation_, alive = std::weak_ptr<int>(alive_), news = std::move(news)] {
            if (alive.lock() && generation == generation_) news();
        });
    }

    void failed(const asio::error_code& ec) {
        state_ = State::Closed;
        std::string why = ec.message();
        post([this, why] {
            if (listener_.ioError) listener_.ioError(why);
        });
    }

    void opened() {
        state_ = State::Open;
        asio::error_code ignored;
        socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
        post([this] {
            if (listener_.connected) listener_.connected();
        });
        readNext();
    }

    void lost(const asio::error_code& ec) {
        // Closing the socket also ends the other pending operation with an error, which arrives
        // here under the same generation; this keeps the loss from being reported twice.
        if (state_ != State::Open) return;
        state_ = State::Closed;
        outbox_.clear();
        writing_ = false;
        asio::error_code ignored;
        socket_.close(ignored);
        bool byPeer = ec == asio::error::eof || ec == asio::error::connection_reset;
        std::string why = ec.message();
        post([this, byPeer, why] {
            // A peer's close or reset gives only closedByPeer; another error gives ioError and
            // then closedByPeer.
            if (!byPeer && listener_.ioError) listener_.ioError(why);
            if (listener_.closedByPeer) listener_.closedByPeer();
        });
    }

    void readNext() {
        int generation = generation_;
        socket_.async_read_some(asio::buffer(inbox_), [this, generation](const asio::error_code& ec, size_t n) {
            if (generation != generation_) return;
            if (ec) return lost(ec);
            // Copied because the next read may refill inbox_ before the queued news runs.
            std::vector<uint8_t> bytes(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(n));
            post([this, bytes = std::move(bytes)] {
                if (listener_.received) listener_.received(bytes);
            });
            readNext();
        });
    }

    void writeNext() {
        if (outbox_.empty()) {
            writing_ = false;
            return;
        }
        writing_ = true;
        int generation = generation_;
        // The buffer points into the front element, which stays in place while write() appends to
        // the deque and is popped only once fully sent.
        asio::async_write(socket_, asio::buffer(outbox_.front()), [this, generation](const asio::error_code& ec, size_t) {
            if (generation != generation_) return;
            if (ec) return lost(ec);
            outbox_.pop_front();
            writeNext();
        });
    }

    EventQueue& events_;
    asio::io_context io_;
    asio::ip::tcp::resolver resolver_;
    asio::ip::tcp::socket socket_;
    State state_ = State::Closed;
    int generation_ = 0;
    std::deque<std::vector<uint8_t>> outbox_;
    bool writing_ = false;
    std::array<uint8_t, 64 * 1024> inbox_{};
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

std::unique_ptr<Socket> makeAsioSocket(EventQueue& events) { return std::make_unique<AsioSocket>(events); }

}  // namespace kolvaro
