/*
 * Shared helpers that put pictures and texts into clips and wire up buttons; a null clip is
 * skipped. A press on an armed button goes through a click sound and a spring, and the action
 * waits for the spring's end, so the lifetime token is tested at both moments.
 */
#include "ui/SocialParts.h"

#include "net/ServerConnect.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "social/FacebookConnect.h"
#include "social/FriendPictures.h"
#include "state/SoundManager.h"
#include "ui/ButtonSpring.h"
#include "ui/UiContext.h"

namespace kolvaro {

void showFriendPicture(UiContext& root, const ClipPtr& photoBox, const std::string& id, int size,
                       std::weak_ptr<int> owner) {
    if (!photoBox) return;
    photoBox->gotoAndStop(1);
    // The box is already back on frame 1, so an id that is not a social one does not leave an
    // earlier frame showing.
    if (!root.friendPictures || !isSocialId(id)) return;
    double side = size;
    // A default weak pointer is expired, so callers that pass no owner take this branch.
    if (owner.expired())
        root.friendPictures->show(id, photoBox, side, side);
    else
        root.friendPictures->show(id, photoBox, side, side, std::weak_ptr<const void>(owner.lock()));
}

void setText(const ClipPtr& clip, const std::string& field, const std::string& text) {
    if (auto t = clip ? clip->textField(field) : nullptr) t->setText(text);
}

void setLabel(const ClipPtr& button, const std::string& text) { setText(button, "btnTxt", text); }

void armButton(UiContext& root, const ClipPtr& button, PointerType on, std::weak_ptr<int> alive,
               std::function<void()> action, double squash) {
    if (!button) return;
    // Arming a button again replaces its action instead of adding a second one.
    button->removeAllListeners();
    UiContext* rootPtr = &root;
    // The listener belongs to the button, so a strong pointer here would keep the button alive
    // through itself.
    std::weak_ptr<DisplayObject> weakButton = button;
    button->addListener(on, [rootPtr, weakButton, alive, action, squash](PointerEvent&) {
        if (!alive.lock()) return;
        if (rootPtr->soundManager) rootPtr->soundManager->clickSound(rootPtr->sound.gameSound);
        springButton(rootPtr->platform.tweens, weakButton.lock(), [alive, action] {
            if (alive.lock() && action) action();
        }, squash);
    });
}

}  // namespace kolvaro
