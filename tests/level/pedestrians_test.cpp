#include "LevelFixture.h"
#include "level/Man.h"
#include "level/ManSpawn.h"

namespace kolvaro::testing {
namespace {

class Pedestrians : public LevelFixture {
protected:
    void SetUp() override {
        makeLevel();
        // Six distinct pictures per kind: walk 1 to 5, then the hit picture.
        for (auto* list : {&level->manSpriteArray_01, &level->manSpriteArray_02, &level->manSpriteArray_03,
                           &level->manSpriteArray_04, &level->manSpriteArray_05}) {
            list->clear();
            for (int i = 0; i < 6; ++i) list->push_back(platform->renderer->createBitmap(25, 25));
        }
        entry = std::make_shared<ManSpawn>(*level, 0, -300, 90);
        level->manSpawnArray.push_back(entry);
        level->time = 1000;
    }

    // A pedestrian of the entry point at (x, y), heading down, already walking.
    Man& man(double x, double y, double heading = 90) {
        auto m = std::make_shared<Man>(*level, *entry);
        m->graphics->x = x;
        m->graphics->y = y;
        m->graphics->rotation = heading;
        m->checkCounter = 1;
        m->speed = 1.6 / 3;
        entry->manArray.push_back(m);
        level->manScreen->addChild(m->graphics);
        return *m;
    }
    void crosswalkAt(double x, double y) {
        auto cross = make<DisplayObject>();
        cross->x = x;
        cross->y = y;
        level->crossArray.push_back(cross);
    }
    Car& carAt(double x, double y, double heading, double speed = 1.6) {
        Car& car = addCar(addSpawn(), "small", x, y, heading);
        car.carOnScreen = true;
        car.speed = speed;
        return car;
    }
    int shownImage(const Man& m) const {
        for (size_t i = 0; i < m.images->size(); ++i)
            if ((*m.images)[i] == m.figure->bitmapData) return static_cast<int>(i) + 1;
        return 0;
    }

    std::shared_ptr<ManSpawn> entry;
};

TEST_F(Pedestrians, KindByTheDrawAndItsPictures) {
    struct Case {
        double u;
        int kind;
        const std::vector<BitmapDataPtr>* images;
    } cases[] = {{0, 1, &level->manSpriteArray_01},      {0.1999, 1, &level->manSpriteArray_01},
                 {0.2, 2, &level->manSpriteArray_02},    {0.5, 3, &level->manSpriteArray_03},
                 {0.7999, 4, &level->manSpriteArray_04}, {0.8, 5, &level->manSpriteArray_05}};
    for (const Case& c : cases) {
        setRandom({c.u});
        Man m(*level, *entry);
        EXPECT_EQ(m.kind(), c.kind) << c.u;
        EXPECT_EQ(m.images, c.images);
        EXPECT_EQ(m.figure->bitmapData, (*c.images)[0]);
        EXPECT_EQ(m.figure->x, -12.5);
        EXPECT_EQ(m.graphics->childAt(0), m.manRing);
        EXPECT_EQ(m.manRing->bitmapData, entry->ringBitmap);
    }
}

// The first pedestrian comes in the first step; the next after the drawn delay, when the
// entry is free: fewer than five of its own and none within 50 px of the cell.
TEST_F(Pedestrians, EntryPointDelaysAndGating) {
    struct Case {
        int levelNumber;
        double u, v;
        double delay;
    } cases[] = {{20, 0, 0.85, 240}, {20, 0.9999, 0.5, 360}, {20, 0.5, 0.0, 300}, {20, 0.5, 0.86, 0}, {4, 0.5, 0.2, 150},
                 {4, 0.9999, 0.2, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.levelNumber) + " u " + std::to_string(c.u));
        level->levelNumber = c.levelNumber;
        entry->manArray.clear();
        entry->timer = 0;
        entry->delay = 0;
        // kind, offset x, offset y, then the delay's two draws
        setRandom({0.3, 0.75, 0.25, c.u, c.v});
        entry->update();
        ASSERT_EQ(entry->manArray.size(), 1u);
        EXPECT_DOUBLE_EQ(entry->manArray[0]->graphics->x, 8);
        EXPECT_DOUBLE_EQ(entry->manArray[0]->graphics->y, -300 - 8);
        EXPECT_EQ(entry->manArray[0]->graphics->rotation, 90);
        EXPECT_EQ(entry->delay, c.delay);
        EXPECT_EQ(entry->timer, 0);
    }

