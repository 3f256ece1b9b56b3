/*
 * Decides which received requests count as gifts, pays them into the wallet and lives, and keeps
 * the invited-name list and tile positions. Both grouping and granting go through the same filter,
 * so a request with an unknown kind is neither shown nor paid. Granting relies on two lists in
 * SocialLists: request ids already paid, and day keys that limit a sender to one gift of a kind
 * per day.
 */
#include "social/GiftRules.h"

#include <algorithm>

#include "platform/Clock.h"
#include "state/Lives.h"
#include "state/SocialLists.h"
#include "state/Wallet.h"

namespace kolvaro {

// The result is both a picture frame and the case number in grantOne, so the two must change
// together. Zero doubles as the mark for "not a gift".
int giftFrame(const std::string& data) {
    if (data == "present" || data == "evacuator") return 1;
    if (data == "carStop") return 2;
    if (data == "slowMotion") return 3;
    if (data == "heart") return 4;
    return 0;
}

std::vector<SocialRequest> giftsAmong(const std::vector<SocialRequest>& requests) {
    std::vector<SocialRequest> gifts;
    for (const auto& r : requests)
        if (!r.id.empty() && !r.from.id.empty() && giftFrame(r.data) > 0) gifts.push_back(r);
    return gifts;
}

std::vector<GiftGroup> groupGifts(const std::vector<SocialRequest>& requests) {
    std::vector<GiftGroup> groups;
    for (const auto& r : giftsAmong(requests)) {
        // Matching uses the kind text, not the frame, so "present" and "evacuator" from one sender
        // form two groups although they share frame 1.
        auto same = std::find_if(groups.begin(), groups.end(),
                                 [&](const GiftGroup& g) { return g.fromId == r.from.id && g.data == r.data; });
        if (same == groups.end())
            groups.push_back({r.from.id, r.data, 1});
        else
            ++same->number;
    }
    return groups;
}

namespace {

void grantOne(Wallet& wallet, Lives& lives, int frame) {
    switch (frame) {
    case 1: wallet.evacuatorStuff += 1; break;
    case 2: wallet.timeBonusStuff += 1; break;
    case 3: wallet.scoreFactorStuff += 1; break;
    case 4: lives.heart += 1; break;
    default: break;
    }
}

}  // namespace

GiftCount grantGifts(Wallet& wallet, Lives& lives, SocialLists& social, const LocalDate& today,
                     const std::vector<SocialRequest>& requests) {
    auto& granted = social.grantedRequestIds;
    auto& honoured = social.giftsHonouredToday;
    // The closing slash ends the day number, so a key of 2024-1-12 does not pass as one of
    // 2024-1-1.
    std::string day = std::to_string(today.year) + "-" + std::to_string(today.month) + "-" +
                      std::to_string(today.day) + "/";
    // Keys of other days are dropped first, which keeps this list down to today's gifts.
    std::erase_if(honoured, [&](const std::string& key) { return key.rfind(day, 0) != 0; });
    GiftCount count;
    for (const auto& r : giftsAmong(requests)) {
        // An id paid before, or repeated within this batch, counts as neither granted nor skipped.
        if (std::find(granted.begin(), granted.end(), r.id) != granted.end()) continue;
        std::string key = day + r.from.id + "/" + r.data;
        if (std::find(honoured.begin(), honoured.end(), key) != honoured.end()) {
            // The id is not added to the granted ones, so the same request can still be paid on a
            // later day.
            ++count.skipped;
            continue;
        }
        grantOne(wallet, lives, giftFrame(r.data));
        granted.push_back(r.id);
        honoured.push_back(std::move(key));
        ++count.granted;
    }
    // New ids are appended, so the oldest stand in front: with 503 ids the first 3 go.
    if (granted.size() > kMaxGrantedIds) granted.erase(granted.begin(), granted.end() - kMaxGrantedIds);
    return count;
}

std::vector<SocialUser> uninvited(const std::vector<SocialUser>& invitable, const std::vector<std::string>& invited) {
    std::vector<SocialUser> out;
    for (const auto& f : invitable)
        if (std::find(invited.begin(), invited.end(), f.name) == invited.end()) out.push_back(f);
    return out;
}

// A name already listed keeps its old place, so inviting it again does not protect it from being
// trimmed.
void addInvitedNames(std::vector<std::string>& invited, const std::vector<std::string>& names) {
    for (const auto& name : names)
        if (std::find(invited.begin(), invited.end(), name) == invited.end()) invited.push_back(name);
    if (invited.size() > kMaxInvitedNames) invited.erase(invited.begin(), invited.end() - kMaxInvitedNames);
}

// Index 3 gives column 1 and the lower row: x 360, y 132.
TilePlace receivedGiftPlace(size_t i) { return {360.0 * static_cast<double>(i / 2), i % 2 ? 132.0 : 0.0}; }

TilePlace sendGiftPlace(size_t k, size_t n) {
    size_t s = n / 2 + 1;
    if (k > 5 && k >= s) return {135.0 * static_cast<double>(k - s), 132.0};
    return {135.0 * static_cast<double>(k), 0.0};
}

// Index 4 gives column 1, row 1: x 360, y 70.
TilePlace invitePlace(size_t k) { return {360.0 * static_cast<double>(k / 3), 70.0 * static_cast<double>(k % 3)}; }

}  // namespace kolvaro
