#include "ui/WindowPlaceholders.h"

#include "platform/Platform.h"
#include "shell/Main.h"

namespace kolvaro {

WindowNode::WindowNode(const char* name) : graphics(make<DisplayObject>()) { graphics->name = name; }

LevelMenu::LevelMenu(Main&, double pack, double level)
    : WindowNode("levelMenu"), packNumber(pack), levelNumber(level) {}

ChooseBoosterWindow::ChooseBoosterWindow(Main& root, double level, bool restart)
    : WindowNode("chooseBoosterWindow"), levelNumber(level), restartAction(restart), root_(root) {}

void ChooseBoosterWindow::update() {
    if (!pressesPlayItself || pressed_ || root_.chooseBoosterWindow.get() != this) return;
    pressed_ = true;
    root_.removeFbWindow(restartAction);
}

LevelWindow::LevelWindow(Main&, double level, double s, double score, bool record, bool won, int, int)
    : WindowNode("levelWindow"), levelNumber(level), stars(s), totalScore(score), newRecord(record), victory(won) {}

PauseWindow::PauseWindow(Main&, double, double) : WindowNode("pauseWindow") {}
ShopMenu::ShopMenu(Main&, const std::string&) : WindowNode("shopMenu") {}
RateWindow::RateWindow(Main&) : WindowNode("rateWindow") {}
ExitWindow::ExitWindow(Main&, std::function<void()> exit) : WindowNode("exitWindow"), exitGame(std::move(exit)) {}
BoostersWindow::BoostersWindow(Main&) : WindowNode("boostersWindow") {}
HeartsWindow::HeartsWindow(Main&) : WindowNode("heartsWindow") {}
HeartsWindowSmall::HeartsWindowSmall(Main&) : WindowNode("heartsWindowSmall") {}

}  // namespace kolvaro
