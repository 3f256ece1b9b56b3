/*
 * Runs one booster reel as a small frame-driven machine. setUp() puts the art into its opening
 * state, start() sets the speed, and each step() slows the reel, moves the strip and reports what
 * happened, so the caller can play sounds and show the result. The reel does not know which kind
 * was drawn: the caller passes it to showKind(). setUp() has to run first, because it moves the
 * strip and the picture into the clipping window where the later calls look for them.
 */
#include "ui/BoosterReel.h"

#include "platform/Platform.h"
#include "platform/TextField.h"
#include "ui/UiContext.h"

namespace kolvaro {

namespace {

// The reel's window in its art: what of the strip and the picture shows.
constexpr Rect kWindow{-50, -58, 100, 116};

int priceOf(BoosterTier tier) {
    switch (tier) {
        case BoosterTier::Bronze: return BoosterReel::kBronzePrice;
        case BoosterTier::Silver: return BoosterReel::kSilverPrice;
        case BoosterTier::Gold: break;
    }
    return BoosterReel::kGoldPrice;
}

void setText(const ClipPtr& clip, const char* field, const std::string& text) {
    if (auto t = clip ? clip->textField(field) : nullptr) t->setText(text);
}

}  // namespace

BoosterReel::BoosterReel(UiContext& root, BoosterTier tier, ClipPtr reel, ClipPtr button)
    : root_(root), tier_(tier), reel_(std::move(reel)), button_(std::move(button)) {
    // The pulse in start() returns to this scale, so art placed at a size other than 1 keeps it.
    if (button_) buttonScale_ = button_->scaleX;
}

void BoosterReel::setUp(BoosterKind waiting) {
    if (!reel_) return;
    reel_->gotoAndStop(static_cast<int>(tier_) + 1);
    placeInWindow();
    stripY_ = kPictureFromY;
    showStrip(true);
    if (auto p = picture()) p->visible = false;
    // A price of 0 marks the free bronze draw; the first start() turns it into kBronzePrice.
    price_ = tier_ == BoosterTier::Bronze ? 0 : priceOf(tier_);
    if (tier_ == BoosterTier::Bronze) showLabelFace(root_.texts.text("free"));
    else showPriceFace();
    if (waiting <= 0) return;
    // A kind drawn earlier for this level waits in its slot: it stands in the window.
    if (tier_ == BoosterTier::Bronze) {
        // A kind already in the slot means the free draw has been used, so the next one is paid.
        price_ = kBronzePrice;
        showPriceFace();
    }
    showStrip(false);
    if (auto mark = reel_->clip("questionMark")) mark->visible = false;
    showKind(waiting, false);
}

void BoosterReel::start() {
    if (auto p = picture()) {
        p->y = kPictureFromY;
        p->visible = false;
    }
    showStrip(true);
    speed_ = kStartSpeed;
    started_ = true;
    if (auto mark = reel_ ? reel_->clip("questionMark") : nullptr) mark->visible = false;
    if (button_) {
        // A pulse from a little over half its size back to its own.
        button_->scaleX = button_->scaleY = buttonScale_ * 0.35 / 0.6;
        root_.platform.tweens.to(button_, 0.25, {{TweenProp::ScaleX, buttonScale_}, {TweenProp::ScaleY, buttonScale_}},
                                  {.ease = Ease::ElasticOut});
    }
    if (tier_ == BoosterTier::Bronze) {
        if (price_ == 0) price_ = kBronzePrice;
        showPriceFace();
    }
}

BoosterReel::Step BoosterReel::step() {
    if (!started_ || speed_ == 0) return Step::Still;
    // The speed drops before the strip moves, so a spin from 50 runs at 49, 48 and so on down to
    // 15: 35 frames.
    if (speed_ > kStopSpeed) --speed_;
    stripY_ += speed_;
    // Knocks come at speeds 45, 40, 35, 30, 25 and 20, six to a spin; 15 is left out because that
    // frame reports Stopped.
    Step result = speed_ % 5 == 0 && speed_ > kStopSpeed ? Step::Knocked : Step::Rolled;
    if (speed_ == kStopSpeed) {
        speed_ = 0;
        showStrip(false);
        result = Step::Stopped;
    }
    // The overshoot is dropped: 670 goes to 0, not to 20. The position is kept after a stop, so
    // the next spin runs on from it.
    if (stripY_ >= kWrapY) stripY_ = 0;
    if (stripShown()) drawStrip();
    return result;
}

void BoosterReel::showKind(BoosterKind kind, bool drop) {
    auto p = picture();
    if (!p) return;
    // Here kind k is frame k, without the offset of one that the catalogue's buttons have.
    p->gotoAndStop(kind);
    p->visible = true;
    if (!drop) {
        p->y = 0;
        return;
    }
    p->y = kPictureFromY;
    root_.platform.tweens.to(p, 0.5, {{TweenProp::Y, 0.0}}, {.ease = Ease::ElasticOut});
}

namespace {
// Once the window exists the strip and the picture are its children and no longer the reel's own,
// so they are looked up there first.
ClipPtr inWindow(const DisplayObject::Ptr& window, const ClipPtr& reel, const char* name) {
    if (window) return std::dynamic_pointer_cast<Clip>(window->getChildByName(name));
    return reel ? reel->clip(name) : nullptr;
}
}  // namespace

ClipPtr BoosterReel::picture() const { return inWindow(window_, reel_, "boosterButton"); }
ClipPtr BoosterReel::strip() const { return inWindow(window_, reel_, "boosterBlur"); }
bool BoosterReel::stripShown() const {
    auto art = strip();
    return art && art->visible;
}

// ---------------------------------------------------------------- the strip

// The frame's strip and picture move into the window, which takes the strip's place
// among the reel's children (a new frame's art comes in beside it).
void BoosterReel::placeInWindow() {
    auto art = reel_->clip("boosterBlur");
    auto kind = reel_->clip("boosterButton");
    if (!art) return;
    if (!window_) {
        window_ = make<DisplayObject>();
        window_->name = "reelWindow";
        window_->clipRect = kWindow;
    }
    // The window leaves the reel before the strip's index is read, as its removal can shift that
    // index. Emptying it drops the art of an earlier frame, which would otherwise answer to the
    // same names.
    window_->removeFromParent();
    window_->removeChildren();
    reel_->addChildAt(window_, static_cast<size_t>(reel_->childIndex(art.get())));
    // Read before any scrolling; drawStrip() adds the offset to this fixed place, so the moves do
    // not pile up in the art's own y.
    stripRestY_ = art->y;
    window_->addChild(art);
    if (kind) window_->addChild(kind);
}

void BoosterReel::drawStrip() {
    if (auto art = strip()) art->y = stripRestY_ + stripY_;
}

void BoosterReel::showStrip(bool shown) {
    auto art = strip();
    if (!art) return;
    art->visible = shown;
    if (shown) drawStrip();
}

// ---------------------------------------------------------------- the draw button

void BoosterReel::showPriceFace() {
    if (!button_) return;
    button_->gotoAndStop(2);
    if (auto back = button_->clip("buttonBack")) back->gotoAndStop(1);
    setText(button_, "priceTxt", std::to_string(price_));
}

void BoosterReel::showLabelFace(const std::string& label) {
    if (!button_) return;
    button_->gotoAndStop(1);
    setText(button_, "btnTxt", label);
}

}  // namespace kolvaro
