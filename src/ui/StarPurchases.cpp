/*
 * Sends star purchases to the server and pairs results with them purely by order. A sale passes
 * the gates, joins the queue and goes out; a result takes the front entry, and the buyer's
 * callback runs if its token still holds. The control pointer is only compared, never followed.
 */
#include "ui/StarPurchases.h"

#include "net/ServerConnect.h"
#include "platform/Log.h"
#include "ui/UiContext.h"

namespace kolvaro {

StarPurchases::StarPurchases(UiContext& root) : root_(root) { connection(); }

StarPurchases::~StarPurchases() {
    // The stored pointer is compared with the root's connection before use, since a replaced
    // connection may no longer exist.
    if (subscribedTo_ && subscribedTo_ == root_.serverConnect.get()) subscribedTo_->removeEventListener(subscription_);
}

ServerConnect* StarPurchases::connection() {
    ServerConnect* current = root_.serverConnect.get();
    // Subscribing twice to one connection would let a single result complete two purchases.
    if (current && current != subscribedTo_) {
        subscribedTo_ = current;
        subscription_ = current->addEventListener(ServerEvent::PURCHASE_RESULT, [this](const ServerEvent& e) { answered(e); });
    }
    return current;
}

bool StarPurchases::buy(const void* control, const Sale& sale, Buyer buyer) {
    if (waiting(control)) return false;
    ServerConnect* server = connection();
    if (!server || !ServerSession::login || !sale.ready) {
        root_.windows.addSmallWindow("internet");
        return false;
    }
    // Queued before the request goes out, so a result arriving during the send would already find
    // its entry.
    waiting_.push_back({control, std::move(buyer)});
    server->purchaseMessage(sale.price, sale.lifes, sale.level, std::to_string(root_.nowMs()));
    return true;
}

bool StarPurchases::waiting(const void* control) const {
    for (const auto& w : waiting_)
        if (w.control == control) return true;
    return false;
}

void StarPurchases::dropAll() {
    if (!waiting_.empty()) Log::write("PURCHASES DROPPED: " + std::to_string(waiting_.size()));
    waiting_.clear();
}

void StarPurchases::answered(const ServerEvent& event) {
    if (waiting_.empty()) {
        Log::write("PURCHASE RESULT WITHOUT A WAITING PURCHASE: IGNORED");
        return;
    }
    // The entry leaves the queue before its callbacks run, so a callback may already buy again for
    // the same control.
    Waiting done = std::move(waiting_.front());
    waiting_.pop_front();
    bool alive = !done.buyer.alive.expired();
    // A result without a success field counts as refused. On success the balance is updated even
    // if the buyer has gone; only the callback depends on the token.
    if (event.data.value("success", false)) {
        root_.wallet.moneyCounter = event.data.value("currentMoney", 0.0);
        if (alive && done.buyer.onSuccess) done.buyer.onSuccess();
        return;
    }
    if (!alive) return;
    UiContext* root = &root_;
    root_.windows.addSmallWindow("coins", [root] { root->windows.addShopMenu("freeGold"); });
    if (done.buyer.onRefused) done.buyer.onRefused();
}

}  // namespace kolvaro
