/*
 * Plays the server's side for a started root: it accepts the connection, feeds in message bytes,
 * then reads back what the root wrote and logged. A frame follows each socket event, so the root
 * has had a turn to handle it before the test looks.
 */
#pragma once

#include "ShellFixture.h"
#include "../net/NetFixture.h"
#include "support/ScriptedStore.h"

namespace kolvaro::test {

// A started root on a scripted socket and a scripted store, past its first frame.
struct Game : Root {
    Main& m;

    Game() : m(start()) { frame(); }
    ScriptedSocket& socket() { return static_cast<ScriptedSocket&>(*platform->socket); }
    ScriptedStore& store() { return static_cast<ScriptedStore&>(*platform->store); }

    void connect() {
        socket().accept();
        frame();
    }
    void deliver(const std::vector<uint8_t>& bytes) {
        socket().deliver(bytes);
        frame();
    }
    void logIn(bool success = true) {
        connect();
        deliver(loginAnswer(success));
    }
    std::vector<protocol::Transport> written() { return framesOf(socket().written); }
    std::vector<int> writtenCommands() {
        std::vector<int> c;
        for (const auto& t : written()) c.push_back(t.command());
        return c;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    int logCount(const std::string& text) const {
        int n = 0;
        for (const auto& line : Log::captured()) n += line.find(text) != std::string::npos;
        return n;
    }
};

}  // namespace kolvaro::test
