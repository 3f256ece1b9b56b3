// The level map's blocks and controls: lives, balance, the offer, adverts, the corner
// controls, the rebuild after a profile switch, the social hooks and the remover.
#include <algorithm>
#include <cmath>

#include "LevelMapFixture.h"
#include "level/Level.h"
#include "platform/Bitmap.h"

namespace kolvaro::test {
namespace {

// ---------------------------------------------------------------- the blocks

TEST_F(LevelMapTest, LivesBlockShowsLivesAndTheUnpaddedTimeToTheNextLife) {
    struct Case {
        int heart, heartMax;
        double seconds;
        bool timer;
        const char *minutes, *secs;
    };
    const Case cases[] = {
        {3, 5, 599, true, "9", "59"}, {4, 5, 65, true, "1", "5"}, {0, 5, 1200, true, "20", "0"},
        {5, 5, 30, false, nullptr, nullptr}, {7, 5, 30, false, nullptr, nullptr},
    };
    auto& map = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.heart) + " of " + std::to_string(c.heartMax));
        m->lives.heart = c.heart;
        m->lives.heartMax = c.heartMax;
        map.heartUpdate();
        map.timerUpdate(c.seconds);
        auto block = map.control("heartBlock");
        EXPECT_EQ(text(block, "numberHeart"), std::to_string(c.heart));
        EXPECT_EQ(text(block, "maxHeart"), std::to_string(c.heartMax));
        auto timer = block->clip("timer");
        EXPECT_EQ(timer->visible, c.timer);
        if (c.timer) {
            EXPECT_EQ(text(timer, "minutes"), c.minutes);
            EXPECT_EQ(text(timer, "seconds"), c.secs);
        }
    }
}

// The balance is asked for at opening; its one answer replaces the local balance.
TEST_F(LevelMapTest, BalanceAnswerReplacesTheLocalBalanceOnce) {
    m->wallet.moneyCounter = 250;
    size_t before = server->listeners(ServerEvent::CURRENT_MONEY);
    auto& map = open();
    EXPECT_EQ(text(map.control("fundsBlock"), "fundsNumber"), "250");
    EXPECT_EQ(server->listeners(ServerEvent::CURRENT_MONEY), before + 1);
    server->emit({ServerEvent::CURRENT_MONEY, {{"currentMoney", 777}}});
    EXPECT_DOUBLE_EQ(m->wallet.moneyCounter, 777);
    EXPECT_EQ(text(map.control("fundsBlock"), "fundsNumber"), "777");
    EXPECT_EQ(server->listeners(ServerEvent::CURRENT_MONEY), before);
    // Another part changes the balance: the map shows it when told.
    m->wallet.moneyCounter = 90;
    map.updateFunds();
    EXPECT_EQ(text(map.control("fundsBlock"), "fundsNumber"), "90");
    // A map taken down before its answer stops listening.
    m->removeLevelMenu();
    open();
    m->removeLevelMenu();
    EXPECT_EQ(server->listeners(ServerEvent::CURRENT_MONEY), before);
}

// The map's baked buttons go as the map is taken down, not at the frame's end with the
// rest of it, so a level that opens in the same frame builds its layers without them;
// the map opened again bakes them anew.
TEST_F(LevelMapTest, TheBakedButtonsGoAsTheMapIsTakenDownAndComeBackWithIt) {
    auto picture = [this](int level) {
        return std::dynamic_pointer_cast<Bitmap>(strip().buttonsArray[static_cast<size_t>(level)]->childAt(0));
    };
    open(5);
    bakeButtons();
    ASSERT_TRUE(picture(1));
    std::weak_ptr<BitmapData> baked = picture(1)->bitmapData;
    m->removeLevelMenu();
    EXPECT_TRUE(baked.expired());
    open(5);
    bakeButtons();
    for (int level = 1; level <= LevelStrip::kLevels; ++level) {
        ASSERT_TRUE(picture(level)) << level;
        EXPECT_GT(picture(level)->bitmapData->width(), 0) << level;
    }
}

