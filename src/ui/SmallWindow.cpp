/*
 * Shows one of several small dialogs from a single clip, with a table that gives each kind its
 * frame, message and buttons. Most kinds are set up and shown at once in the constructor. The
 * "life" kind first decides between offering the shop and inviting friends, which may mean waiting
 * for a friend list; the answer and a timer then compete, and the first to set variant_ wins.
 * Button actions run after the button's spring, and only while the dialog is still open.
 */
#include "ui/SmallWindow.h"

#include <algorithm>

#include "net/ServerConnect.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "social/FacebookConnect.h"
#include "social/GiftRules.h"
#include "ui/ButtonSpring.h"
#include "ui/UiContext.h"

namespace kolvaro {

// What a kind shows: its frame, the text of its message field and its buttons (OK and
// Ask with their label keys and actions; the close button is on every frame).
struct SmallWindow::Setup {
    const char* kind;
    int frame;
    // Null marks the frame with three credits fields in place of the single message field.
    const char* messageKey;
    const char* okLabel = nullptr;
    void (SmallWindow::*okAction)() = nullptr;
    const char* askLabel = nullptr;
    void (SmallWindow::*askAction)() = nullptr;
};

// The "life" kind has two variants; "lifeShop" and "lifeInvite" name them here.
const SmallWindow::Setup* SmallWindow::setupOf(const std::string& kind) {
    // Static, so the pointer handed out stays valid after the call.
    static const Setup kSetups[] = {
        {"gifts", 1, "smallWindow_01"},
        {"time", 2, "smallWindow_02"},
        {"coins", 3, "smallWindow_03", "okButton", &SmallWindow::okCoins},
        {"friends", 4, "smallWindow_04"},
        {"lifeShop", 6, "smallWindow_06", "okButton", &SmallWindow::okShop},
        {"internet", 7, "smallWindow_07"},
        {"invitableFriends", 9, "smallWindow_09"},
        {"lifeInvite", 10, "smallWindow_10", "buyButton", &SmallWindow::okShop, "askButton", &SmallWindow::okInvite},
        {"credits", 12, nullptr},
        {"inviteFriends", 13, "smallWindow_13", "inviteFriendsButton", &SmallWindow::okInvite},
    };
    for (const Setup& s : kSetups)
        if (kind == s.kind) return &s;
    // Plain "life" has no row either, so the constructor must branch off before it looks a kind
    // up.
    return nullptr;
}

SmallWindow::SmallWindow(UiContext& root, std::string kind, std::function<void()> done, double funds)
    : graphics(root.platform.art->create("SmallWindowMC")),
      type(std::move(kind)),
      callback(std::move(done)),
      offerWallFunds(funds),
      root_(&root) {
    graphics->name = "smallWindow";
    graphics->gotoAndStop(1);
    // Stays hidden until show(), as the "life" kind may have to wait before it knows its frame.
    graphics->visible = false;
    Log::write("SMALL WINDOW: " + type);

    if (type == "life") {
        chooseLifeVariant();
        return;
    }
    const Setup* setup = setupOf(type);
    if (!setup) {
        // An unknown kind still gives the player a dialog to close rather than a bare backdrop.
        static const Setup kUnknown{"", 8, ""};
        Log::write("SMALL WINDOW: unknown kind \"" + type + "\"");
        setup = &kUnknown;
    }
    setUp(*setup);
    if (type == "internet") {
        // A connection that is open and logged in works: the notice must not tear it down.
        bool working = root.serverConnect && root.serverConnect->socketConnect() && ServerSession::login;
        if (!working) root.gameServer.fbServerConnect();
    }
    show();
}

SmallWindow::~SmallWindow() = default;

// ---------------------------------------------------------------- frames and buttons

void SmallWindow::setUp(const Setup& setup) {
    graphics->gotoAndStop(setup.frame);
    if (setup.messageKey) {
        writeMessage("infoTxt", setup.messageKey);
    } else {
        writeMessage("infoTxt_01", "credits_01");
        writeMessage("infoTxt_02", "credits_02");
        writeMessage("infoTxt_03", "credits_03");
    }
    // A null label means the kind doesn't use that button, and it gets no listener.
    if (setup.askLabel) attachButton("askButton", setup.askLabel, setup.askAction);
    if (setup.okLabel) attachButton("okButton", setup.okLabel, setup.okAction);
}

void SmallWindow::writeMessage(const std::string& field, const std::string& key) {
    auto text = graphics->textField(field);
    if (!text) return;
    text->setText(root_->texts.text(key));
    // Aligned after the text is set, since the position depends on the text the field now holds.
    if (field == "infoTxt") verticalAlignTextField(*text);
}

void SmallWindow::attachButton(const std::string& childName, const std::string& labelKey,
                               void (SmallWindow::*action)()) {
    auto button = graphics->clip(childName);
    if (!button) return;
    if (auto label = button->textField("btnTxt")) label->setText(root_->texts.text(labelKey));
    std::weak_ptr<int> alive = alive_;
    // Taken now so that the press handler needs nothing from the dialog, which may be gone by
    // then.
    Tweener* tweens = &root_->platform.tweens;
    // The button keeps its listener, so a strong pointer inside it would form a cycle and the
    // button would never be freed.
    std::weak_ptr<DisplayObject> weakButton = button;
    button->addListener(PointerType::Press, [this, alive, tweens, weakButton, action](PointerEvent&) {
        springButton(*tweens, weakButton.lock(), [this, alive, action] {
            if (alive.lock() && isOpen()) (this->*action)();
        });
    });
}

void SmallWindow::show() {
    // The close button is wired just before the dialog becomes visible, so the player never sees
    // one that can't be closed.
    attachButton("closeButton", "", &SmallWindow::close);
    graphics->visible = true;
}

// ---------------------------------------------------------------- the "life" kind

void SmallWindow::chooseLifeVariant() {
    UiContext& root = *root_;
    bool connected = root.serverConnect && root.serverConnect->socketConnect();
    bool facebook = root.facebookConnect && root.facebookConnect->authenticated();
    // Inviting needs both the server connection and a Facebook login; lacking either, the shop is
    // offered at once.
    if (!connected || !facebook) {
        showLifeVariant("shop");
        return;
    }
    if (!root.social.invitableFriendsArray.empty()) {
        chooseFromFriends(root.social.invitableFriendsArray);
        return;
    }
    // Started before the request, so that an answer given during the call finds the timer and
    // drops it.
    waitForInvitableFriends();
    std::weak_ptr<int> alive = alive_;
    UiContext* rootPtr = root_;
    root.facebookConnect->showInvitableFriends([this, alive, rootPtr](const std::vector<SocialUser>& friends) {
        if (alive.lock()) {
            invitableFriendsCallBack(friends);
        } else if (rootPtr->social.invitableFriendsArray.empty()) {
            rootPtr->social.invitableFriendsArray = friends;  // the dialog is gone; the cache still fills
        }
    });
}

// The answer may never come: after a while the dialog offers the shop, so the player is
// never left behind a backdrop with nothing to close.
void SmallWindow::waitForInvitableFriends() {
    // An object that is never put on screen serves as a timer: its x runs from 0 to 1 and only the
    // completion matters.
    inviteWait_ = make<DisplayObject>();
    std::weak_ptr<int> alive = alive_;
    root_->platform.tweens.to(inviteWait_, kInviteWaitSeconds, {{TweenProp::X, 1.0}},
                               {.ease = Ease::Linear, .onComplete = [this, alive] {
                                    // A variant already chosen means the friends' answer came
                                    // first, and the time-out must not replace it.
                                    if (!alive.lock() || !variant_.empty() || !isOpen()) return;
                                    Log::write("INVITABLE FRIENDS: no answer, offering the shop");
                                    showLifeVariant("shop");
                                }});
}

void SmallWindow::invitableFriendsCallBack(const std::vector<SocialUser>& friends) {
    if (!root_) return;
    UiContext& root = *root_;
    // A list that was filled in the meantime is kept.
    if (root.social.invitableFriendsArray.empty()) root.social.invitableFriendsArray = friends;
    // An answer after the time-out finds variant_ set to "shop" and leaves the dialog as it is,
    // though the cache above has been filled for the next opening.
    if (type == "life" && variant_.empty() && isOpen()) chooseFromFriends(friends);
}

// Three friends of whom two were invited leave one, so the invite variant shows; with all invited,
// or an empty list, it is the shop.
void SmallWindow::chooseFromFriends(const std::vector<SocialUser>& friends) {
    // Friends still to invite: those whose name is not among the invited ones.
    showLifeVariant(uninvited(friends, root_->social.invitedFriendsArray).empty() ? "shop" : "invite");
}

void SmallWindow::showLifeVariant(const std::string& variant) {
    // Setting this marks the choice as made, and both the timer and a late answer check it.
    variant_ = variant;
    inviteWait_.reset();
    // Both names are rows of the table, so the pointer is never null here; a renamed row would
    // break that.
    setUp(*setupOf(variant == "invite" ? "lifeInvite" : "lifeShop"));
    show();
}

bool SmallWindow::isOpen() const { return root_ && root_->windows.windowOpen(this); }

// ---------------------------------------------------------------- actions

void SmallWindow::okCoins() {
    // Copied first because the callback may lead to this dialog's removal, after which root_ could
    // not be read.
    UiContext* root = root_;
    if (callback) callback();
    root->windows.removeSmallWindow();
}

// Serves the OK button of "lifeShop" as well as that of "lifeInvite", where it is labelled as the
// buy button.
void SmallWindow::okShop() {
    UiContext* root = root_;
    root->windows.addShopMenu("life");
    root->windows.removeSmallWindow();
}

// Shared by the ask button of "lifeInvite" and the OK button of "inviteFriends".
void SmallWindow::okInvite() {
    UiContext* root = root_;
    root->windows.addFbInviteWindow();
    root->windows.removeSmallWindow();
}

void SmallWindow::close() {
    if (!isOpen()) return;
    // Logged before the removal, since type belongs to the dialog and may go with it.
    Log::write("SMALL WINDOW CLOSED: " + type);
    root_->windows.removeSmallWindow();
}

}  // namespace kolvaro
