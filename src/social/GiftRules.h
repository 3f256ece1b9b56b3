#pragma once

#include <string>
#include <vector>

#include "state/SocialRecords.h"

namespace kolvaro {

class Lives;
class SocialLists;
class Wallet;
struct LocalDate;

// Received gifts of one sender and kind, in the order each group's first request came.
struct GiftGroup {
    std::string fromId;
    std::string data;
    int number = 0;
};

// The frame of `presentBlock` for a gift kind; 0 for an invitation or a kind the game
// does not know, which get no tile and grant nothing.
int giftFrame(const std::string& data);

// The requests that are gifts: with an id, a sender and a known kind.
std::vector<SocialRequest> giftsAmong(const std::vector<SocialRequest>& requests);
std::vector<GiftGroup> groupGifts(const std::vector<SocialRequest>& requests);

// Grants each gift once: its id is kept in the granted ids (the newest kMaxGrantedIds
// of them, saved), and an id already there grants nothing again. At most one gift per
// sender and kind is granted on the local day `today`; the others are skipped.
constexpr size_t kMaxGrantedIds = 500;
struct GiftCount {
    int granted = 0, skipped = 0;
};
GiftCount grantGifts(Wallet& wallet, Lives& lives, SocialLists& social, const LocalDate& today,
                     const std::vector<SocialRequest>& requests);

// The invitable friends whose name is not among the invited names, in list order.
std::vector<SocialUser> uninvited(const std::vector<SocialUser>& invitable, const std::vector<std::string>& invited);

// Appends the names not yet listed, keeping the newest kMaxInvitedNames.
constexpr size_t kMaxInvitedNames = 1000;
void addInvitedNames(std::vector<std::string>& invited, const std::vector<std::string>& names);

// Where a tile of each social window stands in its list box.
struct TilePlace {
    double x = 0, y = 0;
};
TilePlace receivedGiftPlace(size_t index);              // two rows, filled column by column
TilePlace sendGiftPlace(size_t index, size_t count);    // one row of up to 6, else two
TilePlace invitePlace(size_t index);                    // three rows, filled column by column

}  // namespace kolvaro
