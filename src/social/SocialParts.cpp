/*
 * Shared helpers of the social windows: starting a login, switching the profile afterwards, and
 * filling and arming their clips. Missing clips and services are tolerated, so callers need not
 * check for them first.
 */
#include "social/SocialParts.h"

#include <nlohmann/json.hpp>

#include "net/ServerConnect.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "shell/Main.h"
#include "shell/SoundManager.h"
#include "social/FacebookConnect.h"
#include "social/ProfileSwitch.h"
#include "social/SocialRecords.h"
#include "ui/ButtonSpring.h"

namespace kolvaro {

void startSocialLogin(Main& root, std::function<void()> loggedIn) {
    if (!root.serverConnect || !root.serverConnect->socketConnect()) {
        root.addSmallWindow("internet");
        return;
    }
    if (root.facebookConnect) root.facebookConnect->login(root.extendedPermissions, std::move(loggedIn));
}

// The id is copied beforehand because switchProfile overwrites it. An unchanged id leaves
// levelMenuConnect as it was; the flag is never cleared here.
void switchProfileFromWindow(Main& root, const nlohmann::json& info, bool marksMap) {
    std::string before = root.socialID;
    switchProfile(root, info);
    if (marksMap && root.socialID != before) root.levelMenuConnect = true;
}

void showFriendPicture(Main&, const ClipPtr& photoBox, const std::string& id, int, std::weak_ptr<int>) {
    if (!photoBox) return;
    photoBox->gotoAndStop(1);
    if (!validSocialId(id)) return;
}

void setText(const ClipPtr& clip, const std::string& field, const std::string& text) {
    if (auto t = clip ? clip->textField(field) : nullptr) t->setText(text);
}

void setLabel(const ClipPtr& button, const std::string& text) { setText(button, "btnTxt", text); }

void armButton(Main& root, const ClipPtr& button, PointerType on, std::weak_ptr<int> alive,
               std::function<void()> action, double squash) {
    if (!button) return;
    // Arming a button again replaces its listeners, so one press does not run several actions.
    button->removeAllListeners();
    Main* rootPtr = &root;
    // The button holds this listener, so a strong pointer captured in it would keep the button
    // alive through itself.
    std::weak_ptr<DisplayObject> weakButton = button;
    button->addListener(on, [rootPtr, weakButton, alive, action, squash](PointerEvent&) {
        if (!alive.lock()) return;
        if (rootPtr->soundManager) rootPtr->soundManager->clickSound(rootPtr->gameSound);
        // The window may close while the spring plays, hence the second check of `alive` before
        // the action.
        springButton(rootPtr->platform_.tweens, weakButton.lock(), [alive, action] {
            if (alive.lock() && action) action();
        }, squash);
    });
}

}  // namespace kolvaro
