// The connection: notifications, stamps, the offline queue and its faults mended.
#include <gtest/gtest.h>

#include "NetFixture.h"

namespace kolvaro::test {
namespace {

using protocol::Transport;
using Strings = std::vector<std::string>;

// A frame is a four-byte big-endian length followed by the body it counts. This one announces 4
// bytes and has exactly 4 after the length field, so it can be joined to other frames without
// upsetting where they start.
const std::vector<uint8_t> kSaveStatOk = hex("00 00 00 04 08 17 12 00");
const std::vector<uint8_t> kPong = hex("00 00 00 02 08 02");

// Each row gives the raw arrivals and the event types they must raise. How the bytes are cut into
// arrivals must not matter, and a frame that raises nothing must not disturb its neighbours.
TEST(Connection, AnswersBecomeNotificationsInOrder) {
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> arrivals;
        Strings types;
    };
    auto offerLogin = hex("00 00 00 12 08 0b 12 0e 5a 0c 08 01 1a 08 08 01 10 90 99 b5 b3 05");
    auto two = join({kSaveStatOk, kPong});
    const Case cases[] = {
        {"two frames in one arrival", {two}, {"saveStatOk", "pong"}},
        {"a length field split after 2 bytes", {hex("00 00"), hex("00 04 08 17 12 00")}, {"saveStatOk"}},
        {"an empty frame between two answers", {join({kSaveStatOk, hex("00 00 00 00"), kPong})}, {"saveStatOk", "pong"}},
        {"result acknowledged without data", {hex("00 00 00 02 08 17")}, {"saveStatOk"}},
        {"the client's own command and an unknown one", {join({hex("00 00 00 04 08 15 12 00"), hex("00 00 00 02 08 63")})},
         {}},
        {"an undecodable frame between two answers", {join({kPong, hex("00 00 00 02 08 1b"), kPong})}, {"pong", "pong"}},
        {"login answer with an offer", {offerLogin}, {"loggedIn"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connection conn;
        conn.open();
        conn.server.login("device", "abc");
        // The flag is set by hand and the login request stays unanswered. That keeps a login
        // pending, which the last row needs for its answer to be read as "loggedIn".
        conn.login = true;
        conn.server.saveStat(1, 2, 3, 0, 0, "4");  // in flight: its answer is one
        // Opening the connection may already have raised events, so the list is emptied to leave
        // only what the row's bytes cause.
        conn.heard.clear();
        for (const auto& a : c.arrivals) conn.serverSends(a);
        EXPECT_EQ(conn.types(), c.types);
    }
}

// Login and sync are both answered with S_INFO_USER. What tells them apart is whether a login is
// pending and whether the answer carries a user, and this test walks through the combinations in
// turn.
TEST(Connection, LoginAndSyncAnswersAreToldApart) {
    Connection conn;
    conn.open();
    // Without a login on the way, an answer without a user is no login answer.
    conn.heard.clear();
    // No login has been sent on this connection yet, so the same kind of answer that counts
    // further down must raise nothing here.
    conn.serverSends(loginAnswer());
    EXPECT_TRUE(conn.heard.empty());

    conn.server.login("device", "abc");
    EXPECT_TRUE(conn.server.loginPending());
    // A refused login still counts as answered: the event goes out with success false and the
    // pending mark is cleared. If the mark stayed, a later answer could be taken for a login.
    conn.serverSends(loginAnswer(false));
    ASSERT_EQ(conn.types(), Strings{"loggedIn"});
    EXPECT_EQ(conn.heard[0].data, (nlohmann::json{{"success", false}}));
    EXPECT_FALSE(conn.server.loginPending());

    // The sync answer, with an offer too: only "getUser".
    conn.heard.clear();
    // The user part makes this a sync answer. The offer inside it must not raise a "loggedIn" or
    // any second event.
    conn.serverSends(serverFrame(Transport::S_INFO_USER, [](protocol::Data& d) {
        auto* m = d.MutableExtension(protocol::InfoUserMessage::info_user);
        auto* stat = m->mutable_user()->add_level_stats();
        stat->set_level(7);
        stat->set_score(500);
        stat->set_stars(1);
        m->mutable_user()->set_sheriff_stars(320);
        m->mutable_offer()->set_id(2);
        m->mutable_offer()->set_active_to(99);
    }));
    ASSERT_EQ(conn.types(), Strings{"getUser"});
    EXPECT_EQ(conn.heard[0].data["sheriffStars"], 320);
    EXPECT_EQ(conn.heard[0].data["userArray"], (nlohmann::json::parse(R"([{"level":7,"score":500,"stars":1}])")));
}

// A request writes the current wall time into its own stamp, and the matching answer puts it back
// to 0. A non-zero stamp therefore means that an answer is still awaited.
TEST(Connection, StampsAreSetByRequestsAndClearedByTheirAnswers) {
    struct Case {
        const char* name;
        std::function<void(ServerConnect&)> request;
        // A pointer to member lets one loop check a different stamp for each row, read as
        // conn.stamps.*c.stamp.
        int64_t RequestStamps::*stamp;
        std::vector<uint8_t> answer;
    };
    // One empty entry is enough, because the row asks for one friend and the list must be as long
    // as the request.
    auto friends = serverFrame(Transport::S_FRIENDS_STATS, [](protocol::Data& d) {
        d.MutableExtension(protocol::FriendsStatsMessage::friends_stats)->add_user_stats();
    });
    auto world = serverFrame(Transport::S_GLOBAL_STATS, [](protocol::Data& d) {
        d.MutableExtension(protocol::GlobalStatsMessage::global_stats)->set_level(3);
    });
    // The balance has to be set here, since a sync answer without it is not accepted and would
    // leave the stamp standing.
    auto sync = serverFrame(Transport::S_INFO_USER, [](protocol::Data& d) {
        d.MutableExtension(protocol::InfoUserMessage::info_user)->mutable_user()->set_sheriff_stars(1);
    });
    // The purchase row is answered with success false on purpose: a refusal is an answer too and
    // must clear the stamp just as a success does.
    const Case cases[] = {
        {"balance", [](ServerConnect& s) { s.getCurrentMoney(); }, &RequestStamps::currentMoney,
         balanceAnswer(Transport::S_CURRENT_MONEY, true, 5)},
        {"result report", [](ServerConnect& s) { s.saveStat(1, 2, 3, 4, 5, "6"); }, &RequestStamps::saveStat, kSaveStatOk},
        {"payment", [](ServerConnect& s) { s.paymentMessage(600, 1, "USD", "p", "o", "", "6"); }, &RequestStamps::payment,
         balanceAnswer(Transport::S_PAYMENT_RESULT, true, 5)},
        {"purchase", [](ServerConnect& s) { s.purchaseMessage(15, 0, 11, "6"); }, &RequestStamps::purchase,
         balanceAnswer(Transport::S_PURCHASE_RESULT, false, 5)},
        {"friends", [](ServerConnect& s) { s.getFriendStats({"1"}); }, &RequestStamps::getFriendsStats, friends},
        {"world list", [](ServerConnect& s) { s.getGlobalStats(3); }, &RequestStamps::getGlobalStats, world},
        {"sync", [](ServerConnect& s) { s.syncUser({}); }, &RequestStamps::sync, sync},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connection conn;
        conn.clock.setWallMs(4'300'000'000'123);  // beyond 32 bits: stamps keep every millisecond
        conn.openLoggedIn();
        c.request(conn.server);
        EXPECT_EQ(conn.stamps.*c.stamp, 4'300'000'000'123);
        conn.serverSends(c.answer);
        EXPECT_EQ(conn.stamps.*c.stamp, 0);
        // One answer raises one event. A second event here would mean that the answer was also
        // handled as something else.
        EXPECT_EQ(conn.heard.size(), 1u);
    }
}

// With no connection, sync and balance requests leave only their stamps behind, while a result
// report is kept in the queue to be sent later.
TEST(Connection, RequestsWhileClosedAreStampedAndOnlyReportsWait) {
    Connection conn;
    conn.server.syncUser({});
    conn.server.getCurrentMoney();
    conn.server.saveStat(3, 100, 1, 0, 0, "1000");
    EXPECT_NE(conn.stamps.sync, 0);
    EXPECT_NE(conn.stamps.currentMoney, 0);
    ASSERT_EQ(conn.server.reports().size(), 1u);
    // With one report waiting, the bytes offered for storage are that report's frame and nothing
    // more, so a saved queue can be read back as a plain run of frames.
    EXPECT_EQ(conn.server.collectBytes, conn.server.reports()[0].frame);

    // A time that is no number refuses the request whole.
    conn.stamps.clear();
    // The three times are a number with a letter behind it, an empty string and a negative number.
    // The stamps were cleared just before, so a 0 below shows that the refusal came ahead of both
    // the stamp and the queue. The one report still counted is the earlier valid one.
    conn.server.saveStat(3, 100, 1, 0, 0, "12a");
    conn.server.paymentMessage(600, 1, "USD", "p", "o", "", "");
    conn.server.purchaseMessage(15, 0, 1, "-5");
    EXPECT_EQ(conn.stamps.saveStat, 0);
    EXPECT_EQ(conn.stamps.payment, 0);
    EXPECT_EQ(conn.stamps.purchase, 0);
    EXPECT_EQ(conn.server.reports().size(), 1u);
}

// The queue is followed through a whole life: result 3, payment and result 4 are queued in that
// order, result 3 is answered, the connection is lost, and the other two are sent again. A report
// leaves the queue by its answer, not by being written.
TEST(Connection, ReportsWaitForTheLoginAndStayUntilAnswered) {
    Connection conn;
    conn.server.saveStat(3, 100, 1, 0, 0, "1000");
    conn.server.paymentMessage(600, 0.99, "USD", "sheriffstars_600", "order-1", "", "2000");

    // Through "connected", the login frame and a report made before the login answer.
    conn.open();
    conn.server.login("device", "abc");
    conn.server.saveStat(4, 200, 2, 0, 0, "3000");
    // The socket is open and three reports are waiting, yet only the login frame may go out until
    // the login is answered.
    EXPECT_EQ(conn.writtenCommands(), (std::vector<int>{Transport::C_LOGIN_USER}));
    conn.serverSends(loginAnswer());
    conn.login = true;
    // The sync call sends the waiting reports ahead of its own frame. Result 4 stays behind
    // because result 3 is of the same kind and still unanswered, while the payment is of another
    // kind and can go along.
    conn.server.syncUser({});
    EXPECT_EQ(conn.writtenCommands(),
              (std::vector<int>{Transport::C_LOGIN_USER, Transport::C_SAVE_STAT, Transport::C_PAYMENT, Transport::C_SYNC}))
        << "one report of each kind in flight";
    EXPECT_EQ(conn.server.reports().size(), 3u) << "written is not answered";

    // The first result answer takes the first result report out; the next one goes out.
    conn.socket.written.clear();
    conn.serverSends(kSaveStatOk);
    EXPECT_EQ(conn.server.reports().size(), 2u);
    // This counts the answers that took a report out of the queue, so it stays put for answers
    // that matched nothing.
    EXPECT_EQ(conn.queueAnswers, 1);
    EXPECT_EQ(conn.writtenCommands(), (std::vector<int>{Transport::C_SAVE_STAT}));

    // Lost before their answers: they go out again after the next login, in order.
    conn.socket.serverClose();
    // The server's close reaches the connection through the event queue, so nothing below holds
    // until the pending events have run.
    conn.events.runPending();
    EXPECT_FALSE(conn.login);
    conn.socket.written.clear();
    conn.openLoggedIn();
    // Clearing once more after the login removes the login frame, so what is left was written by
    // the sync call: the payment and result 4 in queue order, then the sync.
    conn.socket.written.clear();
    conn.server.syncUser({});
    EXPECT_EQ(conn.writtenCommands(),
              (std::vector<int>{Transport::C_PAYMENT, Transport::C_SAVE_STAT, Transport::C_SYNC}));

    // Both answers come in one arrival, each for a different kind of report, and together they
    // empty the queue and its stored bytes.
    conn.serverSends(join({balanceAnswer(Transport::S_PAYMENT_RESULT, true, 1850), kSaveStatOk}));
    EXPECT_TRUE(conn.server.reports().empty());
    EXPECT_TRUE(conn.server.collectBytes.empty());
    ASSERT_EQ(conn.heard.size(), 2u);
    EXPECT_EQ(conn.heard[0].data["orderId"], "order-1") << "the answer names the report it answered";
}

// Answers carry no request id: an answer that comes twice, or with nothing of its kind in
// flight, must not be taken for the answer to a report still waiting.
TEST(Connection, AnAnswerWithNothingInFlightTakesNoReportOut) {
    // The balance of 850 is carried by the copies as well, which is why a copy can still be used
    // for its balance although it finishes no payment.
    const auto paid = balanceAnswer(Transport::S_PAYMENT_RESULT, true, 850);
    struct Case {
        const char* name;
        std::function<void(ServerConnect&)> twoReports;
        std::vector<uint8_t> answer;
        // This is the command both reports of a row are sent with. Being of one kind, they can
        // only be in flight one after the other.
        int command;
        const char* log;
        Strings heard;  // what the copy raises
    };
    const Case cases[] = {
        {"two result reports", [](ServerConnect& s) {
             s.saveStat(3, 100, 1, 0, 0, "1000");
             s.saveStat(4, 200, 2, 0, 0, "2000");
         },
         kSaveStatOk, Transport::C_SAVE_STAT, "SAVE STAT OK WITH NO REPORT IN FLIGHT: IGNORED", {}},
        {"two payments", [](ServerConnect& s) {
             s.paymentMessage(600, 0.99, "USD", "sheriffstars_600", "order-1", "", "1000");
             s.paymentMessage(1100, 1.99, "USD", "sheriffstars_1100", "order-2", "", "2000");
         },
         paid, Transport::C_PAYMENT, "PAYMENT ANSWER WITH NO PAYMENT IN FLIGHT: NOTHING FINISHED",
         {ServerEvent::PAYMENT_RESULT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connection conn;
        conn.openLoggedIn();
        c.twoReports(conn.server);
        EXPECT_EQ(conn.writtenCommands(), (std::vector<int>{c.command})) << "the second waits for the first's answer";

        // The first answer twice in one arrival: the copy finds nothing in flight.
        conn.socket.written.clear();
        // The second report must not be written between the two frames of this arrival. If it
        // were, the copy would find it in flight and take it out, and a report the server never
        // answered would be lost.
        conn.serverSends(join({c.answer, c.answer}));
        ASSERT_EQ(conn.server.reports().size(), 1u) << "the second report is still due";
        EXPECT_EQ(conn.queueAnswers, 1);
        EXPECT_TRUE(Log::capturedContains(c.log));
        Strings types = conn.types();
        ASSERT_GE(types.size(), 1u);
        // The first event belongs to the real answer, so the comparison starts at the second. A
        // copied result answer raises nothing, while a copied payment answer still raises its
        // event.
        EXPECT_EQ(Strings(types.begin() + 1, types.end()), c.heard);
        if (c.command == Transport::C_PAYMENT) {
            EXPECT_EQ(conn.heard[0].data["orderId"], "order-1");
            EXPECT_FALSE(conn.heard[1].data.contains("orderId")) << "the copy names no order";
            EXPECT_EQ(conn.heard[1].data["currentMoney"], 850) << "its balance is still the server's";
        }
        EXPECT_EQ(conn.writtenCommands(), (std::vector<int>{c.command})) << "the second goes out after the arrival";

        // Its own answer takes it out; another copy then changes nothing.
        conn.serverSends(c.answer);
        EXPECT_TRUE(conn.server.reports().empty());
        // This is the third copy for the row and the queue is empty by now. The count stays at 2,
        // one for each report that was really answered.
        conn.serverSends(c.answer);
        EXPECT_EQ(conn.queueAnswers, 2);
    }
}

// When the game itself ends the connection, the login, the stamps, the waiting purchases and the
// half-read input all go at once, and no disconnect is announced. A close by the server is treated
// differently, as the next test shows.
TEST(Connection, EveryCloseFromThisSideEndsTheSession) {
    struct Case {
        const char* name;
        std::function<void(Connection&)> close;
        // This is false where the row's own bytes must be read as a length field. Behind a half
        // frame, their first two bytes would be taken for its missing body instead.
        bool halfFrameAhead = true;
    };
    // In the last row the length field is 0x00100001, which is 1,048,577 and so one byte over the
    // limit. The length alone must end the session, since just one byte of the body ever arrives.
    const Case cases[] = {
        {"socketClose", [](Connection& c) { c.server.socketClose(); }},
        {"connect while open", [](Connection& c) { c.server.connect("127.0.0.1", 65065); }},
        {"a frame longer than 1 MiB", [](Connection& c) { c.serverSends(hex("00 10 00 01 00")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connection conn;
        conn.openLoggedIn();
        conn.server.getCurrentMoney();
        // The length announces 2 body bytes that never come. Were it kept, the first 2 bytes of
        // the next connection's pong would be swallowed as that body and the rest would be read
        // out of step.
        if (c.halfFrameAhead) conn.serverSends(hex("00 00 00 02"));  // half a frame
        // The count is taken right before the close, so resets from opening and logging in cannot
        // satisfy the check below.
        int resets = conn.resets;
        c.close(conn);
        EXPECT_FALSE(conn.login);
        EXPECT_EQ(conn.stamps.currentMoney, 0);
        EXPECT_GT(conn.resets, resets) << "waiting purchases are dropped";
        EXPECT_EQ(conn.disconnects, 0) << "nothing is announced";
        // The half frame is gone: a new connection starts with a clean buffer.
        conn.open();
        conn.heard.clear();
        conn.serverSends(kPong);
        EXPECT_EQ(conn.types(), Strings{"pong"});
    }
}

// After a close by the server the login is cleared and the disconnect is announced once, but the
// stamp of the open request stays, in contrast to a close from this side.
TEST(Connection, ServerCloseOnlyClearsTheLogin) {
    Connection conn;
    conn.openLoggedIn();
    conn.server.getCurrentMoney();
    conn.socket.serverClose();
    conn.events.runPending();
    EXPECT_EQ(conn.disconnects, 1);
    EXPECT_FALSE(conn.login);
    EXPECT_NE(conn.stamps.currentMoney, 0) << "left to the time-out";
    EXPECT_TRUE(Log::capturedContains("DISCONNECTED"));
}

// A listener may call connect() while the frames of one arrival are still being handed out.
// Complete frames already split from that arrival are still delivered, and only the unfinished
// tail is dropped.
TEST(Connection, FramesAlreadySplitOutOutliveAReconnectInTheirHandler) {
    Connection conn;
    conn.openLoggedIn();
    conn.server.addEventListener(ServerEvent::SAVE_STAT_OK, [&](const ServerEvent&) {
        conn.server.connect("127.0.0.1", 65065);
    });
    // The report has to be in flight, otherwise its answer would be ignored and the listener that
    // reconnects would never run.
    conn.server.saveStat(1, 2, 3, 0, 0, "4");
    // The tail announces 2 body bytes and brings one. If it outlived the reconnect, the first byte
    // of the later pong would complete it and the pong itself would be lost.
    conn.serverSends(join({kSaveStatOk, kPong, hex("00 00 00 02 08")}));
    EXPECT_EQ(conn.types(), (Strings{"saveStatOk", "pong"}));
    conn.open();
    conn.heard.clear();
    conn.serverSends(kPong);
    EXPECT_EQ(conn.types(), Strings{"pong"}) << "the partial frame was dropped with the connect";
}

// An answer of the right kind that lacks a needed part raises no event and leaves its stamp alone,
// so the request still counts as unanswered.
TEST(Connection, AnswersMissingWhatTheyCarryChangeNothing) {
    struct Case {
        const char* name;
        std::vector<uint8_t> answer;
        int64_t RequestStamps::*stamp;
    };
    const Case cases[] = {
        {"balance without its balance", serverFrame(Transport::S_CURRENT_MONEY,
                                                    [](protocol::Data& d) {
                                                        // MutableExtension makes the message present but
                                                        // leaves it empty. The row therefore tests a missing
                                                        // balance, not a missing payload.
                                                        d.MutableExtension(protocol::CurrentMoneyMessage::current_money);
                                                    }),
         &RequestStamps::currentMoney},
        {"purchase answer without its balance", serverFrame(Transport::S_PURCHASE_RESULT,
                                                            [](protocol::Data& d) {
                                                                d.MutableExtension(
                                                                     protocol::PurchaseResultMessage::purchase_result)
                                                                    ->set_success(true);
                                                            }),
         &RequestStamps::purchase},
        {"payment answer without a payload", hex("00 00 00 04 08 13 12 00"), &RequestStamps::payment},
        {"sync answer without the balance", serverFrame(Transport::S_INFO_USER,
                                                        [](protocol::Data& d) {
                                                            // Creating the user makes this recognisable as a
                                                            // sync answer, while its balance is left unset.
                                                            d.MutableExtension(protocol::InfoUserMessage::info_user)
                                                                ->mutable_user();
                                                        }),
         &RequestStamps::sync},
        {"friends' list of the wrong length", serverFrame(Transport::S_FRIENDS_STATS, [](protocol::Data& d) {
             d.MutableExtension(protocol::FriendsStatsMessage::friends_stats)->add_user_stats();
         }),
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connection conn;
        conn.openLoggedIn();
        // The value 77 is a marker set after the login, so a stamp that still reads 77 was neither
        // cleared nor written anew.
        conn.stamps.currentMoney = conn.stamps.purchase = conn.stamps.payment = conn.stamps.sync = 77;
        // Two friends are asked for, so the list with one entry in the last row has the wrong
        // length and cannot be matched to them.
        conn.server.getFriendStats({"1", "2"});
        conn.serverSends(c.answer);
        EXPECT_TRUE(conn.heard.empty());
        // The friends row has no stamp to check, and a null pointer to member must not be applied.
        if (c.stamp) {
            EXPECT_EQ(conn.stamps.*c.stamp, 77);
        }
    }
}

// A stored queue is read from the front, and reading ends at the first frame that is not a
// complete report. What came before is kept, and what follows is dropped even if it is well
// formed.
TEST(OfflineQueue, ARestoredQueueHoldsOnlyCompleteReportFrames) {
    auto report = hex("00 00 00 16 08 0e 12 12 72 10 08 0c 10 fa 1a 18 02 20 80 c8 f0 d5 99 2a 28 05");
    auto payment = serverFrame(Transport::C_PAYMENT, [](protocol::Data& d) {
        auto* m = d.MutableExtension(protocol::PaymentMessage::payment);
        m->set_order_id("GPA.1");
    });
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool complete;
        size_t kept;
    };
    // The empty queue counts as complete. In the cut-off row the second length field says 0x16,
    // that is 22 bytes, but 2 follow, so only the report ahead of it is kept. In the row with a
    // pong in the middle, the report behind it is lost too, which makes 1 kept and not 2.
    const Case cases[] = {
        {"nothing", {}, true, 0},
        {"a report and a payment", join({report, payment}), true, 2},
        {"a cut-off frame behind a report", join({report, hex("00 00 00 16 08 0e")}), false, 1},
        {"a short length field", hex("00 00"), false, 0},
        {"a frame of another command", join({report, kPong, report}), false, 1},
        {"a report without its payload", hex("00 00 00 04 08 0e 12 00"), false, 0},
        {"an undecodable body", hex("00 00 00 02 08 1b"), false, 0},
        {"a length beyond 1 MiB", hex("7f ff ff ff"), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isCompleteReportQueue(c.bytes), c.complete);
        Connection conn;
        conn.server.updateCollectBytes(c.bytes);
        ASSERT_EQ(conn.server.reports().size(), c.kept);
        if (c.kept == 2) {
            // The order id is read back out of the stored frame. Without it, a payment restored
            // after a restart could not be named when its answer comes.
            EXPECT_EQ(conn.server.reports()[1].orderId, "GPA.1");
        }
    }
}

}  // namespace
}  // namespace kolvaro::test
