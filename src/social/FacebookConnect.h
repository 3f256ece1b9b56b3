#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "social/SocialRecords.h"

namespace kolvaro {

// The Facebook wrapper. This version has no social network behind it: the
// player is never logged in and no answer ever arrives. Tests replace it with
// a scripted one.
class FacebookConnect {
public:
    using ProfileCallback = std::function<void(const nlohmann::json& info)>;
    using DialogCallback = std::function<void(const std::string& result, const std::vector<std::string>& names)>;
    using LoginCallback = std::function<void()>;
    using FriendsCallback = std::function<void(const std::vector<SocialFriend>& friends)>;
    using RequestsCallback = std::function<void(const std::vector<GiftRequest>& requests)>;
    using ObjectCallback = std::function<void(const std::string& objectId)>;
    using NameListener = std::function<void(const std::string& id, const std::string& name)>;

    FacebookConnect(const std::string& appId, const std::string& permissions);
    virtual ~FacebookConnect() = default;

    virtual bool authenticated() const { return false; }
    // Starts a login; the callback runs once it has finished.
    virtual void login(const std::string& permissions, LoginCallback callback);
    // Keeps the callback as the one profile callback (the newest wins).
    virtual void showInfo(ProfileCallback callback);
    // Asks for the friends who can be invited.
    virtual void showInvitableFriends(FriendsCallback callback);
    // Asks for the friends who play.
    virtual void showFriends(FriendsCallback callback);
    // Asks for the received game requests; removeRequests deletes the gifts among them.
    virtual void showRequests(RequestsCallback callback);
    virtual void removeRequests(const std::vector<GiftRequest>& requests);
    // Creates the gift object; the callback gets its id.
    virtual void createObject(ObjectCallback callback);
    virtual void showDialog(const nlohmann::json& message, DialogCallback callback,
                            const std::vector<std::string>& names = {});
    // Looks a user's name up; the answer goes to every name listener.
    virtual void getName(const std::string& id);
    // Forgets the pending look-ups: their answers reach no listener.
    virtual void clear() {}
    int addNameListener(NameListener listener);
    void removeNameListener(int id);

protected:
    void emitName(const std::string& id, const std::string& name);

private:
    ProfileCallback profileCallback_;
    DialogCallback dialogCallback_;
    std::vector<std::pair<int, NameListener>> nameListeners_;
    int nextListener_ = 1;
};

}  // namespace kolvaro
