/*
 * Runs one reel frame by frame: setUp prepares the strip, picture and price, start sets the speed,
 * and each step lowers the speed and moves the strip until it reports Stopped. The reel doesn't
 * choose the kind; its owner does, and hands it to showKind after the stop. speed_ tells a
 * spinning reel from a resting one, and stripY_ carries over from one spin to the next. Without
 * the strip art or a renderer no strip is shown, but the frames are still counted.
 */
#include "ui/BoosterReel.h"

#include "platform/Platform.h"
#include "platform/Renderer.h"
#include "platform/TextField.h"
#include "shell/Main.h"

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

BoosterReel::BoosterReel(Main& root, BoosterTier tier, ClipPtr reel, ClipPtr button)
    : root_(root), tier_(tier), reel_(std::move(reel)), button_(std::move(button)) {
    // Kept before a pulse can change it, so a pulse that starts during another still returns to
    // the button's own size.
    if (button_) buttonScale_ = button_->scaleX;
}

void BoosterReel::setUp(BoosterKind waiting) {
    if (!reel_) return;
    reel_->gotoAndStop(static_cast<int>(tier_) + 1);
    // The view must exist before showStrip, which does nothing without it.
    makeStripView();
    stripY_ = kPictureFromY;
    showStrip(true);
    if (auto p = picture()) p->visible = false;
    // A price of 0 marks the free bronze draw; priceOf would give 15 for that tier.
    price_ = tier_ == BoosterTier::Bronze ? 0 : priceOf(tier_);
    if (tier_ == BoosterTier::Bronze) showLabelFace(root_.text("free"));
    else showPriceFace();
    if (waiting <= 0) return;
    // A kind drawn earlier for this level waits in its slot: it stands in the window.
    if (tier_ == BoosterTier::Bronze) {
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
        root_.platform_.tweens.to(button_, 0.25, {{TweenProp::ScaleX, buttonScale_}, {TweenProp::ScaleY, buttonScale_}},
                                  {.ease = Ease::ElasticOut});
    }
    if (tier_ == BoosterTier::Bronze) {
        // The first spin uses up the free draw: from now on the owner sees 15 and sends the tap
        // through a purchase.
        if (price_ == 0) price_ = kBronzePrice;
        showPriceFace();
    }
}

BoosterReel::Step BoosterReel::step() {
    if (!started_ || speed_ == 0) return Step::Still;
    // Slowing comes before moving, so the first step moves the strip by 49 and the 35th by 15.
    // From -140 the strip reaches 650 on step 20, wraps to 0 and ends at 330, where the next spin
    // begins.
    if (speed_ > kStopSpeed) --speed_;
    stripY_ += speed_;
    // Knocks fall at speeds 45, 40, 35, 30, 25 and 20; 15 is left out because that frame reports
    // Stopped.
    Step result = speed_ % 5 == 0 && speed_ > kStopSpeed ? Step::Knocked : Step::Rolled;
    if (speed_ == kStopSpeed) {
        speed_ = 0;
        showStrip(false);
        result = Step::Stopped;
    }
    if (stripY_ >= kWrapY) stripY_ = 0;
    if (stripShown()) drawStrip();
    return result;
}

void BoosterReel::showKind(BoosterKind kind, bool drop) {
    auto p = picture();
    if (!p) return;
    // The frame number is the kind itself here, while the catalogue's buttons use kind + 1.
    p->gotoAndStop(kind);
    p->visible = true;
    if (!drop) {
        p->y = 0;
        return;
    }
    p->y = kPictureFromY;
    root_.platform_.tweens.to(p, 0.5, {{TweenProp::Y, 0.0}}, {.ease = Ease::ElasticOut});
}

ClipPtr BoosterReel::picture() const { return reel_ ? reel_->clip("boosterButton") : nullptr; }

// ---------------------------------------------------------------- the strip

void BoosterReel::makeStripView() {
    auto art = reel_->clip("boosterBlur");
    Renderer* renderer = root_.platform_.renderer.get();
    if (!art || !renderer || view_) return;
    Rect box = art->localBounds();
    stripLeft_ = art->x + box.x;
    stripTop_ = art->y + box.y;
    strip_ = renderer->createBitmap(box.width, box.height);
    // The shift puts the corner of the art's bounds at pixel (0, 0); stripLeft_ and stripTop_ hold
    // where that corner lies in the reel.
    renderer->drawNode(*strip_, *art, Matrix::translation(-box.x, -box.y));
    // The art stays as the source; the window's picture shows it.
    art->visible = false;
    view_ = make<Bitmap>(renderer->createBitmap(kWindow.width, kWindow.height));
    view_->name = "boosterBlurView";
    view_->x = kWindow.x;
    view_->y = kWindow.y;
    // Directly above the hidden art, the view takes over its depth among the reel's children.
    long at = reel_->childIndex(art.get());
    reel_->addChildAt(view_, static_cast<size_t>(at + 1));
}

void BoosterReel::drawStrip() {
    Renderer* renderer = root_.platform_.renderer.get();
    if (!view_ || !strip_ || !renderer) return;
    BitmapData& window = *view_->bitmapData;
    // Where the strip doesn't cover the window, pixels of the frame before would otherwise remain.
    window.pixels().fill(0);
    renderer->drawBitmapOnto(window, *strip_,
                             Matrix::translation(stripLeft_ - kWindow.x, stripTop_ + stripY_ - kWindow.y));
}

void BoosterReel::showStrip(bool shown) {
    if (!view_) return;
    view_->visible = shown;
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
