#include "platform/Notifications.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Storage.h"

namespace kolvaro {

FileNotifications::FileNotifications(Storage& storage) : storage_(storage) {}

std::vector<LocalNotification> FileNotifications::pending() {
    std::vector<LocalNotification> list;
    auto text = storage_.read(kFileName);
    if (!text) return list;
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_array()) {
        Log::write("NOTIFICATIONS FILE DAMAGED; IT IS REPLACED");
        return list;
    }
    for (const auto& item : json) {
        if (!item.is_object()) continue;
        LocalNotification n;
        n.id = item.value("id", "");
        n.title = item.value("title", "");
        n.body = item.value("body", "");
        n.fireTimeMs = item.value("fireTimeMs", int64_t{0});
        n.sound = item.value("sound", false);
        n.vibrate = item.value("vibrate", false);
        n.iconType = item.value("iconType", "message");
        list.push_back(std::move(n));
    }
    return list;
}

void FileNotifications::write(const std::vector<LocalNotification>& list) {
    auto json = nlohmann::json::array();
    for (const auto& n : list)
        json.push_back({{"id", n.id}, {"title", n.title}, {"body", n.body}, {"fireTimeMs", n.fireTimeMs},
                        {"sound", n.sound}, {"vibrate", n.vibrate}, {"iconType", n.iconType}});
    std::string error;
    if (!storage_.write(kFileName, json.dump(2) + "\n", &error)) Log::write("NOTIFICATIONS NOT KEPT: " + error);
}

void FileNotifications::schedule(const LocalNotification& notification) {
    auto list = pending();
    std::erase_if(list, [&](const LocalNotification& n) { return n.id == notification.id; });
    list.push_back(notification);
    write(list);
    Log::write("NOTIFICATION " + notification.id + " AT " + std::to_string(notification.fireTimeMs) + ": " +
               notification.body);
}

void FileNotifications::cancelAll() {
    write({});
    Log::write("NOTIFICATIONS CANCELLED");
}

}  // namespace kolvaro
