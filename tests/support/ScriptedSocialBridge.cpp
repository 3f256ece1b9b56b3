/*
 * Plays the social network's side for a test: each request is recorded first, then its outcome is
 * chosen from the policies or the scripted answers. The outcome is wrapped in a closure that is
 * held, counted down over queue runs or run at once. When the closure runs, it updates the session
 * or the permissions and passes the result to the base class's post helpers.
 */
#include "support/ScriptedSocialBridge.h"

#include <algorithm>

namespace kolvaro {

void ScriptedSocialBridge::init(const std::string& appId) { calls.push_back({"init", "", appId, {}, {}}); }

void ScriptedSocialBridge::openSessionWithReadPermissions(const std::string& readPermissions) {
    calls.push_back({"login", "", readPermissions, {}, {}});
    // The policy is copied at the call, so changing it later does not alter a login already held
    // or delayed.
    Policy policy = loginPolicy;
    deliver([this, policy] {
        if (policy != Policy::Succeed) return;
        // The session opens when the answer runs, not when it is asked for. With no hold and no
        // delay that is before this call returns, and only the notice waits in the queue.
        loggedIn = true;
        postLoggedIn();
    });
}

void ScriptedSocialBridge::requestPublishPermission(const std::string& permission, std::function<void(bool)> done) {
    calls.push_back({"permission", "", permission, {}, {}});
    bool granted = permissionPolicy == Policy::Succeed;
    deliver([this, permission, granted, done = std::move(done)] {
        // The grant is stored before the notice is posted, so the callback already finds the
        // permission in place.
        if (granted) permissions.insert(permission);
        postPermission(granted, done);
    });
}

void ScriptedSocialBridge::graphRequest(const std::string& method, const std::string& path,
                                        const std::map<std::string, std::string>& params, GraphDone done) {
    calls.push_back({"graph", method, path, params, {}});
    GraphResult result;
    // A scripted error wins over a scripted answer for the same path. The method is not part of
    // the lookup, so a read and a delete of one path get the same result.
    if (auto it = answers.find(path); it != answers.end() && !errors.count(path)) {
        result.ok = true;
        result.answer = it->second;
    } else {
        result.error = errors.count(path) ? errors[path] : "no such object";
    }
    deliver([this, path, result, done = std::move(done)] { postGraphResult(path, result, done); });
}

void ScriptedSocialBridge::showAppRequestDialog(const AppRequest& request, std::function<void(DialogEnd)> done) {
    calls.push_back({"dialog", "", "", {}, request});
    DialogEnd end = dialogPolicy == Policy::Succeed  ? DialogEnd::Finished
                    : dialogPolicy == Policy::Cancel ? DialogEnd::Cancelled
                                                     : DialogEnd::Failed;
    deliver([this, end, done = std::move(done)] { postDialogEnd(end, done); });
}

std::vector<ScriptedSocialBridge::Call> ScriptedSocialBridge::callsOf(const std::string& kind) const {
    std::vector<Call> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out), [&](const Call& c) { return c.kind == kind; });
    return out;
}

std::vector<std::string> ScriptedSocialBridge::graphPaths() const {
    std::vector<std::string> out;
    for (const Call& c : callsOf("graph")) out.push_back(c.method + " " + c.path);
    return out;
}

// The answer's own post (the protected post helpers) is what reaches the event queue;
// a delay or a hold comes before it.
void ScriptedSocialBridge::deliver(std::function<void()> answer) {
    if (hold) held_.push_back(std::move(answer));
    else later(std::move(answer), delayFrames);
}

// Counts down one queue event at a time. With 2 frames, the first event calls this with 1, the
// second with 0, and there the answer runs; its own post then comes on top.
void ScriptedSocialBridge::later(std::function<void()> answer, int frames) {
    if (frames <= 0) {
        answer();
        return;
    }
    events_.post([this, answer = std::move(answer), frames]() mutable { later(std::move(answer), frames - 1); });
}

void ScriptedSocialBridge::release(size_t index) {
    if (index >= held_.size()) return;
    auto answer = std::move(held_[index]);
    // Later answers move down a place, so after release(0) the one that was at 1 is released with
    // 0 as well.
    held_.erase(held_.begin() + static_cast<long>(index));
    later(std::move(answer), delayFrames);
}

// Places refer to the list as it was on entry. A place beyond the end is skipped, one left out is
// dropped unanswered, and one named twice is answered twice. The hold stays on, so new requests go
// on being held.
void ScriptedSocialBridge::releaseInOrder(const std::vector<size_t>& order) {
    auto answers = held_;
    held_.clear();
    for (size_t i : order)
        if (i < answers.size()) later(answers[i], delayFrames);
}

void ScriptedSocialBridge::releaseAll() {
    std::vector<size_t> order(held_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    releaseInOrder(order);
}

}  // namespace kolvaro
