#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "level/Boosters.h"
#include "level/MapPictures.h"
#include "platform/Bitmap.h"
#include "platform/BitmapData.h"
#include "platform/Clip.h"
#include "platform/DisplayObject.h"
#include "platform/TiledPicture.h"

namespace kolvaro {

class LevelHost;
class SoundManager;
class Spawn;
class ManSpawn;
class RotationBlock;
class ArrowBlock;
class LightSignal;
class Sewer;
class Helicopter;
class Car;
class Man;
struct Platform;

// A place recorded by the map builder (badge places, pedestrian exits).
struct MapPlace {
    int xx = 0;
    int yy = 0;
};

// A badge pickup on the map.
struct ColorStar {
    ClipPtr star;
    int time = 300;  // steps left
};

// The running level: map layers, fixed actors, entry points and their cars
// and pedestrians, the clock, the score, the run counters and the booster
// factors. Built once per visit; a restart reuses it.
class Level {
public:
    Level(LevelHost& parent, int levelNumber, const std::string& startEvent);
    // Without the map builder: empty layers and lists, for maps laid out by hand.
    Level(LevelHost& parent, int levelNumber, const std::string& startEvent, bool buildMap);
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // --- links and identity
    LevelHost* parentMC;                  // dropped by levelRemover
    ClipPtr graphics;                     // LevelMC; takes no pointer input
    std::unique_ptr<SoundManager> soundManager;
    double levelNumber = 0;
    bool gameSound = true, gameMusic = true;

    // --- play state
    double time = 0;            // the score in points
    double scoreTarget = 0;
    double timeMax = 0;         // star base
    double levelTimer = 0;      // the clock in frames
    double stars = 0;
    bool levelReady = false;
    bool levelGameOver = false;
    bool victory = false;
    bool levelStop = false;
    bool policeFlag = false;
    bool repairFlag = false;
    double oneStarIndex = 1, twoStarIndex = 1.5, threeStarIndex = 2.2;

    // --- run counters
    int sheriffStarsGot = 0;
    int sheriffStarsSpent = 0;
    int lifesGot = 0;
    int accPoints = 50;
    int comboCounter = 0;
    bool comboCarStop = false;

    // --- booster factors (neutral values)
    double scoreFactor = 1;
    double comboFactor = 1;
    double policeFactor = 1;
    double heliFactor = 1;
    double fineFactor = 1;
    double starFactor = 1;
    bool repairFactor = false;
    bool superRepairFactor = false;

    // --- speed and geometry
    double fpsFactor = 1;
    double maxSpeed = 0;
    double levelX = 0, levelY = 0;  // on-screen box: |x| < levelX / 2, |y| < levelY / 2
    double carDelay = 0;
    double quakeTimer = 0;

    // --- step timers and counters
    int64_t realTime = 0;
    double checkCounter = 0;
    double bonusTimer = 0;
    double bonusX = 0, bonusY = 0;
    int heliCounter = 0;
    double colorBonusTimer = 300;
    int victoryCounter = 0;
    int timerBlockCounter = 0;
    bool clockSoundStarted = false;

    // --- actor lists, in grid scan order
    std::vector<std::shared_ptr<Spawn>> spawnArray;
    std::vector<std::shared_ptr<ManSpawn>> manSpawnArray;
    std::vector<std::shared_ptr<RotationBlock>> rotationBlockArray;
    std::vector<std::shared_ptr<ArrowBlock>> arrowBlockArray;
    std::vector<std::shared_ptr<LightSignal>> lightArray;
    std::vector<std::shared_ptr<Sewer>> sewerArray;
    std::vector<std::shared_ptr<Helicopter>> heliArray;
    std::shared_ptr<Helicopter> heliReady;  // built with the level; flies when the next one comes
    std::vector<DisplayObject::Ptr> heliShadowArray;
    std::vector<ColorStar> colorStarsArray;
    std::vector<ClipPtr> tutorialBubblesArray, tutorialBubblesBigArray;

    // --- position lists, filled by the map builder
    std::vector<MapPlace> colorPlaceArray;
    std::vector<MapPlace> manPlaceArray;
    std::vector<DisplayObject::Ptr> bonusBlockArray;
    std::vector<DisplayObject::Ptr> crossArray;
    std::vector<ClipPtr> puddleArray, iceBlockArray, tunnelArray, repairBlockArray;

    // --- short-lived effects
    std::vector<DisplayObject::Ptr> waterArray, carSmokeArray, smokeArray;

    // The shake moves the map by offsets in [-kShakeReach, kShakeReach) canvas units.
    static constexpr double kShakeReach = 8;

    // --- layers and pictures (made by the map builder)
    DisplayObject::Ptr backScreen, blockScreen, buildingScreen;
    DisplayObject::Ptr shadowScreen, manScreen, carScreen;
    DisplayObject::Ptr cloudBlock;          // traffic lights
    std::shared_ptr<TiledPicture> bmp, bmpBuilding;  // the ground and the buildings, at the screen's pixels
    std::unique_ptr<MapPictures> mapPictures;        // while those are being made
    BitmapDataPtr bmpBlock;
    ClipPtr vignette;
    int xx = 0, yy = 0;                     // centre of the cell being built

    // --- shared bitmaps
    BitmapDataPtr smokeFlakeBitmap;
    std::vector<BitmapDataPtr> manSpriteArray_01, manSpriteArray_02, manSpriteArray_03, manSpriteArray_04,
        manSpriteArray_05;

    // --- fields of the top bar, touches and the end of the run
    ClipPtr topBlock;
    ClipPtr pauseButton;
    BoosterSlots boosterArray{};  // the slots applied at the start of the run
    double touchX = 0, touchY = 0;
    bool showMenu = false;

