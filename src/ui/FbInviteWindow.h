#pragma once

#include <memory>
#include <string>
#include <vector>

#include "state/SocialRecords.h"
#include "ui/SocialWindowFrame.h"

namespace kolvaro {

struct UiContext;

// Friends who do not play yet, all selected; a tap deselects one; Ask sends one
// invitation dialog to the selected.
class FbInviteWindow {
public:
    static constexpr size_t kMaxFriends = 50;
    static constexpr size_t kNameCut = 15;

    explicit FbInviteWindow(UiContext& root);
    FbInviteWindow(const FbInviteWindow&) = delete;
    FbInviteWindow& operator=(const FbInviteWindow&) = delete;

    ClipPtr graphics;
    std::vector<SocialUser> friendsArray;  // the friends offered

    void loginCallback();
    const SocialWindowFrame& frame() const { return frame_; }
    // The tiles toggled by a release at a point of the list box.
    void tap(Point inBox);

private:
    void fetchFriends();
    void friendsArrived(const std::vector<SocialUser>& friends);
    void showStatistics(size_t offered);
    void released(Point press, Point release);
    void ask();
    bool isOpen() const;

    UiContext* root_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    SocialWindowFrame frame_;
};

}  // namespace kolvaro
