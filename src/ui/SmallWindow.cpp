#include "ui/SmallWindow.h"

#include "shell/Main.h"

namespace kolvaro {

SmallWindow::SmallWindow(Main& root, std::string kind, std::function<void()> done, double funds)
    : graphics(make<DisplayObject>()), type(std::move(kind)), callback(std::move(done)), offerWallFunds(funds),
      root_(&root) {
    graphics->name = "smallWindow";
}

void SmallWindow::close() {
    if (root_->smallWindow.get() == this) root_->removeSmallWindow();
}

}  // namespace kolvaro
