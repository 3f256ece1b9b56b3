/*
 * Shows the booster catalogue: three grids of pictures stacked in one window, of which one is
 * visible at a time. A press on the window is matched to the nearest cell of the visible grid, and
 * a tab press changes which grid that is; both go through feedback(), which clicks, springs the
 * control and acts only when the spring ends. Callbacks can fire after the window is gone, so each
 * holds a weak reference to alive_ and tests it before touching any member.
 */
#include "ui/BoostersWindow.h"

#include <cmath>

#include "platform/Platform.h"
#include "platform/TextField.h"
#include "state/SoundManager.h"
#include "ui/BoosterDraw.h"
#include "ui/ButtonSpring.h"
#include "ui/UiContext.h"

namespace kolvaro {

namespace {

constexpr BoosterTier kTiers[] = {BoosterTier::Gold, BoosterTier::Silver, BoosterTier::Bronze};

const char* buttonSymbol(BoosterTier tier) {
    switch (tier) {
        case BoosterTier::Bronze: return "BoosterButtonBronzeMC";
        case BoosterTier::Silver: return "BoosterButtonSilverMC";
        case BoosterTier::Gold: break;
    }
    return "BoosterButtonGoldMC";
}

void setText(const ClipPtr& clip, const char* field, const std::string& text) {
    if (auto t = clip ? clip->textField(field) : nullptr) t->setText(text);
}

}  // namespace

BoostersWindow::BoostersWindow(UiContext& root)
    : graphics(root.platform.art->create("BoostersWindowMC")),
      root_(&root),
      soundManager_(std::make_unique<SoundManager>(root.platform)) {
    graphics->name = "boostersWindow";
    setMessage(root.texts.text("boosterTxt"));
    for (const char* tab : {"goldButton", "silverButton", "bronzeButton"})
        setText(graphics->clip(tab), "btnTxt", root.texts.text(tab));
    attachClose();
    attachTab("goldButton", BoosterTier::Gold);
    attachTab("silverButton", BoosterTier::Silver);
    attachTab("bronzeButton", BoosterTier::Bronze);
    // The layers must exist before showTier(), which hides all but the gold one.
    for (BoosterTier tier : kTiers) makeGrid(tier);
    showTier(BoosterTier::Gold);
    // Presses anywhere on the window reach the grid shown, so one counts for a picture
    // by its distance from the centre, not only on the picture's own pixels.
    std::weak_ptr<int> alive = alive_;
    graphics->addListener(PointerType::Press, [this, alive](PointerEvent& e) {
        if (!alive.lock() || !isOpen()) return;
        // The parent test matters after close(), which takes the layers off the window but leaves
        // them in lists_.
        for (BoosterTier tier : kTiers)
            if (list(tier) && list(tier)->visible && list(tier)->parent()) gridPressed(tier, e);
    });
}

// Defined here, where SoundManager is a complete type, as the unique_ptr needs that to delete it.
BoostersWindow::~BoostersWindow() = default;

// Kind k at frame k + 1 of its tier's button (frame 1 shows no kind), in rows of seven.
void BoostersWindow::makeGrid(BoosterTier tier) {
    auto layer = make<DisplayObject>();
    layer->name = tier == BoosterTier::Gold ? "goldenList" : std::string(tierWord(tier)) + "List";
    std::vector<ClipPtr>& array = arrays_[static_cast<size_t>(tier)];
    const int kinds = kBoosterKinds[static_cast<size_t>(tier)];
    for (int kind = 1; kind <= kinds; ++kind) {
        auto button = root_->platform.art->create(buttonSymbol(tier));
        button->gotoAndStop(kind + 1);
        const int cell = kind - 1;
        // Kind 9 is cell 8: column 1, row 1, so it stands at (-190, 5).
        button->x = kLeft + kPitch * (cell % kColumns);
        button->y = kTop + kPitch * (cell / kColumns);
        layer->addChild(button);
        array.push_back(button);
    }
    graphics->addChild(layer);
    lists_[static_cast<size_t>(tier)] = layer;
}

void BoostersWindow::gridPressed(BoosterTier tier, PointerEvent& event) {
    // The cells' coordinates are in the window's space, so the stage point is converted before it
    // is compared.
    Point at = graphics->globalToLocal(event.stage);
    const auto& array = buttons(tier);
    for (size_t i = 0; i < array.size(); ++i) {
        const auto& button = array[i];
        // A reach of 40 is under half the pitch of 95, so a point can match one cell at most and
        // the first match is the answer. Between two neighbours a strip of 15 px belongs to
        // neither.
        if (std::abs(button->x - at.x) >= kReach || std::abs(button->y - at.y) >= kReach) continue;
        const BoosterKind kind = static_cast<BoosterKind>(i) + 1;
        feedback(button, [this, tier, kind] { showHint(tier, kind); });
        return;
    }
}

void BoostersWindow::showHint(BoosterTier tier, BoosterKind kind) {
    setMessage(root_->texts.text(boosterKey(tier, "BoosterHint_", kind)));
}

void BoostersWindow::attachTab(const char* name, BoosterTier tier) {
    auto tab = graphics->clip(name);
    if (!tab) return;
    std::weak_ptr<int> alive = alive_;
    // A strong pointer in the tab's own listener would make the tab keep itself alive.
    std::weak_ptr<DisplayObject> weakTab = tab;
    int id = tab->addListener(PointerType::Press, [this, alive, weakTab, tier](PointerEvent&) {
        if (!alive.lock() || !isOpen()) return;
        feedback(weakTab.lock(), [this, tier] {
            showTier(tier);
            setMessage(root_->texts.text("boosterTxt"));
        });
    });
    // The id is kept so that close() can take the listener off again.
    tabs_.emplace_back(tab, id);
}

void BoostersWindow::showTier(BoosterTier shown) {
    for (BoosterTier tier : kTiers)
        if (const auto& layer = list(tier)) layer->visible = tier == shown;
}

// Close stops taking presses at once; the window goes when it has sprung back.
void BoostersWindow::attachClose() {
    auto button = graphics->clip("closeButton");
    if (!button) return;
    std::weak_ptr<int> alive = alive_;
    std::weak_ptr<DisplayObject> weakButton = button;
    // The listener needs its own id, which is known only once addListener has returned; the shared
    // int is filled in after the lambda has captured it.
    auto id = std::make_shared<int>(0);
    *id = button->addListener(PointerType::Press, [this, alive, weakButton, id](PointerEvent&) {
        if (!alive.lock() || !isOpen()) return;
        auto pressed = weakButton.lock();
        // Taken off before the feedback starts, so a second press cannot begin another close
        // during the spring-back.
        if (pressed) pressed->removeListener(*id);
        feedback(pressed, [this] { close(); });
    });
}

void BoostersWindow::close() {
    for (auto& [tab, id] : tabs_) tab->removeListener(id);
    tabs_.clear();
    for (BoosterTier tier : kTiers)
        if (const auto& layer = list(tier)) layer->removeFromParent();
    // Kept last, so that no member is used after the window has been handed over for removal.
    root_->windows.removeBoostersWindow();
}

// Click, shrink and spring back; the action when the spring-back ends, while the window is open.
void BoostersWindow::feedback(const DisplayObject::Ptr& control, std::function<void()> action) {
    soundManager_->clickSound(root_->sound.gameSound);
    std::weak_ptr<int> alive = alive_;
    springButton(root_->platform.tweens, control, [this, alive, action = std::move(action)] {
        // alive_ is tested first because isOpen() already reads a member of the window.
        if (alive.lock() && isOpen()) action();
    });
}

// One or two lines, centred in the message box.
void BoostersWindow::setMessage(const std::string& text) {
    auto hint = graphics->clip("boosterHint");
    auto line = hint ? hint->textField("hintTxt") : nullptr;
    if (!line) return;
    // NaN means the field's place has not been read yet. It is read once, before any alignment,
    // and restored for each text, so the shift made for one message does not add to the next.
    if (std::isnan(messageTop_)) messageTop_ = line->y;
    line->setText(text);
    line->y = messageTop_;
    verticalAlignTextField(*line);
}

bool BoostersWindow::isOpen() const { return root_->windows.windowOpen(this); }

}  // namespace kolvaro