    // Gating: the last one is still within 50 px of the cell, so the entry waits past its delay.
    level->levelNumber = 20;
    entry->manArray.clear();
    entry->timer = 0;
    entry->delay = 10;
    setRandom({0.5});
    Man& first = man(0, -300 + 49.9);
    first.speed = 0;
    first.checkCounter = -1e9;  // stands still
    for (int i = 0; i < 30; ++i) entry->update();
    EXPECT_EQ(entry->manArray.size(), 1u);
    EXPECT_EQ(entry->timer, 30);
    first.graphics->y = -300 + 50;
    entry->update();
    EXPECT_EQ(entry->manArray.size(), 2u);

    // Five on the map: no sixth, however long the wait.
    entry->manArray.clear();
    for (int i = 0; i < 5; ++i) man(0, 100 + 60 * i);
    entry->timer = 0;
    entry->delay = 0;
    for (int i = 0; i < 50; ++i) entry->update();
    EXPECT_EQ(entry->manArray.size(), 5u);

    // Once the clock has run out none comes, and the timer is held at 0.
    entry->manArray.clear();
    level->levelGameOver = true;
    entry->update();
    EXPECT_TRUE(entry->manArray.empty());
    EXPECT_EQ(entry->timer, 0);
}

// A new pedestrian stands in its first step and walks from its second at a third of the
// level's top speed; the walk pictures run 1 2 3 4 5 4 3 2, one every 6 steps at factor 1.
TEST_F(Pedestrians, WalksAndCyclesItsPictures) {
    setRandom({0});
    auto m = std::make_shared<Man>(*level, *entry);
    entry->manArray.push_back(m);
    m->graphics->y = -300;
    m->graphics->rotation = 90;
    m->update();
    EXPECT_EQ(m->speed, 0);
    EXPECT_EQ(m->graphics->y, -300);
    m->update();
    EXPECT_NEAR(m->speed, 1.6 / 3, 1e-12);
    EXPECT_NEAR(m->graphics->y, -300 + 1.6 / 3, 1e-12);
    std::vector<int> seen;
    for (int i = 0; i < 6 * 10; ++i) {
        m->update();
        if (seen.empty() || seen.back() != shownImage(*m)) seen.push_back(shownImage(*m));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 4, 3, 2, 1, 2}));
}

// It stops when one of its own entry point stands within 15 px of its look-ahead point
// (35 px ahead), not for one of another entry point.
TEST_F(Pedestrians, KeepsItsDistanceFromItsOwn) {
    Man& behind = man(0, 0);
    Man& ahead = man(14.9, 35 + 14.9);
    ahead.speed = 0;
    ahead.checkCounter = -1e9;
    behind.update();
    EXPECT_EQ(behind.speed, 0);
    EXPECT_EQ(shownImage(behind), 3);
    ahead.graphics->y = 35 + 15;
    behind.update();
    EXPECT_GT(behind.speed, 0);

    ahead.graphics->y = 500;
    auto otherEntry = std::make_shared<ManSpawn>(*level, 0, 0, 90);
    auto stranger = std::make_shared<Man>(*level, *otherEntry);
    stranger->graphics->y = behind.graphics->y + 35;
    otherEntry->manArray.push_back(stranger);
    behind.update();
    EXPECT_GT(behind.speed, 0);
}

// On a crosswalk, every second step, a fast car front passing within 35 px earns a near
// miss paid 28 steps later; within 25 px it hits the pedestrian.
TEST_F(Pedestrians, NearMissAndHitOnACrosswalk) {
    crosswalkAt(0, 0);
    struct Case {
        double frontDx;     // the car's front point beside the pedestrian
        double carSpeed;
        bool crosswalk;
        bool nearMiss, hit;
    } cases[] = {
        {34.9, 1.6, true, true, false},
        {35, 1.6, true, false, false},
        {34.9, 0.75 * 1.6, true, true, false},
        {34.9, 0.74 * 1.6, true, false, false},  // too slow
        {24.9, 1.6, true, true, true},           // near miss marked, then lost to the hit
        {24.9, 0, true, false, true},            // a standing car front still hits
        {24.9, 1.6, false, false, false},        // off the crosswalk nothing happens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("front " + std::to_string(c.frontDx) + " speed " + std::to_string(c.carSpeed));
        entry->manArray.clear();
        level->spawnArray.clear();
        level->time = 1000;
        level->quakeTimer = 0;
        sound().calls.clear();
        const double y = c.crosswalk ? 0 : 100;
        Man& m = man(0, y, 90);
        Car& car = carAt(c.frontDx + 5, y, 180, c.carSpeed);  // heading left, its front 5 px to its left
        car.go = c.carSpeed > 0;
        m.update();
        EXPECT_EQ(m.bonusFactor, c.nearMiss);
        EXPECT_EQ(m.manCrash, c.hit);
        EXPECT_EQ(car.carCrash, c.hit);
        if (c.hit) {
            EXPECT_DOUBLE_EQ(level->time, 625);
            EXPECT_EQ(m.graphics->rotation, 180) << "thrown along the car's heading";
            EXPECT_DOUBLE_EQ(m.graphics->x, -5);
            EXPECT_EQ(level->quakeTimer, 10);
            EXPECT_EQ(sounds("Scream"), 1u);
            EXPECT_EQ(shownImage(m), 6);
            EXPECT_EQ(m.bonusTimer, 0);
        }
        level->spawnArray.clear();  // the car drives on
        for (int i = 0; i < 27; ++i) m.update();
        EXPECT_DOUBLE_EQ(level->time, c.hit ? 625 : 1000);
        m.update();
        EXPECT_DOUBLE_EQ(level->time, c.nearMiss && !c.hit ? 1300 : c.hit ? 625 : 1000);
    }
}

