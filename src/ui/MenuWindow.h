#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Clip.h"

namespace kolvaro {

struct UiContext;
class SoundManager;

// What the small menu windows (lives, pause, rate prompt, exit confirmation) share: the
// window's clip, its own sound player, labels from the root's text table, and buttons
// that shrink and spring back and act when the spring-back ends, only while the window
// is still the open one of its kind.
class MenuWindow {
public:
    MenuWindow(UiContext& root, const std::string& symbol, const std::string& name);
    virtual ~MenuWindow();
    MenuWindow(const MenuWindow&) = delete;
    MenuWindow& operator=(const MenuWindow&) = delete;

    ClipPtr graphics;

protected:
    // The root's field of this kind holds this window.
    virtual bool isOpen() const = 0;

    // Writes the text of `key` into a text field of `owner` (the window when null), if it has one.
    void label(const std::string& field, const std::string& key, const ClipPtr& owner = nullptr);
    void buttonLabel(const std::string& button, const std::string& key);

    struct Button {
        PointerType on = PointerType::Press;
        bool click = true;     // the click sound at the press
        double squash = 0.75;  // the scale it shrinks to
        // Runs at the press, before the spring-back; false ignores the press.
        std::function<bool()> atPress;
        // Runs when the spring-back ends, while the window is open.
        std::function<void()> action;
    };
    // Wires a child button; returns the listener id (0 without the child).
    int wire(const std::string& childName, Button button);
    void unwire(const std::string& childName, int& id);

    UiContext& root() const { return *root_; }
    // Expires when the window is destroyed.
    std::weak_ptr<int> liveness() const { return alive_; }

private:
    UiContext* root_;
    std::unique_ptr<SoundManager> soundManager_;
    // Presses and spring-backs that arrive after the window is gone check it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