    // Heading from the first point to the second, in radians, in (-pi, pi].
    static double getAngle(double x1, double y1, double x2, double y2);
    // A width x height bitmap of the art with its origin at the bitmap's centre.
    BitmapDataPtr getBitmapData(DisplayObject& art, double width, double height);

    // The platform services of the host (art, renderer, clocks, random, tweens).
    Platform& platform() const;

    // --- per-frame step
    void update();

    // --- touches
    void levelTouch(double pressX, double pressY, double releaseX, double releaseY);
    // One repair tap on the repair ring of a car or manhole at (x, y); true once repaired.
    bool repairTap(const ClipPtr& ring, double x, double y);

    // --- scoring and the top bar
    // The one scoring operation: points (negative for a fine) at a level point.
    void showBonus(double x, double y, double points, bool wow = false);
    // Makes the top bar and the pause button (once per level) and writes their texts.
    void showTopBar();
    // The score as the top bar shows it: "score/target", the score alone on levels 1 to 4.
    std::string scoreText() const;
    // The most a run of this level can score by its rules (a friend's target is held to it).
    double highestScore() const;
    void updateButtons();
    // Sets the run's score and shows it (the headless runner's level-score).
    void setScore(double points) {
        time = points;
        writeScoreText();
    }
    void comboClear();
    void comboShow();
    void quake();
    void pauseButtonPressed();
    // Hides the pause button and the hint bubbles while a window covers the level.
    void coverControls(bool covered);
    bool controlsCovered() const { return controlsCovered_; }
    static bool hitTestCircle(double x1, double y1, double x2, double y2, double radius);

    // --- end of level, clearing phase and restart
    void gameOver();
    void removeCars();
    void levelComplete();
    void playAgain();
    void restartLevel();
    // Play starts (what is left of the map's pictures made first).
    void showButtons();
    // The next band of the map's pictures while they are being made (the host calls it
    // each frame from the level's opening), or all that is left of them at once.
    void picturesStep();
    void finishPictures();
    void levelRemover();
    // The level's ambience and music, each under its switch.
    void playLevelSounds();
    // The clock's next second starts now: at the start of play, at the paid
    // continue and when play resumes after a pause.
    void restartClockTick();

    // --- boosters and hints
    // The frame of the start-car hint, which starting a car takes away.
    static constexpr int kStartCarBubbleFrame = 5;
    void boostersActivate();
    // `subject`, in level coordinates, is what the bubble names (a car, a crossing): the
    // bubble moves aside rather than cover it, and always stays on the visible screen.
    void addTutorialBubble(double xx, double yy, const std::string& frameNumber, bool removeable = true,
                           Rect subject = {});
    void removeTutorialBubble(double carX, double carY);
    // Removal by identity; the lists are never changed while they are walked.
    void removeTutorialBubble(const ClipPtr& bubble);
    void removeTutorialBubble(const Clip& bubble);
    void removeTutorialBubblesOnFrame(int frame);
    void removeRemovableTutorialBubbles();
    void removeAllTutorialBubbles();  // both lists: restart and teardown
    void showFirstTutorialBubble();
    void setTutorialScene();

    // Takes a car out of its entry point's list and off the map.
    static void removeCar(Spawn& spawn, size_t index);

    // --- star base and score target
    static double starBaseOf(int levelNumber);
    // The target of a visit for a progress code (clamped to 2..5), a star base and the best score.
    double scoreTargetFor(int progressCode, double starBase, double bestScore) const;

private:
    void construct(bool buildMap);
    // Builds the map once, in the constructor (MapBuilder does the work).
    void levelConstructor();
    void makeDefaultLayers();
    void clearingStep();
    void clockStep();
    void nearMissStep();
    bool anyCarStopped() const;
    void helicopterStep();
    void launchHelicopter();
    void landHelicopter(size_t index);
    void effectsStep();
    void badgeLife();
    void badgeAppearance();
    void clockDisplay();
    void carCarTest();
    void pedestriansStep();
    void carsStep();
    int progressCode() const;

    // touch handling: each returns true when the gesture ends on what it hit
    bool touchBadge(Point target);
    bool touchSewer(Point target);
    bool touchHelicopter(Point target);
    bool touchCar(Point target, bool swipe);
    void stopStartOrBoost(Car& car, Point hit, bool swipe);
    void towWreck(Spawn& spawn, size_t index, Point hit);
    void repairCar(Car& car);

    // scoring display
    void showWow(double x, double y);
    void showScorePopup(double x, double y, double points, bool gain);
    void riseAndGo(const DisplayObject::Ptr& node);
    void writeScoreText();
    double buttonsY() const;

    // end of the run and restart
    int starsFor(double score) const;
    void raiseProgressCode(int code);
    void bankStars();
    void restClockDisplay();
    void dropPendingEffects();
    void resetBoosterFactors();
    void removeAllCars(double spawnTimer);
    void removeAllPedestrians(double spawnTimer);
    void removeHelicopters();
    static void clearList(std::vector<DisplayObject::Ptr>& list);
    size_t tableIndex() const;  // the level's slot in the progress tables, 96 when none
    double timeLimit() const;
    double bestScore() const;

    // boosters
    void applyBooster(const BoosterEffect& effect);

    // hint bubbles
    Rect visibleArea() const;  // what the screen shows, in level coordinates
    Rect crossingNear(double x, double y) const;
    void placeTutorialBubble(Clip& bubble, Point tip, const Rect& subject) const;
    bool controlsCovered_ = false;
    // The point each removable bubble was added for: removals near a point measure from it.
    std::vector<std::pair<const Clip*, Point>> bubblePoints_;
};

}  // namespace kolvaro
