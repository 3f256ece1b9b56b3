#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kolvaro {

class EventQueue;

// A TCP client connection. poll() runs once per frame; what happened on the
// connection is posted to the event queue and reaches the listener between frames.
// Nothing is reported for a connection this side has closed or replaced.
class Socket {
public:
    struct Listener {
        std::function<void()> connected;
        std::function<void()> closedByPeer;
        std::function<void(const std::vector<uint8_t>& bytes)> received;
        std::function<void(const std::string& description)> ioError;
    };

    virtual ~Socket() = default;
    void setListener(Listener listener) { listener_ = std::move(listener); }

    // Closes an open or opening connection, then starts opening one to host and port.
    virtual void connect(const std::string& host, int port) = 0;
    virtual void close() = 0;
    virtual bool connected() const = 0;
    // True from connect() until the connection has opened or failed.
    virtual bool connecting() const = 0;
    // Writes the bytes in order behind what is still being written; ignored while not connected.
    virtual void write(const std::vector<uint8_t>& bytes) = 0;
    virtual void poll() = 0;

protected:
    Listener listener_;
};

// The desktop socket, on standalone Asio.
std::unique_ptr<Socket> makeAsioSocket(EventQueue& events);

}  // namespace kolvaro
