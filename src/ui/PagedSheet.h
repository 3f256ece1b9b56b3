#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Clip.h"

namespace kolvaro {

struct UiContext;
class SoundManager;

// What the tutorial and rules windows share: a window clip holding a sheet whose frames
// are its pages, arrows that act the moment they are pressed (click, action, then the
// standard shrink and spring-back), and labels filled from the root's text table.
class PagedSheet {
public:
    PagedSheet(UiContext& root, const std::string& windowSymbol, const std::string& sheetSymbol, double sheetY);
    ~PagedSheet();
    PagedSheet(const PagedSheet&) = delete;
    PagedSheet& operator=(const PagedSheet&) = delete;

    ClipPtr graphics;
    ClipPtr sheet;

    int page() const { return sheet->currentFrame(); }
    int pages() const { return sheet->totalFrames(); }
    bool firstPage() const { return page() == 1; }
    bool lastPage() const { return page() == pages(); }

    // Writes the text of `key` into a text field of `clip` (the window when null), if it has one.
    void label(const std::string& field, const std::string& key, const ClipPtr& clip = nullptr);
    void show(const char* childName, bool visible);
    // A press on the child plays the click and runs `action` either at once, before the
    // spring-back, or once the spring-back has ended; nothing once the window is gone.
    // Returns the listener id (0 without the child).
    // A `once` control stops taking presses at its first press.
    enum class When { AtPress, AfterSpring };
    int onPress(const char* childName, std::function<void()> action, When when = When::AtPress, bool once = false);

    UiContext* root() const { return root_; }
    SoundManager& sound() { return *soundManager_; }

private:
    UiContext* root_;
    std::unique_ptr<SoundManager> soundManager_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
