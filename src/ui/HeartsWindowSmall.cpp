/*
 * Sells a life through the root's StarPurchases and shows a "+1" when the sale succeeds. A press
 * on Buy leads to buy(), whose success callback first adds the life to the root's state and then,
 * if the window is still there, starts the badge. badgeRising_ and the pending purchase together
 * make up busy(), which holds Buy back until both are over.
 */
#include "ui/HeartsWindowSmall.h"

#include "level/Level.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/LevelMenu.h"
#include "ui/StarPurchases.h"
#include "ui/UiContext.h"

namespace kolvaro {

namespace {
// Up is the smaller y, so the badge rises from -40 to -40 - 50 = -90.
constexpr double kBadgeRestY = -40;
constexpr double kBadgeRise = 50;

// A bought life: the balance is already the server's. Lives have no upper limit here.
// Runs also when the window has closed meanwhile; it refreshes what is still open.
void addBoughtLife(UiContext& root) {
    root.lives.heart += HeartsWindowSmall::kHeartsNumber;
    Log::write("LIFE BOUGHT: lives " + std::to_string(root.lives.heart) + " of " + std::to_string(root.lives.heartMax) +
               ", sheriff stars " + std::to_string(static_cast<long long>(root.wallet.moneyCounter)));
    if (ChooseBoosterWindow* card = root.windows.openChooseBoosterWindow()) card->updateButtons();
    if (Level* running = root.windows.runningLevel()) running->updateButtons();
    if (LevelMenu* map = root.windows.openLevelMenu()) {
        map->updateFunds();
        map->heartUpdate();
    }
}
}  // namespace

HeartsWindowSmall::HeartsWindowSmall(UiContext& parent)
    : MenuWindow(parent, "HeartsWindowSmallMC", "heartsWindowSmall") {
    label("titleTxt", "oneLifeTitle");
    buttonLabel("buyButton", "buyButton");
    if (auto number = graphics->textField("heartsNumberTxt")) number->setText(std::to_string(kHeartsNumber));
    // The price is the same product that buy() puts in the sale, 1 * 100 = 100, so the button and
    // the charge stay equal when a constant changes.
    if (auto price = graphics->clip("buyButton"))
        if (auto text = price->textField("priceTxt")) text->setText(std::to_string(kHeartsNumber * kHeartPrice));
    if (auto badge = graphics->clip("plusOne")) badge->visible = false;
    wire("buyButton", {.atPress = [this] { return !busy(); }, .action = [this] { buy(); }});
    wire("closeButton", {.click = false, .action = [this] {
                             Log::write("HEARTS WINDOW SMALL CLOSED");
                             root().windows.removeHeartsWindowSmall();
                         }});
    Log::write("HEARTS WINDOW SMALL");
}

void HeartsWindowSmall::dialogOver(bool covered) {
    if (auto close = graphics->clip("closeButton")) close->visible = !covered;
}

bool HeartsWindowSmall::isOpen() const { return root().windows.windowOpen(this); }

// StarPurchases knows about the wait for the answer, badgeRising_ about the quarter second of
// animation after it. Without a StarPurchases the badge alone decides.
bool HeartsWindowSmall::busy() const {
    return badgeRising_ || (root().starPurchases && root().starPurchases->waiting(this));
}

void HeartsWindowSmall::buy() {
    UiContext& r = root();
    // Asked again although the press has asked already: the action runs later than the press, and
    // the state may have changed in between.
    if (busy() || !r.starPurchases) return;
    // Level 0 stands for a purchase made while no level is running.
    Level* running = r.windows.runningLevel();
    StarPurchases::Sale sale{.price = kHeartsNumber * kHeartPrice,
                             .lifes = kHeartsNumber,
                             .level = running ? static_cast<int>(running->levelNumber) : 0};
    // A weak token of this window's life. The callback may run after the window is gone, so it
    // must not touch the window before the token has been locked.
    std::weak_ptr<int> window = liveness();
    UiContext* rootPtr = &r;
    // The purchase belongs to the root's run: an answer after the window closed still
    // adds the life, and a refusal still shows the "coins" dialog.
    StarPurchases::Buyer buyer{.alive = r.top.weak_from_this(), .onSuccess = [this, window, rootPtr] {
                                   // Works on the root pointer alone, so the life is added whether
                                   // or not the window still exists.
                                   addBoughtLife(*rootPtr);
                                   // The lock has to come before isOpen(), which already reads
                                   // this window.
                                   if (window.lock() && isOpen()) riseBadge();
                               }};
    r.starPurchases->buy(this, sale, std::move(buyer));
}

// The "+1" grows from half size to full while it rises 50 px; Buy is armed again after it.
void HeartsWindowSmall::riseBadge() {
    auto badge = graphics->clip("plusOne");
    // Leaves before the flag is raised: with no badge there is no tween to lower it again, and Buy
    // would stay blocked.
    if (!badge) return;
    badgeRising_ = true;
    badge->scaleX = badge->scaleY = 0.5;
    badge->y = kBadgeRestY;
    badge->visible = true;
    std::weak_ptr<int> window = liveness();
    root().platform.tweens.to(badge, 0.25,
                               {{TweenProp::ScaleX, 1.0}, {TweenProp::ScaleY, 1.0}, {TweenProp::Y, kBadgeRestY - kBadgeRise}},
                               {.onComplete = [this, window] {
                                   if (window.lock()) badgeDone();
                               }});
}

void HeartsWindowSmall::badgeDone() {
    if (auto badge = graphics->clip("plusOne")) {
        badge->visible = false;
        badge->y = kBadgeRestY;
    }
    // Lowered even when the clip is missing, so that Buy comes back. The scale needs no reset, as
    // the next rise starts by setting it to 0.5.
    badgeRising_ = false;
}

}  // namespace kolvaro
