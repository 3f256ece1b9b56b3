#pragma once

#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/BitmapData.h"
#include "platform/DisplayObject.h"

namespace kolvaro {

class Level;
class ManSpawn;
class Car;
class SoundManager;

// A pedestrian. Walks straight on along its entry point's heading, keeps its
// distance from the one ahead of it from the same entry point and, on a
// crosswalk, waits for cars in its way. All contact with cars is decided here,
// and only on a crosswalk: a fast car passing close earns a near miss (paid 300
// later), a car front touching it hits it (a 375 fine, and the car is wrecked).
class Man {
public:
    Man(Level& level, ManSpawn& spawn);
    ~Man();

    static constexpr double kCrossReach = 35;   // on a crosswalk: this close to its centre on both axes
    static constexpr double kNearMiss = 35;
    static constexpr double kHit = 25;
    static constexpr double kWait = 30;
    static constexpr double kSpacing = 15;

    void update();
    void crash();
    // Before a hit: stops (standing picture). After it: slows the throw down.
    void speedReducing();
    void parentRemover();

    // The kind, 1 to 5, drawn when made.
    int kind() const { return kind_; }
    bool walking() const { return speed != 0; }

    DisplayObject::Ptr graphics;  // position, heading, visibility; the ring and the figure
    Level* parentMC;
    ManSpawn* spawnParentMC;
    std::shared_ptr<Bitmap> manRing, figure;
    const std::vector<BitmapDataPtr>* images = nullptr;  // the kind's: walk 1-5, hit 6
    double speed = 0;
    double maxSpeed = 0;
    double deltaLocator = 35;
    int frameTimer = 0, frameNumber = 0;
    double checkCounter = 0;
    double bonusTimer = 0;
    double bonusX = 0, bonusY = 0;
    bool bonusFactor = false;
    bool manCrash = false;
    double crashCounter = 0;
    double manCrashCounter = 0;
    double acceleration = 5.0 / 30;
    std::unique_ptr<SoundManager> soundManager;

private:
    bool onCrosswalk() const;
    void walkImages();
    void keepDistance();
    void lookAtCars();
    void meetCar(Car& car);
    void nearMissReward();
    void blink();
    // Shows image n (1-based) of its kind.
    void show(int n);

    int kind_ = 1;
};

using ManPtr = std::shared_ptr<Man>;

}  // namespace kolvaro