// A hit pedestrian earns no near miss from a later car of the same look.
TEST_F(Pedestrians, HitPedestrianEarnsNoNearMissFromALaterCar) {
    crosswalkAt(0, 0);
    Man& m = man(0, 0);
    carAt(20 + 5, 0, 180, 0);  // a standing car's front: a hit without a near miss
    carAt(-30 - 5, 0, 0);      // a fast one passing close, later in the look
    m.update();
    ASSERT_TRUE(m.manCrash);
    EXPECT_FALSE(m.bonusFactor);
    EXPECT_EQ(m.bonusTimer, 0);
    for (int i = 0; i < 40; ++i) m.update();
    EXPECT_DOUBLE_EQ(level->time, 625);
}

// Waiting: a car body point within 30 px of the look-ahead point stops it on a crosswalk;
// a wreck stops it too but cannot hit it; it walks on in the next step it looks and
// finds the way free.
TEST_F(Pedestrians, WaitsForCarsOnACrosswalk) {
    crosswalkAt(0, 0);
    Man& m = man(0, 0);
    Car& wreck = carAt(0, 35 + 29.9 + 5, 0, 0);  // rear point 29.9 below the look-ahead point
    wreck.carCrash = true;
    wreck.go = false;
    wreck.graphics->x = 5;  // rear point straight below
    wreck.graphics->y = 35 + 29.9;
    m.update();
    EXPECT_EQ(m.speed, 0);
    EXPECT_EQ(shownImage(m), 3);
    EXPECT_FALSE(m.manCrash);
    level->spawnArray.clear();
    m.update();  // not a looking step: still standing
    EXPECT_EQ(m.speed, 0);
    m.update();
    EXPECT_GT(m.speed, 0);
}

// After a hit: thrown 40 px, blinking with a period of 60 steps, removed by the
// level after 150 steps; off the map or at an exit it goes at once.
TEST_F(Pedestrians, AfterAHitAndRemoval) {
    entry->delay = 1e12;
    crosswalkAt(0, 0);
    Man& m = man(0, 0);
    carAt(20 + 5, 0, 180);
    m.update();
    level->spawnArray.clear();
    std::vector<bool> visible;
    for (int i = 1; i < 149; ++i) {
        step();
        visible.push_back(m.graphics->visible);
    }
    EXPECT_NEAR(m.graphics->x, -40, 1e-9) << "5 px, then a third less each step";
    EXPECT_FALSE(visible[28]);   // hidden from counter 30
    EXPECT_TRUE(visible[27]);
    EXPECT_TRUE(visible[58]);    // shown again at 60
    EXPECT_EQ(entry->manArray.size(), 1u);
    step();
    EXPECT_TRUE(entry->manArray.empty());

    // At most one removal per entry point and step, the first in list order.
    level->manPlaceArray.push_back({300, 300});
    Man& atExit = man(319.9, 280.1);
    Man& off = man(0, 601);
    atExit.speed = off.speed = 0;
    atExit.checkCounter = off.checkCounter = -1e9;
    step();
    ASSERT_EQ(entry->manArray.size(), 1u);
    EXPECT_EQ(entry->manArray[0].get(), &off);
    step();
    EXPECT_TRUE(entry->manArray.empty());
}

}  // namespace
}  // namespace kolvaro::testing
