#pragma once

#include <string>
#include <vector>

#include "platform/Clock.h"

namespace kolvaro {

struct SavedDate;

// A person on the social network. `id` is a user id of 1 to 32 digits for people the
// game shows (profile, friends who play, senders), an invitation token for invitable friends.
struct SocialUser {
    std::string id;
    std::string name;
};

// A received game request; `data` is a gift kind ("heart", "evacuator", "present",
// "carStop", "slowMotion") or "invitation".
struct SocialRequest {
    std::string id;
    std::string data;
    SocialUser from;
};

// One friend's level results from the game server: parallel lists of levels and scores.
struct FriendStats {
    std::string id;
    std::vector<int> levels;
    std::vector<int> scores;
    // The score at the first listing of the level, read only where both lists have an entry.
    bool scoreOn(int level, int& score) const;
    // The furthest level: the last one listed, 0 when none.
    int lastLevel() const { return levels.empty() ? 0 : levels.back(); }
};

// A gift may go out while the last one was sent on an earlier calendar day.
bool giftDayDue(const SavedDate& lastGift, const LocalDate& today);

// The name cut to `keep` characters (whole UTF-8 characters) and "..." when longer.
std::string cutName(const std::string& name, size_t keep);

}  // namespace kolvaro
