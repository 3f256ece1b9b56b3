#include "social/ProfileSwitch.h"

#include "net/ServerConnect.h"
#include "platform/Log.h"
#include "shell/DeviceData.h"
#include "shell/Main.h"

namespace kolvaro {

namespace {

// A profile field as text; ids may come as numbers.
std::string field(const nlohmann::json& info, const char* key) {
    if (!info.is_object() || !info.contains(key)) return "";
    const auto& value = info[key];
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return value.dump();
    return "";
}

}  // namespace

void switchProfile(Main& root, const nlohmann::json& info) {
    std::string id = field(info, "id");
    if (id.empty()) {
        Log::write("PROFILE WITHOUT ID: IGNORED");
        return;
    }
    // Progress not saved yet (a won run in the result window) stays with the identity
    // that played it: the load below replaces what is in memory.
    if (root.deviceData) root.deviceData->save();
    if (id != root.socialID) {
        root.socialID = id;
        root.socialName = field(info, "name");
        if (root.serverConnect) root.serverConnect->connect(root.serverIP, root.serverPort);
    } else {
        root.syncUser();
    }
    if (root.deviceData) root.deviceData->load(false);
}

}  // namespace kolvaro
