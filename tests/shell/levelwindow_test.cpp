/*
 * Ends runs of a level, won or lost, and checks what the result window then shows, costs, reports
 * to the server and opens. ResultGame holds a game whose server and social answers are delivered
 * by the test, and end() takes a run to the point where its window has slid in. The tests then
 * press buttons through pointer events and count frames, 60 to a second, before reading the state.
 * Order matters: the server acknowledges the reported run first, and only then does a purchase go
 * out. Cases in a table get a ResultGame each, so lives, balance and progress do not carry over.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "UiFixture.h"
#include "level/Level.h"
#include "state/DeviceData.h"
#include "ui/ChooseBoosterWindow.h"
#include "ui/LevelMenu.h"
#include "ui/LevelWindow.h"
#include "ui/SmallWindow.h"

namespace kolvaro::test {
namespace {

using protocol::Transport;

// A started root on a scripted socket with a level in play, and a social network the test answers.
struct ResultGame : Game {
    // Not owned here: the services take the object over in the constructor, so the pointer is good
    // only while m keeps that service.
    ScriptedFacebook* facebook = nullptr;

    // The base Game is complete before this body runs, so m exists and its social service can be
    // replaced. The raw pointer is taken before the move, which leaves f empty.
    ResultGame() {
        auto f = std::make_unique<ScriptedFacebook>();
        facebook = f.get();
        m.services.facebookConnect = std::move(f);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Logged in, and the sync after the login answered (else its time-out ends the connection).
    void logInSynced(uint32_t balance = 250) {
        logIn();
        deliver(serverFrame(Transport::S_INFO_USER, [balance](protocol::Data& d) {
            d.MutableExtension(protocol::InfoUserMessage::info_user)->mutable_user()->set_sheriff_stars(balance);
        }));
    }
    // Starts a level and skips the wait before play. A failed ASSERT leaves only this helper, not
    // the test that called it, so the test's next lines still run.
    void play(int level) {
        m.addLevel(level, "start");
        // The pre-level window asked the server for the balance.
        if (ServerSession::login) deliver(balanceAnswer(Transport::S_CURRENT_MONEY, true, 250));
        m.startPlayAtOnce();
        ASSERT_TRUE(m.open.level);
    }
    // The run ends as the level ends it; the window slides in.
    void end(int level, bool won, double stars, double score, bool record = false, int badges = 0) {
        // A win hands stars, score and record straight to the window. A loss goes through the
        // level's own clock instead, so stars and record are ignored there, and the badges have to
        // be set on the level beforehand.
        play(level);
        m.open.level->sheriffStarsGot = badges;
        if (won) {
            m.addLevelWindow(level, stars, score, record, won, badges, 0);
        } else {
            // The clock runs out short of the target.
            m.open.level->setScore(score);
            // One frame with the clock at zero is enough for the level to end and open its window.
            m.open.level->levelTimer = 0;
            frame();
        }
        ASSERT_TRUE(m.open.levelWindow);
        // Together 0.85 s, which is 51 frames; one more makes sure that the slide is over.
        frames(52);  // 0.35 s and the 0.5 s slide
        ASSERT_TRUE(m.open.levelWindow->windowOnStage);
    }
    LevelWindow& window() { return *m.open.levelWindow; }
    // Null once the window has gone, so a test that needs a button after the close has to fetch it
    // before.
    ClipPtr button(const std::string& name) { return m.open.levelWindow ? m.open.levelWindow->graphics->clip(name) : nullptr; }
    // A press and a release on a button, then long enough for its spring-back (Restart's is 0.5 s).
    void press(const std::string& name) {
        // The press and the release fall on the same point with no frame between them; the action
        // comes only at the end of the spring-back, hence the frames afterwards. Restart's 0.5 s
        // is 30 frames, so it gets 32.
        auto b = button(name);
        ASSERT_TRUE(b) << name;
        Point p = b->localToGlobal({0, 0});
        platform->stage->pointer(PointerType::Press, p);
        platform->stage->pointer(PointerType::Release, p);
        frames(name == "restartButton" ? 32 : 17);
        untilTheArtIsMade();
    }
    std::string dialog() const { return m.open.smallWindow ? m.open.smallWindow->type : ""; }
    // Collects the run reports among all that was written so far, oldest first, so a second run's
    // report is at index 1.
    std::vector<protocol::SaveStatMessage> reports() {
        std::vector<protocol::SaveStatMessage> out;
        for (const auto& t : written())
            if (t.command() == Transport::C_SAVE_STAT)
                out.push_back(t.data().GetExtension(protocol::SaveStatMessage::save_stat));
        return out;
    }
    int purchases() {
        int n = 0;
        for (const auto& t : written()) n += t.command() == Transport::C_PURCHASE;
        return n;
    }
    void acknowledge() { deliver(serverFrame(Transport::S_SAVE_STAT_OK)); }
};

// For tests that need a single game; gtest builds a new one for each TEST_F.
struct ResultWindow : ::testing::Test, ResultGame {};

// Where each button leads, and what it costs.
TEST(ResultWindowPaths, ButtonsLeadOnAndTakeALifeOnlyWhereTheyShould) {
    enum class Leads { NextLevel, Map, Restarted, Stays };
    struct Case {
        const char* what;
        int level;
        bool won;
        int hearts;
        const char* button;
        Leads leads;
        int heartsAfter;
        const char* dialog;
    };
    // The hearts are those at the moment of the press. A lost run's Menu takes 2 to 1 but leaves 0
    // at 0, so the count does not go below zero, while Restart and Next without a life open the
    // "life" dialog and keep the window.
    const Case cases[] = {
        {"won: Next opens the next level", 7, true, 3, "nextLevelButton", Leads::NextLevel, 3, ""},
        {"won: Next without a life", 7, true, 0, "nextLevelButton", Leads::Stays, 0, "life"},
        {"won the last level: Next opens the map", 48, true, 3, "nextLevelButton", Leads::Map, 3, ""},
        {"won: Restart takes a life", 7, true, 3, "restartButton", Leads::Restarted, 2, ""},
        {"won: Menu is free", 7, true, 3, "menuButton", Leads::Map, 3, ""},
        {"lost: Restart takes a life", 7, false, 3, "restartButton", Leads::Restarted, 2, ""},
        {"lost: Restart without a life", 7, false, 0, "restartButton", Leads::Stays, 0, "life"},
        {"lost: Menu takes a life", 5, false, 2, "menuButton", Leads::Map, 1, ""},
        {"lost: Menu with no life left takes none", 5, false, 0, "menuButton", Leads::Map, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResultGame t;
        t.end(c.level, c.won, c.won ? 3 : 0, c.won ? 500 : 0);
        // Set only after the run has ended, so that the later comparison sees what the button took
        // and nothing else.
        t.m.lives.heart = c.hearts;
        auto shown = t.m.open.levelWindow;
        t.press(c.button);
        EXPECT_EQ(t.m.lives.heart, c.heartsAfter);
        EXPECT_EQ(t.dialog(), c.dialog);
        switch (c.leads) {
        case Leads::NextLevel:
            ASSERT_TRUE(t.m.open.level);
            EXPECT_EQ(t.m.open.level->levelNumber, c.level + 1);
            EXPECT_FALSE(t.m.open.levelWindow);
            break;
        case Leads::Map:
            ASSERT_TRUE(t.m.open.levelMenu);
            EXPECT_EQ(t.m.open.levelMenu->levelNumber, c.level);
            EXPECT_FALSE(t.m.open.level);
            EXPECT_FALSE(t.m.open.levelWindow);
            EXPECT_EQ(t.m.windowFaders(), 0u);
            break;
        case Leads::Restarted:
            EXPECT_FALSE(t.m.open.levelWindow);
            ASSERT_TRUE(t.m.open.level);
            EXPECT_EQ(t.m.open.level->levelNumber, c.level);
            // A level up to 4 may restart with neither window. Both Restarted rows use level 7, so
            // here one of the two has to be open.
            EXPECT_TRUE(t.m.open.chooseBoosterWindow || t.m.open.tutorialWindow || c.level <= 4);
            break;
        case Leads::Stays:
            EXPECT_EQ(t.m.open.levelWindow, shown);
            // The dialog closed, the window's buttons still work.
            t.m.removeSmallWindow();
            // One life is enough for either of the Stays rows, so the same press now goes through
            // and the window closes.
            t.m.lives.heart = 1;
            t.press(c.button);
            EXPECT_FALSE(t.m.open.levelWindow);
            break;
        }
    }
}

TEST(ResultWindowPaths, ViewsShowTheirTexts) {
    {
        ResultGame won;
        // Level 3 won without a record: no share button, and the furthest level becomes 3 + 1 = 4.
        won.end(3, true, 3, 0);
        EXPECT_EQ(won.window().graphics->currentFrame(), 1);
        EXPECT_FALSE(won.button("restartButton")->visible) << "a free level has no Restart on its victory view";
        EXPECT_FALSE(won.button("fbShareButton")->visible);
        EXPECT_EQ(won.m.progress.mainLevelNumber, 4);
    }
    ResultGame lost;
    // The fraction shows that the score is cut, not rounded: 123.7 appears as 123.
    lost.end(9, false, 0, 123.7);
    LevelWindow& w = lost.window();
    EXPECT_EQ(w.graphics->currentFrame(), 2);
    EXPECT_EQ(UiRoot::text(w.graphics, "highScoreTxt"), "Your score") << "the run's score is not the best score";
    EXPECT_EQ(UiRoot::text(w.graphics, "scoreTxt"), "123/" + std::to_string(static_cast<int>(lost.m.open.level->scoreTarget)));
    EXPECT_EQ(UiRoot::text(w.graphics->clip("fundsBlock"), "fundsNumber"), "250");
    EXPECT_EQ(UiRoot::label(w.graphics, "playButton"), lost.m.texts.text("continueButton"));
    EXPECT_EQ(UiRoot::text(w.graphics->clip("playButton"), "priceTxt"), "49");
    EXPECT_EQ(lost.m.progress.mainLevelNumber, 9) << "a lost run opens nothing further";
}

// The furthest level follows a win, up to the last level.
TEST(ResultWindowPaths, AWinOpensTheNextLevelOnTheMapUpToTheLast) {
    // Level 47 opens 48; 48 has no level after it; and a win on 5 leaves 20 alone, since 6 would
    // lower it.
    const struct {
        int level;
        double furthestBefore, furthestAfter;
    } cases[] = {{47, 47, 48}, {48, 48, 48}, {5, 20, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ResultGame t;
        t.m.progress.mainLevelNumber = c.furthestBefore;
        t.end(c.level, true, 2, 900);
        EXPECT_EQ(t.m.progress.mainLevelNumber, c.furthestAfter);
    }
}

// The count-up: +20 a frame up to 1200, else a sixtieth of the score; then the stars fall.
TEST(ResultWindowPaths, ScoreCountsUpThenTheStarsFall) {
    // The counter starts at -100, so a score of 0 takes 100 / 20 = 5 frames and 1200 takes 1300 /
    // 20 = 65. For 6000 the step is 100: 6100 / 100 = 61. For 6001 the step is still a whole 100,
    // so 61 frames reach only 6000 and a 62nd is needed; a step of 100.0167 would have arrived
    // after 61.
    const struct {
        double score, stars;
        int frames;  // until the field shows the score
    } cases[] = {{0, 3, 5}, {1200, 1, 65}, {6000, 2, 61}, {6001, 3, 62}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        ResultGame t;
        t.play(12);
        // Not through end(), whose 52 frames would run past the start of the count.
        t.m.addLevelWindow(12, c.stars, c.score, false, true);
        // Nothing counts before the window slides in.
        t.frames(20);
        // 20 frames fall just short of the 0.35 s before the slide, which is 21 frames.
        EXPECT_EQ(t.window().scoreCounter, -100);
        t.frames(1);  // the slide starts
        ASSERT_TRUE(t.window().windowOnStage);
        int n = 0;
        // The limit of 200 ends the loop if the counter stops moving.
        while (t.window().scoreCounter < c.score && n < 200) {
            EXPECT_TRUE(t.m.starBigArray().empty());
            t.frames(1);
            ++n;
        }
        EXPECT_EQ(n, c.frames);
        // The field shows the exact score even when the last step passes it: for 6001 the steps
        // add up to 6100.
        EXPECT_EQ(UiRoot::text(t.window().graphics, "scoreTxt"), std::to_string(static_cast<int>(c.score)));
        EXPECT_EQ(t.m.starBigArray().size(), static_cast<size_t>(c.stars));
        t.frames(100);
        EXPECT_EQ(t.m.starBigArray().size(), static_cast<size_t>(c.stars)) << "the stars fall once";
        EXPECT_EQ(t.m.starShineArray().size(), static_cast<size_t>(c.stars));
    }
}

TEST_F(ResultWindow, ANewRecordShowsItsBadgeAfterTheStarsAndOffersTheShare) {
    play(9);
    // A score of 0 keeps the count-up to 5 frames, yet the share button stays hidden until it is
    // over.
    m.addLevelWindow(9, 3, 0, true, true);
    EXPECT_FALSE(button("fbShareButton")->visible);
    // Stops on the frame in which the counter reaches 0, the moment from which the badge's delay
    // is measured.
    for (int i = 0; i < 100 && window().scoreCounter < 0; ++i) frame();
    auto badge = window().recordBadge();
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->visible);
    EXPECT_TRUE(button("fbShareButton")->visible);
    EXPECT_EQ(button("fbShareButton")->currentFrame(), 1);
    // 1.5 s is 90 frames: at 88 the badge is still hidden, at 88 + 2 it shows.
    frames(88);  // 1.5 s after the count-up ended
    EXPECT_FALSE(badge->visible);
    frames(2);
    EXPECT_TRUE(badge->visible);
    frames(20);
    EXPECT_DOUBLE_EQ(badge->scaleX, 1);
}

// The run is reported once, with what it collected; the level starts counting again.
TEST_F(ResultWindow, TheRunIsReportedOnceAndItsCountersStartAgain) {
    logInSynced();
    socket().written.clear();
    end(9, true, 2, 777, false, 4);
    acknowledge();
    // Two more seconds in which a repeated report would turn up.
    frames(120);
    auto sent = reports();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].level(), 9);
    EXPECT_EQ(sent[0].score(), 777);
    EXPECT_EQ(sent[0].stars(), 2);
    EXPECT_EQ(sent[0].sheriff_stars_got(), 4u);
    EXPECT_EQ(m.open.level->sheriffStarsGot, 0);

    // A restart and a lost second attempt: only the second attempt's badges.
    press("restartButton");
    m.removeFbWindow(true);
    m.open.level->sheriffStarsGot = 1;
    // A loss with a score of 10 is reported with score 0, and its badges are 1, not 4 + 1.
    m.addLevelWindow(9, 0, 10, false, false, m.open.level->sheriffStarsGot, 0);
    frames(60);
    sent = reports();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].score(), 0);
    EXPECT_EQ(sent[1].stars(), 0);
    EXPECT_EQ(sent[1].sheriff_stars_got(), 1u);
}

// Thirty more seconds: the gates, the server's answer, and the run going on.
TEST(ResultWindowPaths, ContinueBuysThirtySecondsOnlyWithTheServersConsent) {
    // When the server's acknowledgement of the reported run arrives, relative to the press on "+
    // 30 sec".
    enum class Ack { None, Before, AfterPress };
    struct Case {
        const char* what;
        bool login;
        Ack ack;
        bool accepted;
        int purchasesSent;
        const char* dialog;
        bool continues;
    };
    const Case cases[] = {
        {"not logged in", false, Ack::None, false, 0, "internet", false},
        {"acknowledged and accepted", true, Ack::Before, true, 1, "", true},
        {"acknowledged and refused", true, Ack::Before, false, 1, "coins", false},
        {"pressed before the acknowledgement: waits for it", true, Ack::AfterPress, true, 1, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResultGame t;
        if (c.login) t.logInSynced();
        t.end(7, false, 0, 42);
        // Set after the login and the start of the level, which both deliver a balance of 250. An
        // accepted purchase is then answered with 51, which is 100 less the price of 49.
        t.m.wallet.moneyCounter = 100;
        if (c.ack == Ack::Before) t.acknowledge();
        int connectsBefore = t.socket().connects;
        double clock = t.m.open.level->levelTimer;
        t.press("playButton");
        t.press("playButton");  // a second press sends nothing more
        if (c.ack == Ack::AfterPress) {
            EXPECT_EQ(t.purchases(), 0) << "nothing before the acknowledgement";
            EXPECT_EQ(t.dialog(), "") << "the connection works: no notice of a lost one";
            EXPECT_EQ(t.socket().connects, connectsBefore) << "and no new connection";
            EXPECT_TRUE(t.window().continueAsked());
            EXPECT_LT(t.button("playButton")->alpha, 1) << "the button shows that it waits";
            // The waiting press is carried out by this acknowledgement; no further press is
            // needed.
            t.acknowledge();
        }
        EXPECT_EQ(t.purchases(), c.purchasesSent);
        if (c.purchasesSent)
            t.deliver(balanceAnswer(Transport::S_PURCHASE_RESULT, c.accepted, c.accepted ? 51 : 100));
        EXPECT_EQ(t.purchases(), c.purchasesSent);
        EXPECT_EQ(t.dialog(), c.dialog);
        if (c.continues) {
            EXPECT_FALSE(t.m.open.levelWindow);
            EXPECT_EQ(t.m.wallet.moneyCounter, 51);
            // The clock counts frames: 30 s is 30 * 60 = 1800, with one second of tolerance.
            EXPECT_NEAR(t.m.open.level->levelTimer, clock + 1800, 60) << "the clock may have ticked since";
            // The level keeps its score in time, so this is the 42 that end() set.
            EXPECT_EQ(t.m.open.level->time, 42) << "the score stays";
            EXPECT_FALSE(t.m.frame.pause);
            EXPECT_FALSE(t.m.open.level->levelStop);
        } else {
            EXPECT_TRUE(t.m.open.levelWindow);
            EXPECT_EQ(t.m.wallet.moneyCounter, 100);
            // Exactly equal, because the level stands still while the window is open.
            EXPECT_EQ(t.m.open.level->levelTimer, clock);
        }
    }
}

// Closed, the window lets go of everything: its buttons, the acknowledgement, late answers.
TEST_F(ResultWindow, HandlersAreGoneAfterClose) {
    logInSynced();
    // Counted before the run, so that only the window's own listener makes the difference.
    size_t acks = m.services.serverConnect->listeners(ServerEvent::SAVE_STAT_OK);
    end(7, false, 0, 42);
    EXPECT_EQ(m.services.serverConnect->listeners(ServerEvent::SAVE_STAT_OK), acks + 1);
    acknowledge();
    EXPECT_EQ(m.services.serverConnect->listeners(ServerEvent::SAVE_STAT_OK), acks) << "one acknowledgement is enough";

    press("playButton");
    EXPECT_EQ(purchases(), 1);
    auto gone = m.open.levelWindow;
    // Fetched while the window is open, since button() returns null after the close.
    auto play = button("playButton"), menu = button("menuButton");
    m.removeLevelWindow();
    EXPECT_FALSE(play->hasListeners());
    EXPECT_FALSE(menu->hasListeners());
    double clock = m.open.level->levelTimer;
    deliver(balanceAnswer(Transport::S_PURCHASE_RESULT, true, 5));
    EXPECT_EQ(m.wallet.moneyCounter, 5) << "the balance is the server's";
    EXPECT_EQ(m.open.level->levelTimer, clock) << "but no closed window continues the run";
    EXPECT_FALSE(m.open.levelWindow);

}

// Closed while "+ 30 sec" waits for the acknowledgement: nothing is bought when it comes.
TEST_F(ResultWindow, AContinueWaitingForTheAcknowledgementEndsWithTheWindow) {
    logInSynced();
    // No acknowledgement is delivered before the press, so the purchase is still waiting when the
    // window closes.
    size_t acks = m.services.serverConnect->listeners(ServerEvent::SAVE_STAT_OK);
    end(7, false, 0, 42);
    press("playButton");
    m.removeLevelWindow();
    EXPECT_EQ(m.services.serverConnect->listeners(ServerEvent::SAVE_STAT_OK), acks);
    acknowledge();
    EXPECT_EQ(purchases(), 0);
}

// Two buttons pressed at once: the first to finish acts, the other finds the window gone.
TEST_F(ResultWindow, OnlyOneButtonActs) {
    end(7, true, 3, 500);
    m.lives.heart = 3;
    // press() would not do here: its 17 frames would let Menu finish before Restart was touched.
    // This way both spring-backs run side by side.
    for (const char* name : {"menuButton", "restartButton"}) {
        Point p = button(name)->localToGlobal({0, 0});
        platform->stage->pointer(PointerType::Press, p);
        platform->stage->pointer(PointerType::Release, p);
    }
    frames(60);
    untilTheArtIsMade();
    EXPECT_TRUE(m.open.levelMenu) << "Menu springs back first";
    EXPECT_FALSE(m.open.level);
    // A restart would have left 2, and Menu after a win is free.
    EXPECT_EQ(m.lives.heart, 3) << "and Restart, later, does nothing";
}

// A button acts on the release of a press on it: over its label too, not after leaving it.
TEST_F(ResultWindow, AButtonActsOnAReleaseOfAPressOnIt) {
    end(7, true, 3, 500);
    auto menu = button("menuButton");
    Point on = menu->localToGlobal({0, 0});
    Point off = button("nextLevelButton")->localToGlobal({0, 0});
    Point label = button("nextLevelButton")->textField("btnTxt")->localToGlobal({10, 10});

    platform->stage->pointer(PointerType::Press, on);
    platform->stage->pointer(PointerType::Move, {off.x, off.y});
    platform->stage->pointer(PointerType::Release, off);
    platform->stage->pointer(PointerType::Release, on);  // no press went before it
    frames(20);
    EXPECT_TRUE(m.open.levelWindow) << "pressed, left and released elsewhere: nothing";

    // The point called off is the origin of the Next button, so this press begins on Next.
    platform->stage->pointer(PointerType::Press, off);
    platform->stage->pointer(PointerType::Move, label);
    platform->stage->pointer(PointerType::Release, label);
    frames(20);
    EXPECT_FALSE(m.open.levelWindow) << "released over the button's own label: Next";
    ASSERT_TRUE(m.open.level);
    EXPECT_EQ(m.open.level->levelNumber, 8);
}

// The share button: posted once, and "shared" only once the post has succeeded.
TEST(ResultWindowPaths, ShareShowsSharedOnlyAfterThePostSucceeded) {
    struct Case {
        const char* what;
        bool serverLogin, facebookLogin;
    };
    const Case cases[] = {
        {"logged in to both: posts at once", true, true},
        {"not logged in to the social network: logs in, then posts", true, false},
        {"not logged in to the game server", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResultGame t;
        if (c.serverLogin) t.logInSynced();
        t.facebook->loggedIn = c.facebookLogin;
        t.end(9, true, 1, 300, true);
        if (c.serverLogin) t.acknowledge();
        // A score of 300 counts up in 400 / 20 = 20 frames, after which the share button is out.
        t.frames(60);
        auto share = t.button("fbShareButton");
        ASSERT_TRUE(share->visible);
        t.press("fbShareButton");
        if (!c.serverLogin) {
            EXPECT_EQ(t.dialog(), "internet");
            EXPECT_TRUE(t.facebook->posts.empty());
            EXPECT_TRUE(t.facebook->logins.empty());
            continue;
        }
        if (!c.facebookLogin) {
            ASSERT_EQ(t.facebook->logins.size(), 1u);
            EXPECT_TRUE(t.facebook->posts.empty()) << "no post before the login has been answered";
            // Answers the login; the post that waited for it goes out inside this call.
            t.facebook->logins[0]();
        }
        ASSERT_EQ(t.facebook->posts.size(), 1u);
        EXPECT_EQ(t.facebook->posts[0].level, 9);
        EXPECT_EQ(t.facebook->posts[0].score, "300");
        EXPECT_EQ(share->currentFrame(), 1) << "not shared before the post succeeded";
        // Pressed again while the first post is still unanswered.
        t.press("fbShareButton");
        EXPECT_EQ(t.facebook->posts.size(), 1u) << "one post";
        t.facebook->posts[0].posted();
        EXPECT_EQ(share->currentFrame(), 2);
        EXPECT_TRUE(Log::capturedContains("RECORD SHARED"));
    }
}

// A profile answer while a won run's window is open keeps the won run, whether the
// answer names the same player (the record is reloaded) or a first login (it carries over).
TEST(ResultWindowPaths, SwitchingIdentityKeepsTheWonRun) {
    const struct {
        const char* before;
        const char* profile;
    } cases[] = {{"5555", "5555"}, {"device", "4242"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        ResultGame t;
        Main& m = t.m;
        m.identity.socialID = c.before;
        m.services.deviceData->save();  // the progress from before the run is on file
        t.play(9);
        // Ten over the target, so the clock's end makes it a win that the level itself records,
        // unlike in end().
        m.open.level->setScore(m.open.level->scoreTarget + 10);
        m.open.level->levelTimer = 0;
        for (int i = 0; i < 2000 && !m.open.levelWindow; ++i) t.frame();
        ASSERT_TRUE(m.open.levelWindow);
        ASSERT_TRUE(m.open.levelWindow->victory);
        // The level's best score, changed in memory by the win but absent from the file saved
        // before the run. Reloading that file alone would lose it.
        double best = m.progress.survivalArray[9];
        ASSERT_GT(best, 0);

        t.logInSynced();
        t.acknowledge();
        // The badge is created when the count-up ends, which is also when the share button can be
        // pressed.
        for (int i = 0; i < 200 && !t.window().recordBadge(); ++i) t.frame();
        ASSERT_TRUE(t.window().recordBadge());
        t.press("fbShareButton");
        ASSERT_EQ(t.dialog(), "");
        ASSERT_EQ(t.facebook->logins.size(), 1u);
        t.facebook->logins[0]();
        ASSERT_TRUE(t.facebook->profile);
        // The profile answer sets the identity, and this is where the won run could get lost.
        t.facebook->profile({{"id", c.profile}, {"name", "Player"}});
        EXPECT_EQ(m.identity.socialID, c.profile);
        EXPECT_EQ(m.progress.survivalArray[9], best);
    }
}

}  // namespace
}  // namespace kolvaro::test
