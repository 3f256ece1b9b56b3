#pragma once

#include <functional>
#include <string>

namespace kolvaro {

// What the game asks of the device: frame rate, full screen, quitting,
// its language, screen and operating system. The desktop program and the
// headless runner fill it in and carry out what the game sets.
class Device {
public:
    // Frames per second the frame loop aims at.
    int frameRate() const { return frameRate_; }
    void setFrameRate(int fps) { frameRate_ = fps > 0 ? fps : 60; }

    void setFullScreen(bool on) {
        fullScreen_ = on;
        if (onFullScreen) onFullScreen(on);
    }
    bool fullScreen() const { return fullScreen_; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Screen size in pixels.
    int screenWidth = 960;
    int screenHeight = 640;
    // Device language, e.g. "en_US", "ru-RU".
    std::string language = "en_US";
    // "android", "ios" or "desktop"; the desktop plays the part of an Android device.
    std::string os = "desktop";
    bool supportsImmersive = false;
    bool supportsLocalNotifications = true;

    std::function<void(bool)> onFullScreen;

private:
    int frameRate_ = 60;
    bool fullScreen_ = false;
    bool quitRequested_ = false;
};

}  // namespace kolvaro
