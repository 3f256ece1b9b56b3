#include "level/Level.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "level/ArrowBlock.h"
#include "level/Car.h"
#include "level/Helicopter.h"
#include "level/LevelArt.h"
#include "level/LevelHost.h"
#include "level/LightSignal.h"
#include "level/Man.h"
#include "level/ManSpawn.h"
#include "level/MapBuilder.h"
#include "level/RotationBlock.h"
#include "level/Sewer.h"
#include "level/Spawn.h"
#include "levels/LevelData.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "state/SoundManager.h"

// Random draws of one level step, in order: the helicopter's start (r1, s1, r2, s2)
// when one comes; each effect node's drift (x, then y); a badge pickup's next
// interval when one expires; the clock block's jump (x, then y) in the last ten
// seconds; a new badge pickup's place, then its next interval; the actors' own
// draws (lights, cells, pedestrians, entry points and their cars, manholes);
// the map shake (x, then y). Sound variants draw when their switch is on.

namespace kolvaro {

namespace {

constexpr double kRemoveX = 800, kRemoveY = 600;

bool beyondMap(double x, double y) { return x > kRemoveX || x < -kRemoveX || y > kRemoveY || y < -kRemoveY; }

}  // namespace

Level::Level(LevelHost& parent, int number, const std::string& startEvent) : Level(parent, number, startEvent, true) {}

Level::Level(LevelHost& parent, int number, const std::string&, bool buildMap) : parentMC(&parent) {
    levelNumber = number;
    // Every symbol the level may show is made now (normally a worker has made its
    // pack's art while the map showed), never in a step.
    platform().art->load(packArt(packOfLevel(number)));
    construct(buildMap);
}

// The pause button stays on the root's layer until the root takes it down.
Level::~Level() {
    if (pauseButton) pauseButton->removeAllListeners();
}

Platform& Level::platform() const { return parentMC->platform; }

int Level::progressCode() const {
    int n = static_cast<int>(levelNumber);
    if (n < 0 || n >= static_cast<int>(parentMC->progress.starsArray.size())) return 2;
    return parentMC->progress.starsArray[static_cast<size_t>(n)];
}

void Level::construct(bool buildMap) {
    LevelHost& root = *parentMC;
    Platform& p = root.platform;
    const int n = static_cast<int>(levelNumber);
    const bool inTables = n >= 0 && n < static_cast<int>(root.progress.starsArray.size());
    graphics = p.art->create("LevelMC");
    gameSound = root.sound.gameSound;
    gameMusic = root.sound.gameMusic;
    // A level being played counts as open, so its progress code is at least 2.
    if (inTables && root.progress.starsArray[static_cast<size_t>(n)] < 2) root.progress.starsArray[static_cast<size_t>(n)] = 2;
    root.ratePrompt.levelWin = false;
    oneStarIndex = root.progress.oneStarIndex;
    twoStarIndex = root.progress.twoStarIndex;
    threeStarIndex = root.progress.threeStarIndex;
    root.fullScreen();
    if (root.progress.mainLevelNumber < levelNumber) root.progress.mainLevelNumber = levelNumber;
    graphics->mouseEnabled = false;
    graphics->mouseChildren = false;
    soundManager = std::make_unique<SoundManager>(p);
    levelTimer = timeLimit();
    realTime = p.clock->monotonicMs();
    if (buildMap) levelConstructor();
    makeDefaultLayers();
    // Every bonus block on the map spaces the cars out by another second.
    carDelay = 60.0 * static_cast<double>(bonusBlockArray.size());
    timeMax = starBaseOf(n);
    // Pedestrian pictures are shared with the root; only levels with pedestrians take them.
    if (!manSpawnArray.empty()) {
        manSpriteArray_01 = root.sprites.manSpriteArray_01;
        manSpriteArray_02 = root.sprites.manSpriteArray_02;
        manSpriteArray_03 = root.sprites.manSpriteArray_03;
        manSpriteArray_04 = root.sprites.manSpriteArray_04;
        manSpriteArray_05 = root.sprites.manSpriteArray_05;
    }
    // The on-screen box, which cars and helicopters copy when they are made.
    levelX = (root.screen.gameX + root.screen.levelDeltaX) * 0.9;
    levelY = (root.screen.gameY + root.screen.levelDeltaY) * 0.9;
    if (n > 10 && n != 30 && n != 39) heliReady = std::make_shared<Helicopter>(*this);
    auto flake = p.art->create("SmokeFlakeMC");
    smokeFlakeBitmap = getBitmapData(*flake, 32, 32);
    setTutorialScene();
    scoreTarget = scoreTargetFor(progressCode(), timeMax, bestScore());
    gameSound = root.sound.gameSound;
    gameMusic = root.sound.gameMusic;
}

void Level::levelConstructor() {
    MapBuilder(*this).build();
}

// Layers the map builder did not make (a map laid out by hand) are made empty
// and stacked in the builder's order.
void Level::makeDefaultLayers() {
    auto ensure = [this](DisplayObject::Ptr& layer) {
        if (!layer) {
            layer = make<DisplayObject>();
            layer->mouseEnabled = false;
            layer->mouseChildren = false;
            graphics->addChild(layer);
        }
    };
    ensure(shadowScreen);
    ensure(manScreen);
    ensure(carScreen);
    ensure(cloudBlock);
}

double Level::starBaseOf(int number) {
    try {
        return levelDefinition(number).starBase;
    } catch (const std::out_of_range&) {
        return 0;
    }
}

double Level::scoreTargetFor(int code, double starBase, double bestScore) const {
    code = std::clamp(code, 2, 5);
    auto rounded = [](double v) { return std::floor(v / 10 + 0.5) * 10; };
    double three = rounded(threeStarIndex * starBase);
    switch (code) {
        case 2: return rounded(oneStarIndex * starBase);
        case 3: return rounded(twoStarIndex * starBase);
        case 4: return three;
        default: return bestScore > three ? bestScore : three;
    }
}

double Level::getAngle(double x1, double y1, double x2, double y2) { return std::atan2(y2 - y1, x2 - x1); }

BitmapDataPtr Level::getBitmapData(DisplayObject& art, double width, double height) {
    Renderer& r = *platform().renderer;
    auto bmpData = r.createBitmap(width, height);
    r.drawNode(*bmpData, art, Matrix::translation(width / 2, height / 2));
    return bmpData;
}

bool Level::hitTestCircle(double x1, double y1, double x2, double y2, double radius) {
    return withinRadius(x1, y1, x2, y2, radius);
}

void Level::removeCar(Spawn& spawn, size_t index) {
    if (index >= spawn.carArray.size()) return;
    CarPtr car = spawn.carArray[index];
    car->parentRemover();
    car->graphics->removeFromParent();
    spawn.carArray.erase(spawn.carArray.begin() + static_cast<long>(index));
}

// ---------------------------------------------------------------- the step

void Level::update() {
    fpsFactor = parentMC->frame.fpsFactor;
    maxSpeed = 1.6 * fpsFactor;
    clearingStep();
    helicopterStep();
    for (size_t i = 0; i < lightArray.size(); ++i) lightArray[i]->update();
    showFirstTutorialBubble();
    effectsStep();
    badgeLife();
    clockStep();
    clockDisplay();
    graphics->x = parentMC->screen.levelX;
    graphics->y = parentMC->screen.levelY;
    // Cars are tested against each other every fourth step.
    checkCounter += 1;
    if (checkCounter >= 4) {
        checkCounter = 0;
        carCarTest();
    }
    badgeAppearance();
    nearMissStep();
    for (size_t i = 0; i < rotationBlockArray.size(); ++i) rotationBlockArray[i]->update();
    for (size_t i = 0; i < arrowBlockArray.size(); ++i) arrowBlockArray[i]->update();
    pedestriansStep();
    comboCarStop = anyCarStopped();
    carsStep();
    if (!superRepairFactor)
        for (size_t i = 0; i < sewerArray.size(); ++i) sewerArray[i]->update();
    if (quakeTimer > 0 && !levelGameOver) {
        quake();
        quakeTimer -= 1;
    }
}

// Once the level is won, one car is cleared for points every eleventh step.
void Level::clearingStep() {
    if (!victory) return;
    victoryCounter += 1;
    if (victoryCounter > 10) {
        removeCars();
        victoryCounter = 0;
    }
}

// The clock loses a second for every second of real time; at zero the run ends.
void Level::clockStep() {
    if (!levelGameOver) {
        int64_t now = platform().clock->monotonicMs();
        if (now - realTime >= 1000) {
            realTime = now;
            levelTimer -= 60;
        }
    }
    if (levelTimer <= 0 && !levelGameOver) {
        levelTimer = 0;
        levelGameOver = true;
        gameOver();
    }
}

// A near miss found by the car-car test pays a short while later, unless a crash
// cancelled it in between.
void Level::nearMissStep() {
    if (bonusTimer <= 0) return;
    bonusTimer -= 1;
    if (bonusTimer == 1) {
        showBonus(bonusX, bonusY, 300, true);
        bonusTimer = 0;
    }
}

// A car stopped by the player (not by a light) holds the combo back this step.
bool Level::anyCarStopped() const {
    for (auto& spawn : spawnArray)
        for (auto& car : spawn->carArray)
            if (!car->go && !car->lightStop) return true;
    return false;
}

void Level::helicopterStep() {
    if (heliArray.empty()) heliCounter += 1;
    for (size_t i = 0; i < heliArray.size();) {
        Helicopter& heli = *heliArray[i];
        heli.update();
        if (heli.gone()) {
            landHelicopter(i);
            continue;
        }
        ++i;
    }
    if (heliCounter >= 1500 && heliReady) launchHelicopter();
}

// The one helicopter of the level is built with it (levels above 10 but 30 and 39)
// and flies again each time one comes.
void Level::launchHelicopter() {
    Random& rnd = *platform().random;
    const double r1 = rnd.next();
    const double s1 = rnd.next() > 0.5 ? -1 : 1;
    const double r2 = rnd.next();
    const double s2 = rnd.next() > 0.5 ? -1 : 1;
    std::shared_ptr<Helicopter> heli = std::move(heliReady);
    heli->parentMC = this;
    heli->launch(s1 * (800 + 1000 * r1), s2 * (800 + 1000 * r2));
    graphics->addChild(heli->shadow);
    graphics->addChild(heli->graphics);
    heliArray.push_back(heli);
    heliShadowArray.push_back(heli->shadow);
    heliCounter = 0;
}

void Level::landHelicopter(size_t i) {
    std::shared_ptr<Helicopter> heli = heliArray[i];
    graphics->removeChild(heli->shadow);
    graphics->removeChild(heli->graphics);
    heliArray.erase(heliArray.begin() + static_cast<long>(i));
    heliShadowArray.erase(heliShadowArray.begin() + static_cast<long>(i));
    heliReady = std::move(heli);
}

namespace {

// How one kind of short-lived effect fades: per step its alpha falls and its
// scale changes by fixed amounts and it drifts by x += xSpread r + xShift, then
// y += ySpread r + yShift (one draw each); it goes once faint or shrunk away.
struct Fade {
    double alphaStep, scaleStep;
    double xSpread, xShift, ySpread, yShift;
    bool untilFaint;  // gone at alpha 0.1, else at scale 0
};

constexpr Fade kWaterFade{0.035, 0.035, 1, -0.5, 1, -0.5, true};
constexpr Fade kCarSmokeFade{0.02, -0.02, 4, -2, -2, 0, false};
constexpr Fade kSmokeFade{0.0125, -0.0125, 4, -2, -4, 2, false};

void fadeStep(std::vector<DisplayObject::Ptr>& list, const Fade& f, Random& rnd) {
    for (size_t i = 0; i < list.size();) {
        auto& n = *list[i];
        n.alpha -= f.alphaStep;
        n.x += f.xSpread * rnd.next() + f.xShift;
        n.y += f.ySpread * rnd.next() + f.yShift;
        n.scaleX += f.scaleStep;
        n.scaleY += f.scaleStep;
        if (f.untilFaint ? n.alpha <= 0.1 : n.scaleX <= 0) {
            n.removeFromParent();
            list.erase(list.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace

void Level::effectsStep() {
    Random& rnd = *platform().random;
    fadeStep(waterArray, kWaterFade, rnd);
    fadeStep(carSmokeArray, kCarSmokeFade, rnd);
    fadeStep(smokeArray, kSmokeFade, rnd);
}

void Level::badgeLife() {
    for (size_t i = 0; i < colorStarsArray.size();) {
        ColorStar& cs = colorStarsArray[i];
        cs.time -= 1;
        if (cs.time <= 0) {
            removeTutorialBubble(cs.star->x, cs.star->y);
            cs.star->removeFromParent();
            colorStarsArray.erase(colorStarsArray.begin() + static_cast<long>(i));
            colorBonusTimer = 60 * (20 + std::floor(10 * platform().random->next()));
            continue;
        }
        ++i;
    }
}

void Level::badgeAppearance() {
    Platform& p = platform();
    if (colorBonusTimer == 0 && !colorPlaceArray.empty()) {
        size_t idx = static_cast<size_t>(std::floor(p.random->next() * static_cast<double>(colorPlaceArray.size())));
        idx = std::min(idx, colorPlaceArray.size() - 1);
        const MapPlace& place = colorPlaceArray[idx];
        ClipPtr star = p.art->create("ColorStarMC");
        star->mouseEnabled = false;
        star->mouseChildren = false;
        star->x = place.xx;
        star->y = place.yy;
        manScreen->addChild(star);
        if (levelNumber <= 10) addTutorialBubble(place.xx, place.yy, "sherifStar", true, star->bounds());
        colorStarsArray.push_back({star, 300});
        star->scaleX = star->scaleY = 0.5;
        p.tweens.to(star, 0.5, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}}, {.ease = Ease::ElasticOut});
        colorBonusTimer = 60 * (20 + std::floor(10 * p.random->next()));
    }
    if (colorBonusTimer >= 0) colorBonusTimer -= 1;
}

void Level::clockDisplay() {
    Random& rnd = *platform().random;
    levelTimer = std::floor(levelTimer);
    int m = static_cast<int>(std::floor(levelTimer / 3600));
    int s = static_cast<int>(std::floor((levelTimer - 3600.0 * m) / 60));
    timerBlockCounter += 1;
    ClipPtr timerBlock = topBlock ? topBlock->clip("timerBlock") : nullptr;
    if (m == 0 && s == 9 && timerBlock)
        if (auto back = timerBlock->clip("back")) back->visible = true;
    if (m == 0 && s == 3 && !clockSoundStarted) {
        clockSoundStarted = true;
        soundManager->clockSound(gameSound);
    }
    if (m == 0 && s < 10 && timerBlockCounter > 2) {
        double jx = 5 * rnd.next(), jy = 5 * rnd.next();
        if (timerBlock) {
            timerBlock->scaleX = timerBlock->scaleY = 1.25;
            timerBlock->x = jx;
            timerBlock->y = jy;
        }
        timerBlockCounter = 0;
    }
    if (timerBlock) {
        if (auto txt = timerBlock->textField("timerTxt")) {
            auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
            txt->setText(two(m) + ":" + two(s));
        }
    }
}

namespace {

// A car of the car-car test with its body points, taken once per test.
struct TestedCar {
    Car* car;
    Point points[3];
    int count;
};

// The car-car test of one level step. The cars stand still during it and it
// ends at the first crash, so each on-screen car's points are taken once; pairs
// are tested in the order of the lists: entry points, their cars, body points.
class CarCarTest {
public:
    explicit CarCarTest(Level& level) : level_(level), cars_(level.spawnArray.size()) {
        for (size_t i = 0; i < level.spawnArray.size(); ++i)
            for (auto& c : level.spawnArray[i]->carArray)
                if (c->carOnScreen) {
                    TestedCar t{c.get(), {}, 0};
                    t.count = c->bodyPoints(t.points);
                    cars_[i].push_back(t);
                }
    }

    // Cars of two different entry points only: a column of one entry point never crashes.
    void run() {
        for (size_t i = 0; i < cars_.size(); ++i)
            for (size_t j = i + 1; j < cars_.size(); ++j)
                if (entriesCrash(cars_[i], cars_[j])) return;
    }

private:
    bool entriesCrash(const std::vector<TestedCar>& first, const std::vector<TestedCar>& second) {
        for (const TestedCar& a : first)
            for (int ia = 0; ia < a.count; ++ia)
                for (const TestedCar& b : second)
                    if (pointHitsCar(a, a.points[ia], b)) return true;
        return false;
    }

    bool pointHitsCar(const TestedCar& ta, const Point& pa, const TestedCar& tb) {
        Car& a = *ta.car;
        Car& b = *tb.car;
        const double between = angleBetween(a.heading(), b.heading());
        for (int ib = 0; ib < tb.count; ++ib) {
            const Point& pb = tb.points[ib];
            if (nearMiss(a, b, between) && withinRadius(pa.x, pa.y, pb.x, pb.y, 50)) {
                level_.bonusTimer = std::floor(30 / level_.fpsFactor);
                level_.bonusX = (a.x() + b.x()) / 2;
                level_.bonusY = (a.y() + b.y()) / 2;
            }
            if ((!a.carCrash || !b.carCrash) && withinRadius(pa.x, pa.y, pb.x, pb.y, 35)) {
                crash(a, b);
                return true;
            }
        }
        return false;
    }

    // Two cars crossing at speed, at least one on the lane grid and neither in a
    // turn, with none pending: a close pass is a near miss.
    bool nearMiss(const Car& a, const Car& b, double between) const {
        const double fast = 0.75 * level_.maxSpeed;
        return level_.bonusTimer == 0 && !a.right90 && !a.left90 && !b.right90 && !b.left90 &&
               (std::lround(a.heading()) % 90 == 0 || std::lround(b.heading()) % 90 == 0) &&
               between > kPi / 6 && between < 0.9 * kPi && a.speed >= fast && b.speed >= fast;
    }

    // A crash cancels a pending near miss and the hints; each car not yet wrecked
    // is wrecked, and the combo ends.
    void crash(Car& a, Car& b) {
        level_.bonusTimer = 0;
        level_.removeRemovableTutorialBubbles();
        if (!level_.levelGameOver) level_.soundManager->bangSound(level_.gameSound);
        Log::write("BANG");
        for (Car* c : {&a, &b}) {
            if (c->carCrash) continue;
            c->crash();
            level_.quakeTimer = 10;
            if (level_.levelNumber <= 10)
                level_.addTutorialBubble(c->x(), c->y(), "removeCar", true, c->graphics->bounds());
        }
        level_.comboClear();
    }

    Level& level_;
    std::vector<std::vector<TestedCar>> cars_;
};

}  // namespace

void Level::carCarTest() { CarCarTest(*this).run(); }

void Level::pedestriansStep() {
    for (size_t s = 0; s < manSpawnArray.size(); ++s) {
        ManSpawn& ms = *manSpawnArray[s];
        ms.update();
        for (size_t i = 0; i < ms.manArray.size(); ++i) {
            Man& man = *ms.manArray[i];
            double mx = man.graphics->x, my = man.graphics->y;
            bool gone = beyondMap(mx, my) || (man.manCrash && man.crashCounter >= 150);
            for (size_t k = 0; !gone && k < manPlaceArray.size(); ++k)
                gone = std::abs(mx - manPlaceArray[k].xx) < 20 && std::abs(my - manPlaceArray[k].yy) < 20;
            if (gone) {
                man.graphics->removeFromParent();
                man.parentRemover();
                ms.manArray.erase(ms.manArray.begin() + static_cast<long>(i));
                break;
            }
        }
    }
}

// Every car beyond the removal bounds goes, whether or not it was ever on screen,
// so no car can hold an entry point's slot for ever.
void Level::carsStep() {
    for (size_t s = 0; s < spawnArray.size(); ++s) {
        Spawn& spawn = *spawnArray[s];
        spawn.update();
        for (size_t i = 0; i < spawn.carArray.size();) {
            Car& car = *spawn.carArray[i];
            if (beyondMap(car.x(), car.y()))
                removeCar(spawn, i);
            else
                ++i;
        }
    }
}

// ---------------------------------------------------------------- map shake

namespace {

constexpr double kShake = Level::kShakeReach;

// The whole device pixel nearest `at` whose offset from `rest` stays in the
// shake's range on both axes, or `at` itself when the screen's pixels are too
// coarse for the range.
Point onWholePixels(const DisplayObject& parent, Point rest, Point at) {
    Point screen = parent.localToGlobal(at);
    screen = {std::round(screen.x), std::round(screen.y)};
    // A rounding past an end of the range steps one pixel back inside.
    auto inward = [](double offset) { return offset >= kShake ? -1.0 : offset < -kShake ? 1.0 : 0.0; };
    Point local = parent.globalToLocal(screen);
    screen.x += inward(local.x - rest.x);
    screen.y += inward(local.y - rest.y);
    local = parent.globalToLocal(screen);
    if (inward(local.x - rest.x) != 0 || inward(local.y - rest.y) != 0) return at;
    return local;
}

}  // namespace

void Level::quake() {
    Random& rnd = *platform().random;
    const Point rest{parentMC->screen.levelX, parentMC->screen.levelY};
    Point at{rest.x + 2 * kShake * rnd.next() - kShake, 0};
    at.y = rest.y + 2 * kShake * rnd.next() - kShake;
    // Whole device pixels: the shaken layers are then copied, never filtered.
    if (DisplayObject* parent = graphics->parent()) at = onWholePixels(*parent, rest, at);
    graphics->x = at.x;
    graphics->y = at.y;
}

}  // namespace kolvaro
