/*
 * Drives the gift, mail and Facebook buttons of the level map and the numbers on them.
 * refreshBadges counts invitable friends, then playing friends, then gifts, and the button actions
 * later choose their window from those counts. The lists live in the root's `social` state, so an
 * answer that comes after the map is gone still fills them for the next map. Callbacks touch this
 * object only while their weak copy of `alive_` holds. clearCaches has to run before refreshBadges
 * if the lists of friends and gifts are to be asked for again.
 */
#include "ui/LevelMenuSocial.h"

#include "net/ServerConnect.h"
#include "platform/Platform.h"
#include "social/FacebookConnect.h"
#include "social/GiftRules.h"
#include "ui/LevelMenu.h"
#include "ui/SocialParts.h"
#include "ui/UiContext.h"

namespace kolvaro {

// A tie keeps the lead: with a best of 500, a friend's 500 leaves the result true and 501 makes it
// false. With no friends listed, a best above 0 is enough. The range test comes first because
// `level` indexes the array.
bool leadsAmongFriends(const Progress& progress, const SocialLists& social, int level) {
    if (level < 1 || level > kLevelCount) return false;
    double best = progress.survivalArray[static_cast<size_t>(level)];
    if (best <= 0) return false;
    for (const auto& f : social.friendsStatsArray) {
        int score = 0;
        if (f.scoreOn(level, score) && score > best) return false;
    }
    return true;
}

LevelMenuSocial::LevelMenuSocial(LevelMenu& map) : map_(map) {}

LevelMenuSocial::~LevelMenuSocial() = default;

// A null connection counts as logged out, so code that has passed this test may use
// `facebookConnect` without a null check of its own.
bool LevelMenuSocial::facebook() const {
    const UiContext& root = map_.root();
    return root.facebookConnect && root.facebookConnect->authenticated();
}

bool LevelMenuSocial::giftDay() const {
    UiContext& root = map_.root();
    return giftDayDue(root.social.presentDate, root.platform.clock->localDate());
}

// Friends who play and received gifts are asked for anew at every opening.
void LevelMenuSocial::clearCaches() {
    UiContext& root = map_.root();
    root.social.mainFriendsNumber = 0;
    if (root.facebookConnect) root.facebookConnect->clear();
    root.social.playFriendsArray.clear();
    root.social.presentsArray.clear();
    // Left true, this would make updatePresents take the emptied array for a loaded answer and not
    // ask again.
    root.social.presentsLoad = false;
}

void LevelMenuSocial::writeCaptions() {
    setLabel(map_.control("fbButton"), map_.root().texts.text("fbSmallButton"));
}

// Logged in, the code is ignored and friends' scores decide; logged out, code 5 shows the frame
// and code 4 does not.
bool LevelMenuSocial::goldenFrame(int level, int code) const {
    return facebook() ? leadsAmongFriends(map_.root().progress, map_.root().social, level) : code == 5;
}

// ---------------------------------------------------------------- buttons

// The handlers hold their buttons weakly: a button never keeps itself alive.
void LevelMenuSocial::wireButtons() {
    if (auto gift = map_.control("presentButton")) {
        std::weak_ptr<Clip> weak = gift;
        map_.listen(gift, PointerType::Press, [this, weak] {
            bool due = giftDay();  // taken at the press
            map_.pressFeedback(weak.lock(), 0.8, [this, due] { giftAction(due); }, 0.5);
        });
    }
    if (auto mail = map_.control("mailButton")) {
        std::weak_ptr<Clip> weak = mail;
        map_.listen(mail, PointerType::Press,
                    [this, weak] { map_.pressFeedback(weak.lock(), 0.8, [this] { mailAction(); }); });
    }
    auto fb = map_.control("fbButton");
    if (!fb) return;
    // Already logged in: the button turns transparent and gets no handler.
    if (facebook()) {
        fb->alpha = 0;
        return;
    }
    std::weak_ptr<Clip> weak = fb;
    fbListener_ = map_.listen(fb, PointerType::Release,
                              [this, weak] { map_.pressFeedback(weak.lock(), 0.75, [this] { facebookAction(); }); });
}

// The tests run from the most basic need to the most specific. With 5 friends, 3 invitable and a
// gift due, the first press opens the gift window and the next one the invite window, and the two
// flags keep them alternating.
void LevelMenuSocial::giftAction(bool due) {
    UiContext& root = map_.root();
    if (!ServerSession::login) {
        root.windows.addSmallWindow("internet");
        return;
    }
    if (!facebook()) {
        root.windows.addFbPresentWindow();
        return;
    }
    if (presentInvite && friendsNumber > 0 && due) {
        root.windows.addFbPresentWindow();
        // The turn passes to invitations only if there is somebody to invite; otherwise
        // `presentInvite` would go off with no invite window to switch it back on.
        if (invitableFriendsNumber > 0) {
            presentInvite = false;
            newInvite = true;
        }
        return;
    }
    if (newInvite && invitableFriendsNumber > 0) {
        root.windows.addFbInviteWindow();
        if (friendsNumber > 0 && due) {
            newInvite = false;
            presentInvite = true;
        }
        return;
    }
    // Reached without an invite offer: nobody is left to invite, or `newInvite` is off.
    if (!due) {
        root.windows.addSmallWindow("time");
        return;
    }
    // These tests are independent: with both counts at 0, both windows are added, friends first.
    if (friendsNumber == 0) root.windows.addSmallWindow("friends");
    if (invitableFriendsNumber == 0) root.windows.addSmallWindow("invitableFriends");
}

void LevelMenuSocial::mailAction() {
    UiContext& root = map_.root();
    if (!root.serverConnect || !root.serverConnect->socketConnect()) {
        root.windows.addSmallWindow("internet");
        return;
    }
    // A logged-out player gets the same window whatever the count; "gifts" is for a logged-in
    // player with no gifts.
    if (!facebook() || requestsNumber > 0)
        root.windows.addFbGetPresentWindow();
    else
        root.windows.addSmallWindow("gifts");
}

void LevelMenuSocial::facebookAction() {
    std::weak_ptr<int> alive = alive_;
    map_.root().socialHost.socialLogin(LoginPlace::LevelMap, [this, alive] {
        // The token is tested before `map_` is read, since the login may finish after this object
        // is gone.
        if (alive.lock() && map_.live()) loginCallback();
    });
}

void LevelMenuSocial::loginCallback() {
    if (auto fb = map_.control("fbButton")) {
        if (fbListener_) fb->removeAllListeners();
        fbListener_ = 0;
        fb->visible = false;
    }
    // While logged out both badges were held at 0, so the lists are first asked for here.
    refreshBadges();
}

// ---------------------------------------------------------------- badges

// The gift badge follows at once: it does not wait for an invitable list that may never
// come, and is counted again when it does.
void LevelMenuSocial::refreshBadges() {
    UiContext& root = map_.root();
    if (facebook()) {
        // An empty list is ambiguous: `friendsLoad` tells "nobody left to invite", which is not
        // asked again, from "not yet answered".
        if (!root.social.invitableFriendsArray.empty()) {
            countInvitable(root.social.invitableFriendsArray);
        } else if (!root.social.friendsLoad) {
            std::weak_ptr<int> alive = alive_;
            // The callback reaches the root through its own pointer, not through `this`, so the
            // root has to outlive the request.
            UiContext* rootPtr = &root;
            root.facebookConnect->showInvitableFriends([this, alive, rootPtr](const std::vector<SocialUser>& list) {
                // The first answer to arrive fills the cache; a later one from an overlapping
                // request does not replace it.
                if (rootPtr->social.invitableFriendsArray.empty()) rootPtr->social.invitableFriendsArray = list;
                if (!alive.lock() || !map_.live()) return;
                countInvitable(list);
                updateFriends();
            });
        }
    }
    updateFriends();
    updatePresents();
}

// Invitees are counted by name: a name invited before that is not in the list takes
// nobody off it.
void LevelMenuSocial::countInvitable(const std::vector<SocialUser>& invitable) {
    UiContext& root = map_.root();
    invitableFriendsNumber = static_cast<int>(uninvited(invitable, root.social.invitedFriendsArray).size());
    root.social.invitableFriendsNumber = invitableFriendsNumber;
    if (invitableFriendsNumber <= 0) {
        invitableFriendsNumber = 0;
        root.social.friendsLoad = true;
    }
}

void LevelMenuSocial::updateFriends() {
    // Cleared before the answer comes, so an old number does not stand there meanwhile or after a
    // logout.
    map_.setBadge("presentButton", 0);
    if (!facebook()) return;
    UiContext& root = map_.root();
    if (!root.social.playFriendsArray.empty()) {
        friendsCounted(root.social.playFriendsArray.size());
        return;
    }
    std::weak_ptr<int> alive = alive_;
    UiContext* rootPtr = &root;
    root.facebookConnect->showFriends([this, alive, rootPtr](const std::vector<SocialUser>& friends) {
        if (rootPtr->social.playFriendsArray.empty()) rootPtr->social.playFriendsArray = friends;
        if (alive.lock() && map_.live()) friendsCounted(friends.size());
    });
}

// The badge follows the order of giftAction. With 5 friends and a gift due it shows 5; once the
// turn is with invitations and 3 can be invited it shows 1, not 3; otherwise it is 0.
void LevelMenuSocial::friendsCounted(size_t count) {
    friendsNumber = static_cast<int>(count);
    map_.root().social.mainFriendsNumber = friendsNumber;
    if (presentInvite && friendsNumber > 0 && giftDay())
        map_.setBadge("presentButton", friendsNumber);
    else if (newInvite && invitableFriendsNumber > 0)
        map_.setBadge("presentButton", 1);
    else
        map_.setBadge("presentButton", 0);
}

void LevelMenuSocial::updatePresents() {
    map_.setBadge("mailButton", 0);
    if (!facebook()) return;
    UiContext& root = map_.root();
    // `presentsLoad` marks an empty list as a real answer, so a player without gifts causes no new
    // request at each refresh.
    if (!root.social.presentsArray.empty() || root.social.presentsLoad) {
        presentsCounted(root.social.presentsArray);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    UiContext* rootPtr = &root;
    root.facebookConnect->showRequests([this, alive, rootPtr](const std::vector<SocialRequest>& requests) {
        if (rootPtr->social.presentsArray.empty() && !rootPtr->social.presentsLoad) {
            rootPtr->social.presentsArray = requests;
            rootPtr->social.presentsLoad = true;
        }
        if (alive.lock() && map_.live()) presentsCounted(requests);
    });
}

void LevelMenuSocial::presentsCounted(const std::vector<SocialRequest>& requests) {
    requestsNumber = static_cast<int>(giftsAmong(requests).size());
    map_.setBadge("mailButton", requestsNumber);
}

// ---------------------------------------------------------------- faces

void LevelMenuSocial::placeFaces() {
    UiContext& root = map_.root();
    for (const auto& f : root.social.friendsStatsArray) {
        auto face = map_.addFace(f.lastLevel());
        if (face) showFriendPicture(root, face->clip("photoBox"), f.id, 150, alive_);
    }
}

// Replacing the token lets weak copies of the old one expire, so answers still on their way no
// longer reach this object.
void LevelMenuSocial::remove() { alive_ = std::make_shared<int>(0); }

}  // namespace kolvaro
