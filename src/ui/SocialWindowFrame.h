#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clip.h"
#include "ui/DragList.h"

namespace kolvaro {

struct UiContext;

// What the gift and invitation windows share: the window with its title and text, the
// exit button, the list panel of tiles dragged sideways, the connect panel in its place
// without the Facebook login, and a time-out for an answer that never comes.
class SocialWindowFrame {
public:
    // Seconds a window waits for its list before it closes with its dialog.
    static constexpr double kAnswerWaitSeconds = 8.0;

    SocialWindowFrame(UiContext& root, const char* symbol, const char* name, const char* titleKey,
                      const char* descriptionKey, std::weak_ptr<int> alive);

    ClipPtr graphics, friendsWindow, connectWindow;
    ClipPtr friendsBox() const { return friendsWindow ? friendsWindow->clip("friendsBox") : nullptr; }
    const std::vector<ClipPtr>& tiles() const { return tiles_; }

    bool facebookLoggedIn() const;
    void armExit(std::function<void()> close);
    // The connect panel and its button; `loggedIn` runs after a login through it.
    void showConnect(std::function<void()> loggedIn);
    void showList();
    // Where the box of tiles starts in the list panel.
    void placeBox(double x, double y);
    // A tile into the list box at its place.
    ClipPtr addTile(const char* symbol, double x, double y);
    // With more than `scrollAbove` tiles the box drags; `onRelease` gets every release.
    void finishTiles(size_t scrollAbove, std::function<void(Point press, Point release)> onRelease = nullptr);
    void waitForAnswer(std::function<void()> gaveUp);
    // Runs once the window is on the display: the root places it after building it.
    void whenShown(std::function<void()> setUp);
    void answered() { wait_.reset(); }
    DragList* drag() const { return drag_.get(); }

private:
    UiContext& root_;
    std::weak_ptr<int> alive_;
    std::vector<ClipPtr> tiles_;
    std::unique_ptr<DragList> drag_;
    DisplayObject::Ptr wait_;
};

}  // namespace kolvaro
