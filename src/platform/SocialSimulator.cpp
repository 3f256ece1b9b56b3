/*
 * Stands in for a social network using two stored JSON files, a profile and a session, and
 * supplies profile pictures to match. The constructor strips wrongly typed members from both files
 * first, so later code can read them through textOf and listOf without type errors. Questions to
 * the player go through ask, and results return through the base class's post functions, so a
 * caller gets its answer from the event queue. Graph requests are answered from the profile in
 * memory while the session is open. SimulatedPictures asks the simulator whether it knows a user,
 * then reads that user's picture, draws a face or passes the address to the network service.
 */
#include "platform/SocialSimulator.h"

#include <algorithm>
#include <cmath>

#include "platform/EventQueue.h"
#include "platform/Log.h"
#include "platform/PictureDecoder.h"
#include "platform/Storage.h"

namespace kolvaro {

using nlohmann::json;

namespace {

// Anything but a text member of an object reads as "", so callers cannot tell an absent field from
// an empty one.
std::string textOf(const json& object, const char* key) {
    if (!object.is_object()) return "";
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// The empty list is static because a reference is returned. A reference to a real list points into
// the profile and must not be kept across a change to it.
const json& listOf(const json& profile, const char* key) {
    static const json empty = json::array();
    auto it = profile.find(key);
    return it != profile.end() && it->is_array() ? *it : empty;
}

// Id and name only: what the network tells of a person.
json person(const json& entry) { return {{"id", textOf(entry, "id")}, {"name", textOf(entry, "name")}}; }

// Picture paths and other fields of the entries are left out of the answer, since each entry goes
// through person.
json personList(const json& profile, const char* key) {
    json data = json::array();
    for (const json& entry : listOf(profile, key)) data.push_back(person(entry));
    return data;
}

// One line for a field of the wrong type; the caller then uses the field's default.
void reportType(const char* file, const std::string& field, const char* wanted) {
    Log::write(std::string("SOCIAL FILE ERROR: ") + file + ": \"" + field + "\" is not " + wanted +
               "; its default is used");
}

// Removes a member of the wrong type, so that every later read finds its default.
void keepIfTyped(json& object, const char* file, const std::string& where, const char* key,
                 bool (json::*is)() const noexcept, const char* wanted) {
    // An absent member is fine and is not logged. With "name": 5 in the player, the log names
    // "player.name", the member is erased, and textOf then gives "".
    auto it = object.find(key);
    if (it == object.end() || ((*it).*is)()) return;
    reportType(file, where + key, wanted);
    object.erase(it);
}

// The fields of one person or request: text each.
void checkEntry(json& entry, const char* file, const std::string& where) {
    // One set of keys serves both people and requests, as keys an entry lacks are passed over.
    for (const char* key : {"id", "name", "picture", "data", "from"})
        keepIfTyped(entry, file, where, key, &json::is_string, "a text");
}

// Leaves the list absent or holding only objects with checked fields. The list is looked up after
// the type check because that check may have erased it.
void checkList(json& profile, const char* file, const char* key) {
    keepIfTyped(profile, file, "", key, &json::is_array, "a list");
    auto list = profile.find(key);
    if (list == profile.end()) return;
    // Good entries move to a new list instead of bad ones being erased in place, so the index in a
    // log line stays the entry's index in the file.
    json kept = json::array();
    for (size_t i = 0; i < list->size(); ++i) {
        std::string where = std::string(key) + "[" + std::to_string(i) + "].";
        json& entry = (*list)[i];
        if (!entry.is_object()) {
            // The last character of where is the dot before a field name: "friends[2]." is logged
            // as "friends[2]".
            reportType(file, where.substr(0, where.size() - 1), "an object");
            continue;
        }
        checkEntry(entry, file, where);
        kept.push_back(std::move(entry));
    }
    *list = std::move(kept);
}

void checkProfile(json& profile) {
    const char* file = SocialSimulator::kProfileFile;
    // operator[] adds a null "player" when there is none. The const methods rely on this, since
    // reading an absent key of a const object is not allowed; a null player simply reads as empty
    // texts.
    checkEntry(profile["player"], file, "player.");
    for (const char* key : {"friends", "invitable", "requests", "users"}) checkList(profile, file, key);
    keepIfTyped(profile, file, "", "loggedIn", &json::is_boolean, "true or false");
}

// Must run before the session is read: value("open", false) throws on a wrong type, and so does
// get<std::string>() on a permission that is not a text.
void checkSession(json& session) {
    const char* file = SocialSimulator::kSessionFile;
    keepIfTyped(session, file, "", "open", &json::is_boolean, "true or false");
    keepIfTyped(session, file, "", "permissions", &json::is_array, "a list");
    auto list = session.find("permissions");
    if (list == session.end()) return;
    json kept = json::array();
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].is_string()) kept.push_back((*list)[i]);
        else reportType(file, "permissions[" + std::to_string(i) + "]", "a text");
    }
    *list = std::move(kept);
}

}  // namespace

