// The received-gifts, gift-sending and invitation windows, fed by scripted answers.
#include <nlohmann/json.hpp>

#include "SocialFixture.h"
#include "ui/FbGetPresentWindow.h"
#include "ui/FbInviteWindow.h"
#include "ui/FbPresentWindow.h"
#include "ui/SmallWindow.h"

namespace kolvaro::test {
namespace {

// Opens the received-gifts, gift-sending and invitation windows on a scripted Facebook and checks
// what they show, grant, send and delete. The windows ask for their data in the frame after they
// are opened, so the tests run a frame first and then call the stored callback with an answer.
// Lives, wallet and the social lists belong to the root and outlive the windows, which is how a
// second opening can be checked against the first. The fixture sets the gift day far in the past,
// so a gift is due when a test starts.
struct GiftWindowsTest : ::testing::Test, SocialRoot {
    void SetUp() override {
        open();
        m->social.presentDate = {2000, 0, 1};
    }
    // Reads the type only while a dialog is open, so a test may ask at any moment.
    std::string dialogKind() const { return m->open.smallWindow ? m->open.smallWindow->type : ""; }
    // A release on a button of a window, then its spring-back.
    void release(const ClipPtr& button) {
        ASSERT_TRUE(button);
        Point p = button->localToGlobal({0, 0});
        platform->stage->pointer(PointerType::Press, p);
        platform->stage->pointer(PointerType::Release, p);
        frames(20);
    }
};

// Senders are numbered from 10 and differ from each other, so no gift is dropped by the limit of
// one per sender and kind.
std::vector<SocialRequest> hearts(int n) {
    std::vector<SocialRequest> out;
    for (int i = 0; i < n; ++i) out.push_back({"r" + std::to_string(i), "heart", std::to_string(10 + i)});
    return out;
}

// Follows one list of requests through showing, collecting and two reopenings. Five requests give
// four tiles, as the invitation is no gift. Sender 10 appears twice, because a life and a stop are
// different kinds.
TEST_F(GiftWindowsTest, ReceivedGiftsAreShownCollectedOnceAndDeleted) {
    m->lives.heart = 5;
    // Friends who play are what makes the gift-sending window follow the collection.
    m->social.mainFriendsNumber = 2;
    m->addFbGetPresentWindow();
    frame();
    ASSERT_EQ(facebook->requestsAsked.size(), 1u);
    auto requests = hearts(3);
    requests.push_back({"r9", "invitation", "10"});
    requests.push_back({"r8", "carStop", "10"});
    facebook->requestsAsked[0](requests);
    auto& window = *m->open.fbGetPresentWindow;
    ASSERT_EQ(window.frame().tiles().size(), 4u);  // three senders of a life, one of a stop
    auto last = window.frame().tiles()[3];
    EXPECT_EQ(last->clip("presentBlock")->currentFrame(), 2);
    EXPECT_EQ(text(last, "presentNumber"), "1");
    EXPECT_EQ(last->x, 360);
    EXPECT_EQ(last->y, 132);
    EXPECT_EQ(label(window.graphics, "getPresentButton"), m->texts.text("getPresentBackButton"));
    EXPECT_TRUE(m->social.presentsLoad);

    release(window.graphics->clip("getPresentButton"));
    EXPECT_EQ(m->lives.heart, 8) << "three lives, above the maximum";
    EXPECT_EQ(m->wallet.timeBonusStuff, 6);
    ASSERT_EQ(facebook->removed.size(), 1u);
    // All five requests are passed on, the invitation included; sorting it out is left to the
    // wrapper.
    EXPECT_EQ(facebook->removed[0].size(), 5u) << "the wrapper keeps the invitations";
    EXPECT_TRUE(m->social.presentsArray.empty());
    EXPECT_FALSE(m->open.fbGetPresentWindow);
    EXPECT_TRUE(m->open.fbPresentWindow) << "a gift day with friends who play: give back";
    EXPECT_EQ(m->windowFaders(), 1u);

    // Opened again before the map reloads the list: the dialog, without asking the network.
    m->removeFbPresentWindow();
    m->addFbGetPresentWindow();
    frame();
    EXPECT_EQ(facebook->requestsAsked.size(), 1u);
    EXPECT_EQ(dialogKind(), "gifts");
    EXPECT_FALSE(m->open.fbGetPresentWindow);

    // The same requests listed again by the network grant nothing more.
    m->social.presentsArray.clear();
    // With the list emptied and the load flag down, the window asks the network again, as after a
    // reload. The lives must still stay at 8, since what was already collected may not be paid
    // twice.
    m->social.presentsLoad = false;
    m->removeSmallWindow();
    m->addFbGetPresentWindow();
    frame();
    facebook->requestsAsked.back()(requests);
    release(m->open.fbGetPresentWindow->graphics->clip("getPresentButton"));
    EXPECT_EQ(m->lives.heart, 8);
}

// Ten thousand requests from three thousand friends: the list holds its most tiles, a
// collect grants one gift per sender and kind and deletes the rest of theirs unpaid,
// and the senders not shown keep their gifts for later.
TEST_F(GiftWindowsTest, AFloodOfGiftsFillsTheListAndGrantsOneADayPerSenderAndKind) {
    m->lives.heart = 5;
    m->social.mainFriendsNumber = 0;
    m->addFbGetPresentWindow();
    frame();
    ASSERT_EQ(facebook->requestsAsked.size(), 1u);
    std::vector<SocialRequest> requests;
    // Sender ids run from 100 to 3099 and repeat every 3000 requests, so sender 100 owns requests
    // 0, 3000, 6000 and 9000.
    for (int i = 0; i < 10000; ++i)
        requests.push_back({"q" + std::to_string(i), "heart", {std::to_string(100 + i % 3000), ""}});
    facebook->requestsAsked[0](requests);
    auto& window = *m->open.fbGetPresentWindow;
    EXPECT_EQ(window.frame().tiles().size(), FbGetPresentWindow::kMaxTiles);
    release(window.graphics->clip("getPresentButton"));
    EXPECT_EQ(m->lives.heart, 5 + static_cast<int>(FbGetPresentWindow::kMaxTiles));
    ASSERT_EQ(facebook->removed.size(), 1u);
    size_t shownSenders = 0;
    // Ids below 150 are the first fifty senders, with four requests apiece, so 200 deletions are
    // counted here. If the total equals this count, no request of a later sender was touched.
    for (const auto& r : facebook->removed[0]) shownSenders += std::stoi(r.from.id) < 150;
    EXPECT_EQ(facebook->removed[0].size(), shownSenders) << "only the shown senders' gifts are handled";
    EXPECT_GT(shownSenders, FbGetPresentWindow::kMaxTiles);
    // Handled requests minus granted gifts: with fifty tiles, 200 - 50 = 150 are reported as
    // skipped.
    EXPECT_TRUE(Log::capturedContains(
        "GIFTS SKIPPED: " + std::to_string(shownSenders - FbGetPresentWindow::kMaxTiles)));
}

TEST_F(GiftWindowsTest, AWindowWhoseAnswerNeverComesClosesWithItsDialog) {
    struct Case {
        void (Main::*open)();
        const char* dialog;
        bool (*isOpen)(const Main&);
    };
    // Every window gets the same treatment: its opener, the dialog it must end in, and a check
    // whether it is open. The lambdas capture nothing, so they convert to plain function pointers.
    const Case cases[] = {
        {&Main::addFbGetPresentWindow, "gifts", [](const Main& r) { return r.open.fbGetPresentWindow != nullptr; }},
        {&Main::addFbPresentWindow, "inviteFriends", [](const Main& r) { return r.open.fbPresentWindow != nullptr; }},
        {&Main::addFbInviteWindow, "invitableFriends", [](const Main& r) { return r.open.fbInviteWindow != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        (m->*c.open)();
        frame();
        // The window must survive 421 frames without an answer and be gone by frame 541, which
        // leaves room for the exact moment of giving up.
        frames(60 * 7);
        EXPECT_TRUE(c.isOpen(*m));
        frames(60 * 2);
        EXPECT_FALSE(c.isOpen(*m));
        EXPECT_EQ(dialogKind(), c.dialog);
        m->removeSmallWindow();
        // The backdrops of both the window and its dialog must be gone, or one would stay over the
        // screen.
        EXPECT_EQ(m->windowFaders(), 0u);
    }
}

TEST_F(GiftWindowsTest, GiftGoesToAtMostFiftyFriendsThroughOneDialog) {
    m->addFbPresentWindow();
    frame();
    ASSERT_EQ(facebook->playersAsked.size(), 1u);
    facebook->playersAsked[0](friends(80));
    auto& window = *m->open.fbPresentWindow;
    EXPECT_EQ(window.frame().tiles().size(), 50u);
    // The limit of fifty applies to the tiles only; the root keeps all eighty friends. The
    // statistics count against the fifty offered, so the bar is full at 50 / 50.
    EXPECT_EQ(m->social.playFriendsArray.size(), 80u);
    EXPECT_EQ(text(window.graphics, "friendsStats"),
              "50 " + m->texts.text("outOfTxt") + " 50 " + m->texts.text("friendsTxt"));
    EXPECT_EQ(window.graphics->clip("friendsBar")->clip("bar")->scaleX, 1);

    auto send = window.graphics->clip("sendButton");
    release(send);
    release(send);  // a second press before the object's id: still one object, one dialog
    ASSERT_EQ(facebook->objectsAsked.size(), 1u);
    // The dialog needs the object's id, so it opens only now, and the window closes with it.
    facebook->objectsAsked[0]("777");
    EXPECT_FALSE(m->open.fbPresentWindow);
    ASSERT_EQ(facebook->dialogs.size(), 1u);
    const auto& message = facebook->dialogs[0].message;
    EXPECT_EQ(message.data, "heart");
    EXPECT_EQ(message.actionType, "send");
    EXPECT_EQ(message.objectId, "777");
    EXPECT_EQ(message.to.size(), 50u);

    // Only a finished dialog makes today the gift day.
    facebook->dialogs[0].callback("canceled", {});
    // A canceled dialog sent nothing, so the old gift day stays and a gift is still due.
    EXPECT_EQ(m->social.presentDate.fullYear, 2000);
    facebook->dialogs[0].callback("finished", {});
    EXPECT_FALSE(giftDayDue(m->social.presentDate, platform->clock->localDate()));
}

// Invited friends are matched by name. Three of ten are left out, which leaves seven tiles, and
// the bar shows 3 / 10 = 0.3.
TEST_F(GiftWindowsTest, InvitationOffersTheUninvitedAndCountsThem) {
    auto ten = friends(10);
    m->social.invitableFriendsArray = ten;
    m->social.invitedFriendsArray = {"Friend2", "Friend5", "Friend9"};
    m->addFbInviteWindow();
    frame();
    auto& window = *m->open.fbInviteWindow;
    EXPECT_TRUE(window.graphics->visible);
    ASSERT_EQ(window.frame().tiles().size(), 7u);
    EXPECT_EQ(text(window.graphics, "friendsStats"),
              "3 " + m->texts.text("outOfTxt") + " 10 " + m->texts.text("friendsTxt"));
    EXPECT_DOUBLE_EQ(window.graphics->clip("friendsBar")->clip("bar")->scaleX, 0.3);
    EXPECT_EQ(m->social.invitableFriendsArray.size(), 10u) << "the cache keeps everyone";

    // Deselect two and ask: the dialog goes to the other five, whose names are kept when it finishes.
    const auto& tiles = window.frame().tiles();
    // Taps are given in the coordinates of the tiles, and one slightly off a tile's centre still
    // hits it. Frame 1 is a deselected tile, frame 2 a selected one.
    window.tap({tiles[0]->x + 5, tiles[0]->y - 5});
    window.tap({tiles[4]->x, tiles[4]->y});
    EXPECT_EQ(tiles[0]->currentFrame(), 1);
    release(window.graphics->clip("sendButton"));
    EXPECT_FALSE(m->open.fbInviteWindow);
    ASSERT_EQ(facebook->dialogs.size(), 1u);
    EXPECT_EQ(facebook->dialogs[0].message.data, "invitation");
    EXPECT_EQ(facebook->dialogs[0].message.to.size(), 5u);
    // The names handed back by the dialog are added to those already invited: 3 + 5 = 8.
    facebook->dialogs[0].callback("finished", facebook->dialogs[0].names);
    EXPECT_EQ(m->social.invitedFriendsArray.size(), 8u);
}

// Nobody invited yet leaves the statistics bar empty; a tap on Ask still reaches the button.
TEST_F(GiftWindowsTest, FirstInvitationAsksOnATapOfTheButton) {
    m->social.invitableFriendsArray = friends(3);
    m->social.invitedFriendsArray = {};
    m->addFbInviteWindow();
    frame();
    // At a scale of 0 the bar's matrix has no inverse, a case the search for the tapped button has
    // to get past.
    ASSERT_DOUBLE_EQ(m->open.fbInviteWindow->graphics->clip("friendsBar")->clip("bar")->scaleX, 0);
    tap(m->open.fbInviteWindow->graphics->clip("sendButton"));
    EXPECT_FALSE(m->open.fbInviteWindow);
    ASSERT_EQ(facebook->dialogs.size(), 1u);
    EXPECT_EQ(facebook->dialogs[0].message.to.size(), 3u);
}

// With no cached friends the window asks the network and stays hidden meanwhile, so an empty
// answer never flashes an empty list.
TEST_F(GiftWindowsTest, InvitationWithNobodyLeftShowsOnlyTheDialog) {
    m->social.invitedFriendsArray = {};
    m->addFbInviteWindow();
    frame();
    ASSERT_EQ(facebook->friendsAsked.size(), 1u);
    EXPECT_FALSE(m->open.fbInviteWindow->graphics->visible);
    facebook->friendsAsked[0]({});
    EXPECT_FALSE(m->open.fbInviteWindow);
    EXPECT_EQ(dialogKind(), "invitableFriends");
}

TEST_F(GiftWindowsTest, InviteTapsToggleOnlyWithoutADragOnceTheListScrolls) {
    struct Case {
        size_t count;
        double moved;
        bool toggles;
    };
    // Seven tiles scroll, so moving 40 is a drag and leaves the tile selected, while moving 5
    // still counts as a tap. Six tiles do not scroll, and there even 40 toggles.
    for (Case c : {Case{7, 5, true}, Case{7, 40, false}, Case{6, 40, true}}) {
        SCOPED_TRACE(std::to_string(c.count) + " moved " + std::to_string(c.moved));
        m->social.invitableFriendsArray = friends(c.count);
        m->social.invitedFriendsArray = {};
        m->addFbInviteWindow();
        frame();
        auto& window = *m->open.fbInviteWindow;
        auto tile = window.frame().tiles()[1];
        auto box = window.frame().friendsBox();
        // Pressed beside the tile, released on it.
        Point on = box->localToGlobal({tile->x, tile->y});
        // The distance is in the box's units and the points are in stage units, so it is
        // multiplied by the box's horizontal scale.
        swipe({on.x + c.moved * box->globalMatrix().a, on.y}, on);
        EXPECT_EQ(tile->currentFrame(), c.toggles ? 1 : 2);
        m->removeFbInviteWindow();
    }
}

TEST_F(GiftWindowsTest, ConnectPanelLogsInAndRewards) {
    facebook->loggedIn = false;
    m->wallet.evacuatorStuff = 5;
    m->addFbGetPresentWindow();
    frame();
    auto& window = *m->open.fbGetPresentWindow;
    ASSERT_TRUE(window.frame().connectWindow->visible);
    // Without the server the press must end in the dialog and start no login; the single login
    // counted further down confirms it.
    server->connected = false;
    release(window.frame().connectWindow->clip("fbButton"));
    EXPECT_EQ(dialogKind(), "internet");
    EXPECT_TRUE(m->open.fbGetPresentWindow) << "the window stays";
    m->removeSmallWindow();
    server->connected = true;
    release(window.frame().connectWindow->clip("fbButton"));
    ASSERT_EQ(facebook->logins.size(), 1u);
    facebook->loggedIn = true;
    facebook->logins[0]();
    // The reward of five arrives with the login itself, before the profile is known. The same
    // callback shows the list and asks for the gifts.
    EXPECT_EQ(m->wallet.evacuatorStuff, 10);
    EXPECT_TRUE(window.frame().friendsWindow->visible);
    EXPECT_EQ(facebook->requestsAsked.size(), 1u);
    facebook->profile({{"id", "4242"}, {"name", "Zoe"}});
    EXPECT_TRUE(m->social.levelMenuConnect);
}

}  // namespace
}  // namespace kolvaro::test
