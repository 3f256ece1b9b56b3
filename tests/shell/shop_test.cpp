// The currency shop: its rows per offer table, the store's prices, the balance asked
// before a store purchase, and what arrives after it has closed.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "platform/Clip.h"
#include "platform/TextField.h"
#include "ui/ShopMenu.h"
#include "ui/SmallWindow.h"

namespace kolvaro::test {
namespace {

using protocol::Transport;

std::string text(const ClipPtr& clip, const std::string& field) {
    auto t = clip ? clip->textField(field) : nullptr;
    return t ? t->text() : "<none>";
}

// An answer of the store in the Android form: {id: {price, code}}.
std::string androidPrices(const std::vector<std::tuple<std::string, double, std::string>>& entries) {
    auto details = nlohmann::json::object();
    for (const auto& [id, price, code] : entries)
        details[id] = {{"price_amount_micros", static_cast<int64_t>(price * 1e6 + 0.5)}, {"price_currency_code", code}};
    return nlohmann::json{{"details", details}}.dump();
}

std::string androidPurchase(const std::string& product, const std::string& order) {
    auto data = nlohmann::json{{"orderId", order}, {"developerPayload", ""}, {"purchaseTime", 1450000000000}};
    return nlohmann::json{{"productId", product}, {"receipt", {{"signedData", data.dump()}, {"signature", ""}}}}.dump();
}

// A started game on a scripted socket and store, with the shop at hand.
struct ShopGame : Game {
    ShopMenu& open() {
        m.addShopMenu();
        frame();
        EXPECT_TRUE(m.open.shopMenu);
        return *m.open.shopMenu;
    }
    ClipPtr row(int n) { return m.open.shopMenu->buttonsArray[static_cast<size_t>(n)]; }
    ClipPtr buyButton(int n) { return row(n)->clip("greenShopButton"); }
    std::string priceLabel(int n) { return text(buyButton(n), "priceTxt"); }
    // A press and a release at a point of the canvas, as a finger would.
    void touch(Point p) {
        platform->stage->pointer(PointerType::Press, p);
        platform->stage->pointer(PointerType::Release, p);
    }
    // A tap on a row's buy button, and the frames of its spring-back.
    void tapRow(int n) {
        touch(buyButton(n)->localToGlobal({0, 0}));
        springBack();
    }
    void springBack() {
        for (int i = 0; i < 25; ++i) frame();
    }
    int balanceRequests() {
        int n = 0;
        for (int c : writtenCommands()) n += c == Transport::C_GET_CURRENT_MONEY;
        return n;
    }
    void balance(uint32_t stars) { deliver(balanceAnswer(Transport::S_CURRENT_MONEY, true, stars)); }
};

TEST(ShopMenu, RowsComeFromTheTableTheOfferSelects) {
    struct Case {
        const char* name;
        uint32_t offer;
        int frame;
        const char* heading;
        std::vector<std::string> amounts;
    };
    const Case cases[] = {
        {"no offer", 0, 1, "Today's offer!", {"600", "1100", "2500", "5700", "17000"}},
        {"offer 1", 1, 2, "Special offer!", {"900", "1650", "3750", "8550", "25500"}},
        {"offer 2", 2, 2, "Special offer!", {"1200", "2200", "5000", "11400", "34000"}},
        {"an offer of another id keeps the base table", 3, 2, "Special offer!", {"600", "1100", "2500", "5700", "17000"}},
    };
    const char* placeholders[] = {"$2.99", "$4.99", "$9.99", "$19.99", "$49.99"};
    const char* saleSigns[] = {"", "100", "300", "700", "2750"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShopGame g;
        g.m.wallet.specialOffer = {c.offer, 1};
        ShopMenu& shop = g.open();
        EXPECT_EQ(shop.graphics->clip("top")->currentFrame(), c.frame);
        EXPECT_EQ(text(shop.graphics, "topBlockTxt"), c.heading);
        std::vector<std::string> asked;
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(n);
            asked.push_back("sheriffstars_" + c.amounts[static_cast<size_t>(n - 1)]);
            EXPECT_EQ(text(g.row(n), "starsTxt"), c.amounts[static_cast<size_t>(n - 1)]);
            EXPECT_EQ(g.priceLabel(n), placeholders[n - 1]);
            auto sale = g.row(n)->clip("saleSign");
            EXPECT_EQ(sale->visible, n > 1);
            if (n > 1) {
                EXPECT_EQ(text(sale, "salePrice"), saleSigns[n - 1]);
            }
            EXPECT_FALSE(g.row(n)->clip("plusOne")->visible);
        }
        EXPECT_EQ(g.store().asked, asked);
        EXPECT_EQ(g.m.wallet.priceArray, std::vector<double>{0});
    }
}

// The labels and price rows the store's answer gives, in both of its forms; an entry
// that is not a price with an ISO 4217 code, or no entry at all, leaves the row alone.
TEST(ShopMenu, StorePricesWriteLabelsAndPriceRows) {
    auto entry = [](double price, const std::string& code, bool android) {
        return android ? nlohmann::json{{"price_amount_micros", static_cast<int64_t>(price * 1e6 + 0.5)},
                                        {"price_currency_code", code}}
                       : nlohmann::json{{"value", price}, {"currency", code}};
    };
    for (const char* platform : {"ANDROID", "IPHONE"}) {
        SCOPED_TRACE(platform);
        bool android = std::string(platform) == "ANDROID";
        ShopGame g;
        ServiceSettings::platform = platform;
        g.open();
        auto details = nlohmann::json{{"sheriffstars_600", entry(2.99, "USD", android)},
                                      {"sheriffstars_1100", entry(4.5, "EUR", android)},
                                      {"sheriffstars_2500", entry(149, "RUB", android)},
                                      {"sheriffstars_17000", entry(9.99, "usd", android)}};
        g.store().emitProducts(nlohmann::json{{"details", details}}.dump());
        g.frame();
        ServiceSettings::platform = "ANDROID";
        const char* labels[] = {"$2.99", "€4.5", "149 RUB", "$19.99", "$49.99"};
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(g.priceLabel(n), labels[n - 1]) << n;
        EXPECT_EQ(g.m.wallet.priceArray, (std::vector<double>{0, 2.99, 4.5, 149}));
        EXPECT_EQ(g.m.wallet.currencyArray, (std::vector<std::string>{"", "USD", "EUR", "RUB"}));
        EXPECT_EQ(g.m.wallet.productPrices.count("sheriffstars_17000"), 0u);
    }
}

// The price answer is taken once per opening: a second one relabels nothing and keeps no price.
TEST(ShopMenu, OneOpeningTakesOnePriceAnswer) {
    ShopGame g;
    g.open();
    g.store().emitProducts(androidPrices({{"sheriffstars_600", 2.99, "USD"}}));
    g.frame();
    g.store().emitProducts(androidPrices({{"sheriffstars_600", 1, "GBP"}, {"sheriffstars_1100", 7, "GBP"}}));
    g.frame();
    EXPECT_EQ(g.priceLabel(1), "$2.99");
    EXPECT_EQ(g.priceLabel(2), "$4.99");
    EXPECT_EQ(g.m.wallet.priceArray, (std::vector<double>{0, 2.99}));
    EXPECT_EQ(g.m.wallet.currencyArray, (std::vector<std::string>{"", "USD"}));
    EXPECT_EQ(g.m.wallet.productPrices["sheriffstars_600"].currency, "USD");
    EXPECT_EQ(g.m.wallet.productPrices.count("sheriffstars_1100"), 0u);

    // The next opening takes its own answer.
    g.m.removeShopMenu();
    g.open();
    g.store().emitProducts(androidPrices({{"sheriffstars_600", 1, "GBP"}}));
    g.frame();
    EXPECT_EQ(g.priceLabel(1), "1 GBP");
    EXPECT_EQ(g.m.wallet.priceArray, (std::vector<double>{0, 1}));
}

// The store purchase starts on the balance answer, for the one tap that waits for it.
TEST(ShopMenu, ATapBuysItsRowOnTheBalanceAnswerAndOnlyOneTapWaits) {
    ShopGame g;
    g.logIn();
    g.m.wallet.specialOffer = {1, 1};
    ShopMenu& shop = g.open();
    g.socket().written.clear();
    g.tapRow(3);
    EXPECT_EQ(g.balanceRequests(), 1);
    EXPECT_EQ(shop.waitingRow(), 3);
    g.tapRow(1);
    EXPECT_EQ(g.balanceRequests(), 1) << "the second tap asks nothing";
    EXPECT_GE(Root::logIndex("ROW 1 IGNORED"), 0);
    EXPECT_TRUE(g.store().purchases.empty());

    g.balance(777);
    EXPECT_EQ(g.m.wallet.moneyCounter, 777);
    EXPECT_EQ(g.store().purchases, std::vector<std::string>{"sheriffstars_3750"});
    EXPECT_GE(Root::logIndex("PURCHASE I: 3"), 0);
    EXPECT_EQ(shop.waitingRow(), 0);
    g.balance(800);
    EXPECT_EQ(g.store().purchases.size(), 1u) << "a later balance starts nothing";
}

TEST(ShopMenu, TapsOutsideTheBuyButtonsAndWithoutTheLoginBuyNothing) {
    ShopGame g;
    ShopMenu& shop = g.open();
    size_t clicks = g.sound().played("Click");
    // Between rows 1 and 2 on the buy buttons' column.
    Point between = shop.graphics->localToGlobal({g.row(1)->x + 225, (g.row(1)->y + g.row(2)->y) / 2});
    g.touch(between);
    g.springBack();
    EXPECT_EQ(g.sound().played("Click"), clicks + 1) << "the click plays";
    EXPECT_FALSE(g.m.open.smallWindow);
    EXPECT_EQ(shop.waitingRow(), 0);

    g.tapRow(2);  // not logged in
    ASSERT_TRUE(g.m.open.smallWindow);
    EXPECT_EQ(g.m.open.smallWindow->type, "internet");
    EXPECT_EQ(g.balanceRequests(), 0);
    EXPECT_EQ(shop.waitingRow(), 0);
    EXPECT_TRUE(g.store().purchases.empty());
}

// A tap's wait ends with the shop and with the connection it asked on: a balance that
// comes after starts no purchase.
TEST(ShopMenu, TheBalanceWaitIsDroppedWithTheShopAndWithTheConnection) {
    struct Case {
        const char* name;
        std::function<void(ShopGame&)> drop;
        bool shopStays;
    };
    const Case cases[] = {
        {"the shop closes", [](ShopGame& g) { g.m.removeShopMenu(); }, false},
        {"the server closes the connection", [](ShopGame& g) {
             g.socket().serverClose();
             g.frame();
         }, true},
        {"the balance request times out", [](ShopGame& g) {
             for (int i = 0; i < 130 && ServerSession::login; ++i) g.frame();
         }, true},
        {"the connection is replaced", [](ShopGame& g) { g.m.services.serverConnect->connect("127.0.0.1", 1); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShopGame g;
        g.logIn();
        g.open();
        g.tapRow(4);
        ASSERT_EQ(g.m.open.shopMenu->waitingRow(), 4);
        c.drop(g);
        EXPECT_EQ(g.m.open.shopMenu != nullptr, c.shopStays);
        if (g.m.open.shopMenu) {
            EXPECT_EQ(g.m.open.shopMenu->waitingRow(), 0);
        }
        EXPECT_GE(Root::logIndex("BALANCE WAIT OF ROW 4 DROPPED"), 0);
        if (!g.socket().connected()) g.logIn();
        g.balance(500);
        EXPECT_TRUE(g.store().purchases.empty());
    }
}

// From the tap to the credit: the store's answer goes to the root, which reports the
// payment at the price the store gave for that product, also after the shop was opened again.
TEST(ShopMenu, PurchaseThroughTheStoreAndTheServer) {
    struct Case {
        const char* name;
        std::function<void(ShopGame&)> storeAnswers;
        bool reported;
        bool serverCredits;
        double balance;
        size_t finished;
    };
    const Case cases[] = {
        {"success", [](ShopGame& g) { g.store().emitPurchased(androidPurchase("sheriffstars_5700", "GPA.7")); }, true,
         true, 6000, 1},
        {"cancelled in the store", [](ShopGame& g) { g.store().emitFailed("user canceled"); }, false, false, 300, 0},
        {"refused by the server", [](ShopGame& g) { g.store().emitPurchased(androidPurchase("sheriffstars_5700", "GPA.8")); },
         true, false, 300, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShopGame g;
        g.logIn();
        g.open();
        g.store().emitProducts(androidPrices({{"sheriffstars_5700", 19.99, "EUR"}}));
        g.frame();
        g.tapRow(4);
        g.balance(300);
        ASSERT_EQ(g.store().purchases, std::vector<std::string>{"sheriffstars_5700"});
        // The player closes and opens the shop again before the store answers: its rows start empty.
        g.m.removeShopMenu();
        g.open();
        EXPECT_EQ(g.m.wallet.priceArray, std::vector<double>{0});
        int restores = g.store().restores;
        g.socket().written.clear();
        c.storeAnswers(g);
        g.frame();
        EXPECT_EQ(g.store().restores, restores + 1) << "a restore follows every answer of the store";
        auto frames = g.written();
        ASSERT_EQ(!frames.empty() && frames.back().command() == Transport::C_PAYMENT, c.reported);
        if (c.reported) {
            const auto& p = frames.back().data().GetExtension(protocol::PaymentMessage::payment);
            EXPECT_EQ(p.sheriff_stars(), 5700);
            EXPECT_FLOAT_EQ(p.amount(), 19.99f);
            EXPECT_EQ(p.currency(), protocol::EUR);
            g.deliver(balanceAnswer(Transport::S_PAYMENT_RESULT, c.serverCredits, c.balance));
        }
        EXPECT_EQ(g.m.wallet.moneyCounter, c.balance);
        EXPECT_EQ(g.store().finished.size(), c.finished);
    }
}

// Opening asks for a restore; a purchase the store still holds is reported and finished
// once the server has credited it.
TEST(ShopMenu, OpeningRestoresAndAnUnfinishedPurchaseIsReported) {
    ShopGame g;
    g.logIn();
    int restores = g.store().restores;
    g.open();
    EXPECT_EQ(g.store().restores, restores + 1);
    g.socket().written.clear();
    auto held = nlohmann::json::parse(androidPurchase("sheriffstars_1100", "GPA.9"));
    g.store().emitRestored(nlohmann::json{{"purchases", {held}}}.dump());
    g.frame();
    ASSERT_EQ(g.writtenCommands(), std::vector<int>{Transport::C_PAYMENT});
    EXPECT_TRUE(g.store().finished.empty());
    g.deliver(balanceAnswer(Transport::S_PAYMENT_RESULT, true, 1350));
    ASSERT_EQ(g.store().finished.size(), 1u);
    EXPECT_EQ(g.store().finished[0].productId, "sheriffstars_1100");
}

// Prices that arrive after the shop has closed write no label of it, and are still kept
// for the payment reports.
TEST(ShopMenu, LatePricesWriteNoLabelOfAClosedShop) {
    ShopGame g;
    g.open();
    ClipPtr closedRow = g.row(1);
    g.m.removeShopMenu();
    g.store().emitProducts(androidPrices({{"sheriffstars_600", 0.99, "USD"}}));
    g.frame();
    EXPECT_EQ(text(closedRow->clip("greenShopButton"), "priceTxt"), "$2.99");
    EXPECT_EQ(g.m.wallet.priceArray, std::vector<double>{0});
    EXPECT_EQ(g.m.wallet.productPrices["sheriffstars_600"].currency, "USD");

    // An answer of the first opening reaching the second: it writes only what it holds.
    g.m.wallet.specialOffer = {2, 1};
    g.open();
    g.store().emitProducts(androidPrices({{"sheriffstars_600", 0.99, "USD"}, {"sheriffstars_1200", 1.49, "USD"}}));
    g.frame();
    EXPECT_EQ(g.priceLabel(1), "$1.49");
    EXPECT_EQ(g.priceLabel(2), "$4.99");
}

}  // namespace
}  // namespace kolvaro::test
