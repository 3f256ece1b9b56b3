#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "platform/Clip.h"
#include "ui/UiContext.h"

namespace kolvaro {

class ServerConnect;
class SoundManager;
struct PointerEvent;
struct ServerEvent;

// The currency shop: five packs of sheriff stars sold for money through the store, from
// the product table the timed offer selects. A tap on a row asks the game server for the
// balance first and starts the store purchase of that row's product on the answer; what
// happens once the store has sold it (the payment report, the credit) is the root's.
// Only the root's addShopMenu makes it, and closing it is always the root's removeShopMenu.
class ShopMenu {
public:
    static constexpr int kRows = 5;

    ShopMenu(UiContext& root, const std::string& stuffType = "freeGold");  // the kind changes nothing
    ~ShopMenu();
    ShopMenu(const ShopMenu&) = delete;
    ShopMenu& operator=(const ShopMenu&) = delete;

    ClipPtr graphics;
    int offerId = 0;         // the table in use: 0 the base table, 1 or 2 an offer's
    double offerRatio = 1;   // the factor of the amounts shown: 1, 1.5 or 2
    std::array<ClipPtr, kRows + 1> buttonsArray;  // the rows at 1 to 5; 0 stays empty

    // "sheriffstars_" and the amount of a row (1 to 5) of a table (0 to 2).
    static std::string productId(int table, int row);
    std::string productId(int row) const { return productId(offerId, row); }

    // The prices a product-information answer of the store holds, by product id. On
    // "ANDROID" an entry gives `price_amount_micros` and `price_currency_code`, elsewhere
    // `value` and `currency`; an entry without a price of zero or more and an ISO 4217
    // code (three capital letters) is left out.
    static std::map<std::string, Wallet::StorePrice> readPrices(const std::string& json, const std::string& platform);
    // "$2.99", "€4.5", "149 RUB": the price in its shortest decimal form.
    static std::string priceLabel(const std::string& code, double price);

    // The store's prices, handed over by the root: they write the labels and price rows of
    // the table in use. One answer is taken per opening (it may be one an earlier opening
    // asked for); a product it does not hold leaves its row as it was.
    void productInfo(const std::map<std::string, Wallet::StorePrice>& prices);
    // Whether this opening has taken its price answer: a later one changes nothing.
    bool pricesTaken() const { return pricesTaken_; }
    void setProductPrice(const std::string& currencyCode, double productPrice, int productNumber);

    // Closes the shop through the root, as its close button and the Back key do.
    void close();
    // Forgets the tap waiting for the balance: its answer will start nothing.
    void dropBalanceWait();
    // The row whose tap waits for the balance answer, 0 when none.
    int waitingRow() const { return waitingRow_; }

private:
    void showTable();
    void fillRow(int row);
    void attachHandlers();
    void shopButtonAction(PointerEvent& event);
    int rowAt(const Point& local) const;
    void rowPressed(int row);
    void waitForBalance(int row);
    void balanceAnswered(const ServerEvent& event);
    void forgetBalanceWait();
    void exitAction();
    bool isOpen() const;

    UiContext& root_;
    std::unique_ptr<SoundManager> soundManager_;
    int waitingRow_ = 0;
    bool pricesTaken_ = false;
    std::string waitingProduct_;  // the product of the waiting tap, as the table was at the tap
    ServerConnect* balanceFrom_ = nullptr;
    int balanceListener_ = 0;
    // Answers and button completions that arrive after the shop is gone check it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
