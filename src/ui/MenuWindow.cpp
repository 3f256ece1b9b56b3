/*
 * Builds the common base of a small window and wires its buttons. A press passes through the
 * listener made in wire, which may ask atPress, plays the click, springs the button and then runs
 * the action. Whether the window is open is checked at the press and again after the spring-back.
 */
#include "ui/MenuWindow.h"

#include "platform/Platform.h"
#include "platform/TextField.h"
#include "state/SoundManager.h"
#include "ui/ButtonSpring.h"
#include "ui/UiContext.h"

namespace kolvaro {

MenuWindow::MenuWindow(UiContext& root, const std::string& symbol, const std::string& name)
    : graphics(root.platform.art->create(symbol)),
      root_(&root),
      soundManager_(std::make_unique<SoundManager>(root.platform)) {
    graphics->name = name;
    graphics->gotoAndStop(1);
}

MenuWindow::~MenuWindow() = default;

void MenuWindow::label(const std::string& field, const std::string& key, const ClipPtr& owner) {
    const ClipPtr& clip = owner ? owner : graphics;
    if (auto text = clip ? clip->textField(field) : nullptr) text->setText(root_->texts.text(key));
}

void MenuWindow::buttonLabel(const std::string& button, const std::string& key) {
    if (auto clip = graphics->clip(button)) label("btnTxt", key, clip);
}

int MenuWindow::wire(const std::string& childName, Button button) {
    auto control = graphics->clip(childName);
    if (!control) return 0;
    std::weak_ptr<int> alive = alive_;
    // Held weakly, because the control owns the listener and a strong pointer would keep both
    // alive in a cycle.
    std::weak_ptr<DisplayObject> weakControl = control;
    return control->addListener(button.on, [this, alive, weakControl, button](PointerEvent&) {
        // alive is tested before isOpen, which would otherwise be a virtual call on a destroyed
        // object.
        if (!alive.lock() || !isOpen()) return;
        // atPress must leave the window alive, since the steps below still use its members.
        if (button.atPress && !button.atPress()) return;
        if (button.click) soundManager_->clickSound(root_->sound.gameSound);
        springButton(root_->platform.tweens, weakControl.lock(), [this, alive, action = button.action] {
            if (alive.lock() && isOpen() && action) action();
        }, button.squash);
    });
}

void MenuWindow::unwire(const std::string& childName, int& id) {
    if (auto control = graphics->clip(childName); control && id) control->removeListener(id);
    id = 0;
}

}  // namespace kolvaro
