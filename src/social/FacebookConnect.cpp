/*
 * Turns Graph answers from the social bridge into checked users, requests and ids, and hands them
 * to the callback stored for that kind of request. Most requests carry no callback of their own:
 * the bridge reports each raw answer with its path, and the path decides where it goes, so
 * `fbPrefix` must not change between a request and its answer. Publishing work waits in a shared
 * queue until the permission is known. Dialogs and the record post bring their results back
 * through their own closures. Closures kept by the bridge test a weak `alive_` before touching the
 * object.
 */
#include "social/FacebookConnect.h"

#include <algorithm>
#include <cctype>

#include "platform/Log.h"
#include "platform/SocialBridge.h"

namespace kolvaro {

using nlohmann::json;

namespace {

constexpr size_t kMaxIdDigits = 32;
constexpr size_t kMaxCursor = 512;
constexpr const char* kProfilePath = "me";
constexpr const char* kFriendsPath = "me/friends";
constexpr const char* kInvitablePath = "me/invitable_friends";
constexpr const char* kInvitableQuery = "?fields=id,name&limit=2000";
constexpr const char* kRequestsPath = "me/apprequests";
constexpr const char* kFeedPath = "me/feed";
constexpr const char* kGameTitle = "Kolvaro: Tarnway";

// Absent, non-string and empty members all read as "", so callers treat them alike. A numeric id
// also reads as "" here; `socialIdOf` is the one that accepts numbers.
std::string textOf(const json& object, const char* key) {
    if (!object.is_object()) return "";
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// The `data` list of a Graph answer; anything else reads as empty.
const json& dataOf(const json& answer) {
    // Static because the function returns a reference, which must not point at a local. In the
    // other case the reference points into `answer`, so the caller has to keep that object alive
    // while it walks the list.
    static const json empty = json::array();
    if (!answer.is_object()) return empty;
    auto it = answer.find("data");
    return it != answer.end() && it->is_array() ? *it : empty;
}

// With `idsAreUserIds` an id must pass the digit check; without it any non-empty text is kept,
// since invitation tokens need not be digits. An entry without a name stays, with an empty one. An
// answer without a list gives no users, so the callback still runs, with an empty list.
std::vector<SocialUser> usersOf(const json& answer, bool idsAreUserIds) {
    std::vector<SocialUser> users;
    for (const json& entry : dataOf(answer)) {
        std::optional<std::string> id = idsAreUserIds ? socialIdOf(entry) : std::optional(textOf(entry, "id"));
        if (!id || id->empty()) continue;
        users.push_back({*id, textOf(entry, "name")});
    }
    return users;
}

std::vector<SocialRequest> requestsOf(const json& answer) {
    std::vector<SocialRequest> requests;
    for (const json& entry : dataOf(answer)) {
        SocialRequest r{textOf(entry, "id"), textOf(entry, "data"), {}};
        auto sender = entry.is_object() ? entry.find("from") : entry.end();
        auto from = sender != entry.end() ? socialIdOf(*sender) : std::nullopt;
        // Must come before the next line: only a valid `from` proves that `sender` points at a
        // real member and may be dereferenced.
        if (!isRequestId(r.id) || r.data.empty() || !from) continue;
        r.from = {*from, textOf(*sender, "name")};
        requests.push_back(std::move(r));
    }
    return requests;
}

// The cursor of the page after this answer's, when its `paging` has a `next`. A cursor
// goes into a Graph path, so it must be a plain token.
std::optional<std::string> nextPageCursor(const json& answer) {
    auto paging = answer.is_object() ? answer.find("paging") : answer.end();
    if (paging == answer.end() || textOf(*paging, "next").empty()) return std::nullopt;
    // The `contains` test is needed because reading a missing key from a const json with [] is
    // undefined. Only the token is taken; the address in `next` merely shows that another page
    // exists.
    std::string cursor = paging->is_object() && paging->contains("cursors") ? textOf((*paging)["cursors"], "after") : "";
    bool plain = !cursor.empty() && cursor.size() <= kMaxCursor && std::all_of(cursor.begin(), cursor.end(), [](char c) {
        // The cast matters because `isalnum` is undefined for negative char values. Characters
        // such as '&', '#' and '/' fail the test, so a cursor cannot add a parameter or cut the
        // query short.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '=' || c == '%';
    });
    if (!plain) return std::nullopt;
    return cursor;
}

}  // namespace

bool isSocialId(const std::string& id) {
    // Ids stay text and are never converted to a number, so 32 digits cannot overflow.
    return !id.empty() && id.size() <= kMaxIdDigits &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isRequestId(const std::string& id) {
    size_t cut = id.find('_');
    if (cut == std::string::npos) return isSocialId(id);
    // Only the first '_' splits: "12_34" gives "12" and "34" and passes, "1_2_3" leaves "2_3" and
    // fails, and "_5" fails on its empty first half.
    return isSocialId(id.substr(0, cut)) && isSocialId(id.substr(cut + 1));
}

std::optional<std::string> socialIdOf(const json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    std::string id;
    if (it->is_string()) id = it->get<std::string>();
    else if (it->is_number_unsigned() || it->is_number_integer()) id = it->dump();  // exact, never a double
    if (!isSocialId(id)) return std::nullopt;
    return id;
}

// An answer without a valid id yields a user with an empty id, which is how a listener can
// recognise a failed look-up.
SocialUser FacebookEvent::user() const { return {socialIdOf(data).value_or(""), textOf(data, "name")}; }

// ---------------------------------------------------------------- life

FacebookConnect::FacebookConnect(SocialBridge* bridge, Settings settings)
    : bridge_(bridge), settings_(std::move(settings)) {
    if (!ready()) {
        Log::write("FACEBOOK NOT SUPPORTED");
        // From here on `ready()` is false even if the bridge later reports support, and the
        // destructor leaves the bridge alone.
        bridge_ = nullptr;
        return;
    }
    bridge_->init(settings_.appId);
    std::weak_ptr<int> alive = alive_;
    bridge_->setRawAnswerHandler([this, alive](const std::string& path, const json& answer) {
        if (alive.lock()) route(path, answer);
    });
}

// Calls into the bridge, so the bridge must outlive this object. Permission, dialog and post
// closures may still be held there; their `alive` tests turn them into no-ops.
FacebookConnect::~FacebookConnect() {
    if (!bridge_) return;
    bridge_->setRawAnswerHandler({});
    bridge_->setLoggedInHandler({});
}

bool FacebookConnect::ready() const { return bridge_ && bridge_->supported(); }

bool FacebookConnect::authenticated() const { return ready() && bridge_->sessionOpen(); }

// ---------------------------------------------------------------- login

void FacebookConnect::login(const std::string&, LoginCallback callback) {
    loginCallback_ = std::move(callback);
    Log::write("TRYING TO LOGIN");
    if (!ready()) return;
    // A second login before the first is reported finds the handler in place and just replaces the
    // callback, so one report runs the newest callback once.
    if (!bridge_->hasLoggedInHandler()) {
        std::weak_ptr<int> alive = alive_;
        bridge_->setLoggedInHandler([this, alive] {
            if (alive.lock()) onLoggedIn();
        });
    }
    bridge_->openSessionWithReadPermissions(kReadPermissions);
}

void FacebookConnect::onLoggedIn() {
    bridge_->setLoggedInHandler({});
    // The answer is not awaited here: what needs the permission waits for it itself.
    if (!bridge_->hasPermission(kPublishPermission)) askPublishPermission();
    if (loginCallback_) {
        LoginCallback callback = loginCallback_;  // it may log in again
        callback();
    }
}

void FacebookConnect::askPublishPermission() {
    if (publishAsked_) return;  // one request at a time; its answer serves every waiter
    publishAsked_ = true;
    std::weak_ptr<int> alive = alive_;
    bridge_->requestPublishPermission(kPublishPermission, [this, alive](bool granted) {
        if (!alive.lock()) return;
        // The flag is reset and the queue emptied before any waiter runs. A waiter that needs the
        // permission again can then start a new request and queue itself without disturbing the
        // list being walked.
        publishAsked_ = false;
        auto waiters = std::move(publishWaiters_);
        publishWaiters_.clear();
        for (auto& [what, then] : waiters) {
            if (granted) then();
            else Log::write(what + "the publish permission was refused");
        }
    });
}

// Uses `bridge_` unchecked, so callers test `ready()` first. When the permission is already held,
// `then` runs before this returns.
void FacebookConnect::withPublishPermission(const std::string& what, std::function<void()> then) {
    if (bridge_->hasPermission(kPublishPermission)) {
        then();
        return;
    }
    // Queued before asking, so that an immediate answer still finds this waiter. If a request is
    // already open, for example the one made at login, the waiter simply shares its answer.
    publishWaiters_.emplace_back(what, std::move(then));
    askPublishPermission();
}

// ---------------------------------------------------------------- Graph requests

void FacebookConnect::showInfo(ProfileCallback callback) {
    infoCallback_ = std::move(callback);
    if (ready()) bridge_->graphRequest("GET", fbPrefix + kProfilePath, {});
}

void FacebookConnect::showFriends(FriendsCallback callback) {
    friendsCallback_ = std::move(callback);
    if (ready()) bridge_->graphRequest("GET", fbPrefix + kFriendsPath, {});
}

void FacebookConnect::showInvitableFriends(FriendsCallback callback) {
    invitableFriendsCallback_ = std::move(callback);
    if (ready()) bridge_->graphRequest("GET", fbPrefix + kInvitablePath + kInvitableQuery, {});
}

void FacebookConnect::showRequests(RequestsCallback callback) {
    requestsCallback_ = std::move(callback);
    if (ready()) bridge_->graphRequest("GET", fbPrefix + kRequestsPath, {});
}

// A json object sorts its keys and would put `og:title` before `og:type`. `dump()` adds the quotes
// and escapes to the app id.
std::string FacebookConnect::giftObjectText() const {
    // Written by hand: the three members keep this order.
    return "{\"fb:app_id\":" + json(settings_.appId).dump() +
           ",\"og:type\":\"kolvaro:gift\",\"og:title\":\"Heart\"}";
}

void FacebookConnect::createObject(ObjectCallback callback) {
    objectCallback_ = std::move(callback);
    if (!ready()) return;
    std::map<std::string, std::string> params{{"object", giftObjectText()}};
    std::string path = fbPrefix + kGiftObjectPath;
    // Path and parameters are captured by value because this may run long after the call returns.
    // It needs no `alive` test: the permission handler makes one before running the queue.
    withPublishPermission("OBJECT NOT CREATED: ", [this, path, params] { bridge_->graphRequest("POST", path, params); });
}

void FacebookConnect::getName(const std::string& userId) {
    if (!isSocialId(userId)) {
        Log::write("NAME LOOK-UP REFUSED: not a user id");
        return;
    }
    // Nothing removes the entry when its answer comes; it stays until `clear()`. Two calls for
    // "42" send two requests, and each answer then counts two entries, giving four notifications.
    idsArray.push_back(userId);
    if (ready()) bridge_->graphRequest("GET", fbPrefix + userId, {});
}

void FacebookConnect::removeRequests(const std::vector<SocialRequest>& requests) {
    if (!ready()) return;
    for (const SocialRequest& request : requests) {
        if (request.data == "invitation") continue;
        // The id becomes the whole request path, so a malformed one is skipped.
        if (!isRequestId(request.id)) continue;
        bridge_->graphRequest("DELETE", request.id, {});
    }
}

// ---------------------------------------------------------------- routing

void FacebookConnect::route(const std::string& path, const json& answer) {
    const std::string invitable = fbPrefix + kInvitablePath;
    const size_t query = path.find('?');
    if (path == fbPrefix + kProfilePath) routeProfile(answer);
    // Only the part before '?' is compared, or the whole path when there is none. "me/friends" is
    // a first page, while "me/friends?after=abc" has its '?' at 10, matches on the first ten
    // characters and counts as a later page.
    if (path.compare(0, query, fbPrefix + kFriendsPath) == 0) routeFriends(query == std::string::npos, answer);
    // Matched by prefix because the request path carries its query.
    if (path.compare(0, invitable.size(), invitable) == 0) routeInvitable(answer);
    if (path == fbPrefix + kRequestsPath && requestsCallback_) requestsCallback_(requestsOf(answer));
    if (path == fbPrefix + kGiftObjectPath) routeObject(answer);
    routeNames(path, answer);
}

void FacebookConnect::routeProfile(const json& answer) {
    auto id = socialIdOf(answer);
    if (!id) {
        Log::write("PROFILE WITHOUT A USER ID: IGNORED");
        return;
    }
    if (infoCallback_) infoCallback_(SocialUser{*id, textOf(answer, "name")});
}

// A first page starts the list again; each page adds the friends not read yet, and the next
// page is asked for while the list is short and the page added someone.
void FacebookConnect::routeFriends(bool firstPage, const json& answer) {
    if (firstPage) friendsRead_.clear();
    size_t before = friendsRead_.size();
    for (SocialUser& user : usersOf(answer, true)) {
        if (friendsRead_.size() == kMaxFriends) break;
        bool known = std::any_of(friendsRead_.begin(), friendsRead_.end(),
                                 [&](const SocialUser& u) { return u.id == user.id; });
        if (!known) friendsRead_.push_back(std::move(user));
    }
    auto cursor = nextPageCursor(answer);
    // Requiring growth ends the reading when a cursor leads back to friends already known. With 25
    // new friends a page, the first page goes from 0 to 25 and asks on, the second reaches 50 and
    // delivers; a second page of known friends stays at 25 and delivers those.
    if (cursor && friendsRead_.size() < kMaxFriends && friendsRead_.size() > before && ready()) {
        bridge_->graphRequest("GET", fbPrefix + kFriendsPath + "?after=" + *cursor, {});
        return;
    }
    if (friendsCallback_) friendsCallback_(friendsRead_);
}

void FacebookConnect::routeInvitable(const json& answer) {
    // The answer holds invitation tokens and paging addresses: only its size is logged.
    std::vector<SocialUser> friends = usersOf(answer, false);
    Log::write("INVITABLE: " + std::to_string(friends.size()) + " friends");
    if (invitableFriendsCallback_) invitableFriendsCallback_(friends);
}

void FacebookConnect::routeObject(const json& answer) {
    std::string id = textOf(answer, "id");
    if (!isRequestId(id)) {
        Log::write("OBJECT: no valid id");
        return;
    }
    Log::write("OBJECT: " + id);
    if (objectCallback_) objectCallback_(id);
}

void FacebookConnect::routeNames(const std::string& path, const json& answer) {
    // Counted before any listener runs, so a listener that calls `getName` or `clear` does not
    // change how often this answer is reported.
    size_t matches = 0;
    for (const std::string& id : idsArray)
        if (path == fbPrefix + id) ++matches;
    FacebookEvent event;
    event.data = answer;
    for (size_t i = 0; i < matches; ++i) {
        auto listeners = nameListeners_;  // listeners may come and go meanwhile
        for (auto& [id, listener] : listeners) {
            // Checked against the live list, so a listener removed earlier in this round is
            // skipped. One added meanwhile is first heard in the next round, when the copy is
            // taken afresh.
            bool subscribed = std::any_of(nameListeners_.begin(), nameListeners_.end(),
                                          [id = id](const auto& entry) { return entry.first == id; });
            if (subscribed) listener(event);
        }
    }
}

int FacebookConnect::subscribe(NameListener listener) {
    nameListeners_.emplace_back(nextListener_, std::move(listener));
    // Ids only go up, so an old id passed to `unsubscribe` cannot remove a later listener.
    return nextListener_++;
}

void FacebookConnect::unsubscribe(int id) {
    std::erase_if(nameListeners_, [id](const auto& entry) { return entry.first == id; });
}

// ---------------------------------------------------------------- dialogs and the record post

void FacebookConnect::showDialog(const DialogMessage& message, DialogCallback callback,
                                 const std::vector<std::string>& names) {
    dialogCallback_ = std::move(callback);
    invitedFriendsArrayBlock_ = names;
    if (!ready()) return;
    // Filled by position: these values must follow the member order of `AppRequest`, and swapping
    // two strings would still compile.
    SocialBridge::AppRequest request{message.message, message.title,      message.data,
                                     message.to,      message.actionType, message.objectId};
    std::weak_ptr<int> alive = alive_;
    bridge_->showAppRequestDialog(request, [this, alive](SocialBridge::DialogEnd end) {
        if (alive.lock()) dialogEnded(static_cast<int>(end));
    });
}

// Takes an int because the header only forward-declares `SocialBridge` and cannot name its nested
// enum. A failed dialog is logged and runs no callback.
void FacebookConnect::dialogEnded(int end) {
    switch (static_cast<SocialBridge::DialogEnd>(end)) {
    case SocialBridge::DialogEnd::Cancelled:
        Log::write("DIALOG CANCELLED");
        if (dialogCallback_) dialogCallback_("canceled", {});
        break;
    case SocialBridge::DialogEnd::Failed:
        Log::write("DIALOG FAILED");
        break;
    case SocialBridge::DialogEnd::Finished:
        Log::write("DIALOG SUCCESS");
        if (dialogCallback_) dialogCallback_("finished", invitedFriendsArrayBlock_);
        break;
    }
}

// Level 7 with score "1200" gives "My new record on level 7 is 1200 !"; the score text is inserted
// as given.
std::map<std::string, std::string> FacebookConnect::recordPostParams(int level, const std::string& score) const {
    return {{"name", kGameTitle},
            {"caption", "My new record on level " + std::to_string(level) + " is " + score + " !"},
            {"link", settings_.recordLink},
            {"picture", settings_.recordPicture}};
}

void FacebookConnect::postRecord(int level, const std::string& score, RecordCallback callback) {
    recordCallback_ = std::move(callback);
    if (!ready()) return;
    std::map<std::string, std::string> params = recordPostParams(level, score);
    std::weak_ptr<int> alive = alive_;
    withPublishPermission("An error occurred posting : ", [this, alive, params] {
        // The result returns through this closure, as `route` has no branch for the feed path. It
        // tests `alive` itself because the answer may come after the permission handler's own
        // test.
        bridge_->graphRequest("POST", kFeedPath, params, [this, alive](const SocialBridge::GraphResult& result) {
            if (!alive.lock()) return;
            if (!result.ok) {
                Log::write("An error occurred posting : " + result.error);
                return;
            }
            // Only the new post's id: the answer may carry more than a log should keep.
            Log::write("Successfully posted to feed " + json{{"id", textOf(result.answer, "id")}}.dump());
            if (recordCallback_) recordCallback_();
        });
    });
}

}  // namespace kolvaro