// The offer's countdown in whole seconds to its end, hours first; an end that has passed
// hides the button from the first frame on.
TEST_F(LevelMapTest, OfferCountdownCountsToTheOffersEndAndHidesTheButtonThen) {
    int64_t now = m->now();
    struct Case {
        uint32_t id;
        int64_t left;
        bool shown;
        const char* text;
    };
    const Case cases[] = {
        {7, 3661, true, "01:01:01"}, {7, 59, true, "00:00:59"}, {7, 99 * 3600 + 59 * 60 + 59, true, "99:59:59"},
        {7, 100 * 3600 + 5, true, "4 d 04:00"},     {7, 26 * 86400 + 14 * 3600 + 30 * 60 + 59, true, "26 d 14:30"},
        {7, 640008LL * 3600 + 30 * 60 + 4, true, "26667 d 00:30"},
        {7, 0, false, nullptr},      {7, -5, false, nullptr},   {7, -now, false, nullptr},
        {0, 3600, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left));
        m->wallet.specialOffer = {c.id, static_cast<uint64_t>(now + c.left)};
        auto& map = open();
        frames(1);
        auto button = map.control("specialOfferButton");
        EXPECT_EQ(button->visible, c.shown);
        if (c.shown) {
            EXPECT_EQ(text(button, "timerTxt"), c.text);
        }
        m->removeLevelMenu();
    }
    // The text follows the clock, and at the end the button goes.
    m->wallet.specialOffer = {7, static_cast<uint64_t>(m->now() + 2)};
    auto& map = open();
    auto button = map.control("specialOfferButton");
    EXPECT_EQ(text(button, "timerTxt"), "00:00:02");
    clock().advance(1000);
    frames(1);
    EXPECT_EQ(text(button, "timerTxt"), "00:00:01");
    clock().advance(1000);
    frames(1);
    EXPECT_FALSE(button->visible);
    EXPECT_FALSE(map.offerCountdown);
}

TEST_F(LevelMapTest, EverySecondOpeningShowsAnInterstitialWhileTheyAreAllowed) {
    auto& ads = static_cast<RecordingAdService&>(*platform->adverts);
    ASSERT_EQ(m->services.adService, &ads);
    auto openAndClose = [&] {
        ads.calls.clear();
        open();
        m->removeLevelMenu();
        return ads.calls;
    };
    using Calls = std::vector<std::string>;
    const Calls none, one{"show showAd", "cache showAd"};
    // The second and fourth openings show one, each followed by the next one cached.
    for (const Calls& expected : {none, one, none, one}) EXPECT_EQ(openAndClose(), expected);
    // Switched off, the openings still count: the first one allowed again shows one at once.
    m->wallet.adBlock = true;
    EXPECT_EQ(openAndClose(), none);
    EXPECT_EQ(openAndClose(), none);
    EXPECT_EQ(m->wallet.levelMenuInterstitialCounter, 2);
    m->wallet.adBlock = false;
    EXPECT_EQ(openAndClose(), one);
}

// ---------------------------------------------------------------- controls

TEST_F(LevelMapTest, ControlsOpenTheirScreensAfterTheirSpringBack) {
    struct Case {
        const char* control;
        double squash;
        std::function<bool(Main&)> opened;
    };
    const Case cases[] = {
        {"fundsBlock", 0.6, [](Main& r) { return r.open.shopMenu != nullptr; }},
        {"specialOfferButton", 0.6, [](Main& r) { return r.open.shopMenu != nullptr; }},
        {"heartBlock", 0.6, [](Main& r) { return r.open.heartsWindowSmall != nullptr; }},
        {"rateUsButton", 0.8, [](Main& r) { return r.open.rateWindow != nullptr; }},
        {"backButton", 0.75, [](Main& r) { return r.mainMenuOnStage() && !r.open.levelMenu; }},
    };
    m->wallet.specialOffer = {3, static_cast<uint64_t>(m->now() + 600)};
    m->ratePrompt.showRateButton = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto& map = open();
        auto control = map.control(c.control);
        ASSERT_TRUE(control->visible);
        tap(control);
        EXPECT_DOUBLE_EQ(control->scaleX, c.squash);
        EXPECT_FALSE(c.opened(*m));
        framesUntilOpen(20);
        EXPECT_TRUE(c.opened(*m));
        m->removeShopMenu();
        m->removeHeartsWindowSmall();
        m->removeRateWindow();
        m->removeMainMenu();
        m->removeLevelMenu();
    }
    // A spring-back that ends after the map has gone does nothing.
    auto& map = open();
    tap(map.control("fundsBlock"));
    m->removeLevelMenu();
    frames(20);
    EXPECT_FALSE(m->open.shopMenu);
}

