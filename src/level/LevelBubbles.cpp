#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "level/BubblePlace.h"
#include "level/Level.h"
#include "level/LevelHost.h"
#include "platform/Platform.h"
#include "platform/TextField.h"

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
    bool namesCrossing = false;  // the bubble speaks of the crossing at its point
};

constexpr FixedBubble kFixedBubbles[] = {
    {1, -72, 216, "tapToStop"},   {2, -192, 168, "pedestians", true}, {3, -48, 144, "accidents"},
    {4, -72, 216, "swipe"},       {5, -192, 168, "swipeTap"},         {6, -72, -96, "swipeTap"},
    {7, -72, 216, "sewerage"},    {8, -192, 168, "sewerage"},         {9, 216, 72, "getSherifStar"},
    {10, -48, -48, "specialCars"}, {30, 288, 168, "water"},           {39, 288, 168, "ice"},
};

std::string captionKey(int frame) {
    return std::string("tutorialBubble_") + (frame < 10 ? "0" : "") + std::to_string(frame);
}

}  // namespace

void Level::addTutorialBubble(double xx, double yy, const std::string& frameNumber, bool removeable,
                              Rect subject) {
    Platform& p = platform();
    ClipPtr bubble = p.art->create("TutorialBubbleMC");
    bubble->name = frameNumber;
    const Point tip{xx, removeable ? yy - kRaise : yy};
    bubble->gotoAndStop(frameNumber);
    if (auto caption = bubble->textField("btnTxt")) {
        caption->setText(parentMC->texts.text(captionKey(bubble->currentFrame())));
        // The long caption of frame 9 fills its field from the top.
        if (bubble->currentFrame() != 9) verticalAlignTextField(*caption);
    }
    placeTutorialBubble(*bubble, tip, subject);
    if ((removeable && !tutorialBubblesArray.empty()) || controlsCovered_) bubble->visible = false;
    bubble->mouseEnabled = false;
    bubble->mouseChildren = false;
    bubble->scaleX = bubble->scaleY = 0.8;
    if (DisplayObject* layer = parentMC->buttonBackScreen()) layer->addChild(bubble);
    p.tweens.to(bubble, 0.25, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}}, {.ease = Ease::ElasticOut});
    if (removeable) bubblePoints_.emplace_back(bubble.get(), tip);
    (removeable ? tutorialBubblesArray : tutorialBubblesBigArray).push_back(bubble);
}

// At its own place the bubble's tail tip stands on the point; it moves aside from
// what it names and onto the visible screen, its tail turned to point back.
void Level::placeTutorialBubble(Clip& bubble, Point tip, const Rect& subject) const {
    // The body's outline: the art without its tail and caption, down to the tail's base.
    auto tail = bubble.clip("tail");
    auto caption = bubble.textField("btnTxt");
    for (DisplayObject* part : {static_cast<DisplayObject*>(tail.get()), static_cast<DisplayObject*>(caption.get())})
        if (part) part->visible = false;
    Rect body = bubble.localBounds();
    if (caption) caption->visible = true;
    if (tail) {
        tail->visible = true;
        body.height = tail->y - body.y;
    }
    const BubblePlace place = placeBubble(body, tip, subject, visibleArea());
    bubble.x = place.at.x;
    bubble.y = place.at.y;
    if (!tail) return;
    tail->x = place.tail.x;
    tail->y = place.tail.y;
    tail->rotation = place.tailTurn;
}

Rect Level::visibleArea() const {
    const double w = parentMC->screen.gameX + parentMC->screen.levelDeltaX,
                 h = parentMC->screen.gameY + parentMC->screen.levelDeltaY;
    return {-w / 2, -h / 2, w, h};
}

// The crosswalk pieces within 100 px of the point; their layer's space is the level's.
Rect Level::crossingNear(double x, double y) const {
    Rect crossing;
    for (const auto& cross : crossArray) {
        const Rect r = cross->bounds();
        if (std::hypot(r.x + r.width / 2 - x, r.y + r.height / 2 - y) < kRemoveDistance) crossing = crossing.united(r);
    }
    return crossing;
}

// The nearest removable bubble within 100 px goes; of equal distances the older one.
void Level::removeTutorialBubble(double carX, double carY) {
    const Clip* nearest = nullptr;
    double nearestDistance = kRemoveDistance;
    for (const auto& [bubble, point] : bubblePoints_) {
        const double d = std::hypot(point.x - carX, point.y - carY);
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = bubble;
        }
    }
    if (nearest) removeTutorialBubble(*nearest);
}

void Level::removeTutorialBubble(const ClipPtr& bubble) { removeTutorialBubble(*bubble); }

void Level::removeTutorialBubble(const Clip& bubble) {
    std::erase_if(bubblePoints_, [&](const auto& entry) { return entry.first == &bubble; });
    for (auto it = tutorialBubblesArray.begin(); it != tutorialBubblesArray.end(); ++it) {
        if (it->get() != &bubble) continue;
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

// The first removable bubble shows; the others wait hidden, and all of them under a window.
void Level::showFirstTutorialBubble() {
    for (size_t i = 0; i < tutorialBubblesArray.size(); ++i)
        tutorialBubblesArray[i]->visible = i == 0 && !controlsCovered_;
}

void Level::setTutorialScene() {
    for (const FixedBubble& b : kFixedBubbles)
        if (b.level == static_cast<int>(levelNumber))
            addTutorialBubble(b.x, b.y, b.label, false, b.namesCrossing ? crossingNear(b.x, b.y) : Rect{});
}

}  // namespace kolvaro
