#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kolvaro {

// The Facebook wrapper. This version has no social network behind it: the
// player is never logged in and no answer ever arrives. Tests replace it with
// a scripted one.
class FacebookConnect {
public:
    using ProfileCallback = std::function<void(const nlohmann::json& info)>;
    using DialogCallback = std::function<void(const std::string& result, const std::vector<std::string>& names)>;
    using LoginCallback = std::function<void()>;
    using FriendsCallback = std::function<void(const std::vector<std::string>& names)>;

    FacebookConnect(const std::string& appId, const std::string& permissions);
    virtual ~FacebookConnect() = default;

    virtual bool authenticated() const { return false; }
    // Starts a login; the callback runs once it has finished.
    virtual void login(const std::string& permissions, LoginCallback callback);
    // Keeps the callback as the one profile callback (the newest wins).
    virtual void showInfo(ProfileCallback callback);
    // Asks for the friends who can be invited (their names).
    virtual void showInvitableFriends(FriendsCallback callback);
    // Posts the record of a level to the player's feed; `posted` runs once the post has succeeded.
    virtual void postRecord(double levelNumber, const std::string& score, std::function<void()> posted);
    void showDialog(const nlohmann::json& message, DialogCallback callback, const std::vector<std::string>& names = {});
    void clear() {}

private:
    ProfileCallback profileCallback_;
    DialogCallback dialogCallback_;
};

}  // namespace kolvaro
