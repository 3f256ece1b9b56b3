/*
 * Keeps the pending notifications only in their file, with no copy in the object: schedule reads
 * the list, changes it and writes it back whole. Two calls in a row therefore rely on the storage
 * returning the text last handed to writeLater, even when it is not yet on disk.
 */
#include "platform/Notifications.h"

#include <algorithm>
#include <optional>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Storage.h"

namespace kolvaro {

namespace {

// One kept notification, or nothing when a field is missing or of the wrong type.
std::optional<LocalNotification> fromJson(const nlohmann::json& item) {
    if (!item.is_object()) return std::nullopt;
    LocalNotification n;
    // Fails on a wrong type or a missing required field. A missing optional field keeps its
    // default, so an entry without an icon type stays "message".
    auto text = [&](const char* key, std::string& out, bool required) {
        auto it = item.find(key);
        if (it == item.end()) return !required;
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    auto flag = [&](const char* key, bool& out) {
        auto it = item.find(key);
        if (it == item.end()) return true;
        if (!it->is_boolean()) return false;
        out = it->get<bool>();
        return true;
    };
    auto fire = item.find("fireTimeMs");
    // The time is required and must be written as an integer; 1700000000000.0 parses as a
    // floating-point number and is refused.
    if (fire == item.end() || !fire->is_number_integer()) return std::nullopt;
    n.fireTimeMs = fire->get<int64_t>();
    if (!text("id", n.id, true) || !text("title", n.title, false) || !text("body", n.body, false) ||
        !text("iconType", n.iconType, false) || !flag("sound", n.sound) || !flag("vibrate", n.vibrate))
        return std::nullopt;
    return n;
}

}  // namespace

FileNotifications::FileNotifications(Storage& storage) : storage_(storage) {}

// Entries are not compared with the clock, so one whose time has passed is still returned.
std::vector<LocalNotification> FileNotifications::pending() {
    std::vector<LocalNotification> list;
    auto text = storage_.read(kFileName);
    if (!text) return list;
    auto json = nlohmann::json::parse(*text, nullptr, false);
    // Text that does not parse lands here too. The file itself is left alone until the next write
    // replaces it.
    if (!json.is_array()) {
        Log::write("NOTIFICATIONS FILE DAMAGED; IT IS REPLACED");
        return list;
    }
    for (const auto& item : json) {
        if (auto n = fromJson(item))
            list.push_back(std::move(*n));
        else
            Log::write("NOTIFICATIONS FILE: A DAMAGED ENTRY IS DROPPED");
    }
    return list;
}

void FileNotifications::write(const std::vector<LocalNotification>& list) {
    auto json = nlohmann::json::array();
    // The keys must stay the same as those fromJson looks up, or kept entries are dropped or lose
    // fields when read back.
    for (const auto& n : list)
        json.push_back({{"id", n.id}, {"title", n.title}, {"body", n.body}, {"fireTimeMs", n.fireTimeMs},
                        {"sound", n.sound}, {"vibrate", n.vibrate}, {"iconType", n.iconType}});
    storage_.writeLater(kFileName, json.dump(2) + "\n", [](bool ok, const std::string& error) {
        if (!ok) Log::write("NOTIFICATIONS NOT KEPT: " + error);
    });
}

void FileNotifications::schedule(const LocalNotification& notification) {
    auto list = pending();
    // A replaced notification moves to the end: with 1001 and 1002 kept, scheduling 1001 again
    // leaves 1002, 1001.
    std::erase_if(list, [&](const LocalNotification& n) { return n.id == notification.id; });
    list.push_back(notification);
    write(list);
    Log::write("NOTIFICATION " + notification.id + " AT " + std::to_string(notification.fireTimeMs) + ": " +
               notification.body);
}

void FileNotifications::cancelAll() {
    // Writes an empty list without reading the old one, so a damaged file does no harm here.
    write({});
    Log::write("NOTIFICATIONS CANCELLED");
}

}  // namespace kolvaro
