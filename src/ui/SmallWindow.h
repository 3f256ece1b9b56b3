#pragma once

#include <functional>
#include <string>

#include "platform/DisplayObject.h"

namespace kolvaro {

class Main;

// The one-message dialog of a kind ("internet", "coins", ...). For now an
// empty node: what the root relies on of it.
class SmallWindow {
public:
    SmallWindow(Main& root, std::string type, std::function<void()> callback, double offerWallFunds);

    DisplayObject::Ptr graphics;
    std::string type;
    std::function<void()> callback;
    double offerWallFunds;

    // Its close button: closes the dialog only while it is the open one, so a
    // late press on a dialog already replaced leaves the new one alone.
    void close();

private:
    Main* root_;
};

}  // namespace kolvaro