// Gives null when there is no profile file, or when the file has no player with an id; only the
// second case is logged.
std::unique_ptr<SocialSimulator> SocialSimulator::fromStorage(EventQueue& events, Storage& storage) {
    auto text = storage.read(kProfileFile);
    if (!text) return nullptr;
    // With exceptions turned off, malformed text parses to a discarded value, which fails the
    // is_object test below.
    json profile = json::parse(*text, nullptr, false);
    if (!profile.is_object() || !profile.contains("player") || textOf(profile["player"], "id").empty()) {
        Log::write(std::string("SOCIAL PROFILE NOT READ: ") + kProfileFile + " needs a \"player\" with an \"id\"");
        return nullptr;
    }
    return std::make_unique<SocialSimulator>(events, storage, std::move(profile));
}

SocialSimulator::SocialSimulator(EventQueue& events, Storage& storage, json profile)
    : SocialBridge(events), storage_(storage), profile_(std::move(profile)) {
    if (!profile_.is_object()) profile_ = json::object();
    checkProfile(profile_);
    // A missing session file counts as "{}", a logged-out start without a log line; malformed text
    // is logged and also starts logged out.
    json session = json::parse(storage_.read(kSessionFile).value_or("{}"), nullptr, false);
    if (!session.is_object()) {
        Log::write(std::string("SOCIAL FILE ERROR: ") + kSessionFile + " is not a JSON object; logged out");
        session = json::object();
    }
    checkSession(session);
    open_ = session.value("open", false);
    for (const json& p : listOf(session, "permissions")) permissions_.push_back(p.get<std::string>());
    // The profile can only force the session open: "loggedIn": false does not close a session
    // saved as open.
    if (profile_.value("loggedIn", false)) open_ = true;
}

void SocialSimulator::init(const std::string&) {
    Log::write("SOCIAL SIMULATOR: " + textOf(profile_["player"], "name") + (open_ ? ", logged in" : ", logged out"));
}

// Stored permissions count only while the session is open.
bool SocialSimulator::hasPermission(const std::string& permission) const {
    return open_ && std::find(permissions_.begin(), permissions_.end(), permission) != permissions_.end();
}

void SocialSimulator::keepSession() {
    // Uses the same two keys that the constructor reads back.
    json session = {{"open", open_}, {"permissions", permissions_}};
    storage_.writeLater(kSessionFile, session.dump());
}

void SocialSimulator::ask(const std::string& question, const std::string& yes, const std::string& no,
                          std::function<void(bool)> answer) {
    if (!prompt_) {  // nothing to ask with: the player agrees
        // Posted rather than called, so that even without a prompt the answer does not run inside
        // the request that asked.
        events_.post([answer = std::move(answer)] { answer(true); });
        return;
    }
    prompt_(question, yes, no, std::move(answer));
}

// ---------------------------------------------------------------- session

