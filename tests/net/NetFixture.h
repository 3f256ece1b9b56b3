/*
 * Lets a test play the server for one ServerConnect without a network. The free functions build
 * server frames and decode what the game wrote; Connection feeds frames in through a scripted
 * socket, runs the event queue and collects the resulting server events in heard. Bytes the game
 * sends pile up in socket.written until a test clears them. A connection has to be opened before
 * it can log in or receive frames.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "net/ServerConnect.h"
#include "platform/Clock.h"
#include "platform/EventQueue.h"
#include "platform/Log.h"
#include "support/ScriptedSocket.h"
#include "protocol/FrameReader.h"
#include "protocol/kolvaro.pb.h"

namespace kolvaro::test {

// "00 0a ff" -> bytes.
inline std::vector<uint8_t> hex(const std::string& text) {
    // Bytes are split at whitespace. Text that is not hexadecimal makes stoul throw, and a value
    // above ff keeps only its low eight bits.
    std::vector<uint8_t> out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) out.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

inline std::string hexOf(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : bytes) {
        if (!s.empty()) s += ' ';
        // High half first, so a byte below 16 keeps its leading zero: 0x0a gives 0 and 10, written
        // "0a". The result can be fed back to hex.
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

inline std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A server frame built with libprotobuf: the command and whatever `fill` puts into Data.
inline std::vector<uint8_t> serverFrame(protocol::Transport::Command command,
                                        const std::function<void(protocol::Data&)>& fill = nullptr) {
    protocol::Transport t;
    t.set_command(command);
    // Data is created even when there is nothing to fill in, so the field is present in the frame,
    // though empty.
    if (fill) fill(*t.mutable_data());
    else t.mutable_data();
    return encodeFrame(t);
}

inline std::vector<uint8_t> loginAnswer(bool success = true) {
    return serverFrame(protocol::Transport::S_INFO_USER, [success](protocol::Data& d) {
        d.MutableExtension(protocol::InfoUserMessage::info_user)->set_success(success);
    });
}

inline std::vector<uint8_t> balanceAnswer(protocol::Transport::Command command, bool success, uint32_t balance) {
    return serverFrame(command, [&](protocol::Data& d) {
        if (command == protocol::Transport::S_PAYMENT_RESULT) {
            auto* m = d.MutableExtension(protocol::PaymentResultMessage::payment_result);
            m->set_success(success);
            m->set_sheriff_stars(balance);
        } else if (command == protocol::Transport::S_PURCHASE_RESULT) {
            auto* m = d.MutableExtension(protocol::PurchaseResultMessage::purchase_result);
            m->set_success(success);
            m->set_sheriff_stars(balance);
        } else {
            // Any other command gets a current-money body, which has no success field, so the
            // success argument has no effect here.
            d.MutableExtension(protocol::CurrentMoneyMessage::current_money)->set_sheriff_stars(balance);
        }
    });
}

// Decodes a byte stream the game wrote into its frames' envelopes.
inline std::vector<protocol::Transport> framesOf(const std::vector<uint8_t>& stream) {
    // A new reader starts with an empty buffer, so the stream must begin at a frame boundary.
    FrameReader reader;
    std::vector<std::string> bodies;
    EXPECT_TRUE(reader.append(stream.data(), stream.size(), bodies));
    EXPECT_EQ(reader.buffered(), 0u) << "a partial frame was written";
    std::vector<protocol::Transport> out;
    for (const auto& b : bodies) {
        protocol::Transport t;
        // A body that fails to parse is reported but still added, so the list keeps one entry per
        // frame. ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(t.ParseFromString(b));
        out.push_back(t);
    }
    return out;
}

// One connection on a scripted socket with the root's state kept here.
struct Connection {
    // Declaration order matters: the socket uses events, and server is built from the socket, the
    // clock and the addresses of the fields above it. The callbacks capture this, so a Connection
    // must stay where it was created.
    EventQueue events;
    ManualClock clock;
    ScriptedSocket socket{events};
    bool login = false;
    RequestStamps stamps;
    std::string platform = "ANDROID";
    // Count how often the server called each root callback; openLoggedIn does not reset them.
    int disconnects = 0, resets = 0, queueAnswers = 0;
    ServerConnect server{socket, clock, ServerRoot{&login, &stamps, &platform,
                                                   [this] {
                                                       ++disconnects;
                                                       login = false;
                                                   },
                                                   [this] { ++resets; }, [this] { ++queueAnswers; }}};
    std::vector<ServerEvent> heard;

    Connection() {
        Log::setEcho(false);
        // Log capture is shared by the whole process, so when two Connections overlap, the first
        // one destroyed ends it for both.
        Log::startCapture();
        for (const char* type : {ServerEvent::CONNECTED, ServerEvent::LOGGED_IN, ServerEvent::GET_USER,
                                 ServerEvent::GET_FRIENDS_STATS, ServerEvent::GET_GLOBAL_STATS, ServerEvent::CURRENT_MONEY,
                                 ServerEvent::SAVE_STAT_OK, ServerEvent::PURCHASE_RESULT, ServerEvent::PAYMENT_RESULT,
                                 ServerEvent::PONG})
            server.addEventListener(type, [this](const ServerEvent& e) { heard.push_back(e); });
    }
    ~Connection() {
        Log::stopCapture();
        Log::setEcho(true);
    }
    void open() {
        server.connect("127.0.0.1", 65065);
        socket.accept();
        // The connect event waits in the queue until this runs, so without it the server would not
        // yet know that it is connected.
        events.runPending();
    }
    // Opens, logs in as the root would on "loggedIn", and forgets what was written so far.
    void openLoggedIn() {
        open();
        server.login("device", "abc");
        serverSends(loginAnswer());
        // Set by hand because nothing in this fixture sets it when the login answer arrives; the
        // disconnect callback clears it again.
        login = true;
        socket.written.clear();
        heard.clear();
    }
    void serverSends(const std::vector<uint8_t>& bytes) {
        socket.deliver(bytes);
        events.runPending();
    }
    std::vector<std::string> types() const {
        std::vector<std::string> t;
        for (const auto& e : heard) t.push_back(e.type);
        return t;
    }
    std::vector<int> writtenCommands() const {
        std::vector<int> c;
        // Covers everything written since the last clear, and fails the test if a frame is
        // incomplete.
        for (const auto& t : framesOf(socket.written)) c.push_back(t.command());
        return c;
    }
};

}  // namespace kolvaro::test
