/*
 * Feeds cars onto the road at one entry: each update advances a timer, attempts a car once the
 * drawn delay is reached, then steps the cars it holds. The type mix is fixed at construction,
 * while the delay is drawn anew around the level's carDelay after an attempt that finds the entry
 * clear. Once parentRemover has dropped the level, update returns at once.
 */
#include "level/Spawn.h"

#include <cmath>

#include "level/Car.h"
#include "level/Level.h"
#include "level/LevelHost.h"
#include "platform/Platform.h"

namespace kolvaro {

Spawn::Spawn(LevelHost& rootMC, Level& lvl, double px, double py, double h, int type)
    : level(&lvl), root(&rootMC), x(px), y(py), heading(h), levelNumber(static_cast<int>(lvl.levelNumber)) {
    // Level 10's entry points send the mix with every special vehicle. The level
    // learns from the entry types whether big cars that break down or special
    // vehicles will come.
    spawnType = levelNumber == 10 ? 4 : type;
    if ((spawnType == 1 || spawnType == 3) && levelNumber >= 15) lvl.repairFlag = true;
    if (spawnType >= 2 && spawnType <= 4) lvl.policeFlag = true;
    // The first car of levels 1 to 3 comes at once, elsewhere within 100 steps.
    timer = 0;
    delay = levelNumber <= 3 ? 0 : std::round(rootMC.platform.random->next() * 100);
    delayFactor = levelNumber == 1 ? 2 : 1;
}

// The bounds are cumulative and differ by mix: r = 0.7 is a police car in mix 3 but an ambulance
// in mix 4.
const char* Spawn::carTypeFor(int type, double r) {
    switch (type) {
        case 0: return r < 0.5 ? "small" : "medium";
        case 1: return r < 0.5 ? "small" : r < 0.75 ? "medium" : "big";
        case 2: return r < 0.5 ? "small" : r < 0.7 ? "medium" : r < 0.85 ? "police" : "ambulance";
        case 3:
            return r < 0.25 ? "small" : r < 0.4 ? "medium" : r < 0.6 ? "big" : r < 0.75 ? "police"
                                                                     : r < 0.9  ? "ambulance"
                                                                                : "fire";
        default: return r < 0.5 ? "small" : r < 0.65 ? "police" : r < 0.85 ? "ambulance" : "fire";
    }
}

void Spawn::update() {
    if (!level) return;
    Level& lvl = *level;
    timer += lvl.fpsFactor;
    if (timer >= delay && !lvl.levelStop) {
        // During levelStop the timer keeps growing, so an overdue attempt comes on the first step
        // after it; game over restarts the wait instead.
        if (lvl.levelGameOver) {
            timer = 0;
        } else {
            bool blocked = false;
            for (const auto& car : carArray)
                if (std::abs(car->x() - x) < kBlockBox && std::abs(car->y() - y) < kBlockBox) blocked = true;
            // A blocked attempt draws nothing and keeps its delay, so the same wait runs again.
            if (blocked) {
                timer = 0;
            } else {
                if (carArray.size() < kMaxCars) makeCar();
                drawDelay();
                timer = 0;
            }
        }
    }
    // Outside the timer test, so cars also step during levelStop and after game over; a car made
    // above takes its first step here.
    for (size_t i = 0; i < carArray.size(); ++i) carArray[i]->update();
}

void Spawn::makeCar() {
    Level& lvl = *level;
    const double r = root->platform.random->next();
    auto car = std::make_shared<Car>(*root, lvl, *this, carTypeFor(spawnType, r));
    car->graphics->x = x;
    car->graphics->y = y;
    car->setHeading(heading);
    if (lvl.carScreen) lvl.carScreen->addChild(car->graphics);
    carArray.push_back(car);
}

void Spawn::drawDelay() {
    Random& rnd = *root->platform.random;
    const double s = rnd.next() > 0.5 ? -1 : 1;
    const double k = std::floor(rnd.next() * 40);
    // With carDelay 100, draws 0.7 and 0.25 give s = -1 and k = 10, so 90 steps: 180 in level 1
    // through delayFactor, 180 in levels 2 to 10 through the doubling below.
    delay = delayFactor * (s * k + level->carDelay);
    if (levelNumber >= 2 && levelNumber <= 10) delay *= 2;
}

void Spawn::parentRemover() { level = nullptr; }

}  // namespace kolvaro
