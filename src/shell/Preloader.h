#pragma once

#include <memory>

#include "platform/DisplayObject.h"

namespace kolvaro {

struct Platform;
class Main;

// The splash: the app's first object. Shows the splash picture until at least
// 181 frames have passed and loading is complete, then hands over to the game.
class Preloader : public DisplayObject {
public:
    explicit Preloader(Platform& platform);
    ~Preloader() override;

    void start();
    int loadCounter = 0;
    bool checkLoad = false;
    // Shows a message on the splash (a start-up error the player must see).
    void showMessage(const std::string& text);
    // The application root, once the splash has handed over.
    const std::shared_ptr<Main>& main() const { return main_; }

private:
    void frame();
    void showSplash();
    void finish();

    Platform& platform_;
    std::shared_ptr<DisplayObject> picture_;
    bool splashShown_ = false;
    int frameHandler_ = 0;
    int backgroundHandler_ = 0;
    std::shared_ptr<Main> main_;
};

}  // namespace kolvaro
