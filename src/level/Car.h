#pragma once

#include <limits>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Clip.h"
#include "platform/DisplayObject.h"
#include "platform/Geometry.h"

namespace kolvaro {

class LevelHost;
class Level;
class Spawn;
class SoundManager;

// One vehicle of the running level. Its entry point makes it, steps it once per
// level step and, with the level, removes it. Its state lives in flags:
// driving (go, !carCrash), stopped (!go, !carCrash), wrecked (carCrash, !carBreak),
// broken down (carCrash, carBreak).
//
// Random draws, in order:
//   construction: the body picture (small, medium, big only), then the at-risk draw;
//   update: the horn draw (standing for over 180 steps), then sound variants;
//   crash: the spin side (not for big cars);
//   effects: smokeShadow two per puff; starExp three per sparkle (turn, scale, direction).
class Car {
public:
    Car(LevelHost& root, Level& level, Spawn& spawn, const std::string& type);
    ~Car();
    Car(const Car&) = delete;
    Car& operator=(const Car&) = delete;

    // --- per-frame step and motion (called by the entry point, cells and lights)
    void update();
    void turnRight90();
    void turnLeft90();
    void turnLeftShort90();
    void speedReducing();      // braking step: 2.5 x acceleration x f
    void fastSpeedReducing();  // hard braking step: 10 x acceleration x f
    void trafficatorOn(int side);

    // --- events (touch handling, level step, pedestrians, end of level)
    void moveStop();
    void speedAccelerate(double speedDelta);
    void stopCrash();
    void crash();
    void manCrash();
    void carRepair();
    void smokeShadow();
    void starExp();
    void parentRemover();

    // Body points on the car's axis: front, rear and, for three-point cars, the centre.
    // Returns how many were written (2 or 3).
    int bodyPoints(Point out[3]) const;
    double x() const { return graphics->x; }
    double y() const { return graphics->y; }
    double heading() const { return graphics->rotation; }
    // Sets the heading, held within -180 to 180.
    void setHeading(double degrees);
    bool removed() const { return parentMC == nullptr; }
    // cos and sin of the heading (kept until the heading changes).
    void headingVector(double& c, double& s) const;

    // --- fields
    std::shared_ptr<DisplayObject> graphics;
    double maxSpeed = 0;
    double speed = 0;
    double acceleration = 0;
    bool go = true;
    bool puddleStop = false;
    bool puddleGo = false;
    Level* parentMC = nullptr;
    LevelHost* mainParentMC = nullptr;
    Spawn* spawnParentMC = nullptr;
    bool right90 = false, left90 = false, leftShort90 = false;
    double delta = 0, deltaLocator = 0, testBox = 2;
    bool forward = true;
    bool arrow = false;
    bool carCrash = false;
    bool repairTour = false;
    bool repairTourStep_01 = false, repairTourStep_02 = false, repairTourStep_03 = false;
    double rotationCounter = 0;
    double rotationStart = 0;
    bool carShow = false;
    bool carOnScreen = false;
    bool stopAnable = true;
    double rotationDirection = 0;
    double smokeCounter = 0;
    double waterCounter = 0;
    double iceCounter = 0;
    bool rotationAble = true;
    std::string graphicsType;
    double spawnArrayIndex = -1;
    DisplayObject::Ptr shadow;
    double shadowDelta = 0;
    ClipPtr stopSign, redSign;
    ClipPtr sectorRing;
    bool stopSignOnScreen = false;
    double trafficatorCounter = 0;
    bool lightStop = false;
    double selfDirection = 0;
    // Where a left turn told at an intersection starts (selfDirection 3): the
    // centre of the square one cell past that intersection.
    double leftTurnX = 0, leftTurnY = 0;
    std::unique_ptr<SoundManager> soundManager;
    double signalCounter = 0;
    double levelX = 0, levelY = 0;
    bool correctX = false, correctY = false;
    std::shared_ptr<Bitmap> leftTrafficators, rightTrafficators;
    bool rightTrafficatorsVisible = false, leftTrafficatorsVisible = false;
    bool bonusSign = false;
    const DisplayObject* bonusBlock = nullptr;  // the block that set bonusSign
    double stopFineCounter = 0;
    double stopCounter = 1;
    bool slowCar = false;
    bool carBreak = false;
    double carBreakTimer = 0;
    double carBreakTime = 300;
    bool specialCar = false;
    double speedPlus = 0;
    double smokeTime = 0;
    bool accelerate = false;
    bool selfStopped = false;
    int32_t startCounter = 0;
    ClipPtr carAccFx;  // the boost flame
    std::shared_ptr<Bitmap> body;

private:
    void startTurn(bool& turnFlag);
    void trafficatorOff();
    void repairTourStepStart();

    void startStep();
    void countStanding();
    void carryWreckSigns();
    void manholeStep(double x0, double y0, double h0);
    void splashStep();
    void screenFlags();
    bool drivingStep();
    void breakdownStep();
    void hornStep();
    void exhaustStep();
    void wreckStep();
    bool arcStep(double limit, double radius, double sign);
    void breakCrash();
    void waterSplash();
    void smokeFlakeCar();
    void boostSmoke();
    void bonusStep(double x0, double y0, double h0);
    void fineStep();
    void speedStep();
    void following(double lx, double ly);
    void yielding(double lx, double ly);
    void roadworks();
    void gridEasing();
    void turns();
    void swerve();
    void trafficatorBlink();
    void axisFlag();
    void endBoost();
    void becomeWreck(Level& level);
    void bounce();
    void takeStopSignOff();
    bool onCellOf(const std::vector<ClipPtr>& cells) const;
    // A new clip of the art symbol at the car's position on `layer`.
    ClipPtr placeSign(const char* symbol, const DisplayObject::Ptr& layer);
    std::shared_ptr<Bitmap> smokeBitmapAt(double cx, double cy);

    mutable double cachedHeading_ = std::numeric_limits<double>::quiet_NaN();
    mutable double cachedCos_ = 1, cachedSin_ = 0;
};

using CarPtr = std::shared_ptr<Car>;

}  // namespace kolvaro
