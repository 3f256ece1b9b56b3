#pragma once

#include <vector>

#include "platform/Notifications.h"

namespace kolvaro {

// Test double: records what was asked of it.
class RecordingNotifications : public NotificationService {
public:
    void schedule(const LocalNotification& notification) override { scheduled.push_back(notification); }
    void cancelAll() override {
        ++cancels;
        scheduled.clear();
    }
    std::vector<LocalNotification> scheduled;  // pending ones, in scheduling order
    int cancels = 0;
};

}  // namespace kolvaro
