/*
 * Carries one message from the game connection to its listeners as a type string and a JSON
 * payload; subscriptions match on that string, so emitter and listener share these constants.
 */
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace kolvaro {

// A notification of the game-server connection: its type name and payload.
struct ServerEvent {
    static constexpr const char* CONNECTED = "connected";
    static constexpr const char* LOGGED_IN = "loggedIn";
    static constexpr const char* GET_USER = "getUser";
    static constexpr const char* GET_FRIENDS_STATS = "getFriendsStats";
    static constexpr const char* GET_GLOBAL_STATS = "getGlobalStats";
    static constexpr const char* CURRENT_MONEY = "currentMoney";
    static constexpr const char* SAVE_STAT_OK = "saveStatOk";
    static constexpr const char* PURCHASE_RESULT = "purchaseResult";
    static constexpr const char* PAYMENT_RESULT = "paymentResult";
    static constexpr const char* PONG = "pong";

    std::string type;
    // Starts as an empty object because value() throws on a JSON null.
    nlohmann::json data = nlohmann::json::object();
};

}  // namespace kolvaro