TEST_F(LevelMapTest, RateButtonShowsUntilTheGameIsRatedAndGoesWhenItIs) {
    for (bool rated : {false, true}) {
        for (bool offered : {false, true}) {
            m->ratePrompt.alreadyRated = rated;
            m->ratePrompt.showRateButton = offered;
            EXPECT_EQ(open().control("rateUsButton")->visible, offered && !rated);
            m->removeLevelMenu();
        }
    }
    m->ratePrompt.alreadyRated = false;
    auto& map = open();
    map.updateRateButton(true);
    auto rate = map.control("rateUsButton");
    EXPECT_FALSE(rate->visible);
    rate->visible = true;  // even if seen again, it has no handler any more
    tap(rate);
    frames(20);
    EXPECT_FALSE(m->open.rateWindow);
}

TEST_F(LevelMapTest, CornerControlsMoveHalfTheExtraScreenTowardTheirCorner) {
    m->screen.levelDeltaX = m->screen.levelDeltaY = 0;
    std::vector<Point> plain;
    const char* const names[] = {"heartBlock", "fundsBlock", "girlAvatar", "specialOfferButton", "backButton",
                                 "fbButton",   "presentButton", "mailButton", "rateUsButton"};
    const Point toward[] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, 1}, {-1, 1}};
    auto& flat = open();
    for (const char* n : names) plain.push_back({flat.control(n)->x, flat.control(n)->y});
    m->removeLevelMenu();
    m->screen.levelDeltaX = 176;
    m->screen.levelDeltaY = 80;
    auto& map = open();
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_DOUBLE_EQ(map.control(names[i])->x, plain[i].x + toward[i].x * 88);
        EXPECT_DOUBLE_EQ(map.control(names[i])->y, plain[i].y + toward[i].y * 40);
    }
    // The blocks a player presses lie over everything else, the offer on top.
    auto& g = *map.graphics;
    EXPECT_EQ(g.childIndex(map.control("specialOfferButton").get()), static_cast<long>(g.numChildren()) - 1);
    EXPECT_GT(g.childIndex(map.control("heartBlock").get()), g.childIndex(map.control("buttonBlock").get()));
}

// ---------------------------------------------------------------- rebuild and hooks

// After a profile switch the map is built anew at the furthest level, which only rises.
TEST_F(LevelMapTest, UpdateButtonsRaisesTheFurthestLevelAndRebuildsTheMap) {
    const std::pair<int, double> cases[] = {{4, 5}, {0, 9}};  // highest completed, expected furthest
    for (auto [highest, furthest] : cases) {
        SCOPED_TRACE(highest);
        m->progress.starsArray.fill(1);
        m->progress.starsArray[1] = 2;
        complete(highest);
        m->progress.mainLevelNumber = 1;
        auto& map = open(1);
        if (highest == 0) m->progress.mainLevelNumber = 9;  // a level played beyond, not won
        auto old = m->open.levelMenu;
        int counter = m->wallet.levelMenuInterstitialCounter;
        map.updateButtons();
        EXPECT_DOUBLE_EQ(m->progress.mainLevelNumber, furthest);
        ASSERT_TRUE(m->open.levelMenu);
        EXPECT_NE(m->open.levelMenu, old);
        EXPECT_FALSE(old->live());
        EXPECT_DOUBLE_EQ(m->open.levelMenu->levelNumber, furthest);
        EXPECT_EQ(m->wallet.levelMenuInterstitialCounter, counter + 1 > 1 ? 0 : counter + 1);
        m->removeLevelMenu();
    }
}

