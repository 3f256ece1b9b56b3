/*
 * Shows five packs of sheriff stars and leads a tap to a store purchase. The constructor picks the
 * table first, because amounts and product ids both follow from offerId, then fills the rows and
 * asks the store for its prices, which come back through productInfo(). A tap is matched to a row
 * by position, waits for the button's spring, then for the server's balance answer, and only that
 * answer starts the purchase. Callbacks that may come late hold a weak copy of alive_ and do
 * nothing once the shop is gone.
 */
#include "ui/ShopMenu.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "net/ServerConnect.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "state/ServiceSettings.h"
#include "state/SoundManager.h"
#include "ui/ButtonSpring.h"

namespace kolvaro {

namespace {

// The sheriff stars of the base table's rows; the offer tables hold them times 1.5 and 2.
constexpr int kBaseAmounts[ShopMenu::kRows + 1] = {0, 600, 1100, 2500, 5700, 17000};
constexpr double kTableRatios[3] = {1, 1.5, 2};
// What a row shows until the store has told its price, and its sale badge (0: none).
constexpr const char* kPlaceholderPrices[ShopMenu::kRows + 1] = {"", "$2.99", "$4.99", "$9.99", "$19.99", "$49.99"};
constexpr int kSaleSigns[ShopMenu::kRows + 1] = {0, 0, 100, 300, 700, 2750};

// A row's buy button is hit within 120 px either side of the point 225 px right of the
// row's origin and within 30 px above or below it.
constexpr double kBuyButtonX = 225, kHitHalfWidth = 120, kHitHalfHeight = 30;
// Pressed buttons shrink to 0.75 and spring back over 0.35 s.
constexpr double kSquash = 0.75, kSpringSeconds = 0.35;

// Rounds first, as std::to_string on the double itself would give "900.000000".
std::string wholeNumber(double value) { return std::to_string(std::lround(value)); }

// Checks the form only: three capital letters pass whether or not such a currency exists.
bool isoCode(const std::string& code) {
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::string rowName(int row) { return "shopButton_0" + std::to_string(row); }

}  // namespace

ShopMenu::ShopMenu(UiContext& root, const std::string&)
    : graphics(root.platform.art->create("ShopMenuMC")),
      root_(root),
      soundManager_(std::make_unique<SoundManager>(root.platform)) {
    graphics->name = "shopMenu";
    // Drops the prices of an earlier opening. Index 0 is a filler, so that a row's number is also
    // its index in both arrays.
    root.wallet.priceArray = {0};
    root.wallet.currencyArray = {""};
    if (auto* store = root.platform.store.get()) store->restore();
    // Has to come before fillRow() and productId(row), which read the offerRatio and offerId it
    // sets.
    showTable();
    for (int row = 1; row <= kRows; ++row) fillRow(row);
    attachHandlers();
    if (auto* store = root.platform.store.get()) {
        std::vector<std::string> ids;
        for (int row = 1; row <= kRows; ++row) ids.push_back(productId(row));
        store->requestProducts(ids);
    }
    Log::write("SHOP MENU: TABLE " + std::to_string(offerId));
}

// Defined here, where SoundManager is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
ShopMenu::~ShopMenu() = default;

// ---------------------------------------------------------------- table and rows

std::string ShopMenu::productId(int table, int row) {
    if (table < 0 || table > 2 || row < 1 || row > kRows) return "";
    // Table 1, row 3 gives 2500 * 1.5 = 3750, so "sheriffstars_3750". A table or row out of range
    // gives an empty id.
    return "sheriffstars_" + wholeNumber(kBaseAmounts[row] * kTableRatios[table]);
}

// An offer id selects its table; an offer of another id keeps the base table under the
// offer's heading.
void ShopMenu::showTable() {
    bool offer = root_.wallet.specialOffer.id != 0;
    if (offer && root_.wallet.specialOffer.id <= 2) offerId = static_cast<int>(root_.wallet.specialOffer.id);
    offerRatio = kTableRatios[offerId];
    if (auto top = graphics->clip("top")) top->gotoAndStop(offer ? 2 : 1);
    if (auto heading = graphics->textField("topBlockTxt")) heading->setText(offer ? "Special offer!" : "Today's offer!");
}

void ShopMenu::fillRow(int row) {
    // A row missing from the artwork leaves a null entry, which rowAt() skips, so such a row can't
    // be tapped.
    auto button = buttonsArray[static_cast<size_t>(row)] = graphics->clip(rowName(row));
    if (!button) return;
    if (auto plusOne = button->clip("plusOne")) plusOne->visible = false;
    if (auto stars = button->textField("starsTxt")) stars->setText(wholeNumber(kBaseAmounts[row] * offerRatio));
    if (auto buy = button->clip("greenShopButton"))
        if (auto price = buy->textField("priceTxt")) price->setText(kPlaceholderPrices[row]);
    if (auto sale = button->clip("saleSign")) {
        sale->visible = kSaleSigns[row] != 0;
        if (auto number = sale->textField("salePrice")) number->setText(std::to_string(kSaleSigns[row]));
    }
}

// ---------------------------------------------------------------- prices

std::map<std::string, Wallet::StorePrice> ShopMenu::readPrices(const std::string& json, const std::string& platform) {
    std::map<std::string, Wallet::StorePrice> prices;
    // With exceptions switched off, malformed text gives a discarded value; that is no object, so
    // the next line returns an empty map.
    auto answer = nlohmann::json::parse(json, nullptr, false);
    if (!answer.is_object() || !answer.contains("details") || !answer["details"].is_object()) return prices;
    bool android = platform == "ANDROID";
    for (const auto& [id, entry] : answer["details"].items()) {
        if (!entry.is_object()) continue;
        const char* priceKey = android ? "price_amount_micros" : "value";
        const char* codeKey = android ? "price_currency_code" : "currency";
        auto price = entry.find(priceKey);
        auto code = entry.find(codeKey);
        // A bad entry is skipped on its own and the remaining products are still read.
        if (price == entry.end() || !price->is_number() || code == entry.end() || !code->is_string()) continue;
        // Android counts in millionths: 2990000 becomes 2.99. Elsewhere the value is taken as it
        // is.
        double amount = price->get<double>() / (android ? 1e6 : 1.0);
        std::string currency = code->get<std::string>();
        if (!std::isfinite(amount) || amount < 0 || !isoCode(currency)) continue;
        prices[id] = {amount, currency};
    }
    return prices;
}

std::string ShopMenu::priceLabel(const std::string& code, double price) {
    char digits[32];
    // to_chars without a precision writes the shortest digits that read back to the same double,
    // at most 24 characters, so 32 are enough. It adds no terminating zero, hence the string built
    // from the two ends.
    auto end = std::to_chars(digits, digits + sizeof digits, price).ptr;
    std::string number(digits, end);
    if (code == "EUR") return "€" + number;
    if (code == "USD") return "$" + number;
    return number + " " + code;
}

void ShopMenu::productInfo(const std::map<std::string, Wallet::StorePrice>& prices) {
    if (pricesTaken_) return;
    // Set before any row is looked up, so an answer that matches no product still counts as the
    // one taken.
    pricesTaken_ = true;
    Log::write("PRODUCT INFO: " + ServiceSettings::platform);
    for (int row = 1; row <= kRows; ++row) {
        // Looked up by the id of the table in use: under table 2, row 1 takes the price of
        // "sheriffstars_1200" and ignores that of "sheriffstars_600".
        auto it = prices.find(productId(row));
        if (it != prices.end()) setProductPrice(it->second.currency, it->second.price, row);
    }
}

void ShopMenu::setProductPrice(const std::string& currencyCode, double productPrice, int productNumber) {
    if (productNumber < 1 || productNumber > kRows) return;
    auto row = static_cast<size_t>(productNumber);
    if (auto& button = buttonsArray[row])
        if (auto buy = button->clip("greenShopButton"))
            if (auto label = buy->textField("priceTxt")) label->setText(priceLabel(currencyCode, productPrice));
    // Products may be priced in any order. Pricing row 3 first grows the array from one entry to
    // four, leaving 0 for rows 1 and 2 until their own prices come; the currencies grow the same
    // way with empty codes.
    if (root_.wallet.priceArray.size() <= row) root_.wallet.priceArray.resize(row + 1, 0);
    if (root_.wallet.currencyArray.size() <= row) root_.wallet.currencyArray.resize(row + 1);
    root_.wallet.priceArray[row] = productPrice;
    root_.wallet.currencyArray[row] = currencyCode;
}

// ---------------------------------------------------------------- taps

void ShopMenu::attachHandlers() {
    // The clips are shared and may outlive the shop. A strong copy of the token in the handlers
    // would keep it alive with them and defeat the check.
    std::weak_ptr<int> alive = alive_;
    graphics->addListener(PointerType::Release, [this, alive](PointerEvent& e) {
        if (alive.lock()) shopButtonAction(e);
    });
    auto exit = graphics->clip("exitButton");
    if (!exit) return;
    exit->addListener(PointerType::Release, [this, alive](PointerEvent& e) {
        e.stopPropagation();  // the shop's own release would click a second time
        if (alive.lock()) exitAction();
    });
}

void ShopMenu::shopButtonAction(PointerEvent& event) {
    soundManager_->clickSound(root_.sound.gameSound);
    // Row positions are in the shop clip's own coordinates, so the stage point is converted before
    // it is compared.
    int row = rowAt(graphics->globalToLocal(event.stage));
    if (row == 0) return;
    std::weak_ptr<int> alive = alive_;
    auto buy = buttonsArray[static_cast<size_t>(row)]->clip("greenShopButton");
    auto pressed = [this, alive, row] {
        // The token is tested first because isOpen() reads the shop itself. The second test covers
        // a shop that still exists but was closed during the spring.
        if (alive.lock() && isOpen()) rowPressed(row);
    };
    springButton(root_.platform.tweens, buy, pressed, kSquash, kSpringSeconds);
}

// The first row whose buy button's zone holds the point, edges excluded; 0 for none.
int ShopMenu::rowAt(const Point& local) const {
    for (int row = 1; row <= kRows; ++row) {
        const auto& button = buttonsArray[static_cast<size_t>(row)];
        if (!button) continue;
        // A row at x 50, y 200 is hit for x between 155 and 395 and y between 170 and 230; exactly
        // 155 misses.
        if (std::abs(local.x - (button->x + kBuyButtonX)) < kHitHalfWidth && std::abs(local.y - button->y) < kHitHalfHeight)
            return row;
    }
    return 0;
}

// One tap at a time waits for the balance: a second would start a second real-money
// purchase on the same answer. Without the login nothing is asked: the request could
// not be answered, and its time-out would cut the attempt the "internet" dialog starts.
void ShopMenu::rowPressed(int row) {
    if (waitingRow_ != 0) {
        Log::write("SHOP: ROW " + std::to_string(waitingRow_) + " WAITS FOR THE BALANCE; ROW " + std::to_string(row) +
                   " IGNORED");
        return;
    }
    if (!ServerSession::login || !root_.serverConnect) {
        root_.windows.addSmallWindow("internet");
        return;
    }
    // The listener is in place before the request goes out, so even an answer given during the
    // call is caught.
    waitForBalance(row);
    root_.serverConnect->getCurrentMoney();
}

void ShopMenu::waitForBalance(int row) {
    waitingRow_ = row;
    waitingProduct_ = productId(row);
    // Remembers which connection holds the listener, as the root's may be another one by the time
    // it is removed.
    balanceFrom_ = root_.serverConnect.get();
    std::weak_ptr<int> alive = alive_;
    balanceListener_ = balanceFrom_->addEventListener(ServerEvent::CURRENT_MONEY, [this, alive](const ServerEvent& e) {
        if (alive.lock()) balanceAnswered(e);
    });
}

void ShopMenu::balanceAnswered(const ServerEvent& event) {
    // Row and product are copied before forgetBalanceWait() clears them. Clearing first also
    // removes the listener, so one answer starts at most one purchase, and lets the next tap
    // through.
    int row = waitingRow_;
    std::string product = waitingProduct_;
    forgetBalanceWait();
    if (row == 0 || !isOpen()) return;
    // An answer without the field keeps the balance known so far. The amount doesn't decide
    // anything here: the purchase starts whatever it is.
    root_.wallet.moneyCounter = event.data.value("currentMoney", root_.wallet.moneyCounter);
    Log::write("PURCHASE I: " + std::to_string(row));
    if (auto* store = root_.platform.store.get()) store->purchase(product);
}

void ShopMenu::dropBalanceWait() {
    if (waitingRow_ != 0) Log::write("SHOP: BALANCE WAIT OF ROW " + std::to_string(waitingRow_) + " DROPPED");
    forgetBalanceWait();
}

void ShopMenu::forgetBalanceWait() {
    // The old pointer is only compared until it proves to be the root's current connection; a
    // replaced one may already be destroyed and must not be called.
    if (balanceFrom_ && balanceFrom_ == root_.serverConnect.get()) balanceFrom_->removeEventListener(balanceListener_);
    balanceFrom_ = nullptr;
    balanceListener_ = 0;
    waitingRow_ = 0;
    waitingProduct_.clear();
}

// ---------------------------------------------------------------- closing

void ShopMenu::exitAction() {
    soundManager_->clickSound(root_.sound.gameSound);
    std::weak_ptr<int> alive = alive_;
    auto closing = [this, alive] {
        if (alive.lock()) close();
    };
    springButton(root_.platform.tweens, graphics->clip("exitButton"), closing, kSquash, kSpringSeconds);
}

void ShopMenu::close() {
    // The shop may have been closed another way while the close button was springing back, so a
    // late call removes nothing.
    if (isOpen()) root_.windows.removeShopMenu();
}

bool ShopMenu::isOpen() const { return root_.windows.windowOpen(this); }

}  // namespace kolvaro
