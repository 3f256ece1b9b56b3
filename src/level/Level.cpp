#include "level/Level.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "level/ArrowBlock.h"
#include "level/Car.h"
#include "level/Helicopter.h"
#include "level/LightSignal.h"
#include "level/Man.h"
#include "level/ManSpawn.h"
#include "level/RotationBlock.h"
#include "level/Sewer.h"
#include "level/Spawn.h"
#include "levels/LevelData.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "shell/Main.h"
#include "shell/SoundManager.h"
#if __has_include("levels/MapBuilder.h")
#include "levels/MapBuilder.h"
#endif

// Random draws of one level step, in order: the helicopter's start (r1, s1, r2, s2)
// when one comes; each effect node's drift (x, then y); a badge pickup's next
// interval when one expires; the clock block's jump (x, then y) in the last ten
// seconds; a new badge pickup's place, then its next interval; the actors' own
// draws (lights, cells, pedestrians, entry points and their cars, manholes);
// the map shake (x, then y). Sound variants draw when their switch is on.

namespace kolvaro {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRemoveX = 800, kRemoveY = 600;

bool beyondMap(double x, double y) { return x > kRemoveX || x < -kRemoveX || y > kRemoveY || y < -kRemoveY; }

// A heading in radians brought into [0, 2 pi).
double positiveRadians(double degrees) {
    double r = degrees * kPi / 180.0;
    if (r < 0) r += 2 * kPi;
    return r;
}

// Angle between two headings, in [0, pi].
double angleBetween(double h1, double h2) {
    double d = std::abs(positiveRadians(h1) - positiveRadians(h2));
    if (d > kPi) d = 2 * kPi - d;
    return d;
}

template <class M>
void enterFullScreen(M& root) {
    if constexpr (requires { root.fullScreen(); }) root.fullScreen();
}

}  // namespace

Level::Level(Main& parent, int number, const std::string& startEvent) : Level(parent, number, startEvent, true) {}

Level::Level(Main& parent, int number, const std::string&, bool buildMap) : parentMC(&parent) {
    levelNumber = number;
    construct(buildMap);
}

Level::~Level() = default;

Platform& Level::platform() const { return parentMC->platform_; }

int Level::progressCode() const {
    int n = static_cast<int>(levelNumber);
    if (n < 0 || n >= static_cast<int>(parentMC->starsArray.size())) return 2;
    return parentMC->starsArray[static_cast<size_t>(n)];
}

void Level::construct(bool buildMap) {
    Main& root = *parentMC;
    Platform& p = root.platform_;
    const int n = static_cast<int>(levelNumber);
    const bool inTables = n >= 0 && n < static_cast<int>(root.starsArray.size());
    // 1
    graphics = p.art->create("LevelMC");
    gameSound = root.gameSound;
    gameMusic = root.gameMusic;
    // 2, 3, 4
    if (inTables && root.starsArray[static_cast<size_t>(n)] < 2) root.starsArray[static_cast<size_t>(n)] = 2;
    root.levelWin = false;
    oneStarIndex = root.oneStarIndex;
    twoStarIndex = root.twoStarIndex;
    threeStarIndex = root.threeStarIndex;
    // 5, 6
    enterFullScreen(root);
    if (root.mainLevelNumber < levelNumber) root.mainLevelNumber = levelNumber;
    // 7, 8, 9
    graphics->mouseEnabled = false;
    graphics->mouseChildren = false;
    soundManager = std::make_unique<SoundManager>(p);
    levelTimer = inTables ? root.timeArray[static_cast<size_t>(n)] : 0;
    realTime = p.clock->monotonicMs();
    // 10
    if (buildMap) levelConstructor();
    makeDefaultLayers();
    // 11, 12
    carDelay = 60.0 * static_cast<double>(bonusBlockArray.size());
    timeMax = starBaseOf(n);
    // 13
    if (!manSpawnArray.empty()) {
        manSpriteArray_01 = root.manSpriteArray_01;
        manSpriteArray_02 = root.manSpriteArray_02;
        manSpriteArray_03 = root.manSpriteArray_03;
        manSpriteArray_04 = root.manSpriteArray_04;
        manSpriteArray_05 = root.manSpriteArray_05;
    }
    // 14: before any car or helicopter is made
    levelX = (root.gameX + root.levelDeltaX) * 0.9;
    levelY = (root.gameY + root.levelDeltaY) * 0.9;
    if (n > 10 && n != 30 && n != 39) heliReady = std::make_shared<Helicopter>(*this);
    // 15
    auto flake = p.art->create("SmokeFlakeMC");
    smokeFlakeBitmap = getBitmapData(*flake, 32, 32);
    // 16, 17, 18
    setTutorialScene();
    scoreTarget = scoreTargetFor(progressCode(), timeMax,
                                 inTables ? root.survivalArray[static_cast<size_t>(n)] : 0);
    gameSound = root.gameSound;
    gameMusic = root.gameMusic;
}

