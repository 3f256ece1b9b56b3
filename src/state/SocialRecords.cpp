/*
 * Looks up friends' scores, compares gift days and shortens names, working from the arguments and
 * the friend's own lists.
 */
#include "state/SocialRecords.h"

#include <algorithm>
#include <tuple>

#include "platform/TextRuns.h"
#include "state/SavedDate.h"

namespace kolvaro {

bool FriendStats::scoreOn(int level, int& score) const {
    size_t listed = std::min(levels.size(), scores.size());
    for (size_t i = 0; i < listed; ++i) {
        if (levels[i] != level) continue;
        score = scores[i];
        return true;
    }
    // `score` is left untouched when the level is not listed.
    return false;
}

bool giftDayDue(const SavedDate& lastGift, const LocalDate& today) {
    // Compares year, then month, then day; the same day gives false.
    return std::tie(lastGift.fullYear, lastGift.month, lastGift.date) < std::tie(today.year, today.month, today.day);
}

std::string cutName(const std::string& raw, size_t keep) {
    const std::string name = withoutControls(raw);  // counted as shown
    size_t bytes = 0, characters = 0;
    while (bytes < name.size() && characters < keep) {
        // Bytes of the form 10xxxxxx continue a character, so the cut falls between characters.
        ++bytes;
        while (bytes < name.size() && (static_cast<unsigned char>(name[bytes]) & 0xC0) == 0x80) ++bytes;
        ++characters;
    }
    return bytes < name.size() ? name.substr(0, bytes) + "..." : name;
}

}  // namespace kolvaro