void SocialSimulator::openSessionWithReadPermissions(const std::string&) {
    std::string name = textOf(profile_["player"], "name");
    // The requested read permissions are not recorded. The answer uses this object, which must
    // still exist when the player replies.
    ask("Log in to Facebook as " + name + "?", "Log in", "Cancel", [this](bool yes) {
        if (!yes) return;
        // The session is opened and saved before the event is posted, so the logged-in handler
        // finds it open.
        open_ = true;
        keepSession();
        postLoggedIn();
    });
}

void SocialSimulator::requestPublishPermission(const std::string& permission, std::function<void(bool)> done) {
    if (hasPermission(permission)) {
        postPermission(true, std::move(done));
        return;
    }
    ask("Allow Kolvaro to post to your timeline?", "Allow", "Not now",
        [this, permission, done = std::move(done)](bool yes) {
            // The session is checked when the answer arrives: a yes without an open session stores
            // nothing and reports false.
            if (yes && open_) {
                permissions_.push_back(permission);
                keepSession();
            }
            postPermission(yes && open_, done);
        });
}

void SocialSimulator::showAppRequestDialog(const AppRequest& request, std::function<void(DialogEnd)> done) {
    // A closed session or an empty recipient list ends as Failed without asking the player.
    if (!open_ || request.to.empty()) {
        postDialogEnd(DialogEnd::Failed, std::move(done));
        return;
    }
    std::string count = std::to_string(request.to.size());
    // Title Gift, message Hi and two recipients give: Gift "Hi" to 2 friends? The text is built
    // now, so the answer does not need the request again.
    ask(request.title + " \"" + request.message + "\" to " + count + (request.to.size() == 1 ? " friend?" : " friends?"),
        "Send", "Cancel", [this, done = std::move(done)](bool yes) {
            postDialogEnd(yes ? DialogEnd::Finished : DialogEnd::Cancelled, done);
        });
}

// ---------------------------------------------------------------- Graph

void SocialSimulator::graphRequest(const std::string& method, const std::string& path,
                                   const std::map<std::string, std::string>&, GraphDone done) {
    // The answer is worked out at once and only its delivery waits, so a DELETE has already taken
    // effect when this returns. The parameters play no part.
    postGraphResult(path, answer(method, path), std::move(done));
}

// Friends come in pages of kFriendsPage, as the network sends them: the cursor of the page
// after is the index of its first friend.
json SocialSimulator::friendsPage(const std::string& path) const {
    json all = personList(profile_, "friends");
    // The cursor is found only as the first query parameter; a path without "?after=" gets the
    // first page.
    size_t cut = path.find("?after="), first = 0;
    if (cut != std::string::npos) {
        std::string after = path.substr(cut + 7);
        // At most six digits keeps stoul from throwing on a huge number. Any other cursor gets an
        // empty page with no paging.
        bool digits = !after.empty() && after.size() <= 6 &&
                      std::all_of(after.begin(), after.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits) return {{"data", json::array()}};
        first = std::stoul(after);
    }
    json page = {{"data", json::array()}};
    for (size_t i = first; i < all.size() && i < first + kFriendsPage; ++i) page["data"].push_back(all[i]);
    // Paging appears only when friends remain. If pages held 2 and there were 5 friends, the first
    // page would carry cursor 2, the next cursor 4, and the last, with one friend, none. A cursor
    // beyond the end gives an empty page.
    if (first + kFriendsPage < all.size()) {
        std::string next = std::to_string(first + kFriendsPage);
        page["paging"] = {{"cursors", {{"after", next}}}, {"next", "https://graph.local/me/friends?after=" + next}};
    }
    return page;
}

// The first match wins: player, friends, then users. An unknown id gives a JSON null, which
// callers test for. Invitable friends are not searched.
json SocialSimulator::userObject(const std::string& id) const {
    if (textOf(profile_["player"], "id") == id) return person(profile_["player"]);
    for (const char* key : {"friends", "users"})
        for (const json& entry : listOf(profile_, key))
            if (textOf(entry, "id") == id) return person(entry);
    return nullptr;
}

bool SocialSimulator::knowsUser(const std::string& userId) const { return !userObject(userId).is_null(); }

