/*
 * Shows the gifts waiting for the player and grants them together on one button. Once the window
 * is shown and the player is logged in, the requests come from the social state or from the
 * network, are grouped into tiles, and wait for collect(). The requests themselves are kept beside
 * the groups, because granting and deleting work on requests while the tiles show groups. With no
 * groups to show, the window closes and a small one opens in its place.
 */
#include "ui/FbGetPresentWindow.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "social/FacebookConnect.h"
#include "ui/LevelMenu.h"
#include "ui/SocialParts.h"
#include "ui/UiContext.h"

namespace kolvaro {

FbGetPresentWindow::FbGetPresentWindow(UiContext& root)
    : root_(&root),
      frame_(root, "FbGetPresentWindowMC", "fbGetPresentWindow", "getPresentTitleTxt", "getPresentDescriptionTxt",
             alive_) {
    graphics = frame_.graphics;
    frame_.placeBox(-180, -66);
    auto collectButton = graphics->clip("getPresentButton");
    if (collectButton) collectButton->visible = false;
    frame_.armExit([this] { root_->windows.removeFbGetPresentWindow(); });
    // Worked out once at opening; the button's label and the choice in collect() both rest on this
    // value.
    inTime = giftDayDue(root.social.presentDate, root.platform.clock->localDate());
    bool back = root.social.mainFriendsNumber > 0 && inTime;
    setLabel(collectButton, root.texts.text(back ? "getPresentBackButton" : "getPresentButton"));
    if (auto label = collectButton ? collectButton->textField("btnTxt") : nullptr) verticalAlignTextField(*label);
    frame_.whenShown([this] {
        if (!isOpen()) return;
        if (frame_.facebookLoggedIn())
            loginCallback();
        else
            frame_.showConnect([this] { loginCallback(); });
    });
}

bool FbGetPresentWindow::isOpen() const { return root_->windows.windowOpen(this); }

void FbGetPresentWindow::loginCallback() {
    frame_.showList();
    auto collectButton = graphics->clip("getPresentButton");
    if (collectButton) collectButton->visible = true;
    armButton(*root_, collectButton, PointerType::Release, alive_, [this] { collect(); });
    fetchRequests();
}

void FbGetPresentWindow::fetchRequests() {
    UiContext& root = *root_;
    // Requests already held, an earlier load, or no connection all skip the network. An empty list
    // then takes the same path as an empty answer and closes the window.
    if (!root.social.presentsArray.empty() || root.social.presentsLoad || !root.facebookConnect) {
        requestsArrived(root.social.presentsArray);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    frame_.waitForAnswer([this] {
        Log::write("REQUESTS: no answer");
        root_->windows.removeFbGetPresentWindow();
        root_->windows.addSmallWindow("gifts");
    });
    root.facebookConnect->showRequests([this, alive](const std::vector<SocialRequest>& requests) {
        // The token is tested first, since isOpen() reads the window itself. The two empty() tests
        // drop an answer that comes after the list has been filled.
        if (alive.lock() && isOpen() && requestsArray.empty() && groups.empty()) requestsArrived(requests);
    });
}

void FbGetPresentWindow::requestsArrived(const std::vector<SocialRequest>& requests) {
    UiContext& root = *root_;
    frame_.answered();
    // The window's own copy, so keepShownGroups() can trim it while the list in the social state
    // stays whole.
    requestsArray = requests;
    if (root.social.presentsArray.empty() && !root.social.presentsLoad) {
        root.social.presentsArray = requests;
        root.social.presentsLoad = true;
    }
    groups = groupGifts(requests);
    keepShownGroups();
    if (groups.empty()) {
        root.windows.removeFbGetPresentWindow();
        root.windows.addSmallWindow("gifts");
        return;
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        TilePlace place = receivedGiftPlace(i);
        auto tile = frame_.addTile("FriendGetPresentWindowMC", place.x, place.y);
        if (auto block = tile->clip("presentBlock")) block->gotoAndStop(giftFrame(groups[i].data));
        setText(tile, "presentNumber", std::to_string(groups[i].number));
        showFriendPicture(root, tile->clip("photoBox"), groups[i].fromId, 150, alive_);
    }
    frame_.finishTiles(4);
}

// The list shows at most kMaxTiles groups; the gifts of the others stay on the network
// for a later opening, neither granted nor deleted now.
void FbGetPresentWindow::keepShownGroups() {
    if (groups.size() <= kMaxTiles) return;
    Log::write("GIFTS NOT SHOWN: " + std::to_string(groups.size() - kMaxTiles) + " senders and kinds, kept for later");
    groups.resize(kMaxTiles);
    // Drops the requests of the groups cut above, so that collect() neither grants nor deletes
    // them. With 53 groups the last 3 go, along with each request matching their sender and kind.
    // Requests whose kind has no gift frame belong to no tile and stay in the array, so they still
    // go to removeRequests() with the shown ones.
    std::erase_if(requestsArray, [this](const SocialRequest& r) {
        if (giftFrame(r.data) == 0) return false;
        return std::none_of(groups.begin(), groups.end(),
                            [&](const GiftGroup& g) { return g.fromId == r.from.id && g.data == r.data; });
    });
}

void FbGetPresentWindow::collect() {
    UiContext& root = *root_;
    if (!isOpen()) return;
    GiftCount count =
        grantGifts(root.wallet, root.lives, root.social, root.platform.clock->localDate(), requestsArray);
    Log::write("GIFTS COLLECTED: " + std::to_string(count.granted) + ", lives " + std::to_string(root.lives.heart));
    if (count.skipped > 0)
        Log::write("GIFTS SKIPPED: " + std::to_string(count.skipped) + " beyond one per friend and kind today");
    LevelMenu* map = root.windows.openLevelMenu();
    if (count.granted > 0 && map) map->heartUpdate();
    if (!requestsArray.empty() && root.facebookConnect) root.facebookConnect->removeRequests(requestsArray);
    root.social.presentsArray.clear();
    // The friend count is read again here, while inTime is still the answer from opening, even if
    // the date has changed since.
    bool giveBack = root.social.mainFriendsNumber > 0 && inTime;
    if (giveBack) root.windows.addFbPresentWindow();
    root.windows.removeFbGetPresentWindow();
}

}  // namespace kolvaro
