/*
 * Declares the gift window, which keeps its friend list, its tiles' frame and the state of one
 * sending together.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "state/SocialRecords.h"
#include "ui/SocialWindowFrame.h"

namespace kolvaro {

struct UiContext;

// The daily gift: one life to each friend who plays (at most 50) through one request dialog.
class FbPresentWindow {
public:
    static constexpr size_t kMaxFriends = 50;

    explicit FbPresentWindow(UiContext& root);
    FbPresentWindow(const FbPresentWindow&) = delete;
    FbPresentWindow& operator=(const FbPresentWindow&) = delete;

    ClipPtr graphics;
    // Same order as the frame's tiles; may be longer than kMaxFriends.
    std::vector<SocialUser> friendsArray;

    void loginCallback();
    const SocialWindowFrame& frame() const { return frame_; }

private:
    void fetchFriends();
    void friendsArrived(const std::vector<SocialUser>& friends);
    void send();
    void objectCreated(const std::string& objectId);
    bool isOpen() const;

    UiContext* root_;
    // Callbacks hold it weakly to learn whether the window still exists. It must stay declared
    // before frame_, whose constructor receives it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    SocialWindowFrame frame_;
    // Set by the first send() that goes through; blocks a second request.
    bool sending_ = false;
};

}  // namespace kolvaro
