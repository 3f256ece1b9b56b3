/*
 * Lets the player pick friends to invite and sends them one request. After login the list comes
 * from the social state or the network, friends already invited are left out, and the rest become
 * tiles that start chosen. A tile's frame is the only record of the choice: tap() flips it and
 * ask() reads it. Tile k stands for friendsArray[k], so the two must keep the same order. With
 * nobody left to invite, the window closes and a small one opens instead.
 */
#include "ui/FbInviteWindow.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "social/FacebookConnect.h"
#include "social/GiftRules.h"
#include "state/SoundManager.h"
#include "ui/ButtonSpring.h"
#include "ui/SocialParts.h"
#include "ui/UiContext.h"

namespace kolvaro {

FbInviteWindow::FbInviteWindow(UiContext& root)
    : root_(&root),
      frame_(root, "FbInviteWindowMC", "fbInviteWindow", "inviteTitleTxt", "inviteDescriptionTxt", alive_) {
    graphics = frame_.graphics;
    frame_.placeBox(-180, -70);
    // Hidden until there is something to show: the connect prompt, or the tiles once
    // friendsArrived() has a list.
    graphics->visible = false;
    frame_.armExit([this] { root_->windows.removeFbInviteWindow(); });
    if (auto ask = graphics->clip("sendButton")) ask->visible = false;
    if (auto stats = graphics->textField("friendsStats")) {
        stats->setText("");
        stats->visible = false;
    }
    if (auto bar = graphics->clip("friendsBar"))
        if (auto fill = bar->clip("bar")) fill->scaleX = 0;
    frame_.whenShown([this] {
        if (!isOpen()) return;
        if (frame_.facebookLoggedIn()) {
            setLabel(graphics->clip("sendButton"), root_->texts.text("askButton"));
            loginCallback();
        } else {
            graphics->visible = true;
            frame_.showConnect([this] { loginCallback(); });
        }
    });
}

bool FbInviteWindow::isOpen() const { return root_->windows.windowOpen(this); }

void FbInviteWindow::loginCallback() {
    frame_.showList();
    auto ask = graphics->clip("sendButton");
    if (ask) {
        ask->visible = true;
        // Clears what an earlier login callback added, so one tap does not ask twice.
        ask->removeAllListeners();
        std::weak_ptr<int> alive = alive_;
        ask->addListener(PointerType::Release, [this, alive](PointerEvent&) {
            if (alive.lock() && isOpen()) this->ask();
        });
    }
    fetchFriends();
}

void FbInviteWindow::fetchFriends() {
    UiContext& root = *root_;
    if (!root.social.invitableFriendsArray.empty() || !root.facebookConnect) {
        friendsArrived(root.social.invitableFriendsArray);
        return;
    }
    // Only the backdrop shows while the list is awaited, so a list that never comes
    // closes the window with the dialog rather than leave the player behind it.
    frame_.waitForAnswer([this] {
        Log::write("INVITABLE FRIENDS: no answer");
        root_->windows.removeFbInviteWindow();
        root_->windows.addSmallWindow("invitableFriends");
    });
    std::weak_ptr<int> alive = alive_;
    UiContext* rootPtr = &root;
    root.facebookConnect->showInvitableFriends([this, alive, rootPtr](const std::vector<SocialUser>& friends) {
        // A list that comes too late for this window is still kept in the social state, if none is
        // there yet, so the next opening can use it without a new request. That branch goes
        // through rootPtr because the window may be gone.
        if (alive.lock() && isOpen() && frame_.tiles().empty()) {
            friendsArrived(friends);
        } else if (rootPtr->social.invitableFriendsArray.empty()) {
            rootPtr->social.invitableFriendsArray = friends;
        }
    });
}

void FbInviteWindow::friendsArrived(const std::vector<SocialUser>& friends) {
    UiContext& root = *root_;
    frame_.answered();
    if (root.social.invitableFriendsArray.empty()) root.social.invitableFriendsArray = friends;
    friendsArray = uninvited(friends, root.social.invitedFriendsArray);
    // Only the tiles are capped; friendsArray keeps the whole list, and the statistics below count
    // all of it.
    size_t n = std::min(friendsArray.size(), kMaxFriends);
    if (n == 0) {
        root.windows.removeFbInviteWindow();
        root.windows.addSmallWindow("invitableFriends");
        return;
    }
    graphics->visible = true;
    for (size_t k = 0; k < n; ++k) {
        TilePlace place = invitePlace(k);
        auto tile = frame_.addTile("FriendWindowInviteMC", place.x, place.y);
        // Frame 2 means chosen and frame 1 not chosen, so everyone is invited unless the player
        // taps them off.
        tile->gotoAndStop(2);
        setText(tile, "userName", cutName(friendsArray[k].name, kNameCut));
    }
    std::weak_ptr<int> alive = alive_;
    frame_.finishTiles(6, [this, alive](Point press, Point release) {
        if (alive.lock()) released(press, release);
    });
    showStatistics(friendsArray.size());
}

// i of t friends invited; nothing to show while nobody is counted.
void FbInviteWindow::showStatistics(size_t offered) {
    UiContext& root = *root_;
    size_t invited = root.social.invitedFriendsArray.size();
    // The offered friends exclude the invited ones, so the sum counts nobody twice. With 60
    // offered and 15 invited the text counts 15 out of 75 and the bar is filled to 0.2.
    size_t total = offered + invited;
    auto stats = graphics->textField("friendsStats");
    if (total == 0) return;
    if (stats) {
        stats->setText(std::to_string(invited) + " " + root.texts.text("outOfTxt") + " " + std::to_string(total) + " " +
                       root.texts.text("friendsTxt"));
        stats->visible = true;
    }
    if (auto bar = graphics->clip("friendsBar"))
        if (auto fill = bar->clip("bar"))
            fill->scaleX = static_cast<double>(std::min(invited, total)) / static_cast<double>(total);
}

void FbInviteWindow::released(Point press, Point release) {
    // With more than six tiles a release may end a drag, so it counts as a tap only if the finger
    // moved less than 20 px on both axes: 15 px across is a tap, 25 px is not. With six or fewer,
    // a release counts however far the finger moved.
    bool many = frame_.tiles().size() > 6;
    bool still = std::abs(release.x - press.x) < DragList::kTapSlop && std::abs(release.y - press.y) < DragList::kTapSlop;
    if (many && !still) return;
    auto box = frame_.friendsBox();
    // The points are in the list's coordinates and the tiles' in the box's. With the box at -180,
    // a release at x 70 becomes 250 and is in reach of a tile at 240, within 30 px.
    tap({release.x - box->x, release.y - box->y});
}

void FbInviteWindow::tap(Point at) {
    for (const auto& tile : frame_.tiles()) {
        if (std::abs(tile->x - at.x) >= 30 || std::abs(tile->y - at.y) >= 30) continue;
        tile->gotoAndStop(tile->currentFrame() == 2 ? 1 : 2);
        if (root_->soundManager) root_->soundManager->clickSound(root_->sound.gameSound);
    }
}

void FbInviteWindow::ask() {
    UiContext& root = *root_;
    if (auto button = graphics->clip("sendButton")) button->scaleX = button->scaleY = 0.75;
    if (root.soundManager) root.soundManager->clickSound(root.sound.gameSound);
    std::vector<std::string> ids, names;
    const auto& tiles = frame_.tiles();
    for (size_t k = 0; k < tiles.size() && k < friendsArray.size(); ++k) {
        if (tiles[k]->currentFrame() != 2) continue;
        ids.push_back(friendsArray[k].id);
        names.push_back(friendsArray[k].name);
    }
    // The window goes before the request is sent, so from here on only locals are used, and the
    // dialog's answer goes to the root, which does not need this window. The ids and names were
    // gathered first for the same reason, in matching order.
    root.windows.removeFbInviteWindow();
    if (ids.empty() || !root.facebookConnect) return;
    DialogMessage request{"Play Kolvaro with me!", "Kolvaro Invitation", "invitation", ids, "", ""};
    UiContext* rootPtr = &root;
    root.facebookConnect->showDialog(
        request,
        [rootPtr](const std::string& result, const std::vector<std::string>& given) {
            rootPtr->socialHost.inviteDialogCallback(result, given);
        },
        names);
}

}  // namespace kolvaro
