#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Clip.h"

namespace kolvaro {

struct UiContext;
class SoundManager;

// The title screen: Play, Credits, Rules, the Facebook login, More games and the sound
// and music switches, over drifting clouds and cars crossing on a two-lane road.
class MainMenu {
public:
    // A car on the road; right-driving cars are mirrored.
    struct Car {
        ClipPtr node;
        bool right = false;
    };
    struct Cloud {
        ClipPtr cloud;
        double speed = 0;  // px per frame
    };

    explicit MainMenu(UiContext& root);
    ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    ClipPtr graphics;

    // One frame of the scene: a car sent when its wait is over, cars and clouds moved.
    void update();
    // Takes the scene down; the root calls it once the node has left the display.
    void mainMenuRemover();
    // A finished Facebook login and the profile that follows it.
    void loginCallback();

    int carTimer = 0;
    int carTime = 0;
    std::vector<Car> carArray;
    std::vector<Cloud> cloudArray;

private:
    void writeLabels();
    void setUpSwitches();
    void attachButtons();
    void anchorCorners();
    void makeClouds();

    int onRelease(const char* childName, void (MainMenu::*handler)());
    void springThen(const char* childName, void (MainMenu::*action)());
    void detach(const char* childName, int& listener);
    bool live() const { return root_ != nullptr; }

    void soundSwitch();
    void musicSwitch();
    void playPressed();
    void creditsPressed();
    void rulesPressed();
    void connectPressed();
    void moreGamesPressed();

    void play();
    void credits();
    void rules();
    void connect();
    void moreGames();

    void sendCar();
    void moveCars();
    void moveClouds();
    double draw();

    UiContext* root_;
    std::unique_ptr<SoundManager> soundManager_;
    ClipPtr sky_, road_;
    int soundListener_ = 0, musicListener_ = 0, playListener_ = 0, connectListener_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
