/*
 * Stands in for the shop in tests: the game's calls are only written down, and no call brings an
 * answer by itself. To play a purchase, the test checks what was recorded, emits the matching news
 * and runs the event queue, after which it can look at what the game finished.
 */
#pragma once

#include "platform/Store.h"

namespace kolvaro {

class EventQueue;

// A store a test drives by hand: it records the calls and posts what the test tells it to.
class ScriptedStore : public StoreService {
public:
    explicit ScriptedStore(EventQueue& events) : events_(events) {}
    void init(const std::string& publicKey) override { key = publicKey; }
    // Keeps the latest list alone, while purchases and finished ones add up over the whole test.
    void requestProducts(const std::vector<std::string>& productIds) override { asked = productIds; }
    void purchase(const std::string& productId) override { purchases.push_back(productId); }
    void finish(const std::string& productId, const std::string& receiptJson) override {
        finished.push_back({productId, receiptJson});
    }
    void restore() override { ++restores; }

    void emitPurchased(const std::string& json);
    void emitFailed(const std::string& description);
    void emitRestored(const std::string& json);
    void emitProducts(const std::string& json);

    struct Finished {
        std::string productId, receipt;
    };
    std::string key;
    std::vector<std::string> asked, purchases;
    std::vector<Finished> finished;
    int restores = 0;

private:
    // Held by reference, so the queue must outlive the store.
    EventQueue& events_;
};

}  // namespace kolvaro
