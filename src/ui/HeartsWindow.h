#pragma once

#include <string>

#include "ui/MenuWindow.h"

namespace kolvaro {

class WindowHost;

// The no-lives window: opened when Start finds no life, it counts down to the next life
// and offers to buy one (the one-life window) or to ask friends (the invitation window).
// It acts once: the first of its buttons to finish closes it, and a spring-back of
// another that ends later does nothing.
class HeartsWindow : public MenuWindow {
public:
    explicit HeartsWindow(UiContext& root);

    // The root calls it every frame with the seconds to the next life.
    void timerUpdate(double seconds);
    // "mm:ss", each part padded to two digits; time past is 00:00.
    static std::string countdown(double seconds);

private:
    bool isOpen() const override;
    void openNext(void (WindowHost::*opener)());

    int buyId_ = 0, askId_ = 0;
};

}  // namespace kolvaro
