#pragma once

#include <string>
#include <vector>

#include "state/SavedDate.h"
#include "state/SocialRecords.h"

namespace kolvaro {

// What the game knows of the player's friends, invitations and gifts.
class SocialLists {
public:
    std::vector<SocialUser> playFriendsArray, invitableFriendsArray;
    std::vector<SocialRequest> presentsArray;
    std::vector<FriendStats> friendsStatsArray;
    std::vector<std::string> friendsIds, giftObjectsArray, invitedFriendsArray;
    std::vector<std::string> grantedRequestIds;  // received gifts already granted (saved, bounded)
    std::vector<std::string> giftsHonouredToday;  // "date/sender/kind" of the gifts granted today
    SavedDate presentDate;
    bool friendsLoad = false, presentsLoad = false;
    double giftNumber = 0, mainFriendsNumber = 0, invitableFriendsNumber = 0;
    double invitedFriendsNumber = 0;
    bool levelMenuConnect = false;
};

}  // namespace kolvaro
