#pragma once

#include <functional>

#include "ui/MenuWindow.h"

namespace kolvaro {

// Asks before the game quits: OK runs the root's quit, Cancel closes the question.
class ExitWindow : public MenuWindow {
public:
    ExitWindow(UiContext& root, std::function<void()> callback);

    std::function<void()> callback;  // what OK runs

private:
    bool isOpen() const override;
};

}  // namespace kolvaro
