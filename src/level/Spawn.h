#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kolvaro {

class LevelHost;
class Level;
class Car;

// A car entry point: sends cars of its type mix onto the road from its cell,
// at most five of them alive at once, and steps them oldest first.
//
// Random draws, in order: construction draws the first delay (from level 4 on);
// an attempt that makes a car draws its type, then the car's own draws
// (see Car), then the new delay's sign and offset; an attempt that makes no car
// (five alive) draws only the new delay.
class Spawn {
public:
    static constexpr int kMaxCars = 5;
    static constexpr double kBlockBox = 200;  // own cars this near (both axes) block the entry

    Spawn(LevelHost& root, Level& level, double x, double y, double heading, int spawnType);

    // One attempt when the timer has run out, then the step of each car.
    void update();
    void parentRemover();

    // The car type of the mix of a spawn type for a uniform draw r.
    static const char* carTypeFor(int spawnType, double r);

    Level* level;
    LevelHost* root;
    double x, y;
    double heading;
    int spawnType;
    int levelNumber;
    double timer = 0;
    double delay = 0;
    int delayFactor = 1;
    std::vector<std::shared_ptr<Car>> carArray;

private:
    void makeCar();
    void drawDelay();
};

}  // namespace kolvaro