void Level::levelConstructor() {
#if __has_include("levels/MapBuilder.h")
    MapBuilder(*this).build();
#endif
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
    const double dx = x2 - x1, dy = y2 - y1;
    return dx * dx + dy * dy < radius * radius;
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
    Platform& p = platform();
    // 1
    fpsFactor = parentMC->fpsFactor;
    maxSpeed = 1.6 * fpsFactor;
    // 2
    if (victory) {
        victoryCounter += 1;
        if (victoryCounter > 10) {
            removeCars();
            victoryCounter = 0;
        }
    }
    // 3, 4
    helicopterStep();
    for (size_t i = 0; i < lightArray.size(); ++i) lightArray[i]->update();
    // 5
    for (size_t i = 0; i < tutorialBubblesArray.size(); ++i) tutorialBubblesArray[i]->visible = i == 0;
    // 6, 7
    effectsStep();
    badgeLife();
    // 8, 9
    if (!levelGameOver) {
        int64_t now = p.clock->monotonicMs();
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
    // 10, 11
    clockDisplay();
    graphics->x = parentMC->levelX;
    graphics->y = parentMC->levelY;
    // 12, 13
    checkCounter += 1;
    if (checkCounter >= 4) {
        checkCounter = 0;
        carCarTest();
    }
    badgeAppearance();
    // 14
    if (bonusTimer > 0) {
        bonusTimer -= 1;
        if (bonusTimer == 1) {
            showBonus(bonusX, bonusY, 300, true);
            bonusTimer = 0;
        }
    }
    // 15, 16
    for (size_t i = 0; i < rotationBlockArray.size(); ++i) rotationBlockArray[i]->update();
    for (size_t i = 0; i < arrowBlockArray.size(); ++i) arrowBlockArray[i]->update();
    pedestriansStep();
    // 17
    comboCarStop = false;
    for (auto& spawn : spawnArray) {
        for (auto& car : spawn->carArray) {
            if (!car->go && !car->lightStop) {
                comboCarStop = true;
                break;
            }
        }
        if (comboCarStop) break;
    }
    // 18, 19
    carsStep();
    if (!superRepairFactor)
        for (size_t i = 0; i < sewerArray.size(); ++i) sewerArray[i]->update();
    // 20
    if (quakeTimer > 0 && !levelGameOver) {
        quake();
        quakeTimer -= 1;
    }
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

void Level::effectsStep() {
    Random& rnd = *platform().random;
    for (size_t i = 0; i < waterArray.size();) {
        auto& n = *waterArray[i];
        n.alpha -= 0.035;
        n.x += rnd.next() - 0.5;
        n.y += rnd.next() - 0.5;
        n.scaleX += 0.035;
        n.scaleY += 0.035;
        if (n.alpha <= 0.1) {
            n.removeFromParent();
            waterArray.erase(waterArray.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < carSmokeArray.size();) {
        auto& n = *carSmokeArray[i];
        n.alpha -= 0.02;
        n.x += 4 * rnd.next() - 2;
        n.y -= 2 * rnd.next();
        n.scaleX -= 0.02;
        n.scaleY -= 0.02;
        if (n.scaleX <= 0) {
            n.removeFromParent();
            carSmokeArray.erase(carSmokeArray.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < smokeArray.size();) {
        auto& n = *smokeArray[i];
        n.alpha -= 0.0125;
        n.x += 4 * rnd.next() - 2;
        n.y -= 4 * rnd.next() - 2;
        n.scaleX -= 0.0125;
        n.scaleY -= 0.0125;
        if (n.scaleX <= 0) {
            n.removeFromParent();
            smokeArray.erase(smokeArray.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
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
        if (levelNumber <= 10) addTutorialBubble(place.xx, place.yy, "sherifStar");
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

}  // namespace

void Level::carCarTest() {
    // The cars stand still during the test, and it ends at the first crash, so each
    // on-screen car's points are taken once; the pair order stays that of the lists.
    std::vector<std::vector<TestedCar>> cars(spawnArray.size());
    for (size_t i = 0; i < spawnArray.size(); ++i)
        for (auto& c : spawnArray[i]->carArray)
            if (c->carOnScreen) {
                TestedCar t{c.get(), {}, 0};
                t.count = c->bodyPoints(t.points);
                cars[i].push_back(t);
            }
    for (size_t i = 0; i < cars.size(); ++i) {
        for (size_t j = i + 1; j < cars.size(); ++j) {
            for (const TestedCar& ta : cars[i]) {
                Car* a = ta.car;
                for (int ia = 0; ia < ta.count; ++ia) {
                    for (const TestedCar& tb : cars[j]) {
                        Car* b = tb.car;
                        const double d = angleBetween(a->heading(), b->heading());
                        for (int ib = 0; ib < tb.count; ++ib) {
                            const Point& pa = ta.points[ia];
                            const Point& pb = tb.points[ib];
                            if (bonusTimer == 0 && !a->right90 && !a->left90 && !b->right90 && !b->left90 &&
                                (std::lround(a->heading()) % 90 == 0 || std::lround(b->heading()) % 90 == 0) &&
                                d > kPi / 6 && d < 0.9 * kPi && a->speed >= 0.75 * maxSpeed &&
                                b->speed >= 0.75 * maxSpeed && hitTestCircle(pa.x, pa.y, pb.x, pb.y, 50)) {
                                bonusTimer = std::floor(30 / fpsFactor);
                                bonusX = (a->x() + b->x()) / 2;
                                bonusY = (a->y() + b->y()) / 2;
                            }
                            if ((!a->carCrash || !b->carCrash) && hitTestCircle(pa.x, pa.y, pb.x, pb.y, 35)) {
                                bonusTimer = 0;
                                while (!tutorialBubblesArray.empty()) {
                                    tutorialBubblesArray.front()->removeFromParent();
                                    tutorialBubblesArray.erase(tutorialBubblesArray.begin());
                                }
                                if (!levelGameOver) soundManager->bangSound(gameSound);
                                Log::write("BANG");
                                for (Car* c : {a, b}) {
                                    if (c->carCrash) continue;
                                    c->crash();
                                    quakeTimer = 10;
                                    if (levelNumber <= 10) addTutorialBubble(c->x(), c->y(), "removeCar");
                                }
                                comboClear();
                                return;
                            }
                        }
                    }
                }
            }
        }
    }
}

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

void Level::quake() {
    Random& rnd = *platform().random;
    graphics->x = parentMC->levelX + 16 * rnd.next() - 8;
    graphics->y = parentMC->levelY + 16 * rnd.next() - 8;
}

// ---------------------------------------------------------------- end of level

void Level::gameOver() {
    if (std::floor(time) >= scoreTarget)
        victory = true;
    else
        levelStop = true;
}

void Level::removeCars() {
    for (auto& spawn : spawnArray) {
        if (spawn->carArray.empty()) continue;
        auto& car = *spawn->carArray.front();
        car.starExp();
        showBonus(car.x(), car.y(), 50);
        removeCar(*spawn, 0);
        return;
    }
    levelComplete();
}

void Level::levelComplete() {
    if (showMenu) return;
    showMenu = true;
    levelStop = true;
}

void Level::playAgain() {
    levelTimer += 1800;
    levelGameOver = false;
    levelStop = false;
    parentMC->pause = false;
}

void Level::restartLevel() {
    for (auto& spawn : spawnArray) {
        while (!spawn->carArray.empty()) removeCar(*spawn, spawn->carArray.size() - 1);
        spawn->timer = 1000;
    }
    for (auto& ms : manSpawnArray) {
        for (auto& man : ms->manArray) {
            man->graphics->removeFromParent();
            man->parentRemover();
        }
        ms->manArray.clear();
        ms->timer = 1000;
    }
    while (!heliArray.empty()) landHelicopter(heliArray.size() - 1);
    for (auto& sewer : sewerArray) sewer->restart();
    for (auto* list : {&waterArray, &carSmokeArray, &smokeArray}) {
        for (auto& n : *list) n->removeFromParent();
        list->clear();
    }
    for (auto& cs : colorStarsArray) cs.star->removeFromParent();
    colorStarsArray.clear();
    time = 0;
    stars = 0;
    levelGameOver = victory = levelStop = false;
    accPoints = 50;
    comboCounter = 0;
    scoreFactor = comboFactor = policeFactor = heliFactor = fineFactor = 1;
    repairFactor = superRepairFactor = false;
    int n = static_cast<int>(levelNumber);
    bool inTables = n >= 0 && n < static_cast<int>(parentMC->timeArray.size());
    levelTimer = inTables ? parentMC->timeArray[static_cast<size_t>(n)] : 0;
    scoreTarget = scoreTargetFor(progressCode(), timeMax,
                                 inTables ? parentMC->survivalArray[static_cast<size_t>(n)] : 0);
    checkCounter = bonusTimer = quakeTimer = 0;
    heliCounter = victoryCounter = timerBlockCounter = 0;
    colorBonusTimer = colorPlaceArray.empty() ? -1 : 300;
    clockSoundStarted = false;
    sheriffStarsGot = 0;
    lifesGot = 0;
    showMenu = false;
    setTutorialScene();
}

void Level::showButtons() {
    realTime = platform().clock->monotonicMs();
    parentMC->pause = false;
    levelReady = true;
}

void Level::levelRemover() {
    for (auto& spawn : spawnArray) {
        while (!spawn->carArray.empty()) removeCar(*spawn, spawn->carArray.size() - 1);
        spawn->parentRemover();
    }
    for (auto& ms : manSpawnArray) {
        for (auto& man : ms->manArray) {
            man->graphics->removeFromParent();
            man->parentRemover();
        }
        ms->manArray.clear();
    }
    for (auto& heli : heliArray) heli->parentMC = nullptr;
    if (heliReady) heliReady->parentMC = nullptr;
    heliReady.reset();
    for (auto& sewer : sewerArray) sewer->remover();
    for (auto& cell : rotationBlockArray) cell->remover();
    for (auto& cell : arrowBlockArray) cell->remover();
    for (auto& light : lightArray) light->remover();
    for (auto& layer : {carScreen, manScreen, shadowScreen, cloudBlock})
        if (layer) layer->removeFromParent();
    if (bmp) bmp->removeFromParent();
    if (bmpBuilding) bmpBuilding->removeFromParent();
    spawnArray.clear();
    manSpawnArray.clear();
    rotationBlockArray.clear();
    arrowBlockArray.clear();
    lightArray.clear();
    sewerArray.clear();
    heliArray.clear();
    heliShadowArray.clear();
    colorStarsArray.clear();
    waterArray.clear();
    carSmokeArray.clear();
    smokeArray.clear();
}

// ---------------------------------------------------------------- boosters and hints

void Level::boostersActivate() { comboClear(); }

}  // namespace kolvaro
