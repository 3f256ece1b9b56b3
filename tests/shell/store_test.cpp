// Store purchase completion and spending sheriff stars.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "platform/AppEvents.h"
#include "platform/LocalStore.h"
#include "state/Base64.h"
#include "state/GetField.h"
#include "support/MemoryStorage.h"
#include "ui/StarPurchases.h"

namespace kolvaro::test {
namespace {

using protocol::Transport;

// Builds the event of an Android purchase. The signed data is JSON kept as a string inside the
// outer JSON, so it is dumped on its own first. timeField is pasted in before the closing brace
// and therefore begins with a comma, as in ,"purchaseTime":5, or is empty to leave the time out.
// The order id is pasted in unescaped and has to be plain text.
std::string androidPurchase(const std::string& product, const std::string& order, const std::string& timeField) {
    // Parsing the pasted text makes a badly written timeField throw here, instead of reaching the
    // game as an unreadable purchase and passing for a tested case.
    nlohmann::json data = nlohmann::json::parse("{\"orderId\":\"" + order + "\",\"developerPayload\":\"dp\"" +
                                                timeField + "}");
    return nlohmann::json{{"productId", product}, {"receipt", {{"signedData", data.dump()}, {"signature", ""}}}}.dump();
}

// Builds a receipt of quoted keys and values in which purchase-info is the Base64 form of another
// such text. Whoever reads the transaction id has to split the outer text, decode that value and
// split again.
std::string iosReceipt(const std::string& transaction, const std::string& time) {
    std::string info = "{\n\t\"transaction-id\" = \"" + transaction + "\";\n\t\"purchase-date-ms\" = \"" + time + "\";\n}";
    return "{\n\t\"signature\" = \"c2ln\";\n\t\"purchase-info\" = \"" +
           base64Encode(std::vector<uint8_t>(info.begin(), info.end())) + "\";\n\t\"pod\" = \"1\";\n}";
}

// A logged-in game whose store has priced all fifteen products, with the login's own frames
// already removed from the record of what was sent.
struct Shop : Game {
    Shop() {
        logIn();
        // The store's prices by row; the three products of a row share them.
        const Wallet::StorePrice rows[] = {{0.99, "USD"}, {1.99, "USD"}, {3.99, "EUR"}, {7.99, "USD"}, {19.99, "USD"}};
        const int amounts[] = {600, 1100, 2500, 5700, 17000};
        // Each row prices three products. Row 3 covers sheriffstars_2500, sheriffstars_3750 and
        // sheriffstars_5000, all at 3.99 EUR. The products come out whole, so the cast to int cuts
        // nothing off.
        for (int row = 0; row < 5; ++row)
            for (double ratio : {1.0, 1.5, 2.0})
                g().wallet.productPrices["sheriffstars_" + std::to_string(static_cast<int>(amounts[row] * ratio))] =
                    rows[row];
        // Without this the frames of the login would stand in front of the reports that the tests
        // count.
        socket().written.clear();
    }
    Main& g() { return m; }
    // Returns the payment in the last frame sent, or null if nothing was sent or the last frame is
    // something else. The pointer refers into the frames member, so it holds only until the next
    // call, which fills that member again.
    const protocol::PaymentMessage* lastPayment() {
        frames = written();
        if (frames.empty() || frames.back().command() != Transport::C_PAYMENT) return nullptr;
        return &frames.back().data().GetExtension(protocol::PaymentMessage::payment);
    }
    std::vector<Transport> frames;
};

TEST(StorePurchase, AndroidPurchaseIsFinishedOnlyAfterTheServerCreditedIt) {
    Shop s;
    // Counted before the purchase, as start-up may have asked for a restore already. Only the
    // increase by one below belongs to the purchase.
    int restores = s.store().restores;
    s.store().emitPurchased(androidPurchase("sheriffstars_2500", "GPA.42", ",\"purchaseTime\":1450000000000"));
    s.frame();
    const auto* p = s.lastPayment();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->sheriff_stars(), 2500);
    EXPECT_FLOAT_EQ(p->amount(), 3.99f);
    EXPECT_EQ(p->currency(), protocol::EUR);
    EXPECT_EQ(p->order_id(), "GPA.42");
    EXPECT_EQ(p->package_id(), "sheriffstars_2500");
    EXPECT_EQ(p->timestamp(), 1450000000000u);
    // A purchase sets adBlock on this platform, while the IPHONE test further down expects it to
    // stay false.
    EXPECT_TRUE(s.m.wallet.adBlock);
    EXPECT_EQ(s.store().restores, restores + 1);
    // Finishing tells the store to forget the purchase. Done before the credit, it would leave a
    // player who paid with nothing to restore if the answer never came.
    EXPECT_TRUE(s.store().finished.empty()) << "not before the server's answer";
    EXPECT_EQ(s.m.unfinishedPurchases().size(), 1u);
    EXPECT_EQ(Root::logIndex("GPA.42"), -1) << "the order id is not logged whole";

