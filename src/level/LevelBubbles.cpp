#include <cmath>
#include <string>

#include "level/Level.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "shell/Main.h"

// Hint bubbles of the early levels: one fixed bubble per level that has one, and
// removable hints at events of play, shown one at a time in the order they came.
// Bubbles stand on the root's back-button layer, in level coordinates.

namespace kolvaro {

namespace {

constexpr double kRemoveDistance = 100;
constexpr double kRaise = 24;  // a removable bubble stands this far above its point

struct FixedBubble {
    int level;
    double x, y;
    const char* label;
};

constexpr FixedBubble kFixedBubbles[] = {
    {1, -72, 216, "tapToStop"},   {2, -192, 168, "pedestians"}, {3, -48, 144, "accidents"},
    {4, -72, 216, "swipe"},       {5, -192, 168, "swipeTap"},   {6, -72, -96, "swipeTap"},
    {7, -72, 216, "sewerage"},    {8, -192, 168, "sewerage"},   {9, 216, 72, "getSherifStar"},
    {10, -48, -48, "specialCars"}, {30, 288, 168, "water"},     {39, 288, 168, "ice"},
};

std::string captionKey(int frame) {
    return std::string("tutorialBubble_") + (frame < 10 ? "0" : "") + std::to_string(frame);
}

}  // namespace

void Level::addTutorialBubble(double xx, double yy, const std::string& frameNumber, bool removeable) {
    Platform& p = platform();
    ClipPtr bubble = p.art->create("TutorialBubbleMC");
    bubble->name = frameNumber;
    bubble->x = xx;
    bubble->y = removeable ? yy - kRaise : yy;
    bubble->gotoAndStop(frameNumber);
    if (auto caption = bubble->textField("btnTxt")) {
        caption->setText(parentMC->text(captionKey(bubble->currentFrame())));
        // The long caption of frame 9 fills its field from the top.
        if (bubble->currentFrame() != 9) Main::verticalAlignTextField(*caption);
    }
    if (removeable && !tutorialBubblesArray.empty()) bubble->visible = false;
    bubble->mouseEnabled = false;
    bubble->mouseChildren = false;
    bubble->scaleX = bubble->scaleY = 0.8;
    if (parentMC->buttonBackScreen) parentMC->buttonBackScreen->addChild(bubble);
    p.tweens.to(bubble, 0.25, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}}, {.ease = Ease::ElasticOut});
    (removeable ? tutorialBubblesArray : tutorialBubblesBigArray).push_back(bubble);
}

// The nearest removable bubble within 100 px goes; of equal distances the older one.
void Level::removeTutorialBubble(double carX, double carY) {
    ClipPtr nearest;
    double nearestDistance = kRemoveDistance;
    for (const ClipPtr& bubble : tutorialBubblesArray) {
        const double d = std::hypot(bubble->x - carX, bubble->y - carY);
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = bubble;
        }
    }
    if (nearest) removeTutorialBubble(nearest);
}

void Level::removeTutorialBubble(const ClipPtr& bubble) {
    for (auto it = tutorialBubblesArray.begin(); it != tutorialBubblesArray.end(); ++it) {
        if (*it != bubble) continue;
        ClipPtr held = *it;
        tutorialBubblesArray.erase(it);
        held->removeFromParent();
        return;
    }
}

// Each bubble that matches goes by itself; the list is walked on a copy.
void Level::removeTutorialBubblesOnFrame(int frame) {
    const auto bubbles = tutorialBubblesArray;
    for (const ClipPtr& bubble : bubbles)
        if (bubble->currentFrame() == frame) removeTutorialBubble(bubble);
}

void Level::removeRemovableTutorialBubbles() {
    const auto bubbles = tutorialBubblesArray;
    for (const ClipPtr& bubble : bubbles) removeTutorialBubble(bubble);
}

void Level::removeAllTutorialBubbles() {
    removeRemovableTutorialBubbles();
    for (const ClipPtr& bubble : tutorialBubblesBigArray) bubble->removeFromParent();
    tutorialBubblesBigArray.clear();
}

// The first removable bubble shows; the others wait hidden.
void Level::showFirstTutorialBubble() {
    for (size_t i = 0; i < tutorialBubblesArray.size(); ++i) tutorialBubblesArray[i]->visible = i == 0;
}

void Level::setTutorialScene() {
    for (const FixedBubble& b : kFixedBubbles)
        if (b.level == static_cast<int>(levelNumber)) addTutorialBubble(b.x, b.y, b.label, false);
}

}  // namespace kolvaro
