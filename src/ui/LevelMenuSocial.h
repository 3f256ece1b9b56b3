#pragma once

namespace kolvaro {

class LevelMenu;

// The level map's social features: the Facebook, gift and mail buttons with their number
// badges, friends' faces on the strip and the golden frames of levels the player leads
// among friends. The map calls each step at its place in the opening; until the features
// are built the three buttons stay hidden and the golden frame marks three stars.
class LevelMenuSocial {
public:
    explicit LevelMenuSocial(LevelMenu& map);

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

private:
    LevelMenu& map_;
};

}  // namespace kolvaro