// Searches in the same order as userObject, so both settle on the same entry for an id. An empty
// result means no picture or no such user; knowsUser tells them apart.
std::string SocialSimulator::pictureFile(const std::string& userId) const {
    if (textOf(profile_["player"], "id") == userId) return textOf(profile_["player"], "picture");
    for (const char* key : {"friends", "users"})
        for (const json& entry : listOf(profile_, key))
            if (textOf(entry, "id") == userId) return textOf(entry, "picture");
    return "";
}

// The cases run from fixed paths to the general one: a GET that matches none of them is tried as a
// user id last.
SocialBridge::GraphResult SocialSimulator::answer(const std::string& method, const std::string& path) {
    auto ok = [](json answer) { return GraphResult{true, std::move(answer), ""}; };
    auto fail = [](std::string error) { return GraphResult{false, nullptr, std::move(error)}; };
    if (!open_) return fail("not logged in");
    if (method == "GET" && path == "me") return ok(person(profile_["player"]));
    // The query is cut off for the comparison, but friendsPage gets the whole path because it
    // needs the cursor.
    if (method == "GET" && path.substr(0, path.find('?')) == "me/friends") return ok(friendsPage(path));
    if (method == "GET" && path.rfind("me/invitable_friends", 0) == 0)
        return ok({{"data", personList(profile_, "invitable")},
                   {"paging", {{"cursors", {{"before", "MA"}, {"after", "MQ"}}}}}});
    if (method == "GET" && path == "me/apprequests") {
        json data = json::array();
        for (const json& r : listOf(profile_, "requests")) {
            std::string from = textOf(r, "from");
            json sender = userObject(from);
            // A sender the profile does not know is still reported, by id alone.
            data.push_back({{"id", textOf(r, "id")}, {"data", textOf(r, "data")},
                            {"from", sender.is_null() ? json{{"id", from}} : sender}});
        }
        return ok({{"data", data}});
    }
    // Gifts and feed posts share one counter, so their numbers interleave: from 0, a gift gets
    // 700001 and a feed post after it ends in _2.
    if (method == "POST" && path == "me/objects/kolvaro:gift") return ok({{"id", std::to_string(700000 + ++posts_)}});
    if (method == "POST" && path == "me/feed")
        return ok({{"id", textOf(profile_["player"], "id") + "_" + std::to_string(++posts_)}});
    if (method == "DELETE") {
        // The path is the request's id. operator[] adds a null when the profile has no requests,
        // hence the is_array test.
        auto& requests = profile_["requests"];
        if (requests.is_array())
            for (auto it = requests.begin(); it != requests.end(); ++it)
                if (textOf(*it, "id") == path) {
                    Log::write("SOCIAL SIMULATOR: request " + path + " deleted");
                    // Erasing invalidates the iterator, so the loop must end here. Later
                    // "me/apprequests" answers leave the request out.
                    requests.erase(it);
                    return ok({{"success", true}});
                }
        return fail("no such request");
    }
    if (method == "GET") {
        json user = userObject(path);
        if (!user.is_null()) return ok(user);
    }
    return fail("unsupported request " + method + " " + path);
}

// ---------------------------------------------------------------- pictures

