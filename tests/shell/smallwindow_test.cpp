/*
 * Opens the small dialogs by kind on a started root and checks their frame, texts, buttons,
 * backdrop count and follow-up actions. The tests call addSmallWindow and read the result back
 * through m->open.smallWindow, so they see the dialog that is open now, not one opened earlier. A
 * button acts only after its spring-back, so frames have to run between a tap and its effect. The
 * server and facebook doubles let a test choose the connection state and the moment a friends
 * answer arrives. ServerSession::login is static and outlives the fixture, so the test that sets
 * it also puts it back.
 */
#include "UiFixture.h"
#include "ui/SmallWindow.h"

namespace kolvaro::test {
namespace {

// Builds cache entries from bare names. The token is derived from the name, so "Ann" becomes
// {"token-Ann", "Ann"} and different names get different tokens.
std::vector<SocialUser> named(const std::vector<std::string>& names) {
    std::vector<SocialUser> out;
    for (const auto& name : names) out.push_back({"token-" + name, name});
    return out;
}
// Drops the tokens and keeps order and duplicates, so a cache can be compared with the plain list
// of names that was delivered.
std::vector<std::string> namesOf(const std::vector<SocialUser>& users) {
    std::vector<std::string> out;
    for (const auto& u : users) out.push_back(u.name);
    return out;
}

struct SmallWindowTest : ::testing::Test, UiRoot {
    Main* m = nullptr;
    // gtest builds a new fixture for each test, so m is null until this runs and no dialog carries
    // over from another test.
    void SetUp() override { m = &startWithServices(); }
    // Looks the open dialog up again on each call and gives null once it is closed. A ClipPtr kept
    // from before a replacement still refers to the old dialog.
    ClipPtr dialog() const { return m->open.smallWindow ? m->open.smallWindow->graphics : nullptr; }
    // Presses a button of the open dialog and lets it spring back.
    void press(const std::string& button) {
        // A dialog has to be open here, because dialog() is dereferenced at once.
        auto node = dialog()->clip(button);
        // A failed ASSERT leaves only press(), so the calling test still runs its next checks.
        ASSERT_TRUE(node) << button;
        tap(node);
        // Twenty frames are a third of a second at 60 a second, enough for the spring-back to end
        // and the button's action to run.
        frames(20);
    }
};

// Every kind on its frame, with its message and its buttons' labels.
TEST_F(SmallWindowTest, EachKindShowsItsFrameTextAndButtons) {
    struct Case {
        const char* kind;
        int frame;
        const char* messageKey;  // null: the three credits fields
        const char* okLabelKey;  // null: no OK button
        const char* askLabelKey;
    };
    const Case cases[] = {
        {"gifts", 1, "smallWindow_01", nullptr, nullptr},
        {"time", 2, "smallWindow_02", nullptr, nullptr},
        {"coins", 3, "smallWindow_03", "okButton", nullptr},
        {"friends", 4, "smallWindow_04", nullptr, nullptr},
        {"life", 6, "smallWindow_06", "okButton", nullptr},  // no connection: the shop variant
        {"internet", 7, "smallWindow_07", nullptr, nullptr},
        {"invitableFriends", 9, "smallWindow_09", nullptr, nullptr},
        {"credits", 12, nullptr, nullptr, nullptr},
        {"inviteFriends", 13, "smallWindow_13", "inviteFriendsButton", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m->addSmallWindow(c.kind);
        ClipPtr d = dialog();
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->visible);
        EXPECT_EQ(d->currentFrame(), c.frame);
        if (c.messageKey) {
            // text() gives an empty string for an unknown key, so without this check an absent
            // message would match an empty field.
            EXPECT_FALSE(m->texts.text(c.messageKey).empty());
            EXPECT_EQ(text(d, "infoTxt"), m->texts.text(c.messageKey));
        } else {
            EXPECT_EQ(text(d, "infoTxt_01"), m->texts.text("credits_01"));
            EXPECT_EQ(text(d, "infoTxt_02"), m->texts.text("credits_02"));
            EXPECT_EQ(text(d, "infoTxt_03"), m->texts.text("credits_03"));
            EXPECT_FALSE(d->textField("infoTxt"));
        }
        if (c.okLabelKey)
            EXPECT_EQ(label(d, "okButton"), m->texts.text(c.okLabelKey));
        else
            EXPECT_FALSE(d->clip("okButton"));
        // askLabelKey is null in all nine rows, so this demands that none of these dialogs has an
        // ask button.
        EXPECT_EQ(d->clip("askButton") != nullptr, c.askLabelKey != nullptr);
        EXPECT_TRUE(d->clip("closeButton"));
        EXPECT_TRUE(d->onStage());
    }
    EXPECT_EQ(m->windowFaders(), 1u);  // each dialog replaced the one before
}

TEST_F(SmallWindowTest, AnUnknownKindStillShowsADialogToClose) {
    m->addSmallWindow("noSuchKind");
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(dialog()->visible);
    EXPECT_EQ(text(dialog(), "infoTxt"), "");
    // An unknown kind must not fall into the "internet" behaviour, which connects when it is
    // shown.
    EXPECT_EQ(server->connects, 0);
    press("closeButton");
    EXPECT_FALSE(m->open.smallWindow);
    EXPECT_EQ(m->windowFaders(), 0u);
}

TEST_F(SmallWindowTest, OpeningOverAnOpenDialogKeepsOneBackdropAndClosingLeavesNone) {
    m->addSmallWindow("gifts");
    auto first = dialog();
    m->addSmallWindow("time");
    // first still holds the replaced clip, so the test can see that it left the stage.
    EXPECT_FALSE(first->onStage());
    EXPECT_EQ(m->windowFaders(), 1u);
    EXPECT_EQ(dialog()->currentFrame(), 2);
    press("closeButton");
    EXPECT_FALSE(m->open.smallWindow);
    EXPECT_EQ(m->windowFaders(), 0u);
}

TEST_F(SmallWindowTest, CoinsOkRunsTheOpenersCallbackOnceThenCloses) {
    int calls = 0;
    m->addSmallWindow("coins", [&] { ++calls; });
    auto ok = dialog()->clip("okButton");
    tap(ok);
    frames(5);
    tap(ok);  // a second press during the spring-back restarts it
    frames(20);
    // Two taps give one call: the action pending from the first tap is dropped when the second
    // restarts the spring-back.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(m->open.smallWindow);
    EXPECT_EQ(m->windowFaders(), 0u);
}

TEST_F(SmallWindowTest, AButtonOfAReplacedDialogDoesNothing) {
    int calls = 0;
    m->addSmallWindow("coins", [&] { ++calls; });
    tap(dialog()->clip("okButton"));
    m->addSmallWindow("gifts");  // replaces it during the spring-back
    frames(20);
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(m->open.smallWindow);
    // The pending press must neither run its callback nor close the dialog that took the place of
    // its own.
    EXPECT_EQ(m->open.smallWindow->type, "gifts");
    EXPECT_EQ(m->windowFaders(), 1u);
}

TEST_F(SmallWindowTest, LifeChoosesItsVariant) {
    struct Case {
        const char* name;
        bool connected, facebook;
        std::vector<std::string> cache, invited;
        std::vector<std::string> answer;  // delivered when the dialog asks
        // The dialog asks only with a connection, a Facebook login and an empty cache. If one of
        // the three conditions fails, it chooses its variant at once.
        bool asks;
        const char* variant;
        int frame;
    };
    const std::vector<std::string> six = {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay"};
    const std::vector<std::string> firstFive = {"Ann", "Bob", "Cid", "Dan", "Eve"};
    // "invite" needs at least one friend whose name is not among the invited. With six friends and
    // the first five invited, Fay is left, so frame 10 shows; with the same five in both lists
    // nobody is left and the shop shows on frame 6.
    const Case cases[] = {
        {"no connection", false, true, {}, {}, six, false, "shop", 6},
        {"no Facebook login", true, false, {}, {}, six, false, "shop", 6},
        {"six friends, five invited", true, true, {}, firstFive, six, true, "invite", 10},
        {"five friends, all invited", true, true, {}, firstFive, firstFive, true, "shop", 6},
        // Counted by name: invited names that are not in the list leave everyone to invite.
        {"invited names of other people", true, true, {}, {"Xia", "Yan", "Zed"}, {"Ann", "Bob", "Cid"}, true,
         "invite", 10},
        {"filled cache", true, true, {"Ann", "Bob"}, {"Ann"}, {}, false, "invite", 10},
        {"filled cache, all invited", true, true, {"Ann"}, {"Ann"}, {}, false, "shop", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->connected = c.connected;
        facebook->loggedIn = c.facebook;
        facebook->friendsAsked.clear();
        // The answer of an earlier case fills this cache, so it is set again for each case.
        // Otherwise the next case would find friends and not ask.
        m->social.invitableFriendsArray = named(c.cache);
        m->social.invitedFriendsArray = c.invited;
        m->addSmallWindow("life");
        // Also guards the [0] below, which would read past an empty list.
        ASSERT_EQ(facebook->friendsAsked.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_FALSE(dialog()->visible);  // only the backdrop until the answer
            facebook->friendsAsked[0](c.answer);
            EXPECT_EQ(namesOf(m->social.invitableFriendsArray), c.answer);
        }
        EXPECT_TRUE(dialog()->visible);
        EXPECT_EQ(m->open.smallWindow->variant(), c.variant);
        EXPECT_EQ(dialog()->currentFrame(), c.frame);
        EXPECT_EQ(text(dialog(), "infoTxt"), m->texts.text(c.frame == 10 ? "smallWindow_10" : "smallWindow_06"));
        if (c.frame == 10) {
            EXPECT_EQ(label(dialog(), "askButton"), m->texts.text("askButton"));
            // On the invite frame the okButton carries the buy label, because asking friends has a
            // button of its own there.
            EXPECT_EQ(label(dialog(), "okButton"), m->texts.text("buyButton"));
        } else {
            EXPECT_EQ(label(dialog(), "okButton"), m->texts.text("okButton"));
            EXPECT_FALSE(dialog()->clip("askButton"));
        }
        m->removeSmallWindow();
    }
}

TEST_F(SmallWindowTest, LifeWithoutAnAnswerOffersTheShopAfterThreeSecondsAndIgnoresALateAnswer) {
    server->connected = facebook->loggedIn = true;
    m->addSmallWindow("life");
    ASSERT_EQ(facebook->friendsAsked.size(), 1u);
    frames(170);  // 2.83 s
    EXPECT_FALSE(dialog()->visible);
    // 185 frames are 3.08 s, just past the three-second wait, while the 170 before were just short
    // of it.
    frames(15);
    EXPECT_TRUE(dialog()->visible);
    EXPECT_EQ(m->open.smallWindow->variant(), "shop");
    EXPECT_EQ(dialog()->currentFrame(), 6);

    facebook->friendsAsked[0]({"Ann", "Bob"});
    EXPECT_EQ(m->open.smallWindow->variant(), "shop");
    EXPECT_EQ(dialog()->currentFrame(), 6);
    EXPECT_EQ(namesOf(m->social.invitableFriendsArray),
              (std::vector<std::string>{"Ann", "Bob"}));  // the cache still fills
    press("closeButton");
    EXPECT_EQ(m->windowFaders(), 0u);
}

TEST_F(SmallWindowTest, AnAnswerForAReplacedLifeDialogLeavesTheOpenDialogAlone) {
    server->connected = facebook->loggedIn = true;
    m->addSmallWindow("life");
    m->addSmallWindow("gifts");
    ASSERT_EQ(facebook->friendsAsked.size(), 1u);
    facebook->friendsAsked[0]({"Ann", "Bob"});
    EXPECT_EQ(m->open.smallWindow->type, "gifts");
    EXPECT_EQ(dialog()->currentFrame(), 1);
    EXPECT_EQ(namesOf(m->social.invitableFriendsArray), (std::vector<std::string>{"Ann", "Bob"}));
    // 200 frames are 3.33 s, so a wait that outlived its dialog would have ended by now and could
    // have changed the open one.
    frames(200);  // the replaced dialog's wait ends with it
    EXPECT_EQ(dialog()->currentFrame(), 1);
    EXPECT_EQ(m->windowFaders(), 1u);
}

TEST_F(SmallWindowTest, LifeButtonsCloseTheDialogAndLeaveNoBackdrop) {
    for (const char* button : {"okButton", "askButton", "closeButton"}) {
        SCOPED_TRACE(button);
        server->connected = facebook->loggedIn = true;
        // One friend who is not invited fills the cache, so the invite variant, the one with all
        // three buttons, shows without asking.
        m->social.invitableFriendsArray = named({"Ann"});
        m->social.invitedFriendsArray = {};
        m->addSmallWindow("life");
        ASSERT_EQ(m->open.smallWindow->variant(), "invite");
        press(button);
        EXPECT_FALSE(m->open.smallWindow);
        // What the button opened stands on a backdrop of its own; the dialog's is gone.
        m->removeShopMenu();
        m->removeFbInviteWindow();
        EXPECT_EQ(m->windowFaders(), 0u);
    }
}

TEST_F(SmallWindowTest, InternetReconnectsOnEachShowingUnlessTheConnectionWorks) {
    struct Case {
        const char* name;
        bool connected, login;
        int connects;  // after two dialogs in a row
    };
    const Case cases[] = {
        {"no socket", false, false, 2},
        {"socket without server login", true, false, 2},
        {"open and logged in", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->connected = c.connected;
        server->connects = 0;
        ServerSession::login = c.login;
        m->addSmallWindow("internet");
        // The second dialog replaces the first and connects again, so the count goes from 1 to 2
        // where the connection does not work.
        m->addSmallWindow("internet");
        EXPECT_EQ(server->connects, c.connects);
        EXPECT_EQ(m->windowFaders(), 1u);
        m->removeSmallWindow();
    }
    // The flag is static, so a true left here would reach the tests that run after this one.
    ServerSession::login = false;
}

}  // namespace
}  // namespace kolvaro::test
