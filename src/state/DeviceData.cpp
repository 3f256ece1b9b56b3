#include "state/DeviceData.h"

#include <algorithm>

#include "net/ServerConnect.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "state/Base64.h"
#include "state/Identity.h"
#include "state/SaveRecord.h"
#include "state/SaveText.h"
#include "state/ServiceSettings.h"
#include "state/SocialLists.h"

namespace kolvaro {

using nlohmann::json;

namespace {

json parseRecord(const std::string& text) { return json::parse(text, nullptr, false); }

bool ownedBy(const json& record, const std::string& identity) {
    auto it = record.find("socialId");
    return it != record.end() && it->is_string() && it->get_ref<const std::string&>() == identity;
}

bool anyOwnedBy(const std::vector<json>& records, const std::string& identity) {
    return std::any_of(records.begin(), records.end(), [&](const json& r) { return ownedBy(r, identity); });
}

std::vector<std::string> textsOf(const json& list) {
    std::vector<std::string> texts;
    for (const json& e : list) texts.push_back(e.get<std::string>());
    return texts;
}

// The record as logged: device ids shortened like every other log line, and the offline
// queue, whose payment reports hold store order ids, as its size alone.
std::string loggable(json record) {
    for (const char* key : {"deviceID", "deviceId"})
        if (auto it = record.find(key); it != record.end() && it->is_string())
            *it = Log::redact(it->get<std::string>());
    if (auto it = record.find("collectBytes"); it != record.end() && it->is_string())
        *it = std::to_string(base64Decode(it->get<std::string>()).value_or(std::vector<uint8_t>{}).size()) + " bytes";
    return saveText(record);
}

}  // namespace

DeviceData::DeviceData(Platform& platform, const SavedState& state, const ServiceSettings& settings, SaveHost& host)
    : platform_(platform), state_(state), settings_(settings), host_(host) {}

std::optional<std::string> DeviceData::encodeFile(const std::string& text) {
    if (text.size() > kMaxText) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() + 2);
    bytes.push_back(static_cast<char>(text.size() >> 8));
    bytes.push_back(static_cast<char>(text.size() & 0xff));
    return bytes + text;
}

std::optional<std::string> DeviceData::decodeFile(const std::string& bytes, std::string& problem) {
    if (bytes.size() < 2) {
        problem = "the file is shorter than its length field";
        return std::nullopt;
    }
    size_t count = (static_cast<size_t>(static_cast<uint8_t>(bytes[0])) << 8) | static_cast<uint8_t>(bytes[1]);
    if (bytes.size() - 2 != count) {
        problem = "the file holds " + std::to_string(bytes.size() - 2) + " bytes of text, its length field says " +
                  std::to_string(count);
        return std::nullopt;
    }
    return bytes.substr(2);
}

void DeviceData::load(bool onLoad) {
    // After a login what was bought or played since the last save is written
    // first, under the identity it was played as, so the load loses nothing.
    if (!onLoad && lastIdentity_) {
        std::string next = state_.identity->socialID;
        state_.identity->socialID = *lastIdentity_;
        save();
        state_.identity->socialID = next;
    }

    std::string readError;
    auto bytes = platform_.storage->read(kFileName, &readError);
    if (!bytes) {
        if (readError.empty()) Log::write("FIRST LOAD");
        else keepOffUnreadable(readError);
        unreadable_ = !readError.empty();
        createNewUser();
        lastIdentity_ = state_.identity->socialID;
        return;
    }
    unreadable_ = false;
    std::string problem;
    auto text = decodeFile(*bytes, problem);
    json file = text ? json::parse(*text, nullptr, false) : json();
    if (text && (file.is_discarded() || !file.is_object())) problem = "the text is not a JSON object";
    else if (text && !(file.contains("usersArray") && file["usersArray"].is_array()))
        problem = "the file holds no list of user records";
    if (!problem.empty()) return markDamaged(problem);

    state_.identity->usersArray.clear();
    for (const json& record : file["usersArray"]) state_.identity->usersArray.push_back(saveText(record));
    if (onLoad) {
        auto it = file.find("socialId");
        if (it != file.end() && it->is_string()) state_.identity->socialID = it->get<std::string>();
    }
    applyRecords();

    if (onLoad)
        host_.askProfile([this](const SocialUser& profile) {
            showInfo({{"id", profile.id}, {"name", profile.name}});
        });
}

// Applies every record of the current identity in list order, each one whole
// or not at all; with none, the identity gets its record by a save.
void DeviceData::applyRecords() {
    const std::string identity = state_.identity->socialID;
    bool owned = false;
    std::optional<std::string> problem;
    for (const std::string& text : state_.identity->usersArray) {
        json record = parseRecord(text);
        if (!ownedBy(record, identity)) continue;
        owned = true;
        SavedProgress progress = SavedProgress::of(state_);
        if (auto bad = progress.read(record)) {
            problem = bad;
            continue;
        }
        progress.applyTo(state_);
    }
    lastIdentity_ = identity;
    if (problem) markDamaged(*problem);
    if (!owned) save();
}

// A file that exists but cannot be read is no first start: this run plays on a
// fresh record in memory and never writes over the file, which the next start
// reads again.
void DeviceData::keepOffUnreadable(const std::string& error) {
    if (unreadable_) return;  // logged once
    Log::write("ERROR: " + saveText(error + "; the save file is left as it is until the next start"));
}

