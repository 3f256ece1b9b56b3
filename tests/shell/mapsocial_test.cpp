// The level map's social features: badges, the gift and mail buttons, faces, golden frames.
#include "SocialFixture.h"
#include "ui/LevelMenu.h"
#include "ui/LevelMenuSocial.h"
#include "ui/LevelStrip.h"
#include "ui/SmallWindow.h"

namespace kolvaro::test {
namespace {

// Puts the game where the map's tests begin: the root is open, the title screen is gone and the
// gift date lies far in the past, so a gift is due unless a test sets another date.
struct MapSocialTest : ::testing::Test, SocialRoot {
    void SetUp() override {
        open();
        m->removeMainMenu();
        m->social.presentDate = {2000, 0, 1};
    }
    // The map's controls hold themselves until its remover lets go of them.
    void TearDown() override {
        // Some tests close the map themselves, and then there is nothing left here to remove.
        if (m->open.levelMenu) m->removeLevelMenu();
    }
    LevelMenu& map() { return *m->open.levelMenu; }
    void openMap() { m->addLevelMenu(1, 1); }
    // The badge's number, or 0 while it is hidden.
    int badge(const char* button) {
        auto ring = map().control(button)->clip("redRing");
        // The text is parsed only while the ring shows, because std::stoi throws on text that
        // holds no number.
        return ring->alpha > 0 ? std::stoi(text(ring, "numberTxt")) : 0;
    }
    // Runs 40 frames after the tap, so that the window or dialog the press leads to is there when
    // the test looks for it.
    void pressGift() {
        tap(map().control("presentButton"));
        frames(40);
    }
    // Gives an empty string when no small window is open, so a missing dialog fails a comparison
    // instead of reading through a null pointer.
    std::string dialogKind() const { return m->open.smallWindow ? m->open.smallWindow->type : ""; }
};

// Each row opens the map afresh and answers the two Facebook questions by hand through their
// stored callbacks. On a gift day the badge counts the friends who play, so 4 players give 4. With
// no gift due, any number of people left to invite gives 1, so 3 invitable friends still show 1.
TEST_F(MapSocialTest, BadgesCountFriendsToGiftOrInviteAndReceivedGifts) {
    struct Case {
        const char* name;
        bool due;
        size_t players, invitable;
        std::vector<std::string> invited;
        std::vector<SocialRequest> requests;
        int giftBadge, mailBadge;
    };
    // Two of these three are gifts. The invitation is left out of the mail badge, which therefore
    // shows 2.
    const std::vector<SocialRequest> mixed = {{"r1", "heart", "11"}, {"r2", "invitation", "12"}, {"r3", "carStop", "13"}};
    const Case cases[] = {
        {"gift day, friends who play", true, 4, 3, {}, mixed, 4, 2},
        {"no gift day, friends to invite", false, 4, 3, {}, {}, 1, 0},
        // Counted by name: invited names not in the list leave all three to invite.
        {"invited names of other people", false, 4, 3, {"Xia", "Yan", "Zed"}, {}, 1, 0},
        {"everyone invited", false, 4, 2, {"Friend11", "Friend12"}, {}, 0, 0},
        {"only invitations received", true, 0, 0, {}, {{"r2", "invitation", "12"}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m->social.presentDate = c.due ? SavedDate{2000, 0, 1} : SavedDate{3000, 0, 1};
        // Numbering from 11 makes the names match the row where everyone is invited, which lists
        // Friend11 and Friend12.
        m->social.invitableFriendsArray = friends(c.invitable, 11);
        m->social.invitedFriendsArray = c.invited;
        // The rows share one root, so what an earlier opening left behind is reset here. The
        // callback lists are emptied too, or the checks for exactly one question would count those
        // of earlier rows.
        m->social.friendsLoad = false;
        facebook->playersAsked.clear();
        facebook->requestsAsked.clear();
        openMap();
        // These two stop the test on failure, because back() on an empty list is undefined.
        ASSERT_EQ(facebook->playersAsked.size(), 1u) << "asked anew at each opening";
        ASSERT_EQ(facebook->requestsAsked.size(), 1u);
        facebook->playersAsked.back()(friends(c.players));
        facebook->requestsAsked.back()(c.requests);
        EXPECT_EQ(badge("presentButton"), c.giftBadge);
        EXPECT_EQ(badge("mailButton"), c.mailBadge);
        // The number of playing friends is kept even when no gift is due: the second row shows a
        // badge of 1 and still stores 4.
        EXPECT_EQ(m->social.mainFriendsNumber, static_cast<double>(c.players));
        m->removeLevelMenu();
    }
}

// The invitable friends' answer is held back while the players' answer arrives. A gift is due, so
// the three players are enough for a badge of 3.
TEST_F(MapSocialTest, GiftBadgeShowsWhenTheInvitableListNeverComes) {
    openMap();
    ASSERT_EQ(facebook->friendsAsked.size(), 1u);
    facebook->playersAsked.back()(friends(3));
    EXPECT_EQ(badge("presentButton"), 3);
    // The list comes late: the badge is counted again, and the list is not asked for again.
    facebook->invitableAsked.back()(friends(2, 20));
    EXPECT_EQ(map().root().social.invitableFriendsArray.size(), 2u);
    m->removeLevelMenu();
    openMap();
    EXPECT_EQ(facebook->friendsAsked.size(), 1u);
}

// Both kinds are on offer throughout: a gift is due with 2 players, and 3 people can be invited.
// No gift is finished between the presses, so the change of window comes from the alternation
// alone.
TEST_F(MapSocialTest, GiftButtonAlternatesBetweenGiftsAndInvitations) {
    m->social.invitableFriendsArray = friends(3, 20);
    openMap();
    facebook->playersAsked.back()(friends(2));
    pressGift();
    EXPECT_TRUE(m->open.fbPresentWindow);
    m->removeFbPresentWindow();
    pressGift();
    EXPECT_TRUE(m->open.fbInviteWindow);
    m->removeFbInviteWindow();
    pressGift();
    EXPECT_TRUE(m->open.fbPresentWindow);
    m->removeFbPresentWindow();
}

// A gift sent today turns the badge to the invitation on offer, as the next press would.
TEST_F(MapSocialTest, FinishedGiftDialogCountsTheBadgeAgainWithoutTheGift) {
    // Pinning the clock keeps the answer to whether a gift was sent today independent of when the
    // test runs.
    clock().setWallMs(1'798'718'400'000);  // noon of 31 December 2026 (UTC)
    m->social.invitableFriendsArray = friends(1, 20);
    openMap();
    facebook->playersAsked.back()(friends(2));
    ASSERT_EQ(badge("presentButton"), 2);
    // A cancelled dialog leaves the gift due and the badge at 2. Only a finished one uses it up,
    // and the one person left to invite then gives 1.
    m->presentDialogCallback("canceled");
    EXPECT_EQ(badge("presentButton"), 2);
    m->presentDialogCallback("finished");
    EXPECT_EQ(badge("presentButton"), 1);
    pressGift();
    EXPECT_TRUE(m->open.fbInviteWindow);
    m->removeFbInviteWindow();
}

// The first row has a gift due and two players, yet says "internet", so the missing login wins
// over what could be offered.
TEST_F(MapSocialTest, GiftButtonDialogsSayWhyNothingOpens) {
    struct Case {
        const char* name;
        bool login, due;
        size_t players;
        const char* dialog;
    };
    const Case cases[] = {
        {"no game-server login", false, true, 2, "internet"},
        {"gift sent today, nobody to invite", true, false, 2, "time"},
        {"nobody at all", true, true, 0, "invitableFriends"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The login flag is static and outlives a row, so each row sets it.
        ServerSession::login = c.login;
        m->social.presentDate = c.due ? SavedDate{2000, 0, 1} : SavedDate{3000, 0, 1};
        m->social.invitableFriendsArray.clear();
        m->social.friendsLoad = true;
        openMap();
        facebook->playersAsked.back()(friends(c.players));
        pressGift();
        EXPECT_EQ(dialogKind(), c.dialog);
        EXPECT_FALSE(m->open.fbPresentWindow);
        EXPECT_FALSE(m->open.fbInviteWindow);
        m->removeSmallWindow();
        m->removeLevelMenu();
    }
}

// The only request received is an invitation, so the "gifts" dialog opens with no gift behind it.
// The login is then dropped while the map stays open, which shows that the button looks at it on
// each press.
TEST_F(MapSocialTest, MailButtonOpensTheGiftsOrSaysThereAreNone) {
    openMap();
    facebook->requestsAsked.back()({{"r2", "invitation", "12"}});
    tap(map().control("mailButton"));
    frames(20);
    EXPECT_EQ(dialogKind(), "gifts");
    m->removeSmallWindow();
    facebook->loggedIn = false;
    tap(map().control("mailButton"));
    frames(20);
    EXPECT_TRUE(m->open.fbGetPresentWindow) << "without the Facebook login it offers the login";
}

TEST_F(MapSocialTest, FacesStandAtEachFriendsFurthestLevel) {
    // The furthest level is 5 for friend 101 and 2 for friend 104. The two faces keep the order of
    // this list, with no gaps for the friends who are skipped.
    m->social.friendsStatsArray = {{"101", {1, 2, 5}, {10, 20, 50}}, {"102", {}, {}}, {"103", {3, 60}, {30, 0}},
                            {"104", {1, 2}, {5, 5}}};
    openMap();
    const auto& faces = map().friendWindowArray;
    ASSERT_EQ(faces.size(), 2u);  // an empty list and a level past 48 give no face
    auto& strip = map().strip();
    EXPECT_DOUBLE_EQ(faces[0]->x, strip.buttonCentre(5).x - 40);
    EXPECT_DOUBLE_EQ(faces[1]->x, strip.buttonCentre(2).x - 40);
    EXPECT_EQ(faces[0]->clip("photoBox")->currentFrame(), 1);
}

TEST_F(MapSocialTest, GoldenFramesMarkLevelsLedAmongFriends) {
    m->progress.survivalArray[1] = 100;  // a friend beats it
    m->progress.survivalArray[2] = 100;  // a friend equals it
    m->progress.survivalArray[3] = 100;  // the friend's level has no score beside it
    m->progress.survivalArray[4] = 0;    // never won
    m->social.friendsStatsArray = {{"101", {1, 2, 3}, {150, 100}}};
    // All four levels have three stars, so with the login it must be the scores that leave levels
    // 1 and 4 plain.
    for (int level : {1, 2, 3, 4}) m->progress.starsArray[static_cast<size_t>(level)] = 5;
    openMap();
    const auto& looks = map().strip().looks;
    EXPECT_FALSE(looks[1].golden);
    EXPECT_TRUE(looks[2].golden);
    EXPECT_TRUE(looks[3].golden);
    EXPECT_FALSE(looks[4].golden);
    m->removeLevelMenu();
    // Without the login the friends' scores no longer count and the stars decide, so level 4 turns
    // golden although its score is 0.
    facebook->loggedIn = false;
    openMap();
    EXPECT_TRUE(map().strip().looks[1].golden) << "without the login: three stars";
    EXPECT_TRUE(map().strip().looks[4].golden);
}

}  // namespace
}  // namespace kolvaro::test