    // The answer does three things in one go: it sets the balance to the server's figure, finishes
    // the purchase with the store and takes it off the unfinished list.
    s.deliver(balanceAnswer(Transport::S_PAYMENT_RESULT, true, 2750));
    EXPECT_EQ(s.m.wallet.moneyCounter, 2750);
    ASSERT_EQ(s.store().finished.size(), 1u);
    EXPECT_EQ(s.store().finished[0].productId, "sheriffstars_2500");
    EXPECT_TRUE(s.m.unfinishedPurchases().empty());
}

TEST(StorePurchase, IosPurchaseReadsItsReceiptText) {
    Shop s;
    ServiceSettings::platform = "IPHONE";
    s.store().emitPurchased(nlohmann::json{{"productId", "sheriffstars_1650"}, {"receipt", iosReceipt("1000000042", "1450000000123")}}.dump());
    s.frame();
    // The platform is static, so it is put back before the first ASSERT, which could otherwise
    // leave the test with IPHONE still set for the tests after it.
    ServiceSettings::platform = "ANDROID";
    const auto* p = s.lastPayment();
    ASSERT_TRUE(p);
    // 1650 is 1100 * 1.5, so this product shares the second price row and costs 1.99.
    EXPECT_EQ(p->sheriff_stars(), 1650);
    EXPECT_FLOAT_EQ(p->amount(), 1.99f);
    EXPECT_EQ(p->order_id(), "1000000042");
    EXPECT_EQ(p->timestamp(), 1450000000123u);
    // The log keeps the first four characters of the order id, enough to tell purchases apart,
    // along with the full time stamp.
    EXPECT_GE(Root::logIndex("ORDER_ID: 1000... TIME STAMP: 1450000000123"), 0);
    EXPECT_EQ(Root::logIndex("1000000042"), -1) << "the order id is not logged whole";
    EXPECT_FALSE(s.m.wallet.adBlock);
    s.deliver(balanceAnswer(Transport::S_PAYMENT_RESULT, true, 1900));
    EXPECT_EQ(s.store().finished.size(), 1u);
}

TEST(StorePurchase, FieldsAreCheckedBeforeAnythingIsReported) {
    struct Case {
        const char* name;
        std::string event;
        bool reported;
        std::string log;
    };
    // An unknown product, an empty order id or receipt data that cannot be read stops the purchase
    // before a report. An absent purchase time does not: the report goes out with the clock's
    // current time in milliseconds, and the log says so.
    const Case cases[] = {
        {"a product outside the table", androidPurchase("special_offer", "A1", ",\"purchaseTime\":5"), false,
         "NO PRODUCT special_offer"},
        {"no order id", androidPurchase("sheriffstars_600", "", ",\"purchaseTime\":5"), false, "UNREADABLE"},
        {"signed data that is no JSON",
         R"({"productId":"sheriffstars_600","receipt":{"signedData":"{oops"}})", false, "UNREADABLE"},
        {"no receipt", R"({"productId":"sheriffstars_600"})", false, "UNREADABLE"},
        {"no JSON at all", "]]", false, "UNREADABLE"},
        {"no purchase time: the current time", androidPurchase("sheriffstars_600", "A2", ""), true,
         "PURCHASE TIME MISSING"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shop s;
        s.store().emitPurchased(c.event);
        s.frame();
        const auto* p = s.lastPayment();
        EXPECT_EQ(p != nullptr, c.reported);
        if (p) {
            EXPECT_EQ(p->timestamp(), static_cast<uint64_t>(s.clock().wallMs()));
        }
        EXPECT_GE(Root::logIndex(c.log), 0);
        // Holds for all rows. A purchase that was not reported is not finished either, so the
        // store still has it, and the reported one is waiting for its answer.
        EXPECT_TRUE(s.store().finished.empty());
    }
}

// A product the store has not priced in this run is reported at the price row the shop
// stored for it: the three tables share the rows.
TEST(StorePurchase, WithoutTheStoresPriceTheReportCarriesTheShopsRow) {
    struct Case {
        const char* product;
        float amount;
        protocol::Currency currency;
    };
    // The product leads to its row, and the row to the stored price. sheriffstars_34000 is 17000 *
    // 2, so row 5 gives 29.99 EUR; sheriffstars_900 is 600 * 1.5, so row 1 gives 0.99 EUR;
    // sheriffstars_8550 is 5700 * 1.5, so row 4 gives 9.99 USD. sheriffstars_1650 belongs to row
    // 2, which holds 0, and is still reported, but with no currency.
    const Case cases[] = {
        {"sheriffstars_34000", 29.99f, protocol::EUR},
        {"sheriffstars_900", 0.99f, protocol::EUR},
        {"sheriffstars_8550", 9.99f, protocol::USD},
        {"sheriffstars_1650", 0, protocol::NO_CURRENCY},  // a row the store left unpriced
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        Shop s;
        // Only the base table priced, rows 1, 4 and 5 of it.
        s.m.wallet.productPrices = {{"sheriffstars_600", {0.99, "EUR"}},
                             {"sheriffstars_5700", {9.99, "USD"}},
                             {"sheriffstars_17000", {29.99, "EUR"}}};
        // Rows count from 1 here, so entry 0 is only a filler. This array and currencyArray have
        // to keep the same order, since a row is read from both.
        s.m.wallet.priceArray = {0, 0.99, 0, 0, 9.99, 29.99};
        s.m.wallet.currencyArray = {"", "EUR", "", "", "USD", "EUR"};
        s.store().emitPurchased(androidPurchase(c.product, "A3", ",\"purchaseTime\":7"));
        s.frame();
        const auto* p = s.lastPayment();
        ASSERT_TRUE(p);
        EXPECT_FLOAT_EQ(p->amount(), c.amount);
        EXPECT_EQ(p->currency(), c.currency);
        // The log line and a zero amount go together: it must appear for the unpriced row and must
        // not appear for the others.
        EXPECT_EQ(Root::logIndex(std::string("NO PRICE FOR ") + c.product) >= 0, c.amount == 0);
    }
}

// A purchase reported again carries the price of its first report, also when the prices of
// this run are gone or have not come.
TEST(StorePurchase, AReportMadeAgainCarriesThePriceOfTheFirst) {
    // Both rounds use this same event, so order id and time stay equal and only the price could
    // differ between the reports.
    auto purchase = androidPurchase("sheriffstars_2500", "GPA.9", ",\"purchaseTime\":9");
    struct Case {
        const char* name;
        bool fromTheSavedQueue;  // else first reported in this run
    };
    for (const Case& c : {Case{"reported in this run, then refused", false},
                          Case{"restored with the saved queue, then refused", true}}) {
        SCOPED_TRACE(c.name);
        Shop s;
        if (c.fromTheSavedQueue) {
            // Builds the frame an earlier run would have left in its queue, with the price it was
            // first reported at.
            auto saved = serverFrame(Transport::C_PAYMENT, [](protocol::Data& d) {
                auto* m = d.MutableExtension(protocol::PaymentMessage::payment);
                m->set_sheriff_stars(2500);
                m->set_amount(3.99f);
                m->set_currency(protocol::EUR);
                m->set_timestamp(9);
                m->set_order_id("GPA.9");
                m->set_package_id("sheriffstars_2500");
            });
            // With the store's prices gone, 3.99 EUR can come only from the saved frame.
            s.m.wallet.productPrices.clear();
            s.m.services.serverConnect->updateCollectBytes(saved);
            // The store brings back the purchase that the saved queue already reports. The two
            // share an order id, so only one payment may go out.
            s.store().emitRestored(nlohmann::json{{"purchases", {nlohmann::json::parse(purchase)}}}.dump());
            s.frame();
            EXPECT_EQ(s.writtenCommands(), (std::vector<int>{Transport::C_PAYMENT})) << "the saved report, not a second";
        } else {
            s.store().emitPurchased(purchase);
            s.frame();
        }
        // The refusal ends this report but leaves the purchase unfinished, which is what lets the
        // store restore it below.
        s.deliver(balanceAnswer(Transport::S_PAYMENT_RESULT, false, 250));
        EXPECT_TRUE(s.store().finished.empty());

        // Clears both the store's prices and the shop's rows, so the second report has no source
        // for its price but the first one.
        s.m.wallet.productPrices.clear();
        s.m.wallet.priceArray = {0};
        s.m.wallet.currencyArray = {""};
        // Cleared so that lastPayment() cannot return the first report in place of the new one.
        s.socket().written.clear();
        s.store().emitRestored(nlohmann::json{{"purchases", {nlohmann::json::parse(purchase)}}}.dump());
        s.frame();
        const auto* p = s.lastPayment();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->order_id(), "GPA.9") << "the same order id on every report";
        EXPECT_FLOAT_EQ(p->amount(), 3.99f);
        EXPECT_EQ(p->currency(), protocol::EUR);
        s.deliver(balanceAnswer(Transport::S_PAYMENT_RESULT, true, 2750));
        EXPECT_EQ(s.store().finished.size(), 1u);
    }
}

TEST(StorePurchase, EveryPaymentAnswerSetsTheBalanceAndARefusalFinishesNothing) {
    Shop s;
    s.store().emitPurchased(androidPurchase("sheriffstars_600", "B1", ",\"purchaseTime\":1"));
    s.store().emitPurchased(androidPurchase("sheriffstars_1100", "B2", ",\"purchaseTime\":2"));
    s.frame();
    // Answers go to the payments in the order they were sent, so this refusal belongs to B1 and
    // the next answer to B2.
    s.deliver(balanceAnswer(Transport::S_PAYMENT_RESULT, false, 300));
    EXPECT_EQ(s.m.wallet.moneyCounter, 300) << "a refusal still brings the server's balance";
    EXPECT_TRUE(s.store().finished.empty());
    s.deliver(balanceAnswer(Transport::S_PAYMENT_RESULT, true, 1400));
    EXPECT_EQ(s.m.wallet.moneyCounter, 1400) << "the second answer counts too";
    ASSERT_EQ(s.store().finished.size(), 1u);
    // Only the credited purchase is finished. The refused sheriffstars_600 must not slip through
    // along with the later answer.
    EXPECT_EQ(s.store().finished[0].productId, "sheriffstars_1100");
}

// The issue's loss: a copy of the first answer was taken for the second payment's, which was
// finished with the store though the server had credited only the first.
TEST(StorePurchase, ACopyOfTheFirstAnswerFinishesOnlyTheFirstPurchase) {
    Shop s;
    s.store().emitPurchased(androidPurchase("sheriffstars_600", "D1", ",\"purchaseTime\":1"));
    s.store().emitPurchased(androidPurchase("sheriffstars_1100", "D2", ",\"purchaseTime\":2"));
    s.frame();
    EXPECT_EQ(s.writtenCommands(), (std::vector<int>{Transport::C_PAYMENT})) << "one payment in flight";

    auto first = balanceAnswer(Transport::S_PAYMENT_RESULT, true, 850);
    // Cleared before the answers arrive, so that the payment found afterwards can only be the
    // second one.
    s.socket().written.clear();
    // Both copies come in one arrival. The second payment must not go out until the whole arrival
    // has been handled, because if D2 were sent between the two copies, the second copy would
    // count as its answer.
    s.deliver(join({first, first}));
    ASSERT_EQ(s.store().finished.size(), 1u);
    EXPECT_EQ(s.store().finished[0].productId, "sheriffstars_600");
    EXPECT_EQ(s.m.wallet.moneyCounter, 850);
    // D2 is still unfinished here, although two positive answers have been delivered.
    ASSERT_EQ(s.m.unfinishedPurchases().size(), 1u);
    const auto* p = s.lastPayment();
    ASSERT_TRUE(p) << "the second payment goes out after the arrival";
    EXPECT_EQ(p->order_id(), "D2");

    s.deliver(balanceAnswer(Transport::S_PAYMENT_RESULT, true, 1950));
    ASSERT_EQ(s.store().finished.size(), 2u);
    EXPECT_EQ(s.store().finished[1].productId, "sheriffstars_1100");
    EXPECT_EQ(s.m.wallet.moneyCounter, 1950);
}

TEST(StorePurchase, UnansweredPaymentIsNeverFinishedAndGoesOutAgain) {
    Shop s;
    s.store().emitPurchased(androidPurchase("sheriffstars_5700", "C1", ",\"purchaseTime\":1"));
    s.frame();
    // No answer: the time-out closes the connection.
    for (int i = 0; i < 130; ++i) s.frame();
    // The 130 frames are a little over two seconds at 60 a second, longer than the time-out waits
    // for an answer.
    EXPECT_FALSE(ServerSession::login);
    EXPECT_TRUE(s.store().finished.empty());
    // The report outlives the closed connection. Without it there would be nothing to send after
    // the next login.
    ASSERT_EQ(s.m.services.serverConnect->reports().size(), 1u);
    s.socket().written.clear();
    // Runs at most two frames and stops as soon as the third connect is counted, so the new login
    // below has a connection to use.
    for (int i = 0; i < 2 && s.socket().connects < 3; ++i) s.frame();
    s.logIn();
    // The kept payment goes out after the login and before the sync.
    EXPECT_EQ(s.writtenCommands(), (std::vector<int>{Transport::C_LOGIN_USER, Transport::C_PAYMENT, Transport::C_SYNC}));
    s.deliver(balanceAnswer(Transport::S_PAYMENT_RESULT, true, 5950));
    EXPECT_EQ(s.store().finished.size(), 1u);
}

TEST(StorePurchase, RestoredPurchasesAreReportedLikeNewOnes) {
    Shop s;
    double balance = s.m.wallet.moneyCounter;
    auto first = nlohmann::json::parse(androidPurchase("sheriffstars_600", "R1", ",\"purchaseTime\":1"));
    auto second = nlohmann::json::parse(androidPurchase("sheriffstars_900", "R2", ",\"purchaseTime\":2"));
    s.store().emitRestored(nlohmann::json{{"purchases", {first, second}}}.dump());
    // R1 comes a second time while its first report is still unanswered, and must not lead to a
    // second report.
    s.store().emitRestored(nlohmann::json{{"purchases", {first}}}.dump());  // asked again before the answers
    s.frame();
    EXPECT_EQ(s.writtenCommands(), (std::vector<int>{Transport::C_PAYMENT}));
    EXPECT_EQ(s.m.wallet.moneyCounter, balance) << "nothing is credited by the game itself";
    EXPECT_TRUE(s.store().finished.empty());
    s.deliver(balanceAnswer(Transport::S_PAYMENT_RESULT, true, 850));
    // The record is not cleared in between, so it holds both payments. R2 was sent only after the
    // answer to R1, and a repeated R1 would show up here as a further entry.
    EXPECT_EQ(s.writtenCommands(), (std::vector<int>{Transport::C_PAYMENT, Transport::C_PAYMENT}));
    s.deliver(balanceAnswer(Transport::S_PAYMENT_RESULT, true, 1750));
    EXPECT_EQ(s.store().finished.size(), 2u);
    EXPECT_EQ(s.m.wallet.moneyCounter, 1750);
}

TEST(StorePurchase, ReceiptTextIsSplitIntoKeysAndValues) {
    struct Case {
        const char* name;
        std::string text;
        std::map<std::string, std::string> table;
    };
    // A later entry replaces an earlier one with the same key, and an equals sign within quotes
    // belongs to the value. Text that breaks off before a value is complete gives no entry for
    // that key and is not treated as an error.
    const Case cases[] = {
        {"two entries over two lines", "{\n\t\"a\" = \"1\";\n\t\"b\" = \"2\";\n}", {{"a", "1"}, {"b", "2"}}},
        {"a later key overrides", "{\"a\" = \"1\";\"a\" = \"3\";}", {{"a", "3"}}},
        {"an equals sign inside a value", "{\"k\" = \"x=y\";}", {{"k", "x=y"}}},
        {"empty text", "", {}},
        {"a key without its value", "{\"lonely\"", {}},
        {"a cut-off separator", "{\"a\" = ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetField::splitData(c.text), c.table);
    }
}

// The desktop store keeps an unfinished purchase in its file: a restart brings it back with
// the restore, and once the server has credited it the store forgets it.
struct DesktopStoreRun : Root {
    // Plays one run of the program on the given files, from the start to a finished login. Each
    // step of the connection needs a frame of its own: one to connect, one after the accept and
    // one to handle the login answer.
    explicit DesktopStoreRun(const std::map<std::string, std::string>& files) {
        // The files have to be in place before the LocalStore is built on this storage, as the
        // unfinished purchase of an earlier run is kept in them.
        storage().files = files;
        auto prices = nlohmann::json{{"sheriffstars_600", {{"price", 0.99}, {"currency", "USD"}}}};
        // The store is exchanged before start(), so Main works with this one from the beginning.
        platform->store = std::make_unique<LocalStore>(prices, *platform->storage, platform->events, *platform->clock);
        start();
        frame();
        socket().accept();
        frame();
        socket().deliver(loginAnswer());
        frame();
    }
    // static_cast checks nothing at run time, so this relies on Root having set up a
    // MemoryStorage, and the next method likewise on a ScriptedSocket.
    MemoryStorage& storage() { return static_cast<MemoryStorage&>(*platform->storage); }
    ScriptedSocket& socket() { return static_cast<ScriptedSocket&>(*platform->socket); }
    // Asks the store for a restore and counts the purchases it brings back by their log lines.
    // Capture is started anew just before, so the count belongs to this restore and not to what
    // start-up logged.
    size_t restoredPurchases() {
        Log::startCapture();
        platform->store->restore();
        frame();
        return static_cast<size_t>(std::count_if(Log::captured().begin(), Log::captured().end(), [](const std::string& l) {
            return l.find("PURCHASE INFO OBJECT: sheriffstars_600") != std::string::npos;
        }));
    }
    // The files are read after the Exit event has been handled, so they include what is written on
    // leaving. They are returned as a copy, which outlives this run and can be handed to the next.
    std::map<std::string, std::string> quit() {
        platform->app.dispatch(AppEvent::Exit);
        return storage().files;
    }
};

TEST(DesktopStore, AnUnfinishedPurchaseSurvivesARestartUntilTheServerCreditsIt) {
    std::map<std::string, std::string> files;
    {
        // The block ends the first run completely before the next one begins, so only files
        // connects the two, as with a real restart.
        DesktopStoreRun first(files);
        first.platform->store->purchase("sheriffstars_600");
        first.frame();
        ASSERT_EQ(framesOf(first.socket().written).back().command(), Transport::C_PAYMENT);
        // Encoded before quitting, so that the log of the exit can be searched for the same text.
        auto queue = base64Encode(first.main->services.serverConnect->collectBytes);
        files = first.quit();  // before the server's answer
        EXPECT_EQ(Root::logIndex(queue), -1) << "the queue, with its order id, is not logged";
        // In place of the queue's content the log gives only its size in bytes.
        EXPECT_GE(Root::logIndex("\"collectBytes\":\"" + std::to_string(first.main->services.serverConnect->collectBytes.size()) +
                                 " bytes\""),
                  0);
    }
    {
        DesktopStoreRun second(files);
        // The first run quit without an answer, so its purchase has to come back here exactly
        // once.
        EXPECT_EQ(second.restoredPurchases(), 1u);
        second.socket().deliver(balanceAnswer(Transport::S_PAYMENT_RESULT, true, 850));
        second.frame();
        EXPECT_EQ(second.main->wallet.moneyCounter, 850);
        EXPECT_GE(Root::logIndex("STORE: FINISHED sheriffstars_600"), 0);
        EXPECT_EQ(Root::logIndex("(not open)"), -1);
        files = second.quit();
    }
    // The second run quit after the credit, so the files it left must hold no purchase to restore.
    DesktopStoreRun third(files);
    EXPECT_EQ(third.restoredPurchases(), 0u);
}

// Two windows selling for sheriff stars at once.
struct Seller {
    // Stands for the life of the window that buys. Once it is reset, an answer no longer runs the
    // callbacks, which capture this and would otherwise reach a window that is gone.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    int successes = 0, refusals = 0;
    StarPurchases::Buyer buyer() {
        return {alive, [this] { ++successes; }, [this] { ++refusals; }};
    }
};

TEST(StarPurchase, AnswersCompleteTheWaitingPurchasesInSendOrder) {
    Game g;
    g.logIn();
    g.socket().written.clear();
    Seller hearts, boosters;
    StarPurchases& shop = *g.m.services.starPurchases;
    EXPECT_TRUE(shop.buy(&hearts, {100, 1, 0}, hearts.buyer()));
    // The address passed first identifies the control. While its purchase is waiting, a second one
    // is turned down and sends nothing, which is why only two frames are found below.
    EXPECT_FALSE(shop.buy(&hearts, {100, 1, 0}, hearts.buyer())) << "one purchase per control";
    EXPECT_TRUE(shop.buy(&boosters, {25, 0, 12}, boosters.buyer()));
    auto frames = g.written();
    ASSERT_EQ(frames.size(), 2u);
    // The third number of the order goes out as the level.
    EXPECT_EQ(frames[1].data().GetExtension(protocol::PurchaseMessage::purchase).level(), 12);

    // The answer does not say which purchase it belongs to, so it goes to the one sent first. The
    // hearts were bought before the boosters and are completed, while the boosters go on waiting.
    g.deliver(balanceAnswer(Transport::S_PURCHASE_RESULT, true, 150));
    EXPECT_EQ(hearts.successes, 1);
    EXPECT_EQ(boosters.successes, 0);
    EXPECT_EQ(g.m.wallet.moneyCounter, 150);
    EXPECT_FALSE(shop.waiting(&hearts));
    EXPECT_TRUE(shop.waiting(&boosters));

    // A refusal also uses up its place in the line, but runs the other callback. The balance it
    // carries is the same 150, so nothing is taken off.
    g.deliver(balanceAnswer(Transport::S_PURCHASE_RESULT, false, 150));
    EXPECT_EQ(boosters.refusals, 1);
    EXPECT_EQ(boosters.successes, 0);
    EXPECT_EQ(g.m.wallet.moneyCounter, 150);
    EXPECT_EQ(shop.size(), 0u);
}

TEST(StarPurchase, GatesAndLostConnectionsSendAndCompleteNothing) {
    Game g;
    Seller seller;
    StarPurchases& shop = *g.m.services.starPurchases;
    EXPECT_FALSE(shop.buy(&seller, {49, 0, 20}, seller.buyer())) << "not logged in";
    g.logIn();
    // The false in the order blocks the purchase even though the login has succeeded.
    EXPECT_FALSE(shop.buy(&seller, {49, 0, 20, false}, seller.buyer())) << "the continue before its acknowledgement";
    // Neither refused attempt may leave a purchase counted as waiting for an answer, since nothing
    // was sent for it.
    EXPECT_EQ(ServerSession::checkConnect.purchase, 0);

    EXPECT_TRUE(shop.buy(&seller, {49, 0, 20}, seller.buyer()));
    g.socket().serverClose();
    g.frame();
    // Unlike a store payment, a purchase for stars is not kept for the next connection. The
    // control is free again and has to buy anew.
    EXPECT_EQ(shop.size(), 0u) << "dropped with the connection";
    EXPECT_FALSE(shop.waiting(&seller));

    // A window gone before its answer: the balance is taken, its action does not run.
    for (int i = 0; i < 301 && g.socket().connects < 2; ++i) g.frame();
    g.logIn();
    // The same seller can buy again after the new login, because the dropped purchase no longer
    // holds its place.
    EXPECT_TRUE(shop.buy(&seller, {49, 0, 20}, seller.buyer()));
    seller.alive.reset();
    // The balance belongs to the game and not to the window, so it is set to 11 although the
    // callback is skipped.
    g.deliver(balanceAnswer(Transport::S_PURCHASE_RESULT, true, 11));
    EXPECT_EQ(g.m.wallet.moneyCounter, 11);
    EXPECT_EQ(seller.successes, 0);
}

}  // namespace
}  // namespace kolvaro::test
