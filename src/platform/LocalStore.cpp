/*
 * Runs a shop without payment: a purchase of a priced product is confirmed at once and stays in a
 * list of open purchases until finish takes it out. That list and the order counter are loaded
 * once at construction and written out together after each change. Answers are built as JSON text
 * inside the call, then reach the game's callbacks through the event queue and never directly.
 */
#include "platform/LocalStore.h"

#include "platform/Clock.h"
#include "platform/EventQueue.h"
#include "platform/Log.h"
#include "platform/Storage.h"

namespace kolvaro {

namespace {
// With exceptions turned off, malformed text gives a discarded value that is neither object nor
// array, so callers must check the type before reading it.
nlohmann::json parse(const std::string& text) {
    return nlohmann::json::parse(text, nullptr, false);
}
}  // namespace

// Prices of any other type become an empty object, which leaves a store with no products. The list
// and counter already have their defaults when load runs, so load may return early.
LocalStore::LocalStore(nlohmann::json prices, Storage& storage, EventQueue& events, Clock& clock)
    : prices_(prices.is_object() ? std::move(prices) : nlohmann::json::object()),
      storage_(storage),
      events_(events),
      clock_(clock) {
    load();
}

void LocalStore::init(const std::string&) { Log::write("STORE: LOCAL, " + std::to_string(prices_.size()) + " PRODUCTS"); }

void LocalStore::requestProducts(const std::vector<std::string>& productIds) {
    auto details = nlohmann::json::object();
    for (const auto& id : productIds) {
        auto row = prices_.find(id);
        // An id without a usable price row is left out of the answer; the other ids are still
        // answered.
        if (row == prices_.end() || !row->is_object()) continue;
        double price = row->value("price", 0.0);
        std::string currency = row->value("currency", "");
        // The amount is in millionths of the currency unit. Adding a half before the cast rounds
        // to the nearest: 1989999.9999 becomes 1990000, where the cast alone would give 1989999.
        details[id] = {{"price_amount_micros", static_cast<int64_t>(price * 1e6 + 0.5)},
                       {"price_currency_code", currency},
                       {"value", price},
                       {"currency", currency}};
    }
    std::string answer = nlohmann::json{{"details", details}}.dump();
    post([this, answer] {
        if (products_) products_(answer);
    });
}

void LocalStore::purchase(const std::string& productId) {
    auto row = prices_.find(productId);
    if (row == prices_.end()) {
        Log::write("STORE: NO PRODUCT " + productId);
        post([this, productId] {
            if (listener_.failed) listener_.failed("unknown product " + productId);
        });
        return;
    }
    // A desktop has no payment sheet: the purchase is confirmed here and says so.
    Log::write("STORE: PURCHASE CONFIRMED " + productId + " " + row->value("currency", "") + " " +
               nlohmann::json(row->value("price", 0.0)).dump());
    int64_t now = clock_.wallMs();
    // The counter keeps two orders of the same millisecond apart, as in LOCAL.1700000000000.1 and
    // LOCAL.1700000000000.2. It moves on before keep runs, so the saved value is the next unused
    // number.
    std::string orderId = "LOCAL." + std::to_string(now) + "." + std::to_string(nextOrder_++);
    auto entry = nlohmann::json{{"productId", productId}, {"receipt", receiptFor(productId, orderId, now)}};
    open_.push_back(entry);
    keep();
    std::string answer = entry.dump();
    post([this, answer] {
        if (listener_.purchased) listener_.purchased(answer);
    });
}

// Both product and order must match, since one product can be open several times. At most one
// entry goes, and the loop stops there because the erase shifts the later indexes.
void LocalStore::finish(const std::string& productId, const std::string& receiptJson) {
    std::string orderId = orderIdOf(parse(receiptJson));
    size_t before = open_.size();
    for (size_t i = 0; i < open_.size(); ++i) {
        if (open_[i].value("productId", "") == productId && orderIdOf(open_[i]["receipt"]) == orderId) {
            open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // An unchanged size means nothing matched, so the file is not written again.
    if (open_.size() != before) keep();
    Log::write("STORE: FINISHED " + productId + (open_.size() != before ? "" : " (not open)"));
}

// Restoring removes nothing: the same purchases come back on each call until they are finished.
void LocalStore::restore() {
    std::string answer = nlohmann::json{{"purchases", open_}}.dump();
    post([this, answer] {
        if (listener_.restored) listener_.restored(answer);
    });
}

nlohmann::json LocalStore::receiptFor(const std::string& productId, const std::string& orderId, int64_t timeMs) const {
    // The signed data is stored as a string of JSON inside the receipt, so orderIdOf has to parse
    // a second time to reach the order id.
    auto signedData = nlohmann::json{{"orderId", orderId},
                                     {"productId", productId},
                                     {"purchaseTime", timeMs},
                                     {"developerPayload", ""},
                                     {"purchaseState", 0}};
    return {{"signedData", signedData.dump()}, {"signature", ""}};
}

std::string LocalStore::orderIdOf(const nlohmann::json& receipt) {
    if (!receipt.is_object() || !receipt.contains("signedData") || !receipt["signedData"].is_string()) return "";
    auto data = parse(receipt["signedData"].get<std::string>());
    return data.is_object() && data.contains("orderId") && data["orderId"].is_string() ? data["orderId"].get<std::string>()
                                                                                       : "";
}

void LocalStore::load() {
    auto text = storage_.read(kFileName);
    // Without a file the store starts with no open purchases and the counter at 1.
    if (!text) return;
    auto kept = parse(*text);
    if (!kept.is_object() || !kept.contains("open") || !kept["open"].is_array()) {
        Log::write("STORE: " + std::string(kFileName) + " IS DAMAGED; KEPT ASIDE AS " + storage_.keepAside(kFileName));
        return;
    }
    // Entries lacking either field are skipped, because finish reads both from every entry it
    // passes.
    for (const auto& entry : kept["open"])
        if (entry.is_object() && entry.contains("productId") && entry.contains("receipt")) open_.push_back(entry);
    if (kept.contains("next") && kept["next"].is_number_integer()) nextOrder_ = kept["next"].get<int64_t>();
}

void LocalStore::keep() {
    // The text is made now, so later changes to the list don't affect this write. A failed write
    // is only logged, and the purchases stay open in memory.
    storage_.writeLater(kFileName, nlohmann::json{{"open", open_}, {"next", nextOrder_}}.dump(),
                        [](bool ok, const std::string& error) {
                            if (!ok) Log::write("STORE: CANNOT WRITE " + std::string(kFileName) + ": " + error);
                        });
}

// The queued functions hold a bare pointer to this store, so it must outlive them. They look up
// their callback only when they run.
void LocalStore::post(std::function<void()> answer) {
    events_.post(std::move(answer));
}

}  // namespace kolvaro
