/*
 * Builds the title screen in its constructor, then animates it one frame per update call and
 * answers its buttons until mainMenuRemover runs. A release goes through onRelease to a handler;
 * the two switches act at once, while the other buttons go through springThen and act when the
 * spring-back ends. The sound and music settings live in the root's shared state, and the switches
 * read and write them there. Clearing root_ marks the screen as taken down, and late callbacks
 * test both that and alive_, because tweens and the login can answer afterwards.
 */
#include "ui/MainMenu.h"

#include <algorithm>
#include <cmath>

#include "net/ServerConnect.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "social/FacebookConnect.h"
#include "social/ProfileSwitch.h"
#include "state/SoundManager.h"
#include "ui/ButtonSpring.h"
#include "ui/UiContext.h"

namespace kolvaro {

namespace {

// Cars enter beyond the screen's edge and leave once past the opposite one.
constexpr double kCarSpeed = 10;
// Cars start at 1000 or -1000, so a car crosses 2100 px and is dropped on its 211th step, the
// first that takes it beyond 1100.
constexpr double kCarExit = 1100;
constexpr double kCloudWrap = 800;

}  // namespace

MainMenu::MainMenu(UiContext& root) : graphics(root.platform.art->create("MainMenuMC")), root_(&root) {
    graphics->name = "mainMenu";
    writeLabels();
    root.windows.fullScreen();
    // Made before attachButtons, whose handlers play their clicks through it.
    soundManager_ = std::make_unique<SoundManager>(root.platform);
    setUpSwitches();
    attachButtons();
    anchorCorners();
    // A player who is already logged in gets no listener, so connectListener_ stays 0 and later
    // detach calls skip it.
    if (root.facebookConnect && root.facebookConnect->authenticated()) {
        if (auto fb = graphics->clip("fbButton")) fb->alpha = 0;
    } else {
        connectListener_ = onRelease("fbButton", &MainMenu::connectPressed);
    }
    sky_ = graphics->clip("sky");
    road_ = graphics->clip("road");
    makeClouds();
    Log::write("MAIN MENU");
}

// Defined here, where SoundManager is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
MainMenu::~MainMenu() = default;

// ---------------------------------------------------------------- building

void MainMenu::writeLabels() {
    for (const char* name : {"playButton", "creditsButton", "fbButton", "rulesButton"})
        if (auto button = graphics->clip(name))
            if (auto label = button->textField("btnTxt")) label->setText(root_->texts.text(name));
}

void MainMenu::setUpSwitches() {
    if (auto sound = graphics->clip("soundButton")) sound->gotoAndStop(root_->sound.gameSound ? 1 : 2);
    if (auto music = graphics->clip("musicButton")) music->gotoAndStop(root_->sound.gameMusic ? 1 : 2);
}

void MainMenu::attachButtons() {
    soundListener_ = onRelease("soundButton", &MainMenu::soundSwitch);
    musicListener_ = onRelease("musicButton", &MainMenu::musicSwitch);
    playListener_ = onRelease("playButton", &MainMenu::playPressed);
    onRelease("creditsButton", &MainMenu::creditsPressed);
    onRelease("moreGamesButton", &MainMenu::moreGamesPressed);
    onRelease("rulesButton", &MainMenu::rulesPressed);
}

// Corner controls move by half the screen's extra width and height toward their corner.
void MainMenu::anchorCorners() {
    struct Corner {
        const char* name;
        int horizontal, vertical;  // -1 left or up, +1 right or down
    };
    static const Corner kCorners[] = {
        {"rulesButton", -1, -1}, {"soundButton", -1, 1},  {"musicButton", -1, 1},
        {"moreGamesButton", 1, -1}, {"creditsButton", 1, 1},
    };
    for (const Corner& c : kCorners) {
        auto control = graphics->clip(c.name);
        if (!control) continue;
        // The shift adds to the position from the art, so this may run only once per clip. With
        // levelDeltaX at 100 and levelDeltaY at 60, rulesButton moves 50 left and 30 up.
        control->x += c.horizontal * root_->screen.levelDeltaX / 2;
        control->y += c.vertical * root_->screen.levelDeltaY / 2;
    }
}

void MainMenu::makeClouds() {
    for (int i = 0; i < 4; ++i) {
        auto cloud = root_->platform.art->create("CloudBigMC");
        cloud->gotoAndStop(i + 1);
        cloud->x = 1400 * draw() - 700;
        cloud->y = 50 - 300 * draw();
        double speed = draw() + 0.25;
        if (sky_) sky_->addChild(cloud);
        cloudArray.push_back({cloud, speed});
    }
}

double MainMenu::draw() { return root_->platform.random->next(); }

// ---------------------------------------------------------------- buttons

int MainMenu::onRelease(const char* childName, void (MainMenu::*handler)()) {
    auto control = graphics->clip(childName);
    if (!control) return 0;
    std::weak_ptr<int> alive = alive_;
    // alive is tested first because live() reads a member, which must not happen after
    // destruction. live() covers the time between mainMenuRemover and destruction.
    return control->addListener(PointerType::Release, [this, alive, handler](PointerEvent&) {
        if (alive.lock() && live()) (this->*handler)();
    });
}

// The standard feedback with a click, and the action once the button has sprung back.
void MainMenu::springThen(const char* childName, void (MainMenu::*action)()) {
    soundManager_->clickSound(root_->sound.gameSound);
    std::weak_ptr<int> alive = alive_;
    springButton(root_->platform.tweens, graphics->clip(childName), [this, alive, action] {
        if (alive.lock() && live()) (this->*action)();
    });
}

void MainMenu::detach(const char* childName, int& listener) {
    if (listener == 0) return;
    if (auto control = graphics->clip(childName)) control->removeListener(listener);
    listener = 0;
}

void MainMenu::soundSwitch() {
    // Flipped first, so the button's frame and the click below both follow the new setting.
    root_->sound.gameSound = !root_->sound.gameSound;
    auto button = graphics->clip("soundButton");
    if (button) button->gotoAndStop(root_->sound.gameSound ? 1 : 2);
    soundManager_->clickSound(root_->sound.gameSound);
    springButton(root_->platform.tweens, button);
}

void MainMenu::musicSwitch() {
    auto button = graphics->clip("musicButton");
    if (root_->sound.gameMusic) {
        // Runs before the click further down, so that click is not cut off with the music.
        root_->platform.sound->stopAll();
        root_->sound.gameMusic = false;
        if (button) button->gotoAndStop(2);
    } else {
        root_->sound.gameMusic = true;
        soundManager_->menuMusic(true);
        if (button) button->gotoAndStop(1);
    }
    soundManager_->clickSound(root_->sound.gameSound);
    springButton(root_->platform.tweens, button);
}

void MainMenu::playPressed() {
    // Taken off before the spring starts, so a second release during the spring-back cannot run
    // play twice.
    detach("playButton", playListener_);
    springThen("playButton", &MainMenu::play);
}
void MainMenu::creditsPressed() { springThen("creditsButton", &MainMenu::credits); }
void MainMenu::rulesPressed() { springThen("rulesButton", &MainMenu::rules); }
void MainMenu::connectPressed() { springThen("fbButton", &MainMenu::connect); }
void MainMenu::moreGamesPressed() { springThen("moreGamesButton", &MainMenu::moreGames); }

void MainMenu::play() {
    // A local reference, because removing the menu leads to mainMenuRemover, which clears root_.
    UiContext& root = *root_;
    root.windows.addLevelMenu(root.progress.mainLevelPackNumber, root.progress.mainLevelNumber);
    root.windows.removeMainMenu();
}

void MainMenu::credits() { root_->windows.addSmallWindow("credits"); }

void MainMenu::rules() { root_->windows.addRulesWindow(); }

void MainMenu::connect() {
    std::weak_ptr<int> alive = alive_;
    root_->socialHost.socialLogin(LoginPlace::TitleScreen, [this, alive] {
        if (alive.lock()) loginCallback();
    });
}

// The login has been reported: the button goes (the root asks for the profile itself).
void MainMenu::loginCallback() {
    if (!live()) return;
    if (auto fb = graphics->clip("fbButton")) fb->alpha = 0;
    detach("fbButton", connectListener_);
}

void MainMenu::moreGames() {
    UiContext& root = *root_;
    if (!root.serverConnect || !root.serverConnect->socketConnect()) {
        root.windows.addSmallWindow("internet");
        return;
    }
    if (!root.adService) return;
    root.adService->showInterstitial("showAd");
    root.adService->cacheInterstitial("showAd");
}

// ---------------------------------------------------------------- scene

void MainMenu::update() {
    if (!live()) return;
    ++carTimer;
    // carTime starts at 0, so the first update sends a car. After that the gap is carTime + 1
    // frames: with carTime at 50, the 51st update sends the next one.
    if (carTimer > carTime) sendCar();
    moveCars();
    moveClouds();
}

void MainMenu::sendCar() {
    static const char* const kColours[10] = {"CarRedMC",   "CarRedMC",   "CarRedMC",  "CarGreyMC",  "CarGreyMC",
                                             "CarGreenMC", "CarGreenMC", "CarBlueMC", "CarBlueMC", "CarYellowMC"};
    // Repeated names in the table weight the choice: three of the ten slots are red, one is
    // yellow. A draw of 0.37 gives slot 3, a grey car. The clamp keeps the index inside the table
    // even for a draw of exactly 1.
    int r = std::clamp(static_cast<int>(std::floor(10 * draw())), 0, 9);
    auto node = root_->platform.art->create(kColours[r]);
    bool right = !(draw() > 0.5);
    if (right) {
        node->x = -1000;
        node->y = -70;
        node->scaleX = -1;
    } else {
        node->x = 1000;
        node->y = -135;
    }
    if (road_) road_->addChild(node);
    carArray.push_back({node, right});
    carTimer = 0;
    carTime = static_cast<int>(std::floor(100 * draw())) + 50;
}

void MainMenu::moveCars() {
    for (size_t i = 0; i < carArray.size();) {
        Car& car = carArray[i];
        // Raised to the top every frame, so the lower lane (y = -70) stays in front of the upper
        // one (y = -135) even when a left-driving car was added later.
        if (car.right && road_) road_->setChildIndex(car.node, road_->numChildren() - 1);
        car.node->x += car.right ? kCarSpeed : -kCarSpeed;
        if (car.node->x > kCarExit || car.node->x < -kCarExit) {
            car.node->removeFromParent();
            // Erasing shifts the next car into slot i, so i advances only when the car stays. The
            // reference car must not be used after this.
            carArray.erase(carArray.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void MainMenu::moveClouds() {
    for (Cloud& c : cloudArray) {
        c.cloud->x += c.speed;
        if (c.cloud->x > kCloudWrap) {
            c.cloud->x = -kCloudWrap;
            c.cloud->y = 50 - 300 * draw();
        }
    }
}

// ---------------------------------------------------------------- teardown

void MainMenu::mainMenuRemover() {
    for (Car& car : carArray) car.node->removeFromParent();
    for (Cloud& c : cloudArray) c.cloud->removeFromParent();
    carArray.clear();
    cloudArray.clear();
    detach("soundButton", soundListener_);
    detach("musicButton", musicListener_);
    detach("fbButton", connectListener_);
    // From here live() is false, so update, pending spring-backs and a late login answer do
    // nothing. Listeners whose ids were not kept, such as the credits button's, are stopped by the
    // same test.
    root_ = nullptr;
}

}  // namespace kolvaro
