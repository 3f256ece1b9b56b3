#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/SocialRecords.h"

namespace kolvaro {

class SocialBridge;

// The game-request dialog; empty `actionType` and `objectId` are left out.
struct DialogMessage {
    std::string message, title, data;
    std::vector<std::string> to;
    std::string actionType, objectId;
};

// A "getUserName" notification: the answer of a user-name look-up.
struct FacebookEvent {
    static constexpr const char* GET_USER_NAME = "getUserName";
    std::string type = GET_USER_NAME;
    nlohmann::json data;  // the Graph user object; read `id` and `name`
    SocialUser user() const;
};

// Whether `id` may stand in a Graph path or a picture address: 1 to 32 ASCII digits.
bool isSocialId(const std::string& id);
// A request id for a deletion path: a social id, or two joined by one '_'.
bool isRequestId(const std::string& id);
// The id member of a Graph object as text: a string, or a whole JSON number kept
// digit for digit; nullopt when absent or not a valid social id.
std::optional<std::string> socialIdOf(const nlohmann::json& object, const char* key = "id");

// The game's one user of the social bridge. Each kind of request has one callback slot:
// a request replaces the slot's callback, and every answer of that kind goes to the
// callback the slot holds when it arrives. Login state is always asked of the bridge.
// With no bridge, or one that is not supported, the player is never logged in and no
// callback ever runs.
class FacebookConnect {
public:
    using LoginCallback = std::function<void()>;
    using ProfileCallback = std::function<void(const SocialUser& profile)>;
    using FriendsCallback = std::function<void(const std::vector<SocialUser>& friends)>;
    using RequestsCallback = std::function<void(const std::vector<SocialRequest>& requests)>;
    using ObjectCallback = std::function<void(const std::string& objectId)>;
    // "canceled" with no names, or "finished" with the names handed to the newest showDialog.
    using DialogCallback = std::function<void(const std::string& result, const std::vector<std::string>& names)>;
    using RecordCallback = std::function<void()>;
    using NameListener = std::function<void(const FacebookEvent& event)>;

    // The most friends who play that any window shows.
    static constexpr size_t kMaxFriends = 50;

    struct Settings {
        std::string appId;
        std::string recordLink;     // where the record post leads (the store page)
        std::string recordPicture;  // the record post's picture address
    };

    static constexpr const char* kReadPermissions = "public_profile, user_friends";
    static constexpr const char* kPublishPermission = "publish_actions";
    static constexpr const char* kGiftObjectPath = "me/objects/kolvaro:gift";

    // The bridge may be null (no social network on this device).
    FacebookConnect(SocialBridge* bridge, Settings settings);
    virtual ~FacebookConnect();
    FacebookConnect(const FacebookConnect&) = delete;
    FacebookConnect& operator=(const FacebookConnect&) = delete;

    virtual bool authenticated() const;
    // Logs in; the callback runs with no argument once the bridge reports the login.
    // A cancelled or failed login calls nothing; a later success calls the newest callback.
    virtual void login(const std::string& permissions, LoginCallback callback);
    // The player's profile (a profile answer without a valid id is dropped).
    virtual void showInfo(ProfileCallback callback);
    // The friends who also play, read page by page up to kMaxFriends (entries without a
    // valid id are dropped); the callback gets them once the last page needed has come.
    virtual void showFriends(FriendsCallback callback);
    // The friends who can be invited: `id` is an invitation token, for the dialog's recipients.
    virtual void showInvitableFriends(FriendsCallback callback);
    // Received game requests (entries without an id, data or valid sender are dropped).
    virtual void showRequests(RequestsCallback callback);
    // Creates the gift object for the gift dialog, once the publish permission is answered.
    virtual void createObject(ObjectCallback callback);
    // Looks up a user's name; each answer raises "getUserName" once per pending entry of the id.
    virtual void getName(const std::string& userId);
    // Deletes received requests, invitations excepted; answers are ignored.
    virtual void removeRequests(const std::vector<SocialRequest>& requests);
    virtual void showDialog(const DialogMessage& message, DialogCallback callback,
                            const std::vector<std::string>& names = {});
    // Posts a new level record to the feed, once the publish permission is answered.
    // Its own slot: a dialog's end never reaches it, nor its end a dialog's callback.
    virtual void postRecord(int level, const std::string& score, RecordCallback callback);
    // Forgets the pending user-name look-ups.
    virtual void clear() { idsArray.clear(); }

    // "getUserName" notifications; returns an id for unsubscribe. A listener may
    // unsubscribe (itself or another) while the notification runs.
    int subscribe(NameListener listener);
    void unsubscribe(int id);

    // Put in front of every path but the record post and deletions; empty in the game.
    std::string fbPrefix;
    // Pending user-name look-ups, in call order; duplicates allowed.
    std::vector<std::string> idsArray;

    // The record post's parameters (also what the tests check).
    std::map<std::string, std::string> recordPostParams(int level, const std::string& score) const;
    // The gift object's `object` parameter.
    std::string giftObjectText() const;

private:
    void route(const std::string& path, const nlohmann::json& answer);
    void routeProfile(const nlohmann::json& answer);
    void routeFriends(bool firstPage, const nlohmann::json& answer);
    void routeInvitable(const nlohmann::json& answer);
    void routeObject(const nlohmann::json& answer);
    void routeNames(const std::string& path, const nlohmann::json& answer);
    void onLoggedIn();
    void dialogEnded(int end);
    // Runs `then` once the publish permission is known granted; a refusal logs `what`.
    void withPublishPermission(const std::string& what, std::function<void()> then);
    void askPublishPermission();
    bool ready() const;

    SocialBridge* bridge_;
    Settings settings_;
    LoginCallback loginCallback_;
    ProfileCallback infoCallback_;
    FriendsCallback friendsCallback_, invitableFriendsCallback_;
    RequestsCallback requestsCallback_;
    ObjectCallback objectCallback_;
    DialogCallback dialogCallback_;
    RecordCallback recordCallback_;
    std::vector<std::string> invitedFriendsArrayBlock_;
    std::vector<SocialUser> friendsRead_;  // the pages of friends read so far
    std::vector<std::pair<int, NameListener>> nameListeners_;
    bool publishAsked_ = false;
    std::vector<std::pair<std::string, std::function<void()>>> publishWaiters_;
    int nextListener_ = 1;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
