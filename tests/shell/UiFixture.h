#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/ClipText.h"
#include "ShellFixture.h"
#include "net/ServerConnect.h"
#include "social/FacebookConnect.h"

namespace kolvaro::test {

// A connection whose socket state the test sets; it counts connection attempts.
class ScriptedServer : public ServerConnect {
public:
    ScriptedServer(Socket& socket, Clock& clock) : ServerConnect(socket, clock, ServerRoot{}) {}
    bool connected = false;
    int connects = 0;
    bool socketConnect() const override { return connected; }
    void connect(const std::string&, int) override { ++connects; }
    // Attempts are only counted: none is ever under way.
    bool connecting() const override { return false; }
};

// A social network the test answers by hand. Answers are given as the tests write them
// (names, profile objects) and reach the callbacks as the wrapper hands them on.
class ScriptedFacebook : public FacebookConnect {
public:
    // Name look-ups go through `bridge` (the platform's scripted one) when it is given.
    explicit ScriptedFacebook(SocialBridge* bridge = nullptr) : FacebookConnect(bridge, {}) {}
    using NamesAnswer = std::function<void(const std::vector<std::string>& names)>;
    using ProfileAnswer = std::function<void(const nlohmann::json& info)>;
    bool loggedIn = false;
    std::vector<NamesAnswer> friendsAsked;
    std::vector<LoginCallback> logins;
    ProfileAnswer profile;
    bool authenticated() const override { return loggedIn; }
    void login(const std::string&, LoginCallback callback) override { logins.push_back(std::move(callback)); }
    void showInfo(ProfileCallback callback) override {
        profile = [callback](const nlohmann::json& info) {
            if (auto id = socialIdOf(info)) callback({*id, info.value("name", "")});
        };
    }
    void showInvitableFriends(FriendsCallback callback) override {
        friendsAsked.push_back([callback](const std::vector<std::string>& names) {
            std::vector<SocialUser> users;
            for (const std::string& name : names) users.push_back({"token-" + name, name});
            callback(users);
        });
        invitableAsked.push_back(callback);
    }

    // The friends who play, received requests, gift objects and dialogs.
    std::vector<FriendsCallback> invitableAsked;
    struct Dialog {
        DialogMessage message;
        DialogCallback callback;
        std::vector<std::string> names;
    };
    std::vector<FriendsCallback> playersAsked;
    std::vector<RequestsCallback> requestsAsked;
    std::vector<std::vector<SocialRequest>> removed;
    std::vector<ObjectCallback> objectsAsked;
    std::vector<Dialog> dialogs;
    void showFriends(FriendsCallback callback) override { playersAsked.push_back(std::move(callback)); }
    void showRequests(RequestsCallback callback) override { requestsAsked.push_back(std::move(callback)); }
    void removeRequests(const std::vector<SocialRequest>& requests) override { removed.push_back(requests); }
    void createObject(ObjectCallback callback) override { objectsAsked.push_back(std::move(callback)); }
    void showDialog(const DialogMessage& message, DialogCallback callback,
                    const std::vector<std::string>& names) override {
        dialogs.push_back({message, std::move(callback), names});
    }
    struct Post {
        int level;
        std::string score;
        RecordCallback posted;
    };
    std::vector<Post> posts;
    void postRecord(int level, const std::string& score, RecordCallback posted) override {
        posts.push_back({level, score, std::move(posted)});
    }
};

// A started root with the text table loaded and scripted connection and social network.
struct UiRoot : Root {
    ScriptedServer* server = nullptr;
    ScriptedFacebook* facebook = nullptr;

    Main& startWithServices() {
        Main& m = start();
        frame();  // the text file arrives; the title screen opens
        auto s = std::make_unique<ScriptedServer>(*platform->socket, *platform->clock);
        server = s.get();
        m.services.serverConnect = std::move(s);
        m.services.facebookConnect.reset();  // the bridge takes one wrapper's answers: the old one lets go first
        auto f = std::make_unique<ScriptedFacebook>(platform->social.get());
        facebook = f.get();
        m.services.facebookConnect = std::move(f);
        return m;
    }
    void tap(const DisplayObject::Ptr& node) { tapNode(*platform->stage, node); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    static std::string text(const ClipPtr& clip, const std::string& field) { return clipText(clip, field); }
    static std::string label(const ClipPtr& clip, const std::string& button) { return buttonLabel(clip, button); }
};

}  // namespace kolvaro::test
