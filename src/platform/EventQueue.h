#pragma once

#include <deque>
#include <functional>

namespace kolvaro {

// Asynchronous completions (loaded files, socket data, store and social
// answers) are posted here and run between frames, never inside the call
// that asked for them.
class EventQueue {
public:
    void post(std::function<void()> event) { events_.push_back(std::move(event)); }
    // Runs the events posted before this call; those they post wait for the next call.
    size_t runPending() {
        size_t n = events_.size(), ran = 0;
        while (ran < n && !events_.empty()) {
            auto e = std::move(events_.front());
            events_.pop_front();
            ++ran;
            if (e) e();
        }
        return ran;
    }
    size_t pending() const { return events_.size(); }
    void clear() { events_.clear(); }

private:
    std::deque<std::function<void()>> events_;
};

}  // namespace kolvaro
