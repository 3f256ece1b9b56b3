#pragma once

#include <memory>
#include <vector>

#include "social/GiftRules.h"
#include "social/SocialWindowFrame.h"

namespace kolvaro {

class Main;

// The gifts friends sent, by sender and kind, collected with one button: each granted
// once, the requests deleted, and on a gift day the gift-sending window next.
class FbGetPresentWindow {
public:
    explicit FbGetPresentWindow(Main& root);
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
    void collect();
    bool isOpen() const;

    Main* root_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    SocialWindowFrame frame_;
};

}  // namespace kolvaro
