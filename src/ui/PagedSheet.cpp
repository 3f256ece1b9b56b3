/*
 * Places a paged sheet inside a window clip and gives its buttons a shared press routine. onPress
 * works in a fixed order: guard, optional removal of the listener, click sound, then action and
 * spring in the order chosen by When. An action may destroy the sheet, so the steps after it use
 * only locals.
 */
#include "ui/PagedSheet.h"

#include "platform/Platform.h"
#include "platform/TextField.h"
#include "state/SoundManager.h"
#include "ui/ButtonSpring.h"
#include "ui/UiContext.h"

namespace kolvaro {

PagedSheet::PagedSheet(UiContext& root, const std::string& windowSymbol, const std::string& sheetSymbol, double sheetY)
    : graphics(root.platform.art->create(windowSymbol)),
      sheet(root.platform.art->create(sheetSymbol)),
      root_(&root),
      soundManager_(std::make_unique<SoundManager>(root.platform)) {
    sheet->gotoAndStop(1);
    sheet->y = sheetY;
    // The sheet only shows: presses on it reach nothing.
    sheet->mouseEnabled = sheet->mouseChildren = false;
    // Over the window's panel, under its named parts (title, arrows, buttons).
    size_t at = 0;
    while (at < graphics->numChildren() && graphics->childAt(at)->name.empty()) ++at;
    // Here at is the index of the first named child: with two unnamed parts below the title, the
    // sheet goes in at 2. With no named child it lands on top.
    graphics->addChildAt(sheet, at);
}

PagedSheet::~PagedSheet() = default;

void PagedSheet::label(const std::string& field, const std::string& key, const ClipPtr& clip) {
    const ClipPtr& owner = clip ? clip : graphics;
    if (auto text = owner ? owner->textField(field) : nullptr) text->setText(root_->texts.text(key));
}

void PagedSheet::show(const char* childName, bool visible) {
    if (auto child = graphics->clip(childName)) child->visible = visible;
}

int PagedSheet::onPress(const char* childName, std::function<void()> action, When when, bool once) {
    auto control = graphics->clip(childName);
    if (!control) return 0;
    std::weak_ptr<int> alive = alive_;
    std::weak_ptr<DisplayObject> weakControl = control;
    // Shared with the listener, which needs its own id to remove itself, though addListener
    // returns that id only after the listener is built.
    auto id = std::make_shared<int>(0);
    *id = control->addListener(PointerType::Press, [this, alive, weakControl, action, when, once, id](PointerEvent&) {
        if (!alive.lock() || !root_) return;
        if (once)
            if (auto self = weakControl.lock()) self->removeListener(*id);
        soundManager_->clickSound(root_->sound.gameSound);
        // Taken before the action runs, because root_ cannot be read once the window is gone.
        Tweener& tweens = root_->platform.tweens;
        auto pressed = weakControl.lock();
        if (when == When::AfterSpring) {
            springButton(tweens, pressed, [alive, action] {
                if (alive.lock()) action();
            });
            return;
        }
        action();  // may close the window: nothing of it is used below
        springButton(tweens, pressed);
    });
    return *id;
}

}  // namespace kolvaro
