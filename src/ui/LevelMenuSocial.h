#pragma once

#include <memory>
#include <vector>

#include "state/SocialRecords.h"

namespace kolvaro {

class LevelMenu;
class Progress;
class SocialLists;

// Whether the player leads level n among friends: a best score above 0 that no friend's
// result on the level beats (a friend's score counts only where both its lists have one).
bool leadsAmongFriends(const Progress& progress, const SocialLists& social, int level);

// The level map's social features: the Facebook, gift and mail buttons with their number
// badges, friends' faces on the strip and the golden frames of levels the player leads
// among friends. The map calls each step at its place in the opening.
class LevelMenuSocial {
public:
    explicit LevelMenuSocial(LevelMenu& map);
    ~LevelMenuSocial();

    // Before the art is built: the caches of friends and received gifts are emptied.
    void clearCaches();
    // The art is built: captions.
    void writeCaptions();
    // Whether level n's golden frame shows, for its progress code.
    bool goldenFrame(int level, int code) const;
    // The controls are wired: the social buttons' handlers.
    void wireButtons();
    // The badges are counted anew (also the root's `updateInvitableFriends`).
    void refreshBadges();
    // The scroll width is measured: friends' faces go on the strip.
    void placeFaces();
    // The map is taken down.
    void remove();

    int friendsNumber = 0;           // friends who play
    int invitableFriendsNumber = 0;  // invitable friends not yet invited
    int requestsNumber = 0;          // received gifts
    // What the gift button offers next while both windows could open.
    bool presentInvite = true, newInvite = true;

private:
    bool facebook() const;
    bool giftDay() const;
    void countInvitable(const std::vector<SocialUser>& invitable);
    void updateFriends();
    void friendsCounted(size_t count);
    void updatePresents();
    void presentsCounted(const std::vector<SocialRequest>& requests);
    void giftAction(bool due);
    void mailAction();
    void facebookAction();
    void loginCallback();

    LevelMenu& map_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    int fbListener_ = 0;
};

}  // namespace kolvaro
