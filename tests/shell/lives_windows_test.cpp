// The no-lives window's countdown and buttons, and buying one life through the server.
#include "GameFixture.h"
#include "UiFixture.h"
#include "level/Level.h"
#include "ui/HeartsWindow.h"
#include "ui/HeartsWindowSmall.h"
#include "ui/SmallWindow.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/LevelMenu.h"

namespace kolvaro::test {
namespace {

using protocol::Transport;

// A root past its start-up on the scripted socket, with pressing through the stage.
struct LivesGame : Game {
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Presses a button of a window and lets it spring back.
    void press(const ClipPtr& window, const std::string& button) {
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(window);
        tapNode(*platform->stage, window->clip(button));
        // A button acts when its spring-back ends, so these frames complete the press. tapNode()
        // alone leaves it pending, which some tests use to overlap two presses.
        frames(20);
    }
    ClipPtr hearts() const { return m.open.heartsWindow ? m.open.heartsWindow->graphics : nullptr; }
    ClipPtr buyLife() const { return m.open.heartsWindowSmall ? m.open.heartsWindowSmall->graphics : nullptr; }
    // Looks through what the socket has recorded, so a test clears that record first when it wants
    // to count from a given moment.
    std::vector<protocol::PurchaseMessage> purchases() {
        std::vector<protocol::PurchaseMessage> sent;
        for (const auto& t : written())
            if (t.command() == Transport::C_PURCHASE) sent.push_back(t.data().GetExtension(protocol::PurchaseMessage::purchase));
        return sent;
    }
    // The balance is the new total the server reports, not the price paid.
    void answer(bool success, uint32_t balance) { deliver(balanceAnswer(Transport::S_PURCHASE_RESULT, success, balance)); }
    bool badgeShown() const { return buyLife()->clip("plusOne")->visible; }
};
struct LivesWindows : ::testing::Test, LivesGame {};

TEST_F(LivesWindows, TheCountdownShowsMinutesAndSecondsToTheNextLife) {
    // Fractions are dropped, not rounded, so 1199.6 gives "19:59", and a time already past shows
    // as "00:00" rather than as a negative one.
    const std::pair<double, const char*> cases[] = {
        {0, "00:00"}, {59, "00:59"}, {65, "01:05"}, {599, "09:59"}, {600, "10:00"}, {1199.6, "19:59"}, {-4, "00:00"},
    };
    for (auto [seconds, shown] : cases) EXPECT_EQ(HeartsWindow::countdown(seconds), shown) << seconds;

    // The root gives the open window the seconds left every frame.
    m.lives.heart = 0;
    m.lives.heartTime = static_cast<double>(m.now()) + 125;
    m.addHeartsWindow();
    EXPECT_EQ(UiRoot::text(hearts(), "timerTxt"), "02:05") << "filled when it opens";
    frames(60);
    EXPECT_EQ(UiRoot::text(hearts(), "timerTxt"), "02:04");
    EXPECT_EQ(UiRoot::text(hearts(), "timeTxt"), m.texts.text("timeTxt"));
    EXPECT_EQ(UiRoot::label(hearts(), "buyButton"), m.texts.text("buyButton"));
    EXPECT_EQ(UiRoot::label(hearts(), "askFriendsButton"), m.texts.text("askButton"));
}

TEST_F(LivesWindows, TheNoLivesWindowActsOnceAndHandsItsBackdropOn) {
    struct Case {
        const char* name;
        std::vector<const char*> presses;  // in one go, before any spring-back ends
        bool small, invite;
    };
    const Case cases[] = {
        {"buy", {"buyButton"}, true, false},
        {"buy twice", {"buyButton", "buyButton"}, true, false},
        {"ask friends", {"askFriendsButton"}, false, true},
        {"buy, then ask before the spring-back ends", {"buyButton", "askFriendsButton"}, true, false},
        {"close", {"closeButton"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.addHeartsWindow();
        // Holding the clip keeps it alive after its window closes, so its parent can still be
        // checked.
        ClipPtr window = hearts();
        // No frame runs between the taps, so both presses are pending together. The first one
        // decides what opens, and the second must then do nothing.
        for (const char* button : c.presses) tapNode(*platform->stage, window->clip(button));
        frames(30);
        EXPECT_FALSE(m.open.heartsWindow);
        EXPECT_EQ(static_cast<bool>(m.open.heartsWindowSmall), c.small);
        EXPECT_EQ(static_cast<bool>(m.open.fbInviteWindow), c.invite);
        EXPECT_EQ(m.windowFaders(), c.small || c.invite ? 1u : 0u) << "one backdrop for the window it opened";
        // Its node is gone from the stage: nothing of it can be pressed again.
        EXPECT_FALSE(window->parent());
        // One root serves all the cases, so whichever window was opened is removed before the next
        // case. The backdrop count has to come back to 0 with it.
        m.removeHeartsWindowSmall();
        m.removeFbInviteWindow();
        EXPECT_EQ(m.windowFaders(), 0u);
    }
}

TEST(LivesPurchase, BuyingOneLifeThroughTheServer) {
    struct Case {
        const char* name;
        bool loggedIn;
        int level;          // 0: bought from the level map
        bool success;
        int heartsAfter;
        double moneyAfter;
        const char* dialog;  // "" when none
    };
    // An accepted purchase takes 100 from 250 and leaves 150, while a refusal reports 250
    // unchanged. The two dialogs tell a refusal by the server from a press that was never sent to
    // it.
    const Case cases[] = {
        {"accepted on the map", true, 0, true, 6, 150, ""},
        {"accepted during a level", true, 12, true, 6, 150, ""},
        {"refused", true, 0, false, 5, 250, "coins"},
        {"not logged in", false, 0, false, 5, 250, "internet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LivesGame fresh;  // each case on a root of its own
        Main& r = fresh.m;
        if (c.loggedIn) fresh.logIn();
        if (c.level) {
            r.addLevel(c.level);
            r.removeFbWindow();
        }
        r.lives.heart = 5;
        r.wallet.moneyCounter = 250;
        r.addHeartsWindowSmall();
        EXPECT_EQ(UiRoot::text(fresh.buyLife(), "heartsNumberTxt"), "1");
        EXPECT_EQ(UiRoot::text(fresh.buyLife()->clip("buyButton"), "priceTxt"), "100");
        EXPECT_FALSE(fresh.badgeShown());
        fresh.socket().written.clear();

        fresh.press(fresh.buyLife(), "buyButton");
        fresh.press(fresh.buyLife(), "buyButton");  // while the first waits: nothing more is sent
        auto sent = fresh.purchases();
        // Without a log-in the press is turned away before anything is written, so that case gets
        // no answer delivered either.
        ASSERT_EQ(sent.size(), c.loggedIn ? 1u : 0u);
        if (c.loggedIn) {
            EXPECT_EQ(sent[0].sheriff_stars_spent(), 100u);
            EXPECT_EQ(sent[0].lifes_got(), 1u);
            EXPECT_EQ(sent[0].level(), c.level);
            fresh.answer(c.success, c.success ? 150 : 250);
        }
        // No frame runs between the answer and these checks: delivering it is enough to add the
        // life and set the wallet.
        EXPECT_EQ(r.lives.heart, c.heartsAfter);
        EXPECT_EQ(r.wallet.moneyCounter, c.moneyAfter);
        EXPECT_TRUE(r.open.heartsWindowSmall) << "the window stays open";
        EXPECT_EQ(r.open.smallWindow ? r.open.smallWindow->type : "", c.dialog);
        if (c.success) {
            EXPECT_TRUE(fresh.badgeShown());
            fresh.press(fresh.buyLife(), "buyButton");  // while the "+1" rises
            EXPECT_EQ(fresh.purchases().size(), 1u);
            fresh.frames(20);
            EXPECT_FALSE(fresh.badgeShown());
            EXPECT_EQ(fresh.buyLife()->clip("plusOne")->y, -40);
        }
        // Buy is armed again: after the "+1", after a refusal and after the gate sent it away.
        r.removeSmallWindow();
        if (!c.loggedIn) fresh.logIn();
        // Cleared so that the count below covers the re-armed press alone.
        fresh.socket().written.clear();
        fresh.press(fresh.buyLife(), "buyButton");
        EXPECT_EQ(fresh.purchases().size(), 1u);
    }
}

// The window says what it sells; the "+1" rises beside the heart's number, never over it;
// while a dialog stands over the window only the dialog's close button shows.
TEST_F(LivesWindows, TheOneLifeWindowExplainsItselfAndKeepsItsFiguresClear) {
    logIn();
    m.addHeartsWindowSmall();
    auto w = buyLife();
    EXPECT_EQ(UiRoot::text(w, "titleTxt"), m.texts.text("oneLifeTitle"));
    EXPECT_FALSE(m.texts.text("oneLifeTitle").empty());
    EXPECT_EQ(UiRoot::label(w, "buyButton"), m.texts.text("buyButton"));

    press(w, "buyButton");
    answer(true, 150);
    auto badge = w->clip("plusOne");
    // Both rectangles are measured in the window's coordinates, which makes them comparable.
    Rect number = w->textField("heartsNumberTxt")->boundsIn(w.get());
    for (int frame = 0; frame < 16 && badge->visible; ++frame) {
        Rect b = badge->boundsIn(w.get());
        // Two rectangles are apart when one lies wholly to the left or right of the other, or
        // wholly above or below it. Edges that just touch still count as apart.
        bool apart = b.right() <= number.x || b.x >= number.right() || b.bottom() <= number.y || b.y >= number.bottom();
        EXPECT_TRUE(apart) << "frame " << frame;
        // The loop counter hides the method of the same name, so this-> is needed to reach it.
        this->frame();
    }

    auto close = w->clip("closeButton");
    EXPECT_TRUE(close->visible);
    press(w, "buyButton");
    answer(false, 150);
    ASSERT_TRUE(m.open.smallWindow);
    EXPECT_EQ(m.open.smallWindow->type, "coins");
    EXPECT_FALSE(close->visible) << "one close button at a time";
    m.removeSmallWindow();
    EXPECT_TRUE(close->visible);
    press(w, "closeButton");
    EXPECT_FALSE(m.open.heartsWindowSmall);
}

TEST_F(LivesWindows, AnAnswerAfterTheWindowClosedStillCounts) {
    logIn();
    m.lives.heart = 2;
    m.addHeartsWindowSmall();
    press(buyLife(), "buyButton");
    press(buyLife(), "closeButton");
    ASSERT_FALSE(m.open.heartsWindowSmall);
    // The purchase is still waiting although the window that sent it has gone. Its result must
    // reach the root's own state without that window: 2 + 1 = 3 lives and a balance of 40.
    answer(true, 40);
    EXPECT_EQ(m.lives.heart, 3);
    EXPECT_EQ(m.wallet.moneyCounter, 40);

    m.addHeartsWindowSmall();
    press(buyLife(), "buyButton");
    // This time the window goes through the root's remover instead of its close button, again with
    // the purchase unanswered.
    m.removeHeartsWindowSmall();
    answer(false, 40);
    ASSERT_TRUE(m.open.smallWindow);
    EXPECT_EQ(m.open.smallWindow->type, "coins") << "the refusal is still told";
    EXPECT_EQ(m.lives.heart, 3);
}

TEST_F(LivesWindows, ABuySpringBackEndingAfterTheCloseBuysNothing) {
    logIn();
    m.addHeartsWindowSmall();
    socket().written.clear();
    tapNode(*platform->stage, buyLife()->clip("closeButton"));
    // The frame between the taps gives the close a head start, so Buy's spring-back ends on a
    // window that is already closed. The thirty frames below outlast both.
    frame();
    tapNode(*platform->stage, buyLife()->clip("buyButton"));
    frames(30);
    EXPECT_FALSE(m.open.heartsWindowSmall);
    EXPECT_TRUE(purchases().empty());
    EXPECT_EQ(m.windowFaders(), 0u);
}

TEST_F(LivesWindows, ALostConnectionArmsBuyAgain) {
    logIn();
    m.addHeartsWindowSmall();
    press(buyLife(), "buyButton");
    // busy() marks a purchase waiting for its answer. It has to end with the connection, or the
    // window would go on waiting for an answer that cannot arrive.
    ASSERT_TRUE(m.open.heartsWindowSmall->busy());
    socket().serverClose();
    // The loss is checked after one more frame, which gives the client its turn to handle the
    // closed socket.
    frame();
    EXPECT_FALSE(m.open.heartsWindowSmall->busy()) << "its purchase went with the connection";
    EXPECT_EQ(m.lives.heart, 5);
}

}  // namespace
}  // namespace kolvaro::test