std::string drawnFace(const std::string& id, int size) {
    // A hash of the id picks the colours, so an id gets the same face every time. Unsigned
    // arithmetic wraps on overflow, and the cast keeps bytes above 127 from being sign-extended.
    uint32_t hash = 2166136261u;
    for (char c : id) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    static const uint32_t kBackgrounds[] = {0xFF7EC8E3, 0xFFF6C667, 0xFF9BD77A, 0xFFF29E9E, 0xFFC3A6E8, 0xFF8FD9C8};
    static const uint32_t kSkins[] = {0xFFF5D0B0, 0xFFE0AC82, 0xFFC68A5E, 0xFF8D5A3B};
    static const uint32_t kHair[] = {0xFF3B2A1E, 0xFF8A5A2B, 0xFFE3C16F, 0xFF1E1E1E, 0xFFB5462E};
    uint32_t background = kBackgrounds[hash % 6], skin = kSkins[(hash >> 4) % 4], hair = kHair[(hash >> 8) % 5];
    std::vector<uint32_t> argb(static_cast<size_t>(size) * static_cast<size_t>(size));
    // The shapes are laid out on a 150 x 150 grid and scaled: at size 75, s is 0.5 and the face's
    // radius of 40 becomes 20 pixels.
    double s = size / 150.0;
    auto inCircle = [&](double x, double y, double cx, double cy, double r) {
        return (x - cx * s) * (x - cx * s) + (y - cy * s) * (y - cy * s) <= r * s * r * s;
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double px = x + 0.5, py = y + 0.5;
            // Later shapes paint over earlier ones, so the order matters: the face covers most of
            // the hair, and the eyes and smile must follow the face.
            uint32_t c = background;
            if (inCircle(px, py, 75, 165, 62)) c = hair;                           // shoulders
            if (inCircle(px, py, 75, 68, 46) && py < 70 * s) c = hair;            // hair
            if (inCircle(px, py, 75, 78, 40)) c = skin;                           // face
            if (inCircle(px, py, 60, 72, 5) || inCircle(px, py, 90, 72, 5)) c = 0xFF2B2B2B;  // eyes
            // A crescent: inside the larger circle, outside the smaller one and below row 90. In
            // the middle column it runs from 95 (82 + 13) to 102 (86 + 16).
            bool smile = inCircle(px, py, 75, 86, 16) && !inCircle(px, py, 75, 82, 13) && py > 90 * s;
            if (smile) c = 0xFF8C3B3B;
            argb[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] = c;
        }
    PixelBuffer pixels(size, size);
    pixels.loadStraight(argb.data(), size * 4);
    return encodePng(pixels);
}

namespace {

// Keeps references to the storage and the simulator, which must outlive it, and owns the network
// service, which may be null.
class SimulatedPictures : public PictureService {
public:
    SimulatedPictures(EventQueue& events, Storage& storage, const SocialSimulator& simulator, std::string host,
                      std::unique_ptr<PictureService> network)
        : storage_(storage), simulator_(simulator), host_(std::move(host)), network_(std::move(network)),
          decoder_(events) {}

    void load(const std::string& address, Done done) override {
        std::string id = userIdOf(address);
        // Addresses of other hosts and unknown users go to the network service. Without one, the
        // load ends here and done is not called.
        if (id.empty() || !simulator_.knowsUser(id)) {
            if (network_) network_->load(address, std::move(done));
            return;
        }
        std::string file = simulator_.pictureFile(id);
        // A face is drawn only when the profile names no picture. A named file that cannot be read
        // sends empty bytes to the decoder instead.
        std::string bytes = file.empty() ? drawnFace(id) : storage_.read(file).value_or("");
        decode(std::move(bytes), std::move(done));
    }
    void decode(std::string bytes, Done done) override { decoder_.decode(std::move(bytes), std::move(done)); }
    void poll() override {
        // Both need polling, as a picture may be in progress in either.
        decoder_.poll();
        if (network_) network_->poll();
    }

private:
    // "HOST" + id + "/picture?..." gives the id.
    std::string userIdOf(const std::string& address) const {
        // The address must start with the host, and a slash must follow the id: after the host,
        // "42/picture?type=large" gives "42", while "42" alone gives "".
        if (address.rfind(host_, 0) != 0) return "";
        std::string rest = address.substr(host_.size());
        size_t slash = rest.find('/');
        return slash == std::string::npos ? "" : rest.substr(0, slash);
    }

    Storage& storage_;
    const SocialSimulator& simulator_;
    std::string host_;
    std::unique_ptr<PictureService> network_;
    PictureDecoder decoder_;
};

}  // namespace

std::unique_ptr<PictureService> makeSimulatedPictures(EventQueue& events, Storage& storage,
                                                      const SocialSimulator& simulator, std::string graphHost,
                                                      std::unique_ptr<PictureService> network) {
    return std::make_unique<SimulatedPictures>(events, storage, simulator, std::move(graphHost), std::move(network));
}

}  // namespace kolvaro