// Logs the problem and moves the file aside, so the next save cannot
// overwrite what a damaged file still holds.
void DeviceData::markDamaged(const std::string& problem) {
    Log::write("ERROR: " + saveText(problem));
    std::string aside = platform_.storage->keepAside(kFileName);
    if (!aside.empty()) Log::write("SAVE FILE KEPT AS " + aside);
    // Nothing of this file can be trusted: play goes on as on a first start,
    // and the next save writes the game's state into a record of its own.
    if (lastIdentity_) return;
    bool owned = false;
    for (const std::string& text : state_.identity->usersArray)
        owned = owned || ownedBy(parseRecord(text), state_.identity->socialID);
    if (!owned) createNewUser();
    lastIdentity_ = state_.identity->socialID;
}

std::string DeviceData::queueText() const {
    // Until the connection exists its queue is the one the save file brought.
    if (!host_.connection()) return state_.identity->collectBytesString;
    return base64Encode(host_.connection()->collectBytes);
}

void DeviceData::save() {
    const std::string identity = state_.identity->socialID;
    std::vector<json> records;
    for (const std::string& text : state_.identity->usersArray) {
        json record = parseRecord(text);
        if (record.is_object()) records.push_back(std::move(record));
    }
    const size_t last = writeProgress(records, identity);

    json file = {{"socialId", identity}, {"usersArray", std::move(records)}};
    FittedText fitted = fitToBudget(file, kTextBudget);
    const json& written = file["usersArray"];
    if (fitted.invitedNames + fitted.requestIds > 0) giveWay(fitted, written[last]);
    state_.identity->usersArray.clear();
    for (const json& record : written) state_.identity->usersArray.push_back(saveText(record));
    lastIdentity_ = identity;
    if (unreadable_) return;

    auto bytes = encodeFile(fitted.text);
    if (!bytes) {
        Log::write("SAVE REFUSED: the save text has " + std::to_string(fitted.text.size()) + " bytes, more than " +
                   std::to_string(kMaxText) + "; the last save stays");
        return;
    }
    platform_.storage->writeLater(kFileName, std::move(*bytes),
                                        [saved = loggable(written[last])](bool ok, const std::string& error) {
                                            Log::write(ok ? "SAVED: " + saved : "SAVE FAILED: " + error);
                                        });
}

// Writes the game's state into every record of the identity. With none, the
// device records, with what was played under them, go to the identity (a fresh
// one when there is none to take over) and a fresh device record is appended.
// Returns the index of the last record written.
size_t DeviceData::writeProgress(std::vector<json>& records, const std::string& identity) const {
    SavedProgress progress = SavedProgress::of(state_);
    progress.collectBytesString = queueText();
    std::optional<size_t> last;
    auto writeOwnedBy = [&](const std::string& owner) {
        for (size_t i = 0; i < records.size(); ++i)
            if (ownedBy(records[i], owner)) {
                progress.writeTo(records[i]);
                last = i;
            }
    };
    writeOwnedBy(identity);
    if (!last) {
        if (!anyOwnedBy(records, "device")) records.push_back(freshRecord(state_.identity->deviceID));
        writeOwnedBy("device");
        records.push_back(freshRecord(state_.identity->deviceID));
    }
    return *last;
}

// The player's own lists keep what the save kept of them.
void DeviceData::giveWay(const FittedText& fitted, const json& played) {
    Log::write("SAVE TRIMMED: the oldest " + std::to_string(fitted.invitedNames) + " invited names and " +
               std::to_string(fitted.requestIds) + " granted request ids dropped to keep the save under " +
               std::to_string(kTextBudget) + " bytes");
    state_.social->invitedFriendsArray = textsOf(played["invitedFriendsArray"]);
    state_.social->grantedRequestIds = textsOf(played["grantedRequests"]);
}

void DeviceData::restoreQueue() {
    if (state_.identity->collectBytesString.empty() || !host_.connection()) return;
    auto bytes = base64Decode(state_.identity->collectBytesString);
    if (!bytes) {
        Log::write("SAVED QUEUE IS NOT BASE64; DROPPED");
        return;
    }
    // The connection keeps only the complete result and payment report frames.
    host_.connection()->updateCollectBytes(*bytes);
}

bool DeviceData::hasRecord(const std::string& identity) const {
    for (const std::string& text : state_.identity->usersArray)
        if (ownedBy(parseRecord(text), identity)) return true;
    return false;
}

void DeviceData::createNewUser() {
    state_.identity->usersArray.push_back(saveText(freshRecord(state_.identity->deviceID)));
}

void DeviceData::showInfo(const json& info) {
    if (!info.is_object() || !info.contains("id") || !info["id"].is_string()) return;
    std::string id = info["id"].get<std::string>();
    if (id == state_.identity->socialID) return;
    state_.identity->socialID = id;
    auto name = info.find("name");
    state_.identity->socialName = name != info.end() && name->is_string() ? name->get<std::string>() : "";
    if (host_.connection()) host_.connection()->connect(settings_.serverIP, settings_.serverPort);
    load(false);
}

}  // namespace kolvaro
