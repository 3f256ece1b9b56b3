#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kolvaro {

class EventQueue;
class Storage;

// The device identifier. The answer of requestId always comes later, through
// the event queue, never inside the call.
class DeviceIdService {
public:
    virtual ~DeviceIdService() = default;
    // The Android-style id, answered asynchronously.
    virtual void requestId(std::function<void(std::string id)> done) = 0;
    // The keychain-style id, known at once.
    virtual std::string keptId() = 0;
};

// Desktop: an id made once (32 hex digits) and kept in the data directory.
class StoredDeviceId : public DeviceIdService {
public:
    static constexpr const char* kFileName = "device-id";
    StoredDeviceId(Storage& storage, EventQueue& events);
    void requestId(std::function<void(std::string id)> done) override;
    std::string keptId() override;

private:
    Storage& storage_;
    EventQueue& events_;
    std::string id_;
};

}  // namespace kolvaro
