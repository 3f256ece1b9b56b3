/*
 * Answers with one id for the life of the object: from memory once known, else from the stored
 * file, else newly made and handed to storage. requestId goes through keptId, so both ways of
 * asking give the same id.
 */
#include "platform/DeviceId.h"

#include <cctype>
#include <random>

#include "platform/EventQueue.h"
#include "platform/Log.h"
#include "platform/Storage.h"

namespace kolvaro {

namespace {

bool wellFormed(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string makeId() {
    std::random_device device;
    std::mt19937_64 engine((static_cast<uint64_t>(device()) << 32) ^ device());
    static const char* digits = "0123456789abcdef";
    std::string id;
    // Each digit comes from the low four bits of one draw, 0 to 15, so the result passes
    // wellFormed when read back.
    for (int i = 0; i < 32; ++i) id += digits[engine() & 15];
    return id;
}

}  // namespace

StoredDeviceId::StoredDeviceId(Storage& storage, EventQueue& events) : storage_(storage), events_(events) {}

std::string StoredDeviceId::keptId() {
    if (!id_.empty()) return id_;
    auto kept = storage_.read(kFileName);
    if (kept) {
        std::string text = *kept;
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        if (wellFormed(text)) return id_ = text;
        Log::write("DEVICE ID FILE DAMAGED; A NEW ID IS MADE");
    }
    id_ = makeId();
    // id_ is set before the write is asked for, so a failed write is only logged and later calls
    // still return this id.
    storage_.writeLater(kFileName, id_ + "\n", [](bool ok, const std::string& error) {
        if (!ok) Log::write("DEVICE ID NOT KEPT: " + error);
    });
    return id_;
}

void StoredDeviceId::requestId(std::function<void(std::string id)> done) {
    std::string id = keptId();
    events_.post([done = std::move(done), id] { done(id); });
}

}  // namespace kolvaro
