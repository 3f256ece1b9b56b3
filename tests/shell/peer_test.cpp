// The whole game against the test game server on 127.0.0.1, over real TCP.
#include <gtest/gtest.h>

#include <asio.hpp>

#include <chrono>
#include <thread>

#include "GameFixture.h"
#include "GameServer.h"

namespace kolvaro::test {
namespace {

// A started root whose socket is the real one, pointed at a test server of its own.
struct Online : Root {
    // Being a member of the derived struct, the server is destroyed before the Root base and the
    // game in it.
    peer::GameServer server;
    Main* m = nullptr;

    // The port is known only once the server has started. The real socket and the settings naming
    // that port must then be in place before start(), which brings the game up with them.
    explicit Online(peer::Misbehaviour bad = {}) : server(bad) {
        int port = server.start();
        platform->socket = makeAsioSocket(platform->events);
        platform->settings = Settings::fromJson({{"serverIP", "127.0.0.1"}, {"serverPort", port}});
        m = &start();
    }
    // The cast is unchecked: it relies on the root having been built with a ScriptedStore.
    ScriptedStore& store() { return static_cast<ScriptedStore&>(*platform->store); }

    // Runs frames of 1 ms of game time until `done` holds (or about 20 s of real time pass):
    // the server answers in real time, and a frame never outruns the answer's time-out.
    bool until(const std::function<bool()>& done) {
        // The limit is real time on a steady clock, which changes to the system time cannot move.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            // The frame comes before the question, so even a condition that already holds costs
            // one frame. A caller can pass one that is always true to run exactly one frame.
            frame(1);
            if (done()) return true;
            // Gives the answer real time to arrive and keeps the loop from taking a whole
            // processor.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return false;
    }
    // True when nothing is left to send or confirm: logged in, no report waiting, no purchase
    // unfinished and no sync without its answer.
    bool settled() {
        return ServerSession::login && m->services.serverConnect->reports().empty() && m->unfinishedPurchases().empty() &&
               ServerSession::checkConnect.sync == 0;
    }
};

// The order id sits in a JSON text that is itself stored as a string inside the receipt, so the
// inner object is dumped first and then quoted by the outer dump.
std::string purchase(const std::string& product, const std::string& order) {
    auto data = nlohmann::json{{"orderId", order}, {"developerPayload", ""}, {"purchaseTime", 1450000000000}};
    return nlohmann::json{{"productId", product}, {"receipt", {{"signedData", data.dump()}}}}.dump();
}

// A bare client of the test server: writes frames and reads what comes back.
struct RawClient {
    // Declared before the socket, which is built from it and must be destroyed first.
    asio::io_context io;
    asio::ip::tcp::socket socket{io};
    // TCP does not keep the edges of frames, so one reader serves the whole connection and can
    // join a frame that arrives in pieces.
    FrameReader reader;

