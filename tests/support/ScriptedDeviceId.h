#pragma once

#include <functional>
#include <string>

#include "platform/DeviceId.h"

namespace kolvaro {

// Test double: answers a fixed id through the event queue and counts requests.
class ScriptedDeviceId : public DeviceIdService {
public:
    ScriptedDeviceId(EventQueue& events, std::string id) : events_(events), id(std::move(id)) {}
    void requestId(std::function<void(std::string id)> done) override;
    std::string keptId() override { return id; }

    EventQueue& events_;
    std::string id;
    int requests = 0;
};

}  // namespace kolvaro
