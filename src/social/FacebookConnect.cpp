#include "social/FacebookConnect.h"

#include <algorithm>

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

void FacebookConnect::showFriends(FriendsCallback) { Log::write("FACEBOOK FRIENDS (offline)"); }
void FacebookConnect::showRequests(RequestsCallback) { Log::write("FACEBOOK REQUESTS (offline)"); }
void FacebookConnect::removeRequests(const std::vector<GiftRequest>&) {}
void FacebookConnect::createObject(ObjectCallback) { Log::write("FACEBOOK OBJECT (offline)"); }
void FacebookConnect::getName(const std::string&) {}

int FacebookConnect::addNameListener(NameListener listener) {
    nameListeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void FacebookConnect::removeNameListener(int id) {
    std::erase_if(nameListeners_, [id](const auto& l) { return l.first == id; });
}

void FacebookConnect::emitName(const std::string& id, const std::string& name) {
    auto listeners = nameListeners_;  // a listener may unsubscribe while it runs
    for (const auto& [key, listener] : listeners)
        if (std::any_of(nameListeners_.begin(), nameListeners_.end(), [k = key](const auto& l) { return l.first == k; }))
            listener(id, name);
}

void FacebookConnect::showDialog(const nlohmann::json&, DialogCallback callback, const std::vector<std::string>&) {
    dialogCallback_ = std::move(callback);
    Log::write("FACEBOOK DIALOG (offline)");
}

}  // namespace kolvaro
