/*
 * Offers a gift to the friends in a Facebook friend list and sends one request dialog to those
 * still selected. Once the frame is shown, control goes to loginCallback(), directly or through
 * the connect view, and from there to fetchFriends() and friendsArrived(), which builds the tiles.
 * The send button then runs send(), which asks for a gift object, and objectCreated() reads the
 * selection, opens the dialog and closes the window. Tile k stands for friendsArray[k], so the two
 * must keep the same order. Answers that come late are checked against the alive_ token and
 * isOpen().
 */
#include "ui/FbPresentWindow.h"

#include <algorithm>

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

FbPresentWindow::FbPresentWindow(UiContext& root)
    : root_(&root),
      frame_(root, "FbPresentWindowMC", "fbPresentWindow", "presentTitleTxt", "presentDescriptionTxt", alive_) {
    graphics = frame_.graphics;
    frame_.placeBox(-270, -66);
    if (auto send = graphics->clip("sendButton")) send->visible = false;
    frame_.armExit([this] { root_->windows.removeFbPresentWindow(); });
    if (auto bar = graphics->clip("friendsBar")) {
        bar->visible = false;
        if (auto fill = bar->clip("bar")) fill->scaleX = 0;
    }
    if (auto stats = graphics->textField("friendsStats")) stats->visible = false;
    // The window may be closed before the frame reports that it is shown, so isOpen() is asked
    // before anything is built.
    frame_.whenShown([this] {
        if (!isOpen()) return;
        if (frame_.facebookLoggedIn()) {
            setLabel(graphics->clip("sendButton"), root_->texts.text("sendButton"));
            loginCallback();
        } else {
            frame_.showConnect([this] { loginCallback(); });
        }
    });
}

bool FbPresentWindow::isOpen() const { return root_->windows.windowOpen(this); }

void FbPresentWindow::loginCallback() {
    frame_.showList();
    auto send = graphics->clip("sendButton");
    if (send) send->visible = true;
    // The gift object is asked for at once; the spring-back only shows the press.
    std::weak_ptr<int> alive = alive_;
    if (send) {
        // loginCallback() is public and can run again; clearing first keeps a second call from
        // stacking another release handler on the button.
        send->removeAllListeners();
        // The handler is stored on the button itself, so a shared pointer captured here would make
        // the button keep itself alive.
        std::weak_ptr<DisplayObject> weakSend = send;
        send->addListener(PointerType::Release, [this, alive, weakSend](PointerEvent&) {
            if (!alive.lock()) return;
            springButton(root_->platform.tweens, weakSend.lock());
            if (root_->soundManager) root_->soundManager->clickSound(root_->sound.gameSound);
            // The local clip named send hides the method of that name, hence the explicit this.
            this->send();
        });
    }
    fetchFriends();
}

void FbPresentWindow::fetchFriends() {
    UiContext& root = *root_;
    // A cached list saves the request. Without Facebook the empty cache is passed on, and
    // friendsArrived() turns that into the invitation offer.
    if (!root.social.playFriendsArray.empty() || !root.facebookConnect) {
        friendsArrived(root.social.playFriendsArray);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    // The wait starts before the request, so answered() comes after it even if the answer arrives
    // inside the showFriends() call.
    frame_.waitForAnswer([this] {
        Log::write("FRIENDS: no answer");
        root_->windows.removeFbPresentWindow();
        root_->windows.addSmallWindow("inviteFriends");
    });
    root.facebookConnect->showFriends([this, alive](const std::vector<SocialUser>& friends) {
        // Tiles already present mean the list was built; a second answer must not add another set.
        if (alive.lock() && isOpen() && frame_.tiles().empty()) friendsArrived(friends);
    });
}

void FbPresentWindow::friendsArrived(const std::vector<SocialUser>& friends) {
    UiContext& root = *root_;
    frame_.answered();
    friendsArray = friends;
    // The cache is shared with FriendsBox, which reads it before asking Facebook. It takes the
    // full list, not the part cut to kMaxFriends.
    if (root.social.playFriendsArray.empty()) root.social.playFriendsArray = friends;
    size_t n = std::min(friends.size(), kMaxFriends);
    if (n == 0) {
        root.windows.removeFbPresentWindow();
        root.windows.addSmallWindow("inviteFriends");
        return;
    }
    for (size_t k = 0; k < n; ++k) {
        TilePlace place = sendGiftPlace(k, n);
        auto tile = frame_.addTile("FriendWindowPresentMC", place.x, place.y);
        // Frame 2 is the selected state that objectCreated() looks for, so a new tile starts
        // selected.
        tile->gotoAndStop(2);
        showFriendPicture(root, tile->clip("photoBox"), friends[k].id, 150, alive_);
    }
    frame_.finishTiles(5);
    std::string count = std::to_string(n);
    if (auto stats = graphics->textField("friendsStats")) {
        // Both numbers are the count of tiles, not of friends: with 70 friends the cap gives n =
        // 50 and the line starts from 50 and 50.
        stats->setText(count + " " + root.texts.text("outOfTxt") + " " + count + " " + root.texts.text("friendsTxt"));
        stats->visible = true;
    }
    if (auto bar = graphics->clip("friendsBar")) {
        bar->visible = true;
        if (auto fill = bar->clip("bar")) fill->scaleX = 1;
    }
}

void FbPresentWindow::send() {
    // sending_ is not cleared again: the window closes on the answer or when the wait runs out, so
    // further releases in between are ignored.
    if (sending_ || !root_->facebookConnect) return;
    sending_ = true;
    std::weak_ptr<int> alive = alive_;
    frame_.waitForAnswer([this] {
        Log::write("GIFT OBJECT: no answer");
        root_->windows.removeFbPresentWindow();
    });
    root_->facebookConnect->createObject([this, alive](const std::string& objectId) {
        if (alive.lock() && isOpen()) objectCreated(objectId);
    });
}

void FbPresentWindow::objectCreated(const std::string& objectId) {
    UiContext& root = *root_;
    frame_.answered();
    std::vector<std::string> to;
    const auto& tiles = frame_.tiles();
    // The selection is read now, not at the press, so taps made while the object was requested
    // still count. Tiles on frames 2, 1, 2 give the ids of friends 0 and 2.
    for (size_t k = 0; k < tiles.size() && k < friendsArray.size(); ++k)
        if (tiles[k]->currentFrame() == 2) to.push_back(friendsArray[k].id);
    // With nobody selected no dialog opens, but the window closes all the same.
    if (!to.empty()) {
        DialogMessage request{"You have got a gift", "Gift!", "heart", to, "send", objectId};
        // The dialog can answer after this window has been removed below, so its callback holds
        // the root and not this.
        UiContext* rootPtr = &root;
        root.facebookConnect->showDialog(request, [rootPtr](const std::string& result, const std::vector<std::string>& names) {
            rootPtr->socialHost.presentDialogCallback(result, names);
        });
    }
    root.windows.removeFbPresentWindow();
}

}  // namespace kolvaro
