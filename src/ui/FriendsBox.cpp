/*
 * Builds the two-tab leaderboard of one level, or a connect view while Facebook is not logged in.
 * The Friends list goes from the friend list through a server request for their results to sorted
 * rows; the World list goes from the server's ranking through Facebook name look-ups to its rows.
 * friendsStatsOk and globalStatsOk mark a list as finished, and friendsBoxUpdate() asks again for
 * one that is not. Answers arrive through callbacks that test the alive_ token and root_, which
 * remover() sets to null, so a removed panel stays quiet even while the object still exists.
 */
#include "ui/FriendsBox.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "level/Level.h"
#include "net/ServerConnect.h"
#include "net/ServerEvent.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "social/FacebookConnect.h"
#include "state/SoundManager.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/SocialParts.h"
#include "ui/UiContext.h"

namespace kolvaro {

namespace {
constexpr double kRowStep = 65;
constexpr double kRowX = -30;
constexpr double kTopEdge = -100;
// Five rows take 5 * 65 = 325 of the 338 units between kWindowTop and kWindowBottom; finishList()
// gives a longer list room to scroll.
constexpr size_t kRowsInView = 5;
// The list's window, in the list's coordinates (its well in the art).
constexpr double kWindowTop = -172, kWindowBottom = 166;
constexpr double kWellRim = 1;  // half the well's border: the rows are cut at its outer edge

// Position inside the container: rows 0, 1 and 2 lie at -35, 30 and 95. The index after the last
// friend places the invite row.
double rowY(size_t i) { return kRowStep * static_cast<double>(i) - 35; }
}  // namespace

FriendsBox::FriendsBox(UiContext& root, double level, const std::string& s)
    : graphics(root.platform.art->create("FriendsBoxMC")), levelNumber(static_cast<int>(level)), state(s),
      root_(&root) {
    graphics->name = "friendsBox";
    // friendsWindow_ is still null at this point, so this call also hides the tabs.
    showFrame(1);
    setText(graphics, "titleTxt", root.texts.text("ratingScore"));
    setText(graphics, "friendsTxt", root.texts.text("friendsButton"));
    setText(graphics, "worldTxt", root.texts.text("worldButton"));
    for (const char* label : {"friendsTxt", "worldTxt"}) {
        if (auto t = graphics->textField(label)) {
            t->visible = false;
            t->mouseEnabled = false;  // presses reach the tab beneath
        }
    }
    // The report's acknowledgement may come before a login through the connect view or
    // the result window's Share builds the tabs: it is awaited from the start.
    if (state == "levelWindow") {
        saveStat = true;
        listen(ServerEvent::SAVE_STAT_OK, &FriendsBox::reportAcknowledged, saveStatListener_);
    }
    if (facebookLoggedIn())
        showFriendsMenu();
    else
        showConnectView();
}

// The root's services may already be gone: the liveness token alone stops late answers.
FriendsBox::~FriendsBox() { alive_.reset(); }

// After remover() root_ is null and the answer is simply no.
bool FriendsBox::facebookLoggedIn() const { return root_ && root_->facebookConnect && root_->facebookConnect->authenticated(); }

// The panel's frame; its tabs show once the lists exist.
void FriendsBox::showFrame(int frame) {
    graphics->gotoAndStop(frame);
    if (auto tabs = graphics->clip("tabs")) tabs->visible = friendsWindow_ != nullptr;
}

bool FriendsBox::giftDue() const { return giftDayDue(root_->social.presentDate, root_->platform.clock->localDate()); }

// ---------------------------------------------------------------- connect view

void FriendsBox::showConnectView() {
    UiContext& root = *root_;
    connectWindow_ = root.platform.art->create("ConnectWindowMC");
    connectWindow_->name = "connectWindow";
    graphics->addChild(connectWindow_);
    // The level number indexes survivalArray directly, so it is checked first; a level outside
    // 1..kLevelCount shows 0.
    double best = levelNumber >= 1 && levelNumber <= kLevelCount ? root.progress.survivalArray[static_cast<size_t>(levelNumber)] : 0;
    setText(connectWindow_, "scoreTxt", std::to_string(static_cast<long long>(best)));
    setText(connectWindow_, "nameTxt", root.texts.text("you"));
    setText(connectWindow_, "infoTxt", root.texts.text("friendsInfoTxt"));
    auto button = connectWindow_->clip("connectButton");
    setLabel(button, root.texts.text("fbSmallButton"));
    std::weak_ptr<int> alive = alive_;
    armButton(root, button, PointerType::Press, alive, [this, alive] {
        // The first callback takes the connect view away and the second builds the tabs.
        // friendsBoxUpdate() may notice the login earlier and build them itself, hence the test of
        // friendsWindow_ in the second.
        root_->socialHost.socialLogin(
            LoginPlace::FriendsPanel, [this, alive] { if (alive.lock() && root_) connectLoggedIn(); },
            [this, alive] { if (alive.lock() && root_ && !friendsWindow_) showFriendsMenu(); });
    }, 0.9);
}

void FriendsBox::connectLoggedIn() {
    if (connectWindow_) connectWindow_->removeFromParent();
    // The empty pointer also tells friendsBoxUpdate() that there is no connect view left to
    // replace.
    connectWindow_.reset();
}

// ---------------------------------------------------------------- tabs

void FriendsBox::showFriendsMenu() {
    Log::write("FRIENDS MENU");
    if (!worldWindow_) {
        worldWindow_ = makeList(false);
        worldDrag_ = std::make_unique<DragList>(root_->platform.tweens, worldWindow_, worldWindow_->clip("container"),
                                                DragList::Axis::Y);
        listen(ServerEvent::GET_GLOBAL_STATS, &FriendsBox::globalStatsArrived, globalStatsListener_);
        // Subscribed before the ranking is requested, so that no looked-up name can arrive without
        // a listener.
        if (root_->facebookConnect && !nameListener_) {
            std::weak_ptr<int> alive = alive_;
            nameListener_ = root_->facebookConnect->subscribe([this, alive](const FacebookEvent& event) {
                SocialUser user = event.user();
                if (alive.lock() && root_) nameArrived(user.id, user.name);
            });
        }
    }
    if (!friendsWindow_) {
        friendsWindow_ = makeList(true);
        friendsDrag_ = std::make_unique<DragList>(root_->platform.tweens, friendsWindow_,
                                                  friendsWindow_->clip("container"), DragList::Axis::Y);
        for (const char* label : {"friendsTxt", "worldTxt"})
            if (auto t = graphics->textField(label)) t->visible = true;
        // The tabs are armed after both lists exist, because selectTab() uses both lists and both
        // drags without testing them.
        armTabs();
        showFrame(1);
    }
    // waitingWorld_ stays set after the first request, so running this method again does not ask a
    // second time.
    if (!globalStatsOk && !waitingWorld_) requestWorld();
    if (!friendsStatsOk) startFriends();
}

ClipPtr FriendsBox::makeList(bool shown) {
    auto list = root_->platform.art->create("FriendsWindowMC");
    list->visible = shown;
    // The container starts at its upper scroll edge, which puts row 0 at -100 - 35 = -135 in the
    // list.
    if (auto container = list->clip("container")) container->y = kTopEdge;
    graphics->addChild(list);
    return list;
}

void FriendsBox::armTabs() {
    std::weak_ptr<int> alive = alive_;
    auto arm = [&](const char* name, bool friends) {
        auto tab = graphics->clip(name);
        if (!tab) return;
        tab->addListener(PointerType::Press, [this, alive, friends](PointerEvent&) {
            if (alive.lock() && root_) selectTab(friends);
        });
    };
    arm("friendsButton", true);
    arm("worldButton", false);
}

void FriendsBox::selectTab(bool friends) {
    // Without a server login neither tab switches: World opens the connection notice and Friends
    // does nothing.
    if (!ServerSession::login) {
        if (!friends) root_->windows.addSmallWindow("internet");
        return;
    }
    showFrame(friends ? 1 : 2);
    if (root_->soundManager) root_->soundManager->clickSound(root_->sound.gameSound);
    const ClipPtr& shown = friends ? friendsWindow_ : worldWindow_;
    const ClipPtr& hidden = friends ? worldWindow_ : friendsWindow_;
    hidden->visible = false;
    shown->visible = true;
    // The last child index is the topmost, so the chosen list and its drag area lie above the
    // other parts of the panel.
    graphics->setChildIndex(shown, graphics->numChildren() - 1);
    // Just the visible list may scroll; otherwise one drag would move the hidden one too.
    friendsDrag_->setScrolls(friends);
    worldDrag_->setScrolls(!friends);
}

// Beside the result window the World list waits for the report's acknowledgement, so
// the new result is ranked: it is asked for once the tabs and the acknowledgement are
// both there, whichever came first.
void FriendsBox::requestWorld() {
    // Set even when the request is held back below: reportAcknowledged() reads it to know that a
    // request is due. If the acknowledgement came first, nothing was sent then and the request
    // goes out from here.
    waitingWorld_ = true;
    if (state == "levelWindow" && !reportAcknowledged_) return;
    if (root_->serverConnect) root_->serverConnect->getGlobalStats(levelNumber);
}

void FriendsBox::reportAcknowledged(const ServerEvent&) {
    Log::write("SAVE STAT OK");
    // One acknowledgement is enough, so the listener ends with it.
    stopListening(saveStatListener_);
    reportAcknowledged_ = true;
    if (waitingWorld_ && !globalStatsOk && root_->serverConnect) root_->serverConnect->getGlobalStats(levelNumber);
}

// ---------------------------------------------------------------- subscriptions

void FriendsBox::listen(const char* type, void (FriendsBox::*handler)(const ServerEvent&), int& id) {
    // A nonzero id means already subscribed, so callers may repeat the call freely. Without a
    // server connection the id stays 0 and a later call can still subscribe.
    if (id || !root_->serverConnect) return;
    std::weak_ptr<int> alive = alive_;
    id = root_->serverConnect->addEventListener(type, [this, alive, handler](const ServerEvent& e) {
        if (alive.lock() && root_) (this->*handler)(e);
    });
}

void FriendsBox::stopListening(int& id) {
    // Needs root_ to reach the server, which is why remover() calls this before it clears root_.
    // An id of 0 is ignored.
    if (id && root_ && root_->serverConnect) root_->serverConnect->removeEventListener(id);
    id = 0;
}

// ---------------------------------------------------------------- Friends list

void FriendsBox::startFriends() {
    UiContext& root = *root_;
    // The list cached by an earlier request is used before Facebook is asked.
    if (!root.social.playFriendsArray.empty()) {
        friendsArrived(root.social.playFriendsArray);
        return;
    }
    if (!root.facebookConnect) return;
    std::weak_ptr<int> alive = alive_;
    root.facebookConnect->showFriends([this, alive](const std::vector<SocialUser>& friends) {
        if (alive.lock() && root_ && !friendsStatsOk) friendsArrived(friends);
    });
}

void FriendsBox::friendsArrived(const std::vector<SocialUser>& friends) {
    friends_ = friends;
    if (!root_->serverConnect || !root_->serverConnect->socketConnect()) return;  // the next sync retries
    // The listener is in place before the request goes out, so the answer cannot be missed. On a
    // retry this call changes nothing.
    listen(ServerEvent::GET_FRIENDS_STATS, &FriendsBox::friendsStatsArrived, friendsStatsListener_);
    std::vector<std::string> ids;
    for (const auto& f : friends_) ids.push_back(f.id);
    root_->serverConnect->getFriendStats(ids);
}

void FriendsBox::friendsStatsArrived(const ServerEvent& event) {
    if (friendsStatsOk) return;
    stopListening(friendsStatsListener_);
    UiContext& root = *root_;
    // An answer without the friendsArray key counts as an empty array; the list then still gets
    // built, with its invite row.
    root.social.friendsStatsArray = statsOfFriends(event.data.value("friendsArray", nlohmann::json::array()), friends_);
    std::vector<BoardRow> rows;
    // Held to 0..95 before it indexes the array: -1 reads entry 0 and 120 reads entry 95.
    size_t level = static_cast<size_t>(std::clamp(levelNumber, 0, 95));
    double best = root.progress.survivalArray[level];
    BoardRow own{root.identity.socialID, root.identity.socialName, static_cast<int>(best), 0};
    // The player's own row joins the list when there is a result above 0; otherwise a null pointer
    // leaves it out.
    rows = friendRows(root.social.friendsStatsArray, friends_, levelNumber, best > 0 ? &own : nullptr);
    // Must come before the move on the next line, which takes the contents out of rows.
    raiseTarget(rows);
    friendWindowObjectArray = std::move(rows);
    buildFriendRows();
}

// On a level held with three stars, a friend's better score becomes the run's target,
// held to what a run of the level can score (the server's number is not trusted).
void FriendsBox::raiseTarget(const std::vector<BoardRow>& rows) {
    UiContext& root = *root_;
    size_t level = static_cast<size_t>(std::clamp(levelNumber, 0, 95));
    int bestFriend = 0;
    // Tells an empty list of friends from one whose best score is 0; the first friend's score is
    // taken whatever its value.
    bool any = false;
    for (const auto& r : rows) {
        if (r.id == root.identity.socialID) continue;
        if (!any || r.score > bestFriend) bestFriend = r.score;
        any = true;
    }
    Level* running = root.windows.runningLevel();
    // With an own best of 900, friends at 1200 and 700 and a highest possible score of 1000, 1200
    // is cut to 1000 and becomes the target. Were the highest possible score 850, the cut value
    // would not beat 900 and the target would stay. The cut therefore has to come before the
    // comparison.
    if (any && running) bestFriend = static_cast<int>(std::min<double>(bestFriend, running->highestScore()));
    if (!any || bestFriend <= root.progress.survivalArray[level] || root.progress.starsArray[level] <= 4) return;
    if (running) running->scoreTarget = bestFriend;
    if (ChooseBoosterWindow* card = root.windows.openChooseBoosterWindow()) card->updateScore(bestFriend);
}

void FriendsBox::buildFriendRows() {
    // Set first, so that later sync answers or repeated statistics do not build the rows twice.
    friendsStatsOk = true;
    // Sorting must precede the loop: the index decides a row's place and its medal.
    sortRows(friendWindowObjectArray);
    auto container = friendsWindow_->clip("container");
    bool due = giftDue();
    for (size_t i = 0; i < friendWindowObjectArray.size(); ++i) {
        const BoardRow& r = friendWindowObjectArray[i];
        auto row = makeRow(container, r, i);
        // The player's own row never offers a gift. tapFriends() reads this same visibility to
        // decide whether a tap counts.
        if (auto present = row->clip("presentButton")) present->visible = due && r.id != root_->identity.socialID;
        if (i < 3) {
            auto medal = root_->platform.art->create("MedalMC");
            // The clip's frames count from 1, so rows 0, 1 and 2 show medal frames 1, 2 and 3.
            medal->gotoAndStop(static_cast<int>(i) + 1);
            medal->scaleX = medal->scaleY = 0.65;
            medal->x = -20;
            medal->y = -15;
            medal->visible = ServerSession::login;
            medal->name = "medal";
            row->addChild(medal);
        }
        friendWindowArray_.push_back(row);
    }
    inviteRow_ = root_->platform.art->create("InviteWindowMC");
    inviteRow_->name = "inviteRow";
    inviteRow_->x = kRowX;
    inviteRow_->y = rowY(friendWindowObjectArray.size());
    // The row takes no pointer events itself; the drag area above it catches them and tapFriends()
    // finds the row by position.
    inviteRow_->mouseEnabled = inviteRow_->mouseChildren = false;
    setText(inviteRow_, "inviteTxt", root_->texts.text("inviteTitleTxt"));
    container->addChild(inviteRow_);
    finishList(friendsWindow_, *friendsDrag_, friendWindowObjectArray.size(), true);
}

// The tap of a release that moved less than 20 px: at most one window opens.
void FriendsBox::tapFriends(Point press, Point release) {
    // Just the vertical distance counts, as the list scrolls along that axis.
    if (std::abs(release.y - press.y) >= DragList::kTapSlop) return;
    auto container = friendsWindow_->clip("container");
    // Taking off the container's position accounts for the scrolling: a release at y = 65 with the
    // container at -100 is 165 in row coordinates.
    Point at{release.x - container->x, release.y - container->y};
    auto near = [&](const ClipPtr& row, double dx) {
        // dx leads from the row's origin to its button. The reach of 50 is more than half the row
        // step of 65, so neighbouring rows overlap: y = 60 matches the rows at 30 and 95. The loop
        // below returns at the first match, and gift buttons open the same window whichever row
        // was hit.
        return std::abs(row->x + dx - at.x) < 50 && std::abs(row->y - at.y) < 50;
    };
    UiContext& root = *root_;
    for (const auto& row : friendWindowArray_) {
        auto present = row->clip("presentButton");
        if (!present || !present->visible || !near(row, 140)) continue;
        if (root.soundManager) root.soundManager->clickSound(root.sound.gameSound);
        root.windows.addFbPresentWindow();
        return;
    }
    if (inviteRow_ && near(inviteRow_, 90)) {
        if (root.soundManager) root.soundManager->clickSound(root.sound.gameSound);
        if (ServerSession::login)
            root.windows.addFbInviteWindow();
        else
            root.windows.addSmallWindow("internet");
    }
}

void FriendsBox::friendsBoxUpdate() {
    if (!root_) return;
    // Logged in elsewhere (the result window's Share) while the panel offered the login:
    // the tabs take the connect view's place.
    if (connectWindow_ && facebookLoggedIn()) {
        connectLoggedIn();
        showFriendsMenu();
        return;
    }
    if (!friendsWindow_) return;  // the tabs come with the profile answer
    if (!friendsStatsOk) startFriends();
    // A ranking that has arrived and waits for its names makes world_ non-empty, so it is not
    // requested again.
    if (!globalStatsOk && world_.empty() && root_->serverConnect) {
        // Takes effect if there was no server connection when the tabs were built; otherwise the
        // earlier subscription stands.
        listen(ServerEvent::GET_GLOBAL_STATS, &FriendsBox::globalStatsArrived, globalStatsListener_);
        root_->serverConnect->getGlobalStats(levelNumber);
    }
}

void FriendsBox::updateFriendsWindow() {
    // Hiding the buttons also switches off their taps, since tapFriends() skips a row whose button
    // is not visible.
    for (const auto& row : friendWindowArray_)
        if (auto present = row->clip("presentButton")) present->visible = false;
}

// ---------------------------------------------------------------- World list

void FriendsBox::globalStatsArrived(const ServerEvent& event) {
    if (globalStatsOk || !world_.empty() || nameWait_) return;  // only the first answer counts
    if (!world_.take(event.data, levelNumber)) return;
    // The server's ids are unchecked bytes: a logged id that is not UTF-8 shows replaced, never throws.
    Log::write("GLOBAL: " + event.data.value("globalArray", nlohmann::json::array())
                                .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // Ended after take() has accepted an answer: a refused one leaves the listener in place for
    // the next.
    stopListening(globalStatsListener_);
    if (world_.empty()) {
        // An empty ranking is a finished list too; without the flag each sync would ask again and
        // could add another text box.
        globalStatsOk = true;
        auto box = root_->platform.art->create("TextBoxMC");
        box->name = "textBox";
        box->x = 30;
        box->y = 100;
        setText(box, "infoTxt", root_->texts.text("setWorldRecord"));
        worldWindow_->clip("container")->addChild(box);
        return;
    }
    auto& facebook = *root_->facebookConnect;
    facebook.clear();
    // Started before the look-ups, because a name may arrive at once and finish the list;
    // buildWorldRows() then drops the wait. Started afterwards, it would outlast the list.
    waitForNames();
    for (const auto& id : world_.idsToName()) facebook.getName(id);
    // Covers a ranking with no names to look up, where no name would arrive to trigger the build.
    // If the rows were built during the loop, the call returns at once.
    if (world_.complete()) buildWorldRows();
}

void FriendsBox::nameArrived(const std::string& id, const std::string& name) {
    if (globalStatsOk || world_.empty()) return;
    world_.nameArrived(id, name);
    if (world_.complete()) buildWorldRows();
}

// A look-up that never answers leaves its row without a name rather than the list empty.
void FriendsBox::waitForNames() {
    // This object is not added to the panel; moving its x over kNameWaitSeconds serves as a timer
    // whose completion shows the rows.
    nameWait_ = make<DisplayObject>();
    std::weak_ptr<int> alive = alive_;
    root_->platform.tweens.to(nameWait_, kNameWaitSeconds, {{TweenProp::X, 1.0}},
                               {.ease = Ease::Linear, .onComplete = [this, alive] {
                                    if (!alive.lock() || !root_ || globalStatsOk) return;
                                    Log::write("USER NAMES: not all came, showing the rows");
                                    buildWorldRows();
                                }});
}

void FriendsBox::buildWorldRows() {
    // Reached from the last name, from the timer and from the arrival of the ranking, so the first
    // caller builds and later ones find the flag set.
    if (globalStatsOk) return;
    globalStatsOk = true;
    if (root_->facebookConnect && nameListener_) root_->facebookConnect->unsubscribe(nameListener_);
    nameListener_ = 0;
    nameWait_.reset();
    auto rows = world_.rows();
    auto container = worldWindow_->clip("container");
    for (size_t i = 0; i < rows.size(); ++i) {
        auto row = makeRow(container, rows[i], i);
        if (auto present = row->clip("presentButton")) present->visible = false;
        // Positions count from 0, so position 4 is shown as 5. The number comes from the record
        // and not from the row's index in this list.
        setText(row->clip("rank"), "rankTxt", std::to_string(rows[i].position + 1));
        // The first row wears the crown instead of a rank number.
        if (auto crown = row->clip("crown")) crown->visible = i == 0;
        if (auto rank = row->clip("rank")) rank->visible = i != 0;
        globalFriendWindowArray_.push_back(row);
    }
    finishList(worldWindow_, *worldDrag_, rows.size(), false);
}

// ---------------------------------------------------------------- rows

ClipPtr FriendsBox::makeRow(const ClipPtr& container, const BoardRow& r, size_t i) {
    auto row = root_->platform.art->create("FriendWindowMC");
    row->name = "row";
    row->x = kRowX;
    row->y = rowY(i);
    row->mouseEnabled = row->mouseChildren = false;
    // Rank and crown start hidden, which suits the Friends list; buildWorldRows() turns one of
    // them on.
    if (auto rank = row->clip("rank")) rank->visible = false;
    if (auto crown = row->clip("crown")) crown->visible = false;
    setText(row, "scoreTxt", std::to_string(r.score));
    setText(row, "nameTxt", cutName(r.name, kNameCut));
    // The token goes along because the picture may load after the panel is gone.
    showFriendPicture(*root_, row->clip("photoBox"), r.id, 60, alive_);
    container->addChild(row);
    return row;
}

void FriendsBox::finishList(const ClipPtr& list, DragList& drag, size_t rows, bool taps) {
    auto container = list->clip("container");
    // The container moves between these two edges. Eight rows give -100 - 3 * 65 = -295, where row
    // 7 lies at 420 - 295 = 125, the place row 4 has at the top. With five rows or fewer both
    // edges are -100 and there is nothing to scroll. The test also keeps the unsigned subtraction
    // from wrapping.
    double bottom = rows > kRowsInView ? kTopEdge - static_cast<double>(rows - kRowsInView) * kRowStep : kTopEdge;
    drag.setEdges(bottom, kTopEdge);
    // The whole well catches the pointer, above the rows and wherever the container has moved.
    auto area = make<HitArea>();
    area->name = "dragArea";
    area->area = {-128, kWindowTop, 256, kWindowBottom - kWindowTop};
    list->addChild(area);
    std::weak_ptr<int> alive = alive_;
    drag.attach(area, [this, alive, taps](Point press, Point release) {
        // The World list passes taps as false, so its releases just end a drag.
        if (taps && alive.lock() && root_) tapFriends(press, release);
    });
    drag.setWindow(grown(area->area, kWellRim));
    // A list can be finished while the other tab is open, so the panel's frame decides whether it
    // scrolls: 1 is Friends and 2 is World, as in selectTab().
    drag.setScrolls(list == friendsWindow_ ? graphics->currentFrame() == 1 : graphics->currentFrame() == 2);
}

// ---------------------------------------------------------------- removal

void FriendsBox::remover() {
    // A second call finds root_ null and does nothing.
    if (!root_) return;
    stopListening(friendsStatsListener_);
    stopListening(globalStatsListener_);
    stopListening(saveStatListener_);
    if (root_->facebookConnect && nameListener_) root_->facebookConnect->unsubscribe(nameListener_);
    nameListener_ = 0;
    if (friendsDrag_) friendsDrag_->detach();
    if (worldDrag_) worldDrag_->detach();
    if (friendsWindow_) friendsWindow_->removeFromParent();
    if (worldWindow_) worldWindow_->removeFromParent();
    nameWait_.reset();
    // Comes last, since the steps above still need the root. From here on callbacks that test
    // root_ return without touching the panel.
    root_ = nullptr;
}

}  // namespace kolvaro
