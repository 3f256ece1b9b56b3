/*
 * Counts frame time towards the next pedestrian, sends one when the delay is up and the cell is
 * clear, then steps those on the map, a new one included. While the cell is blocked the timer runs
 * on, so the next pedestrian leaves on the first free step.
 */
#include "level/ManSpawn.h"

#include <cmath>

#include "level/Level.h"
#include "level/Man.h"
#include "platform/Platform.h"

namespace kolvaro {

ManSpawn::ManSpawn(Level& lvl, double px, double py, double h) : parentMC(&lvl), x(px), y(py), heading(h) {
    auto ring = lvl.platform().art->create("ManRingMC");
    ringBitmap = lvl.getBitmapData(*ring, 30, 30);
}

ManSpawn::~ManSpawn() = default;

// The entry point does not look at levelStop: pedestrians come during the
// clearing phase too, but not once the clock has run out.
void ManSpawn::update() {
    if (!parentMC) return;
    timer += parentMC->fpsFactor;
    if (timer >= delay) {
        if (parentMC->levelGameOver) {
            // Nobody new comes, but those already out are still stepped below.
            timer = 0;
        } else if (entryFree()) {
            sendMan();
            timer = 0;
            drawDelay();
        }
    }
    for (size_t i = 0; i < manArray.size(); ++i) manArray[i]->update();
}

bool ManSpawn::entryFree() const {
    if (manArray.size() >= kMaxMen) return false;
    for (const auto& man : manArray)
        if (std::abs(man->graphics->x - x) < kEntryReach && std::abs(man->graphics->y - y) < kEntryReach)
            return false;
    return true;
}

void ManSpawn::sendMan() {
    Random& rnd = *parentMC->platform().random;
    auto man = std::make_shared<Man>(*parentMC, *this);
    // The scatter of up to 16 px each way stays inside kEntryReach, so a newcomer blocks the cell
    // until it has walked clear.
    const double dx = rnd.next() * 32 - 16;
    const double dy = rnd.next() * 32 - 16;
    man->graphics->x = x + dx;
    man->graphics->y = y + dy;
    man->graphics->rotation = heading;
    parentMC->manScreen->addChild(man->graphics);
    manArray.push_back(man);
}

void ManSpawn::drawDelay() {
    Random& rnd = *parentMC->platform().random;
    const double u = rnd.next();
    // A draw of 0.5 gives 150 frames on level 4 and 300 elsewhere.
    delay = parentMC->levelNumber == 4 ? std::floor(u * 60 + 120 + 0.5) : std::floor(u * 120 + 240 + 0.5);
    // A zero delay still waits for entryFree.
    if (rnd.next() > 0.85) delay = 0;
}

void ManSpawn::parentRemover() {
    manArray.clear();
    parentMC = nullptr;
}

}  // namespace kolvaro
