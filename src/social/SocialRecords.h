#pragma once

#include <string>
#include <vector>

#include "platform/Clock.h"

namespace kolvaro {

struct SavedDate;

// A Facebook friend as the social answers give one: id (digits, kept as text) and name.
struct SocialFriend {
    std::string id;
    std::string name;
};

// A received game request: its own id, its kind (`data`) and its sender's id.
struct GiftRequest {
    std::string id;
    std::string data;
    std::string fromId;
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

// An id that may go into a Graph path or a picture address: 1 to 32 digits.
bool validSocialId(const std::string& id);

// A gift may go out while the last one was sent on an earlier calendar day.
bool giftDayDue(const SavedDate& lastGift, const LocalDate& today);

// The name cut to `keep` characters (whole UTF-8 characters) and "..." when longer.
std::string cutName(const std::string& name, size_t keep);

}  // namespace kolvaro
