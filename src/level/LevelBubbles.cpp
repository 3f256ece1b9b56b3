#include "level/Level.h"

#include <cmath>

namespace kolvaro {

// A hint bubble: a node named by its label, at its level point.
void Level::addTutorialBubble(double xx, double yy, const std::string& frameNumber, bool removeable) {
    auto bubble = make<DisplayObject>();
    bubble->name = frameNumber;
    bubble->x = xx;
    bubble->y = yy;
    bubble->mouseEnabled = false;
    bubble->mouseChildren = false;
    (removeable ? tutorialBubblesArray : tutorialBubblesBigArray).push_back(bubble);
}

void Level::removeTutorialBubble(double carX, double carY) {
    long best = -1;
    double bestDist = 100;
    for (size_t i = 0; i < tutorialBubblesArray.size(); ++i) {
        double dx = tutorialBubblesArray[i]->x - carX, dy = tutorialBubblesArray[i]->y - carY;
        double dist = std::sqrt(dx * dx + dy * dy);
        if (dist < bestDist) {
            bestDist = dist;
            best = static_cast<long>(i);
        }
    }
    if (best < 0) return;
    tutorialBubblesArray[static_cast<size_t>(best)]->removeFromParent();
    tutorialBubblesArray.erase(tutorialBubblesArray.begin() + best);
}

void Level::setTutorialScene() {}

}  // namespace kolvaro
