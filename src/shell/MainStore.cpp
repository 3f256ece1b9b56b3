// Store purchase completion: a finished purchase is reported to the game server as a
// payment, and finished with the store only once the server has credited it.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "net/ServerConnect.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "shell/Main.h"
#include "state/Base64.h"
#include "state/DeviceData.h"
#include "state/GetField.h"
#include "ui/ShopMenu.h"

namespace kolvaro {

namespace {

struct Product {
    const char* id;
    int sheriffStars;
    size_t row;  // the shop's price row, 1 to 5
};

// The currency products of the three tables; each row of the shop holds three of them.
constexpr Product kProducts[] = {
    {"sheriffstars_600", 600, 1},     {"sheriffstars_900", 900, 1},     {"sheriffstars_1200", 1200, 1},
    {"sheriffstars_1100", 1100, 2},   {"sheriffstars_1650", 1650, 2},   {"sheriffstars_2200", 2200, 2},
    {"sheriffstars_2500", 2500, 3},   {"sheriffstars_3750", 3750, 3},   {"sheriffstars_5000", 5000, 3},
    {"sheriffstars_5700", 5700, 4},   {"sheriffstars_8550", 8550, 4},   {"sheriffstars_11400", 11400, 4},
    {"sheriffstars_17000", 17000, 5}, {"sheriffstars_25500", 25500, 5}, {"sheriffstars_34000", 34000, 5},
};

const Product* findProduct(const std::string& id) {
    for (const auto& p : kProducts)
        if (id == p.id) return &p;
    return nullptr;
}

bool decimal(const std::string& text) {
    return !text.empty() && text.size() <= 20 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string textOf(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// The order id, payload and purchase time a receipt holds.
struct ReceiptFields {
    std::string orderId, payload, timeMs;
};

ReceiptFields androidFields(const nlohmann::json& receipt) {
    ReceiptFields f;
    if (!receipt.is_object()) return f;
    auto data = nlohmann::json::parse(textOf(receipt, "signedData"), nullptr, false);
    if (!data.is_object()) return f;
    f.orderId = textOf(data, "orderId");
    f.payload = textOf(data, "developerPayload");
    auto time = data.find("purchaseTime");
    if (time != data.end() && time->is_number_unsigned()) f.timeMs = std::to_string(time->get<uint64_t>());
    else if (time != data.end() && time->is_string()) f.timeMs = time->get<std::string>();
    return f;
}

ReceiptFields iosFields(const nlohmann::json& receipt) {
    ReceiptFields f;
    if (!receipt.is_string()) return f;
    auto outer = GetField::splitData(receipt.get<std::string>());
    auto info = base64Decode(outer["purchase-info"]);
    if (!info) return f;
    auto inner = GetField::splitData(std::string(info->begin(), info->end()));
    f.orderId = inner["transaction-id"];
    f.timeMs = inner["purchase-date-ms"];
    return f;
}

}  // namespace

void Main::startStore() {
    if (!platform_.store) return;
    platform_.store->init(settings.googlePlayRSAKey);
    platform_.store->setListener({
        .purchased = [this](const std::string& json) { purchaseSuccessfull(json); },
        .failed = [this](const std::string& why) { purchaseError(why); },
        .restored = [this](const std::string& json) { restoreInfo(json); },
    });
    platform_.store->setProductsHandler([this](const std::string& json) { productsAnswered(json); });
}

// Prices are kept by product id as they come, also when the shop that asked has closed, so
// a report never reads a price row that a later opening has emptied.
void Main::productsAnswered(const std::string& json) {
    if (open.shopMenu && open.shopMenu->pricesTaken()) {
        Log::write("PRODUCT INFO: THE SHOP HAS TAKEN ITS PRICES, THIS ANSWER IS IGNORED");
        return;
    }
    auto prices = ShopMenu::readPrices(json, settings.platform);
    for (const auto& [id, price] : prices) wallet.productPrices[id] = price;
    if (open.shopMenu) open.shopMenu->productInfo(prices);
    else Log::write("PRODUCT INFO: NO SHOP OPEN, " + std::to_string(prices.size()) + " PRICES KEPT");
}

void Main::purchaseSuccessfull(const std::string& eventJson) {
    auto event = nlohmann::json::parse(eventJson, nullptr, false);
    if (event.is_object() && event.contains("receipt"))
        completeStorePurchase(textOf(event, "productId"), event["receipt"]);
    else
        Log::write("PURCHASE EVENT UNREADABLE: NOTHING REPORTED");
    if (platform_.store) platform_.store->restore();
}

void Main::purchaseError(const std::string& description) {
    Log::write("PURCHASE ERROR: " + description);
    if (platform_.store) platform_.store->restore();
}

// A restored purchase is one the store has not been told is finished: it is reported like
// a new one (the server credits an order id once), and finished when the server answers.
void Main::restoreInfo(const std::string& eventJson) {
    Log::write("RESTORE INFO");
    auto event = nlohmann::json::parse(eventJson, nullptr, false);
    if (!event.is_object() || !event.contains("purchases") || !event["purchases"].is_array()) return;
    for (const auto& entry : event["purchases"])
        if (entry.is_object() && entry.contains("receipt")) completeStorePurchase(textOf(entry, "productId"), entry["receipt"]);
}

void Main::completeStorePurchase(const std::string& productId, const nlohmann::json& receipt) {
    bool android = settings.platform == "ANDROID";
    ReceiptFields f = android ? androidFields(receipt) : iosFields(receipt);
    // Everything is checked before anything is reported or kept.
    if (productId.empty() || f.orderId.empty()) {
        Log::write("PURCHASE INFO UNREADABLE: " + productId + " LEFT WITH THE STORE");
        return;
    }
    if (!decimal(f.timeMs)) {
        Log::write("PURCHASE TIME MISSING: THE CURRENT TIME IS SENT");
        f.timeMs = std::to_string(nowMs());
    }
    Log::write("PURCHASE INFO OBJECT: " + productId + " ORDER " + Log::redact(f.orderId) + " TIME " + f.timeMs);
    if (!android) Log::write("ORDER_ID: " + Log::redact(f.orderId) + " TIME STAMP: " + f.timeMs);
    bool reported = std::any_of(session.storePurchases.begin(), session.storePurchases.end(),
                                [&](const ServerSession::StorePurchase& p) { return p.orderId == f.orderId; });
    if (reported) return;  // its answer is still due
    if (queuedPayment(f.orderId)) {
        // A report restored with the saved queue: its answer finishes the purchase.
        session.storePurchases.push_back({productId, f.orderId, receipt.dump()});
        return;
    }
    if (!shopPurchase(productId, f.orderId, f.payload, f.timeMs)) return;
    session.storePurchases.push_back({productId, f.orderId, receipt.dump()});
    if (android) wallet.adBlock = true;
    // The report must survive a crash before its answer.
    if (services.deviceData) services.deviceData->save();
}

// The queued payment report of an order; its price is kept for any later report of it.
const QueuedReport* Main::queuedPayment(const std::string& orderId) {
    if (!services.serverConnect) return nullptr;
    for (const auto& report : services.serverConnect->reports()) {
        if (report.orderId != orderId) continue;
        session.orderPrices.try_emplace(orderId, Wallet::StorePrice{report.amount, report.currency});
        return &report;
    }
    return nullptr;
}

// An order is reported at the price it was first reported at; a new one at the store's
// price of this run, or else at the price row the shop stored for the product.
Wallet::StorePrice Main::reportPrice(const std::string& productId, size_t row, const std::string& orderId) {
    if (auto kept = session.orderPrices.find(orderId); kept != session.orderPrices.end()) return kept->second;
    Wallet::StorePrice price;
    if (auto store = wallet.productPrices.find(productId); store != wallet.productPrices.end()) {
        price = store->second;
    } else if (row < wallet.priceArray.size() && row < wallet.currencyArray.size() &&
               !wallet.currencyArray[row].empty()) {
        price = {wallet.priceArray[row], wallet.currencyArray[row]};
    } else {
        Log::write("NO PRICE FOR " + productId + ": AMOUNT 0, NO CURRENCY");
        return price;
    }
    session.orderPrices[orderId] = price;
    return price;
}

bool Main::shopPurchase(const std::string& productId, const std::string& orderId, const std::string& payload,
                        const std::string& timestamp) {
    const Product* product = findProduct(productId);
    if (!product || !services.serverConnect) {
        Log::write("PAYMENT NOT SENT: NO PRODUCT " + productId);
        return false;
    }
    Wallet::StorePrice price = reportPrice(productId, product->row, orderId);
    services.serverConnect->paymentMessage(product->sheriffStars, price.price, price.currency, productId, orderId, payload,
                                  decimal(timestamp) ? timestamp : std::to_string(nowMs()));
    return true;
}

void Main::paymentAnswered(const ServerEvent& event) {
    std::string orderId = event.data.value("orderId", "");
    auto it = std::find_if(session.storePurchases.begin(), session.storePurchases.end(),
                           [&](const ServerSession::StorePurchase& p) { return p.orderId == orderId; });
    if (orderId.empty() || it == session.storePurchases.end()) return;
    ServerSession::StorePurchase purchase = *it;
    session.storePurchases.erase(it);
    if (!event.data.value("success", false)) {
        Log::write("PAYMENT REFUSED: " + purchase.productId + " STAYS WITH THE STORE");
        return;
    }
    session.orderPrices.erase(purchase.orderId);
    if (platform_.store) platform_.store->finish(purchase.productId, purchase.receipt);
    Log::write("STORE PURCHASE FINISHED: " + purchase.productId);
}

}  // namespace kolvaro
