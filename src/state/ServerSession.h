#pragma once

#include "net/RequestStamps.h"

namespace kolvaro {

// The game server session: whether it is logged in, the requests waiting for an answer.
class ServerSession {
public:
    static bool login;  // logged in to the game server
    static RequestStamps checkConnect;
    double serverUpdateTimer = 0;  // reconnect timer, frames weighted by fpsFactor
};

}  // namespace kolvaro
