/*
 * Builds and destroys the holder where its unique_ptr members' types are complete, as deleting
 * them requires.
 */
#include "shell/RootServices.h"

#include "net/ServerConnect.h"
#include "shell/RatePage.h"
#include "social/FacebookConnect.h"
#include "social/FriendPictures.h"
#include "state/DeviceData.h"
#include "state/SoundManager.h"
#include "ui/SocialPrompt.h"
#include "ui/StarPurchases.h"

namespace kolvaro {

RootServices::RootServices() = default;
// Destroys starPurchases first and ratePage last; the raw adService and offerWall are not deleted.
RootServices::~RootServices() = default;

}  // namespace kolvaro
