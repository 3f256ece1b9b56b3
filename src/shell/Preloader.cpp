#include "shell/Preloader.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "shell/Main.h"
#include "shell/ScreenArt.h"

namespace kolvaro {

Preloader::Preloader(Platform& platform) : platform_(platform) {}

Preloader::~Preloader() {
    if (frameHandler_) platform_.app.remove(frameHandler_);
    if (backgroundHandler_) platform_.app.remove(backgroundHandler_);
}

void Preloader::start() {
    Log::write("PRELOADER");
    frameHandler_ = platform_.app.onFrame([this] { frame(); });
    backgroundHandler_ = platform_.app.on(AppEvent::Background, [this] { platform_.device.quit(); });

    double dw = platform_.stage->screenWidth(), dh = platform_.stage->screenHeight();
    Log::write("STAGE: " + std::to_string(static_cast<int>(dw)) + " " + std::to_string(static_cast<int>(dh)));
    // Everything ships with the program: loading is complete at once. The splash's
    // own art, then the title's, is parsed and rasterised on a worker, so that
    // start-up makes no art in a frame; the splash picture shows from the frame
    // that takes its art in. The map's and the windows' art is made behind the title.
    checkLoad = true;
    platform_.art->loadInBackground({"Splash"});
    platform_.art->loadInBackground(ScreenArt::beforeTitleArt());
}

// The splash picture, scaled uniformly to the display and centred. The art is
// shown as it is: a picture of it would be drawn and filled in this frame.
void Preloader::showSplash() {
    splashShown_ = true;
    double dw = platform_.stage->screenWidth(), dh = platform_.stage->screenHeight();
    // The splash art is a 960 x 640 picture with its origin at the top-left corner.
    picture_ = platform_.art->create("Splash");
    double s = std::min(dw / Stage::kCanvasWidth, dh / Stage::kCanvasHeight);
    picture_->scaleX = picture_->scaleY = s;
    picture_->x = (dw - s * Stage::kCanvasWidth) / 2;
    picture_->y = (dh - s * Stage::kCanvasHeight) / 2;
    addChildAt(picture_, 0);  // under a message already shown
}

void Preloader::frame() {
    ++loadCounter;
    platform_.art->adoptLoaded();
    if (!splashShown_ && platform_.art->loaded("Splash")) showSplash();
    if (loadCounter > 180 && checkLoad) finish();
}

void Preloader::finish() {
    // The worker has had the splash's three seconds; what it has not finished yet
    // is waited for rather than made a second time here.
    platform_.art->load(ScreenArt::beforeTitleArt());
    platform_.app.remove(frameHandler_);
    frameHandler_ = 0;
    platform_.app.remove(backgroundHandler_);
    backgroundHandler_ = 0;
    if (picture_) {
        removeChild(picture_);
        picture_.reset();
    }
    // No screen after the splash shows its art.
    platform_.art->release({"Splash"});
    Log::write("SPLASH DONE");
    // The one application root, in the design canvas's space.
    main_ = std::make_shared<Main>(platform_);
    addChild(main_);
    platform_.stage->fitToCanvas(*main_);
    main_->start();
}

void Preloader::showMessage(const std::string& text) {
    auto field = std::make_shared<TextField>(platform_.stage->screenWidth() - 40.0, 80);
    field->x = 20;
    field->y = platform_.stage->screenHeight() - 100.0;
    field->fontSize = 20;
    field->bold = true;
    field->align = TextAlign::Center;
    field->multiline = true;
    field->setText(text);
    addChild(field);
}

}  // namespace kolvaro
