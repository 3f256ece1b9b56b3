// How a car drives: keeping behind the car ahead, giving way to cars from other entry
// points, the lane grid, turns, the swerve round roadworks, braking and the lamps.
#include "level/Car.h"

#include <cmath>

#include "level/Level.h"
#include "level/Spawn.h"

namespace kolvaro {

void Car::following(double lx, double ly) {
    Point pts[3];
    for (const auto& k : spawnParentMC->carArray) {
        double kc, ks;
        k->headingVector(kc, ks);
        const double rx = k->x() - k->deltaLocator * kc, ry = k->y() - k->deltaLocator * ks;
        bool react = false, endScan = false;
        if (withinRadius(lx, ly, rx, ry, 35)) {
            react = endScan = true;
        } else {
            int n = k->bodyPoints(pts);
            for (int i = 0; i < n && !react; ++i) react = withinRadius(lx, ly, pts[i].x, pts[i].y, 35);
        }
        if (react) {
            if (k->carCrash && carOnScreen)
                stopCrash();
            else
                fastSpeedReducing();
            lightStop = k->lightStop && go;
            selfStopped = true;
        }
        if (endScan || removed()) return;
    }
}

void Car::yielding(double lx, double ly) {
    Level& level = *parentMC;
    Point pts[3];
    for (size_t s = 0; s < level.spawnArray.size(); ++s) {
        if (static_cast<double>(s) == spawnArrayIndex) continue;
        for (const auto& j : level.spawnArray[s]->carArray) {
            if (!j->carShow) continue;
            int n = j->bodyPoints(pts);
            for (int i = 0; i < n; ++i) {
                if (!withinRadius(lx, ly, pts[i].x, pts[i].y, 40)) continue;
                if (degrees(angleBetween(heading(), j->heading())) < 50) fastSpeedReducing();
                if (specialCar && j->specialCar) fastSpeedReducing();
                if (j->carCrash) {
                    if (carOnScreen)
                        stopCrash();
                    else
                        fastSpeedReducing();
                }
                selfStopped = true;
                break;
            }
            if (removed()) return;
        }
    }
}

// A swerve starts only on a straight run: a car in a turn never swerves.
void Car::roadworks() {
    if (repairTour || !forward || right90 || left90 || leftShort90) return;
    for (const auto& cell : parentMC->repairBlockArray) {
        if (cell->currentFrame() != 1) continue;
        const double r = radians(cell->rotation);
        const double tx = cell->x - 96 * std::cos(r), ty = cell->y - 96 * std::sin(r);
        if (std::abs(x() - tx) <= 24 && std::abs(y() - ty) <= 24) {
            repairTour = true;
            repairTourStep_01 = true;
            repairTourStepStart();
            return;
        }
    }
}

void Car::gridEasing() {
    if (!(correctX || correctY) || right90 || left90 || leftShort90 || repairTour || !go || speed <= 0) return;
    const double gx = std::floor(x() / 24 + 0.5) * 24, gy = std::floor(y() / 24 + 0.5) * 24;
    if (std::abs(x() - gx) > 2)
        graphics->x += x() < gx ? 0.125 : -0.125;
    else
        correctX = false;
    if (std::abs(y() - gy) > 2)
        graphics->y += y() < gy ? 0.125 : -0.125;
    else
        correctY = false;
}

void Car::axisFlag() {
    double r = radians(heading());
    while (r < 0) r += 2 * kPi;
    const double eps = 1e-9;
    if (std::abs(r) < eps || std::abs(r - kPi) < eps || std::abs(r - 2 * kPi) < eps)
        correctY = true;
    else
        correctX = true;
}

// One step along an arc of the radius, turning by `sign` (1 clockwise). Once the
// arc has turned `limit` degrees the heading is set exactly `sign * limit` from
// where it began and the call returns true.
bool Car::arcStep(double limit, double radius, double sign) {
    if (rotationCounter < limit) {
        const double d = degrees(speed / radius);
        setHeading(heading() + sign * d);
        rotationCounter += d;
        return false;
    }
    setHeading(rotationStart + sign * limit);
    return true;
}

void Car::turns() {
    struct Turn {
        bool* flag;
        double radius, sign;
    };
    const Turn list[] = {{&right90, 72, 1}, {&left90, 120, -1}, {&leftShort90, 72, -1}};
    for (const Turn& t : list) {
        if (!*t.flag || !arcStep(90, t.radius, t.sign)) continue;
        *t.flag = false;
        forward = true;
        trafficatorOff();
        axisFlag();
    }
}

// Round roadworks: 35 degrees to the left, 70 back to the right, 35 to the left
// again onto the next lane, lamps blinking on the side the car heads for.
void Car::swerve() {
    if (!repairTour) return;
    if (repairTourStep_01) {
        leftTrafficatorsVisible = true;
        if (arcStep(35, 120, -1)) {
            repairTourStep_01 = false;
            repairTourStep_02 = true;
            repairTourStepStart();
            if (!slowCar) leftTrafficatorsVisible = false;
        }
    }
    if (repairTourStep_02) {
        if (rotationCounter > 35) rightTrafficatorsVisible = true;
        if (arcStep(70, 120, 1)) {
            repairTourStep_02 = false;
            repairTourStep_03 = true;
            repairTourStepStart();
        }
    }
    if (repairTourStep_03) {
        rightTrafficatorsVisible = true;
        if (arcStep(35, 130, -1)) {
            repairTourStep_03 = false;
            repairTour = false;
            if (!slowCar) rightTrafficatorsVisible = false;
            axisFlag();
        }
    }
}

void Car::trafficatorBlink() {
    trafficatorCounter += 1;
    if (trafficatorCounter == 20) {
        if (rightTrafficatorsVisible) rightTrafficators->visible = true;
        if (leftTrafficatorsVisible) leftTrafficators->visible = true;
    }
    if (trafficatorCounter == 40) {
        rightTrafficators->visible = false;
        leftTrafficators->visible = false;
        trafficatorCounter = 0;
    }
}

// A turn cell never acts on a swerving car, so the car stays on the lane grid.
void Car::startTurn(bool& turnFlag) {
    if (removed() || repairTour) return;
    turnFlag = true;
    forward = false;
    rotationStart = heading();
    rotationCounter = 0;
}

void Car::turnRight90() { startTurn(right90); }
void Car::turnLeft90() { startTurn(left90); }
void Car::turnLeftShort90() { startTurn(leftShort90); }

void Car::endBoost() {
    speedPlus = 0;
    if (carAccFx) carAccFx->visible = false;
}

void Car::speedReducing() {
    if (removed()) return;
    if (!carCrash) speed -= 2.5 * acceleration * parentMC->fpsFactor;
    endBoost();
}

void Car::fastSpeedReducing() {
    if (removed()) return;
    if (!carCrash) speed -= 10 * acceleration * parentMC->fpsFactor;
    endBoost();
}

void Car::trafficatorOn(int side) {
    if (removed()) return;
    if (side == 1)
        rightTrafficatorsVisible = true;
    else
        leftTrafficatorsVisible = true;
}

void Car::trafficatorOff() {
    if (slowCar) return;
    rightTrafficatorsVisible = false;
    leftTrafficatorsVisible = false;
}

void Car::repairTourStepStart() {
    rotationStart = heading();
    rotationCounter = 0;
}

}  // namespace kolvaro
