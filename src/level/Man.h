#pragma once

#include <memory>

#include "platform/DisplayObject.h"

namespace kolvaro {

class Level;
class ManSpawn;

// A pedestrian. Walks from its entry point along its heading; a car can hit it.
class Man {
public:
    Man(Level& level, ManSpawn& spawn);

    void update();
    void crash();
    void speedReducing();
    void parentRemover();

    DisplayObject::Ptr graphics;
    Level* parentMC;
    ManSpawn* spawnParentMC;
    double speed = 0;
    double acceleration = 0;
    bool manCrash = false;
    double crashCounter = 0;
};

using ManPtr = std::shared_ptr<Man>;

}  // namespace kolvaro
