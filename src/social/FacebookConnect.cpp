#include "social/FacebookConnect.h"

#include "platform/Log.h"

namespace kolvaro {

FacebookConnect::FacebookConnect(const std::string& appId, const std::string&) {
    Log::write("FACEBOOK: " + std::string(appId.empty() ? "no application id" : "offline"));
}

void FacebookConnect::showInfo(ProfileCallback callback) {
    profileCallback_ = std::move(callback);
    Log::write("FACEBOOK PROFILE REQUEST (offline)");
}

void FacebookConnect::login(const std::string&, LoginCallback) { Log::write("FACEBOOK LOGIN (offline)"); }

void FacebookConnect::showInvitableFriends(FriendsCallback) { Log::write("FACEBOOK INVITABLE FRIENDS (offline)"); }

void FacebookConnect::postRecord(double, const std::string&, std::function<void()>) {
    Log::write("FACEBOOK RECORD POST (offline)");
}

void FacebookConnect::showDialog(const nlohmann::json&, DialogCallback callback, const std::vector<std::string>&) {
    dialogCallback_ = std::move(callback);
    Log::write("FACEBOOK DIALOG (offline)");
}

}  // namespace kolvaro
