#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clip.h"
#include "state/SocialRecords.h"

namespace kolvaro {

struct UiContext;

// The one-message dialog: a single notice (no connection, a refused purchase, no lives,
// nothing to give or nobody to invite, who made the game) chosen by a kind text. The kind
// picks the frame of SmallWindowMC, its text and its buttons. Only the root's
// addSmallWindow makes it, and closing it is always the root's removeSmallWindow.
class SmallWindow {
public:
    // Seconds a "life" dialog waits for the invitable friends before it offers the shop.
    static constexpr double kInviteWaitSeconds = 3.0;

    SmallWindow(UiContext& root, std::string kind, std::function<void()> callback = nullptr, double offerWallFunds = 0);
    ~SmallWindow();
    SmallWindow(const SmallWindow&) = delete;
    SmallWindow& operator=(const SmallWindow&) = delete;

    ClipPtr graphics;
    std::string type;                  // the kind
    std::function<void()> callback;    // the opener's, run by the "coins" OK
    double offerWallFunds = 0;

    // Closes the dialog through the root, only while it is the open one: a late press
    // on a dialog already replaced leaves the new one alone.
    void close();
    // "shop" or "invite" once a "life" dialog has chosen; "" otherwise.
    const std::string& variant() const { return variant_; }

    // The social network's invitable friends (names) for a "life" dialog.
    void invitableFriendsCallBack(const std::vector<SocialUser>& friends);

private:
    struct Setup;
    static const Setup* setupOf(const std::string& kind);

    void setUp(const Setup& setup);
    void writeMessage(const std::string& field, const std::string& key);
    void attachButton(const std::string& childName, const std::string& labelKey, void (SmallWindow::*action)());
    void show();

    void chooseLifeVariant();
    void waitForInvitableFriends();
    void chooseFromFriends(const std::vector<SocialUser>& friends);
    void showLifeVariant(const std::string& variant);
    bool isOpen() const;

    void okCoins();
    void okShop();
    void okInvite();

    UiContext* root_;
    std::string variant_;
    DisplayObject::Ptr inviteWait_;  // carries the wait for the invitable friends
    // Answers and button completions that arrive after the dialog is gone check it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
