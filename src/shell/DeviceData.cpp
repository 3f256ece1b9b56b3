/*
 * Only logs what was asked of it: no state is read or written, so a root stays exactly as it was
 * set up.
 */
#include "shell/DeviceData.h"

#include "platform/Log.h"
#include "shell/Main.h"

namespace kolvaro {

DeviceData::DeviceData(Main& root) : root_(root) {}

void DeviceData::load(bool onLoad) {
    Log::write(onLoad ? "NO SAVE FILE: FIRST START" : "NO SAVE FILE");
}

void DeviceData::save() { Log::write("SAVE SKIPPED"); }

void DeviceData::createNewUser() {}

void DeviceData::showInfo(const nlohmann::json&) { (void)root_; }

}  // namespace kolvaro
