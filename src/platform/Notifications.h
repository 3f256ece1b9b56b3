#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kolvaro {

class Storage;

struct LocalNotification {
    std::string id;  // "1001", ...
    std::string title;
    std::string body;
    int64_t fireTimeMs = 0;  // wall clock, ms since the epoch
    bool sound = false;
    bool vibrate = false;
    std::string iconType = "message";
};

// Local notifications: a newer one with the same id replaces the older.
class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void schedule(const LocalNotification& notification) = 0;
    virtual void cancelAll() = 0;
};

// Desktop: the pending notifications are kept in a file of the data directory
// (one JSON list) and logged; nothing pops up.
class FileNotifications : public NotificationService {
public:
    static constexpr const char* kFileName = "notifications.json";
    explicit FileNotifications(Storage& storage);
    void schedule(const LocalNotification& notification) override;
    void cancelAll() override;
    std::vector<LocalNotification> pending();

private:
    void write(const std::vector<LocalNotification>& list);
    Storage& storage_;
};

}  // namespace kolvaro
