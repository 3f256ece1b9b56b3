#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Clip.h"
#include "social/LeaderboardRows.h"
#include "ui/DragList.h"

namespace kolvaro {

struct UiContext;
struct ServerEvent;

// The leaderboard beside the pre-level and result windows: the friends' and the world's
// results on one level, or, without the Facebook login, the player's best and a login.
class FriendsBox {
public:
    // Seconds the World list waits for its names before it shows the rows without them.
    static constexpr double kNameWaitSeconds = 3.0;
    static constexpr size_t kNameCut = 8;

    FriendsBox(UiContext& root, double levelNumber, const std::string& state);
    ~FriendsBox();
    FriendsBox(const FriendsBox&) = delete;
    FriendsBox& operator=(const FriendsBox&) = delete;

    ClipPtr graphics;
    int levelNumber;
    std::string state;  // "chooseBoosterWindow" or "levelWindow"
    bool friendsStatsOk = false, globalStatsOk = false, saveStat = false;
    std::vector<BoardRow> friendWindowObjectArray;  // the Friends records

    // A sync answer came: retry the lists not built yet.
    void friendsBoxUpdate();
    // A gift went out: no present button any more.
    void updateFriendsWindow();
    void remover();

    // --- inspection
    const ClipPtr& friendsWindow() const { return friendsWindow_; }
    const ClipPtr& connectWindow() const { return connectWindow_; }
    const std::vector<ClipPtr>& friendRowTiles() const { return friendWindowArray_; }
    const std::vector<ClipPtr>& worldRowTiles() const { return globalFriendWindowArray_; }
    const ClipPtr& inviteRow() const { return inviteRow_; }

private:
    bool facebookLoggedIn() const;
    void showFrame(int frame);
    void showConnectView();
    void connectLoggedIn();
    void showFriendsMenu();
    ClipPtr makeList(bool shown);
    void armTabs();
    void selectTab(bool friends);
    void requestWorld();
    void reportAcknowledged(const ServerEvent& event);

    void startFriends();
    void friendsArrived(const std::vector<SocialUser>& friends);
    void friendsStatsArrived(const ServerEvent& event);
    void raiseTarget(const std::vector<BoardRow>& rows);
    void buildFriendRows();

    void globalStatsArrived(const ServerEvent& event);
    void nameArrived(const std::string& id, const std::string& name);
    void waitForNames();
    void buildWorldRows();

    ClipPtr makeRow(const ClipPtr& container, const BoardRow& row, size_t index);
    void finishList(const ClipPtr& list, DragList& drag, size_t rows, bool taps);
    void tapFriends(Point press, Point release);
    bool giftDue() const;

    void listen(const char* type, void (FriendsBox::*handler)(const ServerEvent&), int& id);
    void stopListening(int& id);

    UiContext* root_;
    ClipPtr friendsWindow_, worldWindow_, connectWindow_, inviteRow_;
    std::unique_ptr<DragList> friendsDrag_, worldDrag_;
    std::vector<ClipPtr> friendWindowArray_, globalFriendWindowArray_;
    std::vector<SocialUser> friends_;  // the friends asked about, in the order sent
    WorldList world_;
    bool waitingWorld_ = false;
    bool reportAcknowledged_ = false;  // beside the result window: its report's "saveStatOk" has come
    DisplayObject::Ptr nameWait_;
    int friendsStatsListener_ = 0, globalStatsListener_ = 0, saveStatListener_ = 0, nameListener_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
