#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kolvaro {

// The in-app purchase service. Every answer is a JSON text that comes later, through the
// event queue: a finished purchase, a failed one, the restored (unfinished) purchases and
// the product information.
class StoreService {
public:
    struct Listener {
        std::function<void(const std::string& json)> purchased;  // {"productId", "receipt"}
        std::function<void(const std::string& description)> failed;
        std::function<void(const std::string& json)> restored;   // {"purchases": [{"productId", "receipt"}]}
    };

    virtual ~StoreService() = default;
    // The root's handlers, kept for the whole run.
    void setListener(Listener listener) { listener_ = std::move(listener); }
    // The product-information answer ({"details": {id: {...}}}) goes to the newest handler.
    void setProductsHandler(std::function<void(const std::string& json)> handler) { products_ = std::move(handler); }

    virtual void init(const std::string& publicKey) = 0;
    virtual void requestProducts(const std::vector<std::string>& productIds) = 0;
    virtual void purchase(const std::string& productId) = 0;
    // Takes a purchase out of the store's queue: it is finished and will not be restored again.
    virtual void finish(const std::string& productId, const std::string& receiptJson) = 0;
    virtual void restore() = 0;

protected:
    Listener listener_;
    std::function<void(const std::string&)> products_;
};

}  // namespace kolvaro
