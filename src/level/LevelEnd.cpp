#include <cmath>

#include "level/ArrowBlock.h"
#include "level/Car.h"
#include "level/Helicopter.h"
#include "level/Level.h"
#include "level/LevelHost.h"
#include "level/LightSignal.h"
#include "level/Man.h"
#include "level/ManSpawn.h"
#include "level/RotationBlock.h"
#include "level/Sewer.h"
#include "level/Spawn.h"
#include "platform/Platform.h"
#include "state/SoundManager.h"

// The run's start, its end when the clock runs out (won or lost), the clearing
// phase of a win, the paid continue, the restart in place and the teardown.

namespace kolvaro {

// ---------------------------------------------------------------- start of play

void Level::showButtons() {
    finishPictures();  // nothing is made during play
    LevelHost& root = *parentMC;
    root.progress.levelGamePlay = true;
    restartClockTick();
    root.playStarted();
    playLevelSounds();
    showTopBar();
    root.frame.pause = false;
    levelReady = true;
}

void Level::picturesStep() {
    if (!mapPictures) return;
    mapPictures->step();
    if (mapPictures->done()) mapPictures.reset();
}

void Level::finishPictures() {
    while (mapPictures) picturesStep();
}

void Level::restartClockTick() { realTime = platform().clock->monotonicMs(); }

void Level::playLevelSounds() {
    soundManager->backAmbient(gameSound);
    soundManager->inGameMusic(gameMusic);
}

// ---------------------------------------------------------------- end of the clock

void Level::gameOver() {
    const double s = std::floor(time);
    if (timeMax == 0 || s >= scoreTarget) {
        // The clearing phase: gains still count, fines are dropped.
        victory = true;
        return;
    }
    parentMC->addLevelWindow(levelNumber, stars, s, false, false, sheriffStarsGot, lifesGot);
    levelStop = true;
}

// One car of the first entry point that has one goes for 50 points; with none
// left the run is complete.
void Level::removeCars() {
    for (auto& spawn : spawnArray) {
        if (spawn->carArray.empty()) continue;
        Car& car = *spawn->carArray.front();
        soundManager->dingSound(gameSound);
        showBonus(car.x(), car.y(), 50);
        car.starExp();
        removeCar(*spawn, 0);
        return;
    }
    if (!showMenu) levelComplete();
}

int Level::starsFor(double score) const {
    if (timeMax == 0 || score >= std::floor(timeMax * threeStarIndex)) return 3;
    if (score >= std::floor(timeMax * twoStarIndex)) return 2;
    if (score >= std::floor(timeMax * oneStarIndex)) return 1;
    return 0;
}

// The best score, the stars and the progress code are recorded; the root opens
// the result window, which stops the level as it slides in.
void Level::levelComplete() {
    LevelHost& root = *parentMC;
    showMenu = true;
    const double s = std::floor(time);
    bool newRecord = false;
    if (const size_t n = tableIndex(); n < root.progress.survivalArray.size()) {
        newRecord = s > root.progress.survivalArray[n];
        if (newRecord) root.progress.survivalArray[n] = s;
    }
    if (levelNumber >= 10) root.ratePrompt.showRateButton = true;
    root.ratePrompt.levelWin = true;
    stars = starsFor(s);
    raiseProgressCode(static_cast<int>(stars) + 2);
    root.addLevelWindow(levelNumber, stars, s, newRecord, true, sheriffStarsGot, lifesGot);
}

void Level::raiseProgressCode(int code) {
    const size_t n = tableIndex();
    if (n < parentMC->progress.starsArray.size() && parentMC->progress.starsArray[n] < code)
        parentMC->progress.starsArray[n] = code;
}

// ---------------------------------------------------------------- continue and restart

// The paid continue of a lost run: 30 more seconds of the same run, whose
// first starts now. The score, the actors, the combo and the clock sound stay;
// what was pending when the clock ran out is dropped.
void Level::playAgain() {
    levelTimer += 1800;
    restartClockTick();
    levelGameOver = false;
    levelStop = false;
    parentMC->frame.pause = false;
    restClockDisplay();
    dropPendingEffects();
}

void Level::restClockDisplay() {
    ClipPtr timerBlock = topBlock ? topBlock->clip("timerBlock") : nullptr;
    if (!timerBlock) return;
    timerBlock->x = timerBlock->y = 0;
    timerBlock->scaleX = timerBlock->scaleY = 1;
    if (auto back = timerBlock->clip("back")) back->visible = false;
}

// A near-miss reward still to come, the map shake and the clearing pace.
void Level::dropPendingEffects() {
    bonusTimer = 0;
    quakeTimer = 0;
    victoryCounter = 0;
}

// A new run of the same level in place. The map, its fixed actors, the badge
// pickups lying on it and the water splashes stay; the root stays paused until
// the pre-level window it opens here is closed, which applies the new run's boosters.
void Level::restartLevel() {
    LevelHost& root = *parentMC;
    showMenu = victory = levelStop = clockSoundStarted = false;
    accPoints = 50;
    restClockDisplay();
    if (ClipPtr scoreBlock = topBlock ? topBlock->clip("scoreBlock") : nullptr)
        if (auto back = scoreBlock->clip("back")) back->gotoAndStop(1);
    root.ratePrompt.levelWin = false;
    root.stageFrameRate(60);
    root.removeLevelWindow();
    bankStars();
    // The target follows the progress code the stars just banked, as the
    // pre-level window shows it.
    scoreTarget = scoreTargetFor(progressCode(), timeMax, bestScore());
    root.platform.sound->stopAll();
    root.frame.pause = true;
    levelTimer = timeLimit();
    clearList(smokeArray);
    clearList(carSmokeArray);
    removeAllCars(1000);
    removeAllPedestrians(1000);
    removeHelicopters();
    for (auto& sewer : sewerArray) sewer->restart();
    removeAllTutorialBubbles();
    stars = 0;
    time = 0;
    writeScoreText();
    root.removeFx();
    levelGameOver = false;
    playLevelSounds();
    for (auto& sewer : sewerArray) sewer->remover();
    resetBoosterFactors();
    sheriffStarsGot = 0;
    lifesGot = 0;
    dropPendingEffects();
    comboClear();
    root.addFbWindow(true);
    setTutorialScene();
    updateButtons();
}

// The stars the run's score has reached so far are kept even if the next run is lost.
void Level::bankStars() {
    const int reached = starsFor(time);
    if (reached > 0) raiseProgressCode(reached + 2);
}

void Level::resetBoosterFactors() {
    scoreFactor = comboFactor = heliFactor = policeFactor = fineFactor = starFactor = 1;
    repairFactor = superRepairFactor = false;
}

// ---------------------------------------------------------------- teardown

void Level::levelRemover() {
    removeAllCars(0);
    for (auto& spawn : spawnArray) spawn->parentRemover();
    removeAllPedestrians(0);
    for (auto& entry : manSpawnArray) entry->parentRemover();
    removeHelicopters();
    if (heliReady) heliReady->parentMC = nullptr;
    heliReady.reset();
    for (auto& sewer : sewerArray) sewer->remover();
    for (auto& cell : rotationBlockArray) cell->remover();
    for (auto& cell : arrowBlockArray) cell->remover();
    for (auto& light : lightArray) light->remover();
    removeAllTutorialBubbles();
    for (auto& cell : repairBlockArray) cell->removeFromParent();
    for (auto& cs : colorStarsArray) cs.star->removeFromParent();
    colorBonusTimer = 300;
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
    colorStarsArray.clear();
    repairBlockArray.clear();
    iceBlockArray.clear();
    puddleArray.clear();
    clearList(waterArray);
    clearList(carSmokeArray);
    clearList(smokeArray);
}

// ---------------------------------------------------------------- shared steps

size_t Level::tableIndex() const {
    return levelNumber >= 0 && levelNumber < 96 ? static_cast<size_t>(levelNumber) : 96;
}

double Level::timeLimit() const {
    const size_t n = tableIndex();
    return n < parentMC->progress.timeArray.size() ? parentMC->progress.timeArray[n] : 0;
}

double Level::bestScore() const {
    const size_t n = tableIndex();
    return n < parentMC->progress.survivalArray.size() ? parentMC->progress.survivalArray[n] : 0;
}

void Level::clearList(std::vector<DisplayObject::Ptr>& list) {
    for (auto& node : list) node->removeFromParent();
    list.clear();
}

// Every car off the map; the entry points are due again after `spawnTimer` frames.
void Level::removeAllCars(double spawnTimer) {
    for (auto& spawn : spawnArray) {
        while (!spawn->carArray.empty()) removeCar(*spawn, spawn->carArray.size() - 1);
        spawn->timer = spawnTimer;
    }
}

void Level::removeAllPedestrians(double spawnTimer) {
    for (auto& ms : manSpawnArray) {
        for (auto& man : ms->manArray) {
            man->graphics->removeFromParent();
            man->parentRemover();
        }
        ms->manArray.clear();
        ms->timer = spawnTimer;
    }
}

// Helicopters in flight land (the level keeps its one helicopter for the next flight).
void Level::removeHelicopters() {
    while (!heliArray.empty()) landHelicopter(heliArray.size() - 1);
    heliCounter = 0;
}

}  // namespace kolvaro
