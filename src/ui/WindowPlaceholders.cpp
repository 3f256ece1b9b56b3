#include "ui/WindowPlaceholders.h"

#include "platform/Platform.h"
#include "shell/Main.h"

namespace kolvaro {

WindowNode::WindowNode(const char* name) : graphics(make<DisplayObject>()) { graphics->name = name; }

FriendsBox::FriendsBox(Main&, double, const std::string& s) : WindowNode("friendsBox"), state(s) {}

FbPresentWindow::FbPresentWindow(Main&) : WindowNode("fbPresentWindow") {}
FbInviteWindow::FbInviteWindow(Main&) : WindowNode("fbInviteWindow") {}
FbGetPresentWindow::FbGetPresentWindow(Main&) : WindowNode("fbGetPresentWindow") {}

}  // namespace kolvaro
