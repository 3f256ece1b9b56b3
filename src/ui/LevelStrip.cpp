#include "ui/LevelStrip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ArtLibrary.h"
#include "platform/Bitmap.h"
#include "platform/Renderer.h"
#include "platform/TextField.h"

namespace kolvaro {

namespace {

constexpr double kSunTurn = 5;          // degrees a frame
constexpr double kGlideStop = 10;       // the glide ends this near its target
constexpr double kGlideShare = 1.0 / 20;
constexpr double kDotDrop = 70;         // dots lie this far below the line between the centres
constexpr double kDotShift = 120;       // and this far left; the art's `back` layer makes up for both
constexpr double kArrowRise = 60;
constexpr double kBakeMargin = 20;      // a baked button is this much taller than the clip

std::string buttonName(int level) {
    return (level < 10 ? "levelButton_0" : "levelButton_") + std::to_string(level);
}

void seeThrough(DisplayObject& node) { node.mouseEnabled = node.mouseChildren = false; }

}  // namespace

LevelStrip::LevelStrip(ClipPtr strip, ArtLibrary& art, Renderer* renderer)
    : block(std::move(strip)), art_(art), renderer_(renderer), x_(block->x) {
    back_ = block->clip("back");
    if (!back_) {
        back_ = make<DisplayObject>();
        block->addChildAt(back_, 0);
    }
    buttonsArray[0] = make<DisplayObject>();
    // The strip is pressed as one piece: whatever of it lies under the finger, the press,
    // the moves and the leave are the strip's, and crossing its parts is no leave.
    block->mouseChildren = false;
    // Its large pictures are copied, not resampled, as it moves, also where the art's
    // pixels are not the screen's.
    block->snapToPixels = true;
}

// ---------------------------------------------------------------- buttons

void LevelStrip::dress(Clip& button, int level, ButtonLook look) {
    if (auto number = button.textField("levelNumber")) number->setText(std::to_string(level));
    int code = std::clamp(look.code, 1, 5);
    if (auto blue = button.clip("blueFrame")) blue->visible = code >= 3;
    if (auto golden = button.clip("goldenFrame")) golden->visible = look.golden;
    auto stars = button.clip("levelStars");
    auto back = button.clip("back");
    if (stars) {
        stars->gotoAndStop(code);
        stars->visible = code >= 2;
    }
    if (back) back->gotoAndStop(code >= 2 ? 2 : 1);
}

// A holder that stands where the button stood, the button in it.
DisplayObject::Ptr LevelStrip::holding(const ClipPtr& button) {
    auto holder = make<DisplayObject>();
    holder->x = button->x;
    holder->y = button->y;
    seeThrough(*holder);
    button->x = button->y = 0;
    holder->addChild(button);
    return holder;
}

// The holder's button replaced by a picture of it, centred on the holder, with room to
// spare above and below. A holder already baked stays as it is.
void LevelStrip::bake(DisplayObject& holder) {
    auto button = std::dynamic_pointer_cast<Clip>(holder.childAt(0));
    if (!renderer_ || !button) return;
    Rect b = button->localBounds();
    double halfWidth = std::ceil(std::max({std::abs(b.x), std::abs(b.right()), b.width / 2}));
    double halfHeight = std::ceil(std::max({std::abs(b.y), std::abs(b.bottom()), (b.height + kBakeMargin) / 2}));
    auto data = renderer_->createBitmap(2 * halfWidth, 2 * halfHeight);
    renderer_->drawNode(*data, *button, Matrix::translation(halfWidth, halfHeight));
    auto picture = make<Bitmap>(data);
    picture->x = -halfWidth;
    picture->y = -halfHeight;
    holder.removeChildren();
    holder.addChild(picture);
}

void LevelStrip::drawButtons(const LookOf& look, int furthest) {
    unbaked_.clear();
    for (int n = 1; n <= kLevels; ++n) {
        auto button = block->clip(buttonName(n));
        if (!button) button = art_.create("LevelButtonMC");
        looks[static_cast<size_t>(n)] = look(n);
        dress(*button, n, looks[static_cast<size_t>(n)]);
        button->removeFromParent();
        auto holder = holding(button);
        block->addChild(holder);
        buttonsArray[static_cast<size_t>(n)] = holder;
        unbaked_.push_back(n);
        if (n == furthest) {
            auto sun = art_.create("SunMC");
            sun->x = holder->x;
            sun->y = holder->y;
            seeThrough(*sun);
            block->addChild(sun);
            sunArray.push_back(sun);
            block->addChild(holder);  // the button over its sun
        }
        if (n >= 2) placeDots(n);
    }
}

void LevelStrip::bakeSome() {
    for (int baked = 0; baked < kBakesPerFrame && !unbaked_.empty(); ++baked) {
        const auto& holder = buttonsArray[static_cast<size_t>(unbaked_.front())];
        unbaked_.pop_front();
        if (holder) bake(*holder);
    }
}

void LevelStrip::redrawButton(int level, ButtonLook look) {
    if (level < 1 || level > kLevels) return;
    auto& holder = buttonsArray[static_cast<size_t>(level)];
    if (!holder) return;
    auto button = art_.create("LevelButtonMC");
    button->x = holder->x;
    button->y = holder->y;
    looks[static_cast<size_t>(level)] = look;
    dress(*button, level, look);
    auto fresh = holding(button);
    bake(*fresh);
    long at = block->childIndex(holder.get());
    if (at >= 0) {
        holder->removeFromParent();
        block->addChildAt(fresh, static_cast<size_t>(at));
    }
    holder = fresh;
}

Point LevelStrip::buttonCentre(int level) const {
    const auto& holder = buttonsArray[static_cast<size_t>(std::clamp(level, 0, kLevels))];
    return holder ? Point{holder->x, holder->y} : Point{};
}

// ---------------------------------------------------------------- path dots, sun and arrow

// Four dots from button n back toward button n - 1, evenly along the line between their
// centres. Stepping y with x keeps two buttons in one column (no slope) in order too.
void LevelStrip::placeDots(int level) {
    Point c1 = buttonCentre(level), c0 = buttonCentre(level - 1);
    for (int k = 1; k <= kDotsPerGap; ++k) {
        auto dot = art_.create("LevelDotMC");
        dot->x = c1.x + k * (c0.x - c1.x) / kDotsPerGap - kDotShift;
        dot->y = c1.y + k * (c0.y - c1.y) / kDotsPerGap + kDotDrop;
        dot->gotoAndStop(1);
        dot->visible = false;
        seeThrough(*dot);
        back_->addChild(dot);
        levelDotsArray.push_back(dot);
    }
}

void LevelStrip::lightDots(int furthest) {
    size_t lit = static_cast<size_t>(kDotsPerGap * std::max(0, furthest - 1));
    for (size_t i = 0; i < levelDotsArray.size(); ++i) {
        if (i < lit) levelDotsArray[i]->gotoAndStop(2);
        levelDotsArray[i]->visible = true;
    }
}

void LevelStrip::addPressArea(double packPeriod) {
    pressArea = art_.create("LevelsFeedBackMC");
    pressArea->x = -500;
    pressArea->y = -50;
    if (auto body = pressArea->clip("body")) {
        Rect b = body->localBounds();
        if (b.width > 0 && b.height > 0) {
            body->scaleX = 3 * packPeriod / b.width;
            body->scaleY = 500 / b.height;
        }
        body->alpha = 0;
    }
    block->addChild(pressArea);
}

void LevelStrip::addArrow(int furthest) {
    redArrow = art_.create("RedArrowMC");
    Point c = buttonCentre(furthest);
    redArrow->x = c.x;
    redArrow->y = c.y - kArrowRise;
    seeThrough(*redArrow);
    block->addChild(redArrow);
}

// ---------------------------------------------------------------- position and scroll width

void LevelStrip::openAt(int level) {
    setX(std::min(0.0, x_ - buttonCentre(level).x));
    // The buttons about the level the map opens at are on screen: baked first.
    std::stable_sort(unbaked_.begin(), unbaked_.end(),
                     [level](int a, int b) { return std::abs(a - level) < std::abs(b - level); });
}

void LevelStrip::measure(double packPeriod) {
    buttonsBackWidth = block->localBounds().width - (1.6 * packPeriod + 100);
    setX(std::max(x_, lowerLimit()));
}

// ---------------------------------------------------------------- drag and glide

// The strip is drawn at whole screen pixels, so that its large pictures are copied,
// not resampled, as it moves; its place is kept exact.
void LevelStrip::setX(double x) {
    x_ = x;
    double pixels = renderer_ ? renderer_->artScale() : 1;
    block->x = pixels > 0 ? std::round(x * pixels) / pixels : x;
}

void LevelStrip::press(Point finger) {
    buttonBlockReleaseX = x_;
    buttonBlockX_ = x_;
    menuMouse_ = finger;
    deltaX_ = finger.x - x_;
    held_ = true;
    pressed_ = true;
}

void LevelStrip::move(Point finger) {
    if (!held_) return;
    double x = finger.x - deltaX_;
    if (x > lowerLimit() && x < kOvershoot) setX(x);
    buttonBlockReleaseX = x_;
}

void LevelStrip::letGo() {
    if (!held_) return;
    held_ = false;
    double x = x_;
    buttonBlockReleaseX = std::clamp(x + (x - buttonBlockX_) / 2, -buttonsBackWidth, 0.0);
}

void LevelStrip::update() {
    bakeSome();
    for (auto& sun : sunArray) sun->rotation += kSunTurn;
    double distance = buttonBlockReleaseX - x_;
    if (std::abs(distance) > kGlideStop)
        setX(x_ + distance * kGlideShare);
    else
        buttonBlockReleaseX = x_;
}

// ---------------------------------------------------------------- taps

bool LevelStrip::isTap(Point finger) const {
    return pressed_ && std::abs(x_ - buttonBlockX_) < kTapSlop && std::abs(finger.x - menuMouse_.x) < kTapSlop &&
           std::abs(finger.y - menuMouse_.y) < kTapSlop;
}

int LevelStrip::levelAt(Point onMap) const {
    for (int n = 1; n <= kLevels; ++n) {
        Point c = buttonCentre(n);
        if (std::abs(c.x + x_ - onMap.x) < kButtonReach && std::abs(c.y + block->y - onMap.y) < kButtonReach)
            return n;
    }
    return 0;
}

// ---------------------------------------------------------------- teardown

void LevelStrip::remove() {
    for (auto& sun : sunArray) sun->removeFromParent();
    sunArray.clear();
    // The baked buttons' pictures go now, before the screen that follows makes its own.
    for (auto& holder : buttonsArray)
        if (holder) holder->removeFromParent();
    buttonsArray = {};
    unbaked_.clear();
    levelDotsArray.clear();
    held_ = pressed_ = false;
}

}  // namespace kolvaro
