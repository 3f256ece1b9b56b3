#include "app/Runtime.h"

#include "shell/Preloader.h"

namespace kolvaro {

Runtime::Runtime(Platform& platform) : platform_(platform) {}

Runtime::~Runtime() = default;

void Runtime::start() {
    preloader_ = std::make_shared<Preloader>(platform_);
    platform_.stage->addChild(preloader_);
    preloader_->start();
}

void Runtime::step(double frameMs) {
    platform_.events.runPending();
    platform_.app.frame();
    platform_.tweens.update(frameMs);
}

void Runtime::render() {
    if (platform_.renderer) platform_.renderer->renderFrame(*platform_.stage, 0x1b2430);
}

}  // namespace kolvaro