// The sync answer after a switch to a new profile shows its balance on the map and
// rebuilds the map at the profile's furthest level.
TEST_F(LevelMapTest, TheSyncAfterAProfileSwitchRebuildsTheMapAtTheFurthestLevel) {
    open(1);
    auto old = m->open.levelMenu;
    nlohmann::json levels = nlohmann::json::array();
    for (int n = 1; n <= 6; ++n) levels.push_back({{"level", n}, {"score", 1000}, {"stars", 2}});
    m->social.levelMenuConnect = true;
    m->setUser({ServerEvent::GET_USER, {{"userArray", levels}, {"sheriffStars", 900}}});
    ASSERT_TRUE(m->open.levelMenu);
    EXPECT_NE(m->open.levelMenu, old);
    EXPECT_FALSE(m->social.levelMenuConnect);
    EXPECT_DOUBLE_EQ(m->progress.mainLevelNumber, 7);
    EXPECT_DOUBLE_EQ(m->open.levelMenu->levelNumber, 7);
    EXPECT_EQ(strip().looks[6].code, 4);
    EXPECT_EQ(strip().looks[7].code, 2);
    EXPECT_EQ(text(m->open.levelMenu->control("fundsBlock"), "fundsNumber"), "900");
    // Without a switch the answer only refreshes the balance.
    auto same = m->open.levelMenu;
    m->setUser({ServerEvent::GET_USER, {{"userArray", nlohmann::json::array()}, {"sheriffStars", 40}}});
    EXPECT_EQ(m->open.levelMenu, same);
    EXPECT_EQ(text(same->control("fundsBlock"), "fundsNumber"), "40");
}

TEST_F(LevelMapTest, SocialHooksPutBadgesAndFacesOnTheMap) {
    auto& map = open();
    for (const char* button : {"presentButton", "mailButton"}) {
        SCOPED_TRACE(button);
        auto ring = map.control(button)->clip("redRing");
        EXPECT_EQ(ring->alpha, 0) << "hidden at opening";
        map.setBadge(button, 3);
        EXPECT_EQ(ring->alpha, 1);
        EXPECT_EQ(text(ring, "numberTxt"), "3");
        const std::pair<int, const char*> shown[] = {{99, "99"}, {100, "99+"}, {1249, "99+"}, {9991, "99+"}};
        for (const auto& [number, label] : shown) {
            map.setBadge(button, number);
            EXPECT_EQ(text(ring, "numberTxt"), label);
        }
        map.setBadge(button, 0);
        EXPECT_EQ(ring->alpha, 0);
    }
    auto face = map.addFace(12);
    ASSERT_TRUE(face);
    EXPECT_DOUBLE_EQ(face->x, strip().buttonCentre(12).x - 40);
    EXPECT_DOUBLE_EQ(face->y, strip().buttonCentre(12).y);
    EXPECT_EQ(face->parent(), strip().block.get());
    EXPECT_FALSE(map.addFace(0));
    EXPECT_FALSE(map.addFace(49));
    EXPECT_EQ(map.friendWindowArray.size(), 1u);
    // A button baked again takes its level's code as it is now.
    m->progress.starsArray[7] = 4;
    map.redrawButton(7);
    EXPECT_EQ(strip().looks[7].code, 4);
    EXPECT_EQ(strip().buttonsArray[7]->parent(), strip().block.get());
}

TEST_F(LevelMapTest, TheRemoverDetachesEverythingAndLateCallsDoNothing) {
    complete(10);
    auto& map = open(5);
    auto keep = m->open.levelMenu;
    auto block = strip().block;
    std::vector<std::pair<const char*, ClipPtr>> controls;
    for (const char* name : {"backButton", "fundsBlock", "heartBlock", "specialOfferButton"})
        controls.emplace_back(name, keep->control(name));
    m->removeLevelMenu();
    EXPECT_FALSE(keep->live());
    EXPECT_FALSE(block->hasListeners());
    EXPECT_FALSE(keep->graphics->hasListeners());
    for (const auto& [name, control] : controls) EXPECT_FALSE(control->hasListeners()) << name;
    map.update();
    map.timerUpdate(100);
    map.heartUpdate();
    map.updateFunds();
    map.updateButtons();
    map.updateRateButton(true);
    EXPECT_FALSE(m->open.levelMenu);
    EXPECT_FALSE(map.addFace(3));
}

}  // namespace
}  // namespace kolvaro::test

