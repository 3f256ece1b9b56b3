#include "ui/MainMenu.h"

#include "platform/Log.h"

namespace kolvaro {

MainMenu::MainMenu(Main& root) : graphics(make<DisplayObject>()), root_(&root) {
    graphics->name = "mainMenu";
    Log::write("MAIN MENU");
}

MainMenu::~MainMenu() = default;

void MainMenu::update() {}

void MainMenu::mainMenuRemover() { root_ = nullptr; }

}  // namespace kolvaro
