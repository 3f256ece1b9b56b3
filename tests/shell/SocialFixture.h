#pragma once

#include "UiFixture.h"
#include "net/ServerEvent.h"
#include "support/ScriptedSocialBridge.h"

namespace kolvaro::test {

// A started root with a scripted connection and social network, logged in to both.
struct SocialRoot : UiRoot {
    Main* m = nullptr;
    Main& open(bool facebookLogin = true) {
        m = &startWithServices();
        server->connected = true;
        ServerSession::login = true;
        facebook->loggedIn = facebookLogin;
        return *m;
    }
    ~SocialRoot() { ServerSession::login = false; }
    ScriptedSocialBridge& bridge() { return static_cast<ScriptedSocialBridge&>(*platform->social); }
    // The user names the network was asked for, in order.
    std::vector<std::string> namesAsked() {
        std::vector<std::string> out;
        for (const auto& call : bridge().callsOf("graph"))
            if (call.method == "GET") out.push_back(call.path);
        return out;
    }
    void emit(const char* type, nlohmann::json data) { m->services.serverConnect->emit({type, std::move(data)}); }
    // A press, moves in small steps and a release, as a finger would.
    void swipe(Point from, Point to, int steps = 10) {
        auto& stage = *platform->stage;
        stage.pointer(PointerType::Press, from);
        for (int i = 1; i <= steps; ++i)
            stage.pointer(PointerType::Move, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        stage.pointer(PointerType::Release, to);
    }
    static std::vector<SocialUser> friends(size_t n, size_t from = 1) {
        std::vector<SocialUser> out;
        for (size_t i = 0; i < n; ++i) out.push_back({std::to_string(1000 + from + i), "Friend" + std::to_string(from + i)});
        return out;
    }
};

}  // namespace kolvaro::test
