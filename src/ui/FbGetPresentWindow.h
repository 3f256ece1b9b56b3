#pragma once

#include <memory>
#include <vector>

#include "social/GiftRules.h"
#include "ui/SocialWindowFrame.h"

namespace kolvaro {

struct UiContext;

// The gifts friends sent, by sender and kind, collected with one button: one a day of
// each sender and kind granted, the requests deleted, and on a gift day the gift-sending
// window next.
class FbGetPresentWindow {
public:
    // The most tiles the list holds: 25 columns of two, as many as the other social lists
    // hold friends.
    static constexpr size_t kMaxTiles = 50;

    explicit FbGetPresentWindow(UiContext& root);
    FbGetPresentWindow(const FbGetPresentWindow&) = delete;
    FbGetPresentWindow& operator=(const FbGetPresentWindow&) = delete;

    ClipPtr graphics;
    bool inTime = false;
    std::vector<SocialRequest> requestsArray;
    std::vector<GiftGroup> groups;

    void loginCallback();
    const SocialWindowFrame& frame() const { return frame_; }

private:
    void fetchRequests();
    void requestsArrived(const std::vector<SocialRequest>& requests);
    void keepShownGroups();
    void collect();
    bool isOpen() const;

    UiContext* root_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    SocialWindowFrame frame_;
};

}  // namespace kolvaro
