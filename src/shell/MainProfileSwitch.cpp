// The root's side of the social login of every screen, and the switch to the identity of its profile.
#include "levels/LevelData.h"
#include "net/ServerConnect.h"
#include "platform/Log.h"
#include "state/DeviceData.h"
#include "shell/Main.h"
#include "social/FacebookConnect.h"

namespace kolvaro {

bool Main::socialLogin(LoginPlace place, std::function<void()> loggedIn, std::function<void()> switched) {
    bool socket = services.serverConnect && services.serverConnect->socketConnect();
    bool gate = needsServerLogin(place) ? socket && session.login : socket;
    if (!gate || !services.facebookConnect) {
        addSmallWindow("internet");
        return false;
    }
    if (place == LoginPlace::TitleScreen) Log::write("FBBUTTON PRESSED");
    // Only the root is held: a screen closed meanwhile still gets its identity switched.
    std::weak_ptr<int> alive = alive_;
    services.facebookConnect->login(settings.extendedPermissions, [this, alive, place, loggedIn, switched] {
        if (!alive.lock()) return;
        if (place == LoginPlace::SocialWindow) addFreeStuff();
        services.facebookConnect->showInfo([this, alive, place, switched](const SocialUser& profile) {
            if (!alive.lock()) return;
            if (place == LoginPlace::TitleScreen) Log::write("SHOWINFO: " + profile.name);
            switchProfile(profile, rebuildsMap(place));
            if (switched) switched();
        });
        if (loggedIn) loggedIn();
    });
    return true;
}

void Main::switchProfile(const SocialUser& profile, bool rebuildMap) {
    if (!isSocialId(profile.id)) {
        Log::write("PROFILE WITHOUT A USER ID: IGNORED");
        return;
    }
    if (profile.id == identity.socialID) {
        Log::write("SOCIAL ID UNCHANGED: " + identity.socialID);
        syncUser();
        if (services.deviceData) services.deviceData->load(false);
        logLoadedProfile();
        return;
    }
    Log::write("SOCIAL ID SWITCH: " + identity.socialID + " -> " + profile.id);
    // What was played so far belongs to the old identity and is written under it first.
    if (services.deviceData) services.deviceData->save();
    bool known = services.deviceData && services.deviceData->hasRecord(profile.id);
    bool fromDevice = identity.socialID == "device";
    identity.socialID = profile.id;
    if (rebuildMap) social.levelMenuConnect = true;
    reconnectAs();
    if (services.deviceData) {
        // A new identity takes over the device's progress, never another identity's.
        if (!known && !fromDevice) {
            identity.socialID = "device";
            services.deviceData->load(false);
            identity.socialID = profile.id;
        }
        services.deviceData->load(false);
    }
    // Named only now: the old identity's record keeps its own name.
    identity.socialName = profile.name;
    logLoadedProfile();
}

void Main::logLoadedProfile() {
    int played = 0;
    for (size_t i = 1; i <= kLevelCount; ++i) played += progress.survivalArray[i] > 0 ? 1 : 0;
    Log::write("PROFILE LOADED: " + identity.socialID + ", furthest level " + std::to_string(static_cast<int>(progress.mainLevelNumber)) +
               ", " + std::to_string(played) + " levels with a best score");
}

void Main::showInfo(const SocialUser& profile) {
    if (!isSocialId(profile.id)) return;
    // Another identity than the one loaded: switched to, so its record is never
    // overwritten by the progress of the one before.
    if (profile.id != identity.socialID) {
        switchProfile(profile, open.levelMenu != nullptr);
        return;
    }
    identity.socialName = profile.name;
    reconnectAs();
}

}  // namespace kolvaro
