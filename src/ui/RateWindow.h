#pragma once

#include "ui/MenuWindow.h"

namespace kolvaro {

// The rate prompt: asks the player to rate the game. Rate marks the game rated and
// opens the store's review page; Later only closes the prompt. Both clear the pause flag.
class RateWindow : public MenuWindow {
public:
    explicit RateWindow(UiContext& root);

private:
    bool isOpen() const override;
    void rate();
    void later();
};

}  // namespace kolvaro
