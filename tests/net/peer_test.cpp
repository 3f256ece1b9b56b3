// The whole game against the test game server on 127.0.0.1, over real TCP.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "GameFixture.h"
#include "GameServer.h"

namespace kolvaro::test {
namespace {

// A started root whose socket is the real one, pointed at a test server of its own.
struct Online : Root {
    // As a member of the derived struct the server is destroyed before Root, so its thread has
    // ended by the time the game's own parts go.
    peer::GameServer server;
    Main* m = nullptr;

    explicit Online(peer::Misbehaviour bad = {}) : server(bad) {
        // The order counts: the server must be listening before its port is known, and the socket
        // and settings must be in place before start() brings the game up with them.
        int port = server.start();
        platform->socket = makeAsioSocket(platform->events);
        platform->settings = Settings::fromJson({{"serverIP", "127.0.0.1"}, {"serverPort", port}});
        m = &start();
    }
    // The cast is not checked at run time, so it relies on the platform's store being a
    // ScriptedStore.
    ScriptedStore& store() { return static_cast<ScriptedStore&>(*platform->store); }

    // Runs frames of 1 ms of game time until `done` holds (or about 20 s of real time pass):
    // the server answers in real time, and a frame never outruns the answer's time-out.
    bool until(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            // A frame runs before the condition is tested, so even a condition that is already
            // true costs one frame. The second test uses this to let time pass.
            frame(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return false;
    }
    // The queue can be empty while a sync is still on its way, so its stamp is tested as well.
    // Otherwise a caller could read a balance that is about to be replaced.
    bool settled() {
        return Main::login && m->serverConnect->reports().empty() && m->unfinishedPurchases().empty() &&
               Main::checkConnect.sync == 0;
    }
};

std::string purchase(const std::string& product, const std::string& order) {
    // The signed data is JSON stored as a string inside JSON. It is dumped on its own first, and
    // the outer dump then escapes it.
    auto data = nlohmann::json{{"orderId", order}, {"developerPayload", ""}, {"purchaseTime", 1450000000000}};
    return nlohmann::json{{"productId", product}, {"receipt", {{"signedData", data.dump()}}}}.dump();
}

TEST(AgainstTheServer, LogsInSyncsReportsResultsAndPayments) {
    Online o;
    // These results exist before the first login, so the first sync has to carry them. Level 3
    // must then show 700 on the server.
    o.m->survivalArray[3] = 700;
    o.m->starsArray[3] = 4;
    ASSERT_TRUE(o.until([&] { return Main::login && o.server.state().syncs == 1 && Main::checkConnect.sync == 0; }));
    EXPECT_EQ(o.m->moneyCounter, 250);
    // state() returns a copy, so it does not follow later changes and has to be fetched again
    // further down.
    auto state = o.server.state();
    ASSERT_EQ(state.players.size(), 1u);
    EXPECT_EQ(state.players.begin()->first, "device:" + o.m->deviceID);
    EXPECT_EQ(state.players.begin()->second.results.at(3).score, 700u);

    o.m->sendScore(5, 1200, 2, 3, 0);
    o.m->productPrices["sheriffstars_600"] = {0.99, "USD"};
    o.store().emitPurchased(purchase("sheriffstars_600", "GPA.1"));
    // Waiting for the finished purchase as well keeps this from passing on a moment when nothing
    // has been reported yet.
    ASSERT_TRUE(o.until([&] { return o.settled() && o.store().finished.size() == 1; }));
    state = o.server.state();
    ASSERT_EQ(state.reports.size(), 1u);
    EXPECT_EQ(state.reports[0].level, 5);
    EXPECT_EQ(state.reports[0].score, 1200);
    EXPECT_EQ(state.reports[0].badges, 3u);
    // The start balance of 250, the 3 badges of the result and the 600 of the payment make 853.
    EXPECT_EQ(o.m->moneyCounter, 250 + 3 + 600) << "the server's balance after the payment";
}

// Whatever the server does wrong, the outcome must be the same: both results and both payments
// credited exactly once and both purchases finished once.
TEST(AgainstTheServer, SurvivesEveryMisbehaviourWithoutLosingAReportOrAPayment) {
    struct Case {
        const char* name;
        peer::Misbehaviour bad;
        int connections;  // how many the game needed; 0: it depends on the machine's speed
    };
    // The byte budgets apply to the first connection. A budget of 5 ends inside the login answer,
    // while one equal to the answer's length lets it through whole and cuts right behind it.
    // Garbage frames have a true length and can be skipped, so one connection is enough, but an
    // oversized length forces a second.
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
        // Twenty more frames give late or doubled answers a chance to do harm before the totals
        // are read.
        for (int i = 0; i < 20; ++i) o.until([] { return true; });  // any answer still on its way
        auto state = o.server.state();
        if (c.connections) {
            EXPECT_EQ(state.connections, c.connections);
        }
        // In the rows that credit every copy the server does not filter repeats, so a total of 2
        // there means the game sent each report once.
        EXPECT_EQ(state.creditedReports, 2);
        EXPECT_EQ(state.creditedPayments, 2);
        EXPECT_EQ(state.creditedOrders, (std::set<std::string>{"GPA.6", "GPA.7"}));
        auto& results = state.players.at("device:" + o.m->deviceID).results;
        EXPECT_EQ(results.at(7).score, 900u);
        EXPECT_EQ(results.at(8).score, 400u);
        ASSERT_EQ(o.store().finished.size(), 2u) << "each purchase finished once, when credited";
        EXPECT_EQ(o.store().finished[0].productId, "sheriffstars_600");
        EXPECT_EQ(o.store().finished[1].productId, "sheriffstars_1100");
        // The badges add 2 and 1 and the payments 600 and 1100, so 250 becomes 1953. Any double
        // credit would show up here.
        EXPECT_EQ(state.players.at("device:" + o.m->deviceID).balance, 250u + 2 + 1 + 600 + 1100);
        // The game takes the balance over with the next sync.
        o.m->serverConnect->syncUser({});
        // The request sets its stamp at once, so a stamp of 0 after at least one frame means that
        // this sync is no longer waiting.
        ASSERT_TRUE(o.until([&] { return Main::checkConnect.sync == 0; }));
        EXPECT_EQ(o.m->moneyCounter, 250 + 2 + 1 + 600 + 1100);
    }
}

}  // namespace
}  // namespace kolvaro::test
