#pragma once

#include <memory>

#include "platform/DisplayObject.h"

namespace kolvaro {

class Main;

// The title screen. For now it only exists: an empty node the root shows.
class MainMenu {
public:
    explicit MainMenu(Main& root);
    ~MainMenu();

    DisplayObject::Ptr graphics;
    void update();
    void mainMenuRemover();

private:
    Main* root_;
};

}  // namespace kolvaro
