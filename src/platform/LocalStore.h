#pragma once

#include <nlohmann/json.hpp>

#include "platform/Store.h"

namespace kolvaro {

class Clock;
class EventQueue;
class Storage;

// The desktop store: sells the products priced in the settings ("storePrices": {id:
// {"price", "currency"}}), confirms each purchase itself with a log line, and keeps the
// purchases not yet finished in a file of the data folder, so that a restore brings them
// back after a restart. Its receipts have the Android form.
class LocalStore : public StoreService {
public:
    static constexpr const char* kFileName = "store.json";
    LocalStore(nlohmann::json prices, Storage& storage, EventQueue& events, Clock& clock);

    void init(const std::string& publicKey) override;
    void requestProducts(const std::vector<std::string>& productIds) override;
    void purchase(const std::string& productId) override;
    void finish(const std::string& productId, const std::string& receiptJson) override;
    void restore() override;

private:
    nlohmann::json receiptFor(const std::string& productId, const std::string& orderId, int64_t timeMs) const;
    static std::string orderIdOf(const nlohmann::json& receipt);
    void load();
    void keep();
    void post(std::function<void()> answer);

    nlohmann::json prices_;
    Storage& storage_;
    EventQueue& events_;
    Clock& clock_;
    nlohmann::json open_ = nlohmann::json::array();  // [{"productId", "receipt"}]
    int64_t nextOrder_ = 1;
};

}  // namespace kolvaro
