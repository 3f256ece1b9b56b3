// The root's side of the connection: connecting, login, sync, time-outs and reconnects.
#include <gtest/gtest.h>

#include "GameFixture.h"

namespace kolvaro::test {
namespace {

using protocol::Transport;

// The local table holds stars in a shifted form: a stored 5 goes out as 3 stars. Level 7 is sent
// as 3 stars with score 950, while level 8, which has stars but no score, is left out. The sync is
// written only after the login answer, so the first check sees one frame and the second sees two.
TEST(ConnectionLifeCycle, StartUpConnectsAndEveryConnectionLogsInAndSyncs) {
    Game g;
    EXPECT_EQ(g.socket().connects, 1);
    EXPECT_EQ(g.socket().port, 65065);
    g.m.progress.survivalArray[7] = 950;
    g.m.progress.starsArray[7] = 5;
    g.m.progress.starsArray[8] = 3;  // completed, but no best score: not sent
    g.connect();
    auto frames = g.written();
    ASSERT_EQ(frames.size(), 1u);
    const auto& login = frames[0].data().GetExtension(protocol::LoginUserMessage::login_user);
    EXPECT_EQ(login.device_id(), g.m.identity.deviceID);
    EXPECT_FALSE(login.has_social_id());
    EXPECT_EQ(login.platform(), protocol::ANDROID);

    g.deliver(loginAnswer());
    EXPECT_TRUE(ServerSession::login);
    frames = g.written();
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(frames[1].command(), Transport::C_SYNC);
    const auto& user = frames[1].data().GetExtension(protocol::SyncMessage::sync).user();
    ASSERT_EQ(user.level_stats_size(), 1);
    EXPECT_EQ(user.level_stats(0).level(), 7u);
    EXPECT_EQ(user.level_stats(0).stars(), 3u);
    EXPECT_EQ(user.level_stats(0).score(), 950u);
    // A non-zero stamp means the sync still waits for its answer; the S_INFO_USER frame sets it
    // back to 0.
    EXPECT_NE(ServerSession::checkConnect.sync, 0);
}

TEST(ConnectionLifeCycle, RefusedLoginIsNoLoginAndTheTimerTriesAgain) {
    Game g;
    // Reported before any login, so it can only be queued; it has to outlive the refused login
    // below.
    g.m.sendScore(5, 1200, 2, 3, 0);
    g.logIn(false);
    EXPECT_FALSE(ServerSession::login);
    EXPECT_EQ(g.writtenCommands(), (std::vector<int>{Transport::C_LOGIN_USER})) << "no sync, the report waits";
    EXPECT_EQ(g.m.services.serverConnect->reports().size(), 1u);
    EXPECT_GE(Root::logIndex("SERVER LOGIN REFUSED"), 0);
    int connects = g.socket().connects;
    // 301 frames cover one period of the reconnect timer, which starts exactly one new attempt.
    for (int i = 0; i < 301; ++i) g.frame();
    EXPECT_EQ(g.socket().connects, connects + 1);
    g.logIn(true);
    EXPECT_TRUE(ServerSession::login);
    EXPECT_EQ(g.writtenCommands().back(), Transport::C_SYNC);
    // Counted from the end, because the list still holds the login of the refused connection as
    // well.
    EXPECT_EQ(g.written().end()[-2].command(), Transport::C_SAVE_STAT) << "the queue goes out ahead of the sync";
}

TEST(ConnectionLifeCycle, LoginAnswerCarriesTheOffer) {
    Game g;
    g.connect();
    // Fed as raw bytes rather than built with the message classes, so the reading of a frame is
    // covered together with the storing of the offer.
    g.deliver(hex("00 00 00 12 08 0b 12 0e 5a 0c 08 01 1a 08 08 01 10 90 99 b5 b3 05"));
    EXPECT_EQ(g.m.wallet.specialOffer.id, 1u);
    EXPECT_EQ(g.m.wallet.specialOffer.activeTo, 1450003600u);
    EXPECT_GE(Root::logIndex("OFFER ID 1 active to 1450003600"), 0);
    // logIndex gives -1 for a text that is not in the log, which is why the other checks ask for 0
    // or more.
    EXPECT_EQ(Root::logIndex(g.m.identity.deviceID), -1) << "the device id is never logged whole";
}

TEST(ConnectionLifeCycle, NoNewAttemptWhileOneIsUnderWay) {
    Game g;
    // Still connecting after a timer period: no second attempt; at the next period, a fresh one.
    for (int i = 0; i < 301; ++i) g.frame();
    // The 1 is the attempt made at start-up. The first period passes over it, and the second
    // replaces it and brings the count to 2.
    EXPECT_EQ(g.socket().connects, 1);
    for (int i = 0; i < 301; ++i) g.frame();
    EXPECT_EQ(g.socket().connects, 2);
    // Open with the login on its way: the same.
    g.connect();
    for (int i = 0; i < 301; ++i) g.frame();
    EXPECT_EQ(g.socket().connects, 2);
}

// Level 9 is missing from the answer and must keep its values, while level 7 has higher local
// values that must give way to the server's.
TEST(ConnectionLifeCycle, SyncAnswerIsCheckedBeforeItReachesTheTables) {
    Game g;
    g.logIn();
    g.m.progress.starsArray[7] = 5;
    g.m.progress.survivalArray[7] = 900;
    g.m.progress.starsArray[9] = 4;
    g.m.progress.survivalArray[9] = 700;
    g.deliver(serverFrame(Transport::S_INFO_USER, [](protocol::Data& d) {
        auto* user = d.MutableExtension(protocol::InfoUserMessage::info_user)->mutable_user();
        struct Row {
            uint32_t level, score, stars;
        };
        // Levels 7 and 12 are taken. Levels 0 and 49 lie just outside the accepted range, and
        // 4000000000 would turn negative in a signed 32-bit int, so a check made after such a
        // conversion could let it through as an index.
        for (Row r : {Row{7, 500, 1}, Row{12, 300, 9}, Row{0, 1, 1}, Row{49, 1, 1}, Row{4000000000u, 1, 1}}) {
            auto* s = user->add_level_stats();
            s->set_level(r.level);
            s->set_score(r.score);
            s->set_stars(r.stars);
        }
        user->set_sheriff_stars(1234);
    }));
    EXPECT_EQ(g.m.wallet.moneyCounter, 1234);
    // The table stores the server's stars plus 2: 1 star becomes 3, and the 9 of level 12 is first
    // cut to 3 and then stored as 5.
    EXPECT_EQ(g.m.progress.starsArray[7], 3);
    EXPECT_EQ(g.m.progress.survivalArray[7], 500) << "the server's values replace higher ones too";
    EXPECT_EQ(g.m.progress.starsArray[12], 5) << "stars clamped to 3";
    EXPECT_EQ(g.m.progress.starsArray[9], 4) << "unlisted levels keep theirs";
    EXPECT_EQ(g.m.progress.survivalArray[0], 0);
    // The row for level 49 was skipped: had it been applied, its 1 star would be stored as 3.
    EXPECT_EQ(g.m.progress.starsArray[49], 1);
    EXPECT_EQ(ServerSession::checkConnect.sync, 0);
    // One log line for each refused row: levels 0, 49 and 4000000000.
    EXPECT_EQ(g.logCount("IGNORED"), 3);
}

TEST(ConnectionLifeCycle, AnswerLaterThan2000MsGivesTheConnectionUp) {
    struct Case {
        int64_t age;
        bool timesOut;
    };
    // The limit itself is still in time: an answer 2000 ms old keeps the connection, and 2001 ms
    // closes it.
    for (auto c : {Case{2000, false}, Case{2001, true}}) {
        SCOPED_TRACE(c.age);
        Game g;
        g.logIn();
        int64_t now = g.clock().wallMs();
        // Logging in has just sent a sync and stamped it. Zero means nothing is awaited, so only
        // the two stamps set below can time out.
        ServerSession::checkConnect.sync = 0;
        // Two stale stamps give one close.
        ServerSession::checkConnect.currentMoney = now + 1 - c.age;
        ServerSession::checkConnect.purchase = now + 1 - c.age;
        int connects = g.socket().connects;
        g.frame(1);
        EXPECT_EQ(g.logCount("SOCKET CLOSE"), c.timesOut ? 1 : 0);
        EXPECT_EQ(ServerSession::login, !c.timesOut);
        EXPECT_EQ(g.socket().connected(), !c.timesOut);
        if (!c.timesOut) continue;
        // The close clears the stamps too; one left behind would count as overdue on the next
        // connection.
        EXPECT_EQ(ServerSession::checkConnect.purchase, 0);
        EXPECT_TRUE(g.m.open.smallWindow) << "the player was logged in: the \"internet\" dialog";
        // The dialog's attempt is the one attempt of this time-out.
        for (int i = 0; i < 5; ++i) g.frame();
        EXPECT_EQ(g.socket().connects, connects + 1);
        EXPECT_TRUE(g.socket().connecting());
    }
}

// A report leaves the queue when its answer comes, not when it is written. A report whose answer
// was lost is therefore sent again, and one already answered is not.
TEST(ConnectionLifeCycle, OfflineReportsSurviveACloseAndAReconnect) {
    Game g;
    g.m.sendScore(3, 400, 1, 2, 0);
    g.m.sendScore(4, 900, 3, 0, 0);
    g.logIn();
    EXPECT_EQ(g.writtenCommands(),
              (std::vector<int>{Transport::C_LOGIN_USER, Transport::C_SAVE_STAT, Transport::C_SYNC}))
        << "one result report in flight";
    // The first is answered and the second goes out; the connection is then lost before its answer.
    g.deliver(hex("00 00 00 04 08 17 12 00"));
    EXPECT_EQ(g.writtenCommands().back(), Transport::C_SAVE_STAT);
    g.socket().serverClose();
    g.frame();
    EXPECT_FALSE(ServerSession::login);
    // Emptied so that the frames read below belong to the second connection alone.
    g.socket().written.clear();
    // Runs until the timer has started the second attempt, and for one period at most.
    for (int i = 0; i < 301 && g.socket().connects < 2; ++i) g.frame();
    g.logIn();
    auto frames = g.written();
    // Login, the unanswered report and the sync. Level 3 was answered before the loss, so the one
    // report left is level 4.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].data().GetExtension(protocol::SaveStatMessage::save_stat).level(), 4);
    g.deliver(hex("00 00 00 04 08 17 12 00"));
    EXPECT_TRUE(g.m.services.serverConnect->collectBytes.empty());
}

// Every connection starts the advertising service for the system it reports, caches an
// interstitial and connects the offer wall; ids and keys come from the settings.
TEST(ConnectionLifeCycle, EveryConnectionStartsTheAdvertsAndTheOfferWall) {
    struct Case {
        bool android, ios;
        const char* start;  // null: not started
    };
    for (const Case& c : {Case{true, false, "start a-id a-sig"}, Case{false, true, "start i-id i-sig"},
                          Case{false, false, nullptr}}) {
        SCOPED_TRACE(c.start ? c.start : "neither system");
        // Game has already started connecting when its constructor returns, so a bare Root is used
        // here to put the settings and the system flags in place before start().
        Root r;
        r.platform->settings = Settings::fromJson({{"adAppIdAndroid", "a-id"}, {"adSignatureAndroid", "a-sig"},
                                                   {"adAppIdIos", "i-id"}, {"adSignatureIos", "i-sig"},
                                                   {"offerWallKeyAndroid", "wall-key"}});
        auto& adverts = static_cast<RecordingAdService&>(*r.platform->adverts);
        auto& wall = static_cast<RecordingOfferWall&>(*r.platform->offerWall);
        adverts.android = c.android;
        adverts.ios = c.ios;
        r.start();
        r.frame();
        auto& socket = static_cast<ScriptedSocket&>(*r.platform->socket);
        EXPECT_TRUE(adverts.calls.empty()) << "nothing before the socket connects";
        std::vector<std::string> once;
        // With neither system reported there is no start call, but the interstitial is still
        // cached.
        if (c.start) once.push_back(c.start);
        once.push_back("cache showAd");
        for (int connection = 1; connection <= 2; ++connection) {
            SCOPED_TRACE(connection);
            socket.accept();
            r.frame();
            std::vector<std::string> expected;
            // The recorder keeps the calls of both connections, so the second pass expects the
            // whole sequence twice.
            for (int i = 0; i < connection; ++i) expected.insert(expected.end(), once.begin(), once.end());
            EXPECT_EQ(adverts.calls, expected);
            // The offer wall gets the same key in all three cases, once per connection: one entry
            // after the first and two after the second.
            EXPECT_EQ(wall.keys, std::vector<std::string>(connection, "wall-key"));
            socket.serverClose();
            // Waits for the timer's next attempt, which the following pass accepts. The start-up
            // attempt is number 1, so the attempt count matches the pass number until a new
            // attempt begins.
            for (int i = 0; i < 301 && socket.connects == connection; ++i) r.frame();
        }
    }
}

// Back in front: a logged-in player's balance is asked for again and its answer shown;
// without a login a new connection attempt starts at once.
TEST(ConnectionLifeCycle, ReturnToTheForegroundRefreshesBalanceOrConnection) {
    {
        Game g;
        g.logIn();
        g.m.wallet.moneyCounter = 250;
        // No frame runs between the event and the check, so the request has to be written while
        // the event is handled.
        g.platform->app.dispatch(AppEvent::Foreground);
        EXPECT_EQ(g.writtenCommands().back(), Transport::C_GET_CURRENT_MONEY);
        g.deliver(balanceAnswer(Transport::S_CURRENT_MONEY, true, 777));
        EXPECT_EQ(g.m.wallet.moneyCounter, 777);
        EXPECT_EQ(g.m.services.serverConnect->listeners(ServerEvent::CURRENT_MONEY), 0u) << "the listener is one-shot";
    }
    {
        Game g;
        // The start-up attempt has to fail first; while it was still under way, the count could
        // not show an attempt caused by the event.
        g.socket().refuse();
        g.frame();
        int connects = g.socket().connects;
        g.platform->app.dispatch(AppEvent::Foreground);
        EXPECT_EQ(g.socket().connects, connects + 1);
    }
}

}  // namespace
}  // namespace kolvaro::test
