#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/Clip.h"

namespace kolvaro {

struct UiContext;

// The desktop social network's questions (log in, allow posting, send a request), shown
// one at a time over everything on a dimmed backdrop; the answer goes back to the network.
class SocialPrompt {
public:
    explicit SocialPrompt(UiContext& root);
    ~SocialPrompt();
    SocialPrompt(const SocialPrompt&) = delete;
    SocialPrompt& operator=(const SocialPrompt&) = delete;

    void ask(const std::string& question, const std::string& yes, const std::string& no,
             std::function<void(bool yes)> answer);
    bool open() const { return static_cast<bool>(panel_); }
    const ClipPtr& panel() const { return panel_; }

private:
    struct Question {
        std::string text, yes, no;
        std::function<void(bool)> answer;
    };
    void showNext();
    void answered(bool yes);
    void attach(const char* button, bool yes);

    UiContext& root_;
    std::deque<Question> queue_;
    ClipPtr panel_, answeredPanel_;
    DisplayObject::Ptr backdrop_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
