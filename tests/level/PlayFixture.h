/*
 * Lets a test play a level by real pointer events, with pieces it places by hand. The constructor
 * fits the canvas to the screen, and makeLevel has to come next, because the gestures and add
 * helpers work on the level and layers it creates. A gesture given in level points is turned into
 * canvas points and then screen pixels before it enters the stage. The helpers for cars, badges,
 * manholes and helicopters put each piece both in a display layer and in the array that lists its
 * kind, and both are needed for it to be seen and played.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/Car.h"
#include "level/Helicopter.h"
#include "level/Level.h"
#include "level/Sewer.h"
#include "level/Spawn.h"
#include "level/TouchScreen.h"
#include "levels/LevelData.h"
#include "TestLevelHost.h"
#include "support/TestDoubles.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace kolvaro::testing {

// A canvas fitted to a screen of the given size with a level on a map laid out by
// hand, its control layers and touch layer stacked as the root stacks them, so
// that gestures go the whole way from screen pixels to the level.
class PlayFixture {
public:
    // The products compare the two shapes without dividing. A 1024 by 768 screen gives 655360 <
    // 737280, so it is the taller shape and levelDeltaY becomes 768 * 960 / 1024 - 640 = 80. A
    // wider one such as 1920 by 1080 gets its surplus, about 178, in levelDeltaX. The other delta
    // is left as it was.
    PlayFixture(int screenWidth, int screenHeight)
        : platform(Platform::forTests(screenWidth, screenHeight)), host(*platform, state) {
        Log::setEcho(false);
        Log::startCapture();
        platform->stage->addChild(host.canvasNode);
        platform->stage->fitToCanvas(*host.canvasNode);
        // What the root's canvas fit gives for the screen's shape.
        if (screenWidth * 640 < screenHeight * 960)
            state.screen.levelDeltaY = screenHeight * 960.0 / screenWidth - 640;
        else
            state.screen.levelDeltaX = screenWidth * 640.0 / screenHeight - 960;
    }
    // This body runs before the members are destroyed, so the touch layer is taken down while the
    // platform and host still exist. It is null if makeLevel never ran. The log's capture and echo
    // are global and must be put back for the next test.
    virtual ~PlayFixture() {
        if (touchScreen) touchScreen->touchScreenRemover();
        Log::stopCapture();
        Log::setEcho(true);
    }

    // Members are built in this order and destroyed in reverse. The host keeps references to the
    // platform and the state, so it has to stay below both.
    std::unique_ptr<Platform> platform;
    LevelTestState state;
    TestLevelHost host;
    std::shared_ptr<TouchScreen> touchScreen;
    std::shared_ptr<Level> level;

    // With buildMap, the map is the level's own, built from its definition.
    void makeLevel(int number = 20, bool buildMap = false) {
        state.progress.timeArray[static_cast<size_t>(number)] = 60 * 600;
        if (buildMap) {
            // The grids are indexed from 0 and the time limits by the level's own number: level 20
            // uses slot 20 above and slot 19 here. They are filled before the Level is
            // constructed, which builds its map from them.
            state.progress.levelArray[static_cast<size_t>(number - 1)] = levelDefinition(number).level;
            state.progress.layerArray[static_cast<size_t>(number - 1)] = levelDefinition(number).layer;
        }
        // The host returns null for both button layers until they are made here, ahead of the
        // level that may ask for them.
        host.buttonScreenNode = make<DisplayObject>();
        host.buttonBackScreenNode = make<DisplayObject>();
        touchScreen = make<TouchScreen>(host);
        touchScreen->alpha = 0;
        level = std::make_shared<Level>(host, number, "start", buildMap);
        level->maxSpeed = 1.6;
        level->levelReady = true;
        // The host's runningLevel answers with this pointer, so touches reach the level only once
        // it is set.
        host.level = level;
        auto centred = [this](const DisplayObject::Ptr& node) {
            node->x = state.screen.levelX;
            node->y = state.screen.levelY;
            host.canvasNode->addChild(node);
        };
        // Later children lie on top, so this order puts the buttons above the touch layer, and the
        // touch layer above the level and the back buttons.
        centred(level->graphics);
        centred(host.buttonBackScreenNode);
        centred(touchScreen);
        centred(host.buttonScreenNode);
    }

    ManualClock& clock() { return static_cast<ManualClock&>(*platform->clock); }
    RecordingSound& sound() { return static_cast<RecordingSound&>(*platform->sound); }
    void setRandom(std::vector<double> values) { platform->random = std::make_unique<ScriptedRandom>(std::move(values)); }

    // Pointer events at level points, through the stage in screen pixels.
    void pointer(PointerType type, double levelX, double levelY) {
        // Adds the same offset that makeLevel gave the layers, so a level point lands on the piece
        // drawn there whatever the screen's size.
        platform->stage->pointer(
            type, platform->stage->canvasToScreen({levelX + state.screen.levelX, levelY + state.screen.levelY}));
    }
    void tap(double x, double y) {
        pointer(PointerType::Press, x, y);
        pointer(PointerType::Release, x, y);
    }
    // The finger jumps to the end in a single move, with no points between and no clock time
    // passing.
    void swipe(double x1, double y1, double x2, double y2) {
        pointer(PointerType::Press, x1, y1);
        pointer(PointerType::Move, x2, y2);
        pointer(PointerType::Release, x2, y2);
    }
    void tweens(double seconds) {
        // Whole frames are run until the time is covered: 0.04 seconds takes 3 frames, which is 50
        // ms. Only tweens move; neither the clock nor the level is stepped.
        for (double t = 0; t < seconds * 1000; t += 1000.0 / 60) platform->tweens.update(1000.0 / 60);
    }

    Spawn& addSpawn(double heading = 0) {
        auto spawn = std::make_shared<Spawn>(host, *level, -2000, -2000, heading, 0);
        // The delay is far beyond any test's length, so the cars on the map are just those a test
        // adds.
        spawn->delay = 1e12;
        level->spawnArray.push_back(spawn);
        return *spawn;
    }
    Car& addCar(Spawn& spawn, const std::string& type, double x, double y, double heading = 0) {
        auto car = std::make_shared<Car>(host, *level, spawn, type);
        car->graphics->x = x;
        car->graphics->y = y;
        car->setHeading(heading);
        level->carScreen->addChild(car->graphics);
        spawn.carArray.push_back(car);
        return *car;
    }
    ColorStar& addBadge(double x, double y) {
        ClipPtr star = platform->art->create("ColorStarMC");
        star->x = x;
        star->y = y;
        level->manScreen->addChild(star);
        level->colorStarsArray.push_back({star, 300});
        // Refers to the element inside the array, so it should not be kept across changes to
        // colorStarsArray.
        return level->colorStarsArray.back();
    }
    // A manhole standing open, its repair ring on frame 1 (8 with the one-tap booster).
    Sewer& addOpenSewer(double x, double y) {
        auto sewer = std::make_shared<Sewer>(*level, host);
        sewer->graphics->x = x;
        sewer->graphics->y = y;
        // The last frame shows the manhole open. The picture and the sewerOpen flag are separate,
        // and both are set to agree.
        sewer->graphics->gotoAndStop(sewer->graphics->totalFrames());
        sewer->sewerOpen = true;
        level->carScreen->addChild(sewer->graphics);
        sewer->sectorRing = platform->art->create("SectorRingMC");
        // The booster is looked at now, so repairFactor has to be set before the manhole is added.
        sewer->sectorRing->gotoAndStop(level->repairFactor ? 8 : 1);
        sewer->sectorRing->x = x;
        sewer->sectorRing->y = y;
        level->graphics->addChild(sewer->sectorRing);
        level->sewerArray.push_back(sewer);
        return *sewer;
    }
    Helicopter& addHelicopter(double x, double y) {
        auto heli = std::make_shared<Helicopter>(*level);
        heli->graphics->x = x;
        heli->graphics->y = y;
        level->graphics->addChild(heli->graphics);
        level->heliArray.push_back(heli);
        // A helicopter and its shadow share an index, so both arrays must grow together.
        level->heliShadowArray.push_back(make<DisplayObject>());
        return *heli;
    }
    // A wreck (or a broken-down car with its ring) standing still.
    Car& addWreck(Spawn& spawn, double x, double y, bool broken) {
        Car& car = addCar(spawn, "medium", x, y);
        car.crash();
        // Set after crash(), so the wreck stands still whatever speed the crash leaves it.
        car.speed = 0;
        if (broken) {
            car.carBreak = true;
            car.sectorRing = platform->art->create("SectorRingMC");
            car.sectorRing->gotoAndStop(level->repairFactor ? 8 : 1);
            level->graphics->addChild(car.sectorRing);
        }
        return car;
    }

    size_t sounds(const std::string& stem) { return sound().played(stem); }
};

}  // namespace kolvaro::testing
