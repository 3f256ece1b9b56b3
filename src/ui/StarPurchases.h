#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace kolvaro {

struct UiContext;
class ServerConnect;
struct ServerEvent;

// Spending sheriff stars: a sale goes to the game server first and acts only on its
// acceptance. One queue serves every window; the server answers in the order the
// requests went out, so each answer completes the oldest waiting purchase, and no
// purchase acts without its own answer. The queue is dropped whenever the connection
// ends or is replaced: those answers will never come.
class StarPurchases {
public:
    struct Sale {
        int price = 0;       // sheriff stars spent
        int lifes = 0;       // lives bought
        int level = 0;       // the level the spend belongs to, 0 outside a level
        bool ready = true;   // what the seller needs besides the login; else the "internet" dialog
    };
    // The control that sells: its actions run only while `alive` still holds (an empty one never does).
    struct Buyer {
        std::weak_ptr<void> alive;
        std::function<void()> onSuccess;  // after the balance took the server's
        std::function<void()> onRefused;  // after the "coins" dialog opened
    };

    explicit StarPurchases(UiContext& root);
    ~StarPurchases();
    StarPurchases(const StarPurchases&) = delete;
    StarPurchases& operator=(const StarPurchases&) = delete;

    // Runs a sale for `control`: nothing while that control's purchase waits; the gates,
    // else the "internet" dialog; then the request. True when a request went out.
    bool buy(const void* control, const Sale& sale, Buyer buyer);
    bool waiting(const void* control) const;
    size_t size() const { return waiting_.size(); }
    void dropAll();

private:
    struct Waiting {
        const void* control;
        Buyer buyer;
    };
    void answered(const ServerEvent& event);
    // Subscribes to the root's current connection (tests may swap it).
    ServerConnect* connection();

    UiContext& root_;
    ServerConnect* subscribedTo_ = nullptr;
    int subscription_ = 0;
    std::deque<Waiting> waiting_;
};

}  // namespace kolvaro
