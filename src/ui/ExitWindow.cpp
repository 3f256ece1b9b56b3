/*
 * Wires the two buttons of the quit question: both log the choice and close the window through the
 * root, and OK first runs the callback it was given, if there is one.
 */
#include "ui/ExitWindow.h"

#include "platform/Log.h"
#include "ui/UiContext.h"

namespace kolvaro {

ExitWindow::ExitWindow(UiContext& parent, std::function<void()> action)
    : MenuWindow(parent, "ExitWindowMC", "exitWindow"), callback(std::move(action)) {
    label("quitTxt", "quitTxt");
    buttonLabel("okButton", "okButton");
    wire("okButton", {.click = false, .action = [this] {
                          Log::write("EXIT WINDOW: OK");
                          // Taken before the callback runs, so the closing call after it reads
                          // nothing from this window.
                          UiContext& r = root();
                          if (callback) callback();
                          r.windows.removeExitWindow();
                      }});
    wire("closeButton", {.click = false, .action = [this] {
                             Log::write("EXIT WINDOW: CANCEL");
                             root().windows.removeExitWindow();
                         }});
    Log::write("EXIT WINDOW");
}

bool ExitWindow::isOpen() const { return root().windows.windowOpen(this); }

}  // namespace kolvaro