    explicit RawClient(int port) { socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}); }
    // Writes the frames, then gathers the answers until none has come for 300 ms.
    std::vector<protocol::Transport> exchange(const std::vector<std::vector<uint8_t>>& frames) {
        for (const auto& f : frames) asio::write(socket, asio::buffer(f));
        std::vector<std::string> bodies;
        auto quietSince = std::chrono::steady_clock::now();
        // Each arrival starts the 300 ms again. An empty result therefore means that the server
        // stayed silent for that long, which is how the rows without answers are checked.
        while (std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(300)) {
            // The read below would block on an empty socket and the quiet time could never run
            // out, so it is tried only when bytes are there.
            if (socket.available() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            // Sized to what has already arrived, because asio::read waits until the whole buffer
            // is full.
            std::vector<uint8_t> bytes(socket.available());
            asio::read(socket, asio::buffer(bytes));
            EXPECT_TRUE(reader.append(bytes.data(), bytes.size(), bodies));
            quietSince = std::chrono::steady_clock::now();
        }
        std::vector<protocol::Transport> answers(bodies.size());
        for (size_t i = 0; i < bodies.size(); ++i) EXPECT_TRUE(answers[i].ParseFromString(bodies[i]));
        return answers;
    }
};

// Requests, in the same envelope as answers.
std::vector<uint8_t> loginFrame() {
    // The device id is what the server files the player under, as "device:raw" in the checks at
    // the end.
    return serverFrame(protocol::Transport::C_LOGIN_USER, [](protocol::Data& d) {
        auto* m = d.MutableExtension(protocol::LoginUserMessage::login_user);
        m->set_device_id("raw");
        m->set_platform(protocol::ANDROID);
    });
}

// Carries 4 badges, so one credited copy lifts the balance from 250 to 254 and two lift it to 258.
std::vector<uint8_t> reportFrame() {
    return serverFrame(protocol::Transport::C_SAVE_STAT, [](protocol::Data& d) {
        auto* m = d.MutableExtension(protocol::SaveStatMessage::save_stat);
        m->set_level(2);
        m->set_score(300);
        m->set_stars(1);
        m->set_timestamp(5);
        m->set_sheriff_stars_got(4);
    });
}

// The package id stays the same whatever the number of stars, so a row can send 0 or -5 under a
// normal package.
std::vector<uint8_t> paymentFrame(int stars, const std::string& order) {
    return serverFrame(protocol::Transport::C_PAYMENT, [&](protocol::Data& d) {
        auto* m = d.MutableExtension(protocol::PaymentMessage::payment);
        m->set_sheriff_stars(stars);
        m->set_amount(0.99f);
        m->set_currency(protocol::USD);
        m->set_timestamp(5);
        m->set_order_id(order);
        m->set_package_id("sheriffstars_600");
    });
}

// What the test server answers: nothing before a successful login, nothing for a frame
// without a command or its data, a refusal for a payment that credits nothing, and an
// order id or a result report credited once unless it is told to credit every copy.
TEST(TheTestServer, AnswersOnlyWhatItShould) {
    using protocol::Transport;
    // The success and the balance are compared only for payment answers; other rows leave them at
    // their defaults.
    struct Answer {
        int command;
        bool success = true;
        uint32_t balance = 0;  // of a payment answer
    };
    struct Case {
        const char* name;
        peer::Misbehaviour bad;
        bool logIn;
        std::vector<std::vector<uint8_t>> requests;
        std::vector<Answer> answers;
        int creditedReports;
        uint32_t balance;  // the player's at the end; 0: no player
    };
    // Calling mutable_user() is enough to make the user part present, though nothing in it is
    // filled.
    auto sync = serverFrame(Transport::C_SYNC,
                            [](protocol::Data& d) { d.MutableExtension(protocol::SyncMessage::sync)->mutable_user(); });
    // A new player starts with 250. An order of 600 brings 850 however often it is sent, unless
    // the server credits every copy, when the second brings 1450. A refused payment still reports
    // the balance, unchanged at 250.
    const Case cases[] = {
        {"a report and a sync before any login", {}, false, {reportFrame(), sync}, {}, 0, 0},
        {"a report after a refused login", {.refuseLogins = 1}, true, {reportFrame()}, {}, 0, 0},
        {"a frame without a command", {}, true, {hex("00 00 00 00")}, {}, 0, 250},
        {"a report without its data", {}, true, {hex("00 00 00 04 08 0e 12 00"), hex("00 00 00 02 08 0e")}, {}, 0, 250},
        {"a report sent twice", {}, true, {reportFrame(), reportFrame()},
         {{Transport::S_SAVE_STAT_OK}, {Transport::S_SAVE_STAT_OK}}, 1, 254},
        {"a report sent twice, every copy credited", {.creditEveryCopy = true}, true, {reportFrame(), reportFrame()},
         {{Transport::S_SAVE_STAT_OK}, {Transport::S_SAVE_STAT_OK}}, 2, 258},
        {"payments of no stars", {}, true, {paymentFrame(0, "P0"), paymentFrame(-5, "P1")},
         {{Transport::S_PAYMENT_RESULT, false, 250}, {Transport::S_PAYMENT_RESULT, false, 250}}, 0, 250},
        {"an order sent twice", {}, true, {paymentFrame(600, "P2"), paymentFrame(600, "P2")},
         {{Transport::S_PAYMENT_RESULT, true, 850}, {Transport::S_PAYMENT_RESULT, true, 850}}, 0, 850},
        {"an order sent twice, every copy credited", {.creditEveryCopy = true}, true,
         {paymentFrame(600, "P2"), paymentFrame(600, "P2")},
         {{Transport::S_PAYMENT_RESULT, true, 850}, {Transport::S_PAYMENT_RESULT, true, 1450}}, 0, 1450},
        {"every answer twice", {.duplicateAnswers = peer::kEveryAnswer}, true, {paymentFrame(600, "P3")},
         {{Transport::S_PAYMENT_RESULT, true, 850}, {Transport::S_PAYMENT_RESULT, true, 850}}, 0, 850},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has its own server, so the same order ids and device can be used again.
        peer::GameServer server(c.bad);
        RawClient client(server.start());
        if (c.logIn) {
            // A refused login is answered too, so it also counts as one. Two come only from the
            // server that doubles its answers.
            ASSERT_EQ(client.exchange({loginFrame()}).size(), c.bad.duplicateAnswers ? 2u : 1u);
        }
        auto answers = client.exchange(c.requests);
        // Stops here on a wrong count, since the loop indexes the expected answers by the same
        // position.
        ASSERT_EQ(answers.size(), c.answers.size());
        for (size_t i = 0; i < answers.size(); ++i) {
            EXPECT_EQ(answers[i].command(), c.answers[i].command);
            if (answers[i].command() != Transport::S_PAYMENT_RESULT) continue;
            const auto& m = answers[i].data().GetExtension(protocol::PaymentResultMessage::payment_result);
            EXPECT_EQ(m.success(), c.answers[i].success);
            EXPECT_EQ(m.sheriff_stars(), c.answers[i].balance);
        }
        auto state = server.state();
        EXPECT_EQ(state.creditedReports, c.creditedReports);
        if (c.balance == 0) {
            // A refused or missing login must not create a player, even though a report followed
            // it.
            EXPECT_TRUE(state.players.empty()) << "no player, and nothing credited to nobody";
        } else {
            ASSERT_EQ(state.players.size(), 1u);
            EXPECT_EQ(state.players.at("device:raw").balance, c.balance);
        }
    }
}

// The first half checks that a score already on the device reaches the server with the first sync.
// The second half sends one result and one purchase over the same connection and checks them on
// both sides.
TEST(AgainstTheServer, LogsInSyncsReportsResultsAndPayments) {
    Online o;
    // Set after the start but before any frame has run, so the first sync can carry it.
    o.m->progress.survivalArray[3] = 700;
    o.m->progress.starsArray[3] = 4;
    ASSERT_TRUE(o.until(
        [&] { return ServerSession::login && o.server.state().syncs == 1 && ServerSession::checkConnect.sync == 0; }));
    EXPECT_EQ(o.m->wallet.moneyCounter, 250);
    auto state = o.server.state();
    ASSERT_EQ(state.players.size(), 1u);
    EXPECT_EQ(state.players.begin()->first, "device:" + o.m->identity.deviceID);
    EXPECT_EQ(state.players.begin()->second.results.at(3).score, 700u);

    o.m->sendScore(5, 1200, 2, 3, 0);
    o.m->wallet.productPrices["sheriffstars_600"] = {0.99, "USD"};
    o.store().emitPurchased(purchase("sheriffstars_600", "GPA.1"));
    // Waits for the store's side as well: the purchase must be finished there, not merely credited
    // by the server.
    ASSERT_TRUE(o.until([&] { return o.settled() && o.store().finished.size() == 1; }));
    state = o.server.state();
    ASSERT_EQ(state.reports.size(), 1u);
    EXPECT_EQ(state.reports[0].level, 5);
    EXPECT_EQ(state.reports[0].score, 1200);
    EXPECT_EQ(state.reports[0].badges, 3u);
    // The 3 badges of the result and the 600 of the purchase bring the starting 250 to 853.
    EXPECT_EQ(o.m->wallet.moneyCounter, 250 + 3 + 600) << "the server's balance after the payment";
}

// Whatever the server does wrong, the same two results and two payments must each be credited
// exactly once. Faults that break or stall the connection need a second one; garbage, split bytes
// and repeated answers must be got through on the first.
TEST(AgainstTheServer, SurvivesEveryMisbehaviourWithoutLosingAReportOrAPayment) {
    struct Case {
        const char* name;
        peer::Misbehaviour bad;
        int connections;  // how many the game needed; 0: it depends on the machine's speed
    };
    const Case cases[] = {
        {"a refused login", {.refuseLogins = 1}, 2},
        {"a connection cut inside the login answer", {.dropAfterBytes = 5}, 2},
        {"a connection cut after the login answer", {.dropAfterBytes = 12}, 2},
        {"an answer held back past the time-out", {.stallAnswers = 1}, 2},
        {"an answer that comes late", {.stallAnswers = 1, .stallMs = 2500}, 0},
        {"garbage ahead of answers", {.garbageFrames = 3}, 1},
        {"a length beyond 1 MiB", {.oversizedFrames = 1}, 2},
        {"every byte on its own", {.singleBytes = true}, 1},
        {"the first answers twice", {.duplicateAnswers = 4}, 1},
        {"every answer twice", {.duplicateAnswers = peer::kEveryAnswer}, 1},
        {"a server that credits every copy", {.creditEveryCopy = true}, 1},
        {"every answer twice to a server that credits every copy",
         {.duplicateAnswers = peer::kEveryAnswer, .creditEveryCopy = true}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Online o(c.bad);
        // Two results and two payments made before the first connection.
        o.m->sendScore(7, 900, 3, 2, 0);
        o.m->sendScore(8, 400, 1, 1, 0);
        o.store().emitPurchased(purchase("sheriffstars_600", "GPA.6"));
        o.store().emitPurchased(purchase("sheriffstars_1100", "GPA.7"));
        ASSERT_TRUE(o.until([&] { return o.settled() && o.store().finished.size() == 2; }));
        for (int i = 0; i < 20; ++i) o.until([] { return true; });  // any answer still on its way
        auto state = o.server.state();
        if (c.connections) {
            EXPECT_EQ(state.connections, c.connections);
        }
        // In the rows where every copy is credited, a total of 2 also shows that the game sent
        // nothing twice and that a repeated answer did not set off another request.
        EXPECT_EQ(state.creditedReports, 2);
        EXPECT_EQ(state.creditedPayments, 2);
        EXPECT_EQ(state.creditedOrders, (std::set<std::string>{"GPA.6", "GPA.7"}));
        auto& results = state.players.at("device:" + o.m->identity.deviceID).results;
        EXPECT_EQ(results.at(7).score, 900u);
        EXPECT_EQ(results.at(8).score, 400u);
        // Stops on a wrong count before the two entries are read by position.
        ASSERT_EQ(o.store().finished.size(), 2u) << "each purchase finished once, when credited";
        EXPECT_EQ(o.store().finished[0].productId, "sheriffstars_600");
        EXPECT_EQ(o.store().finished[1].productId, "sheriffstars_1100");
        // The badges of the two results, 2 and 1, and both purchases make 1953. One lost or
        // repeated credit would change the sum.
        EXPECT_EQ(state.players.at("device:" + o.m->identity.deviceID).balance, 250u + 2 + 1 + 600 + 1100);
        // The game takes the balance over with the next sync.
        o.m->services.serverConnect->syncUser({});
        // The counter returns to 0 when the sync has its answer, so the wallet is compared only
        // after that.
        ASSERT_TRUE(o.until([&] { return ServerSession::checkConnect.sync == 0; }));
        EXPECT_EQ(o.m->wallet.moneyCounter, 250 + 2 + 1 + 600 + 1100);
    }
}

}  // namespace
}  // namespace kolvaro::test
