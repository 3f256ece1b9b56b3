#pragma once

#include <functional>
#include <vector>

namespace kolvaro {

enum class AppEvent { Background, Foreground, Exit, BackKey };

// The per-frame callbacks and the application's lifecycle events. Handlers
// may add or remove handlers while they run; removed ones are not called again.
class AppEvents {
public:
    using Handler = std::function<void()>;

    int onFrame(Handler handler) { return add(frames_, AppEvent::Exit, std::move(handler)); }
    int on(AppEvent event, Handler handler) { return add(handlers_, event, std::move(handler)); }
    // Runs after every handler added with on(), whenever that was added.
    int onLast(AppEvent event, Handler handler) { return add(last_, event, std::move(handler)); }
    void remove(int id);

    // Runs every per-frame callback once.
    void frame() { run(frames_, AppEvent::Exit, false); }
    void dispatch(AppEvent event) {
        run(handlers_, event, true);
        run(last_, event, true);
    }
    size_t frameHandlers() const { return frames_.size(); }

private:
    struct Entry {
        int id;
        AppEvent event;
        Handler fn;
    };
    int add(std::vector<Entry>& list, AppEvent event, Handler fn) {
        list.push_back({nextId_, event, std::move(fn)});
        return nextId_++;
    }
    void run(std::vector<Entry>& list, AppEvent event, bool match);
    bool alive(int id) const;

    std::vector<Entry> frames_, handlers_, last_;
    int nextId_ = 1;
};

inline void AppEvents::remove(int id) {
    for (auto* list : {&frames_, &handlers_, &last_})
        for (auto it = list->begin(); it != list->end(); ++it)
            if (it->id == id) {
                list->erase(it);
                return;
            }
}

inline bool AppEvents::alive(int id) const {
    for (const auto* list : {&frames_, &handlers_, &last_})
        for (const auto& e : *list)
            if (e.id == id) return true;
    return false;
}

inline void AppEvents::run(std::vector<Entry>& list, AppEvent event, bool match) {
    // Iterates over a copy, since a handler that adds or removes entries would invalidate
    // iterators into the live list. Handlers added meanwhile wait for the next run; alive() looks
    // in the live lists, so one removed by an earlier handler is skipped.
    auto snapshot = list;
    for (auto& e : snapshot)
        if ((!match || e.event == event) && alive(e.id)) e.fn();
}

}  // namespace kolvaro
