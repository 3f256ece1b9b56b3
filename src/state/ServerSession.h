#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/RequestStamps.h"
#include "state/Wallet.h"

namespace kolvaro {

// The game server session: whether it is logged in, the requests waiting for an answer,
// the store purchases it has been told of.
class ServerSession {
public:
    // A store purchase reported to the server as a payment.
    struct StorePurchase {
        std::string productId, orderId, receipt;
    };

    static bool login;  // logged in to the game server
    static RequestStamps checkConnect;
    double serverUpdateTimer = 0;  // reconnect timer, frames weighted by fpsFactor
    int64_t attemptStartedMs = 0;  // when the last connection attempt started
    // Purchases reported and not yet finished with the store, in the order they came.
    std::vector<StorePurchase> storePurchases;
    std::map<std::string, Wallet::StorePrice> orderPrices;  // by order id, until the store purchase is finished
};

}  // namespace kolvaro
