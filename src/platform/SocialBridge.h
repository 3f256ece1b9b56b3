#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/EventQueue.h"

namespace kolvaro {

// The social network as the device offers it: a login session, Graph requests and the
// game-request dialog. Every result is posted to the event queue and runs between
// frames, never inside the call that asked for it.
class SocialBridge {
public:
    enum class DialogEnd { Cancelled, Failed, Finished };

    // One Graph request's own end: the decoded answer, or the error message.
    struct GraphResult {
        bool ok = false;
        nlohmann::json answer;
        std::string error;
    };
    using GraphDone = std::function<void(const GraphResult& result)>;
    // Every successful Graph answer, with the path its request was sent to.
    using RawAnswer = std::function<void(const std::string& path, const nlohmann::json& answer)>;

    // The game-request dialog's fields; empty texts are absent fields.
    struct AppRequest {
        std::string message, title, data;
        std::vector<std::string> to;
        std::string actionType, objectId;
    };

    explicit SocialBridge(EventQueue& events) : events_(events) {}
    virtual ~SocialBridge() = default;

    // Whether the network exists on this device; when not, nothing else is called.
    virtual bool supported() const = 0;
    virtual void init(const std::string& appId) = 0;
    // Whether the player is logged in (the session outlives the run).
    virtual bool sessionOpen() const = 0;
    virtual bool hasPermission(const std::string& permission) const = 0;

    // Starts a login asking for read permissions; a success raises the logged-in
    // event, a cancelled or failed login raises nothing.
    virtual void openSessionWithReadPermissions(const std::string& permissions) = 0;
    // Asks for a publishing permission; `done` gets whether it was granted.
    virtual void requestPublishPermission(const std::string& permission, std::function<void(bool granted)> done) = 0;
    // Sends a Graph request. A success also goes to the raw-answer listener.
    virtual void graphRequest(const std::string& method, const std::string& path,
                              const std::map<std::string, std::string>& params, GraphDone done = {}) = 0;
    virtual void showAppRequestDialog(const AppRequest& request, std::function<void(DialogEnd end)> done) = 0;

    // How a desktop stand-in asks the player to confirm a login, a permission or a
    // dialog: the game shows the question with two buttons and answers. A device's
    // own bridge shows its own screens and ignores this.
    using Prompt = std::function<void(const std::string& question, const std::string& yes, const std::string& no,
                                      std::function<void(bool yes)> answer)>;
    virtual void setPrompt(Prompt) {}

    // Logged-in event: one handler, kept until replaced or cleared.
    void setLoggedInHandler(std::function<void()> handler) { loggedIn_ = std::move(handler); }
    bool hasLoggedInHandler() const { return static_cast<bool>(loggedIn_); }
    void setRawAnswerHandler(RawAnswer handler) { rawAnswer_ = std::move(handler); }

protected:
    // What implementations call to deliver; each posts to the event queue.
    void postLoggedIn() {
        events_.post([this] {
            if (loggedIn_) loggedIn_();
        });
    }
    void postGraphResult(const std::string& path, GraphResult result, GraphDone done) {
        events_.post([this, path, result = std::move(result), done = std::move(done)] {
            if (result.ok && rawAnswer_) rawAnswer_(path, result.answer);
            if (done) done(result);
        });
    }
    void postPermission(bool granted, std::function<void(bool)> done) {
        events_.post([granted, done = std::move(done)] {
            if (done) done(granted);
        });
    }
    void postDialogEnd(DialogEnd end, std::function<void(DialogEnd)> done) {
        events_.post([end, done = std::move(done)] {
            if (done) done(end);
        });
    }

    EventQueue& events_;

private:
    std::function<void()> loggedIn_;
    RawAnswer rawAnswer_;
};

}  // namespace kolvaro
