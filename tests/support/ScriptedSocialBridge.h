#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/SocialBridge.h"

namespace kolvaro {

// A social network a test scripts: it records every call and answers by set policies,
// at once (through the event queue), some frames later, or when the test releases a
// held answer (in any order).
class ScriptedSocialBridge : public SocialBridge {
public:
    enum class Policy { Succeed, Cancel, Fail };

    struct Call {
        std::string kind;  // "init", "login", "permission", "graph", "dialog"
        std::string method, path;
        std::map<std::string, std::string> params;
        AppRequest dialog;
    };

    explicit ScriptedSocialBridge(EventQueue& events) : SocialBridge(events) {}

    bool supported() const override { return isSupported; }
    void init(const std::string& appId) override;
    bool sessionOpen() const override { return loggedIn; }
    bool hasPermission(const std::string& permission) const override { return permissions.count(permission) > 0; }
    void openSessionWithReadPermissions(const std::string& readPermissions) override;
    void requestPublishPermission(const std::string& permission, std::function<void(bool)> done) override;
    void graphRequest(const std::string& method, const std::string& path,
                      const std::map<std::string, std::string>& params, GraphDone done) override;
    void showAppRequestDialog(const AppRequest& request, std::function<void(DialogEnd)> done) override;

    // --- policies
    bool isSupported = true;
    bool loggedIn = false;
    std::set<std::string> permissions;
    Policy loginPolicy = Policy::Succeed;      // Cancel and Fail raise nothing
    Policy permissionPolicy = Policy::Succeed;  // Succeed grants, else refused
    Policy dialogPolicy = Policy::Succeed;     // Succeed finishes
    // Graph answers by path; a path with no answer fails with "no such object".
    std::map<std::string, nlohmann::json> answers;
    std::map<std::string, std::string> errors;
    int delayFrames = 0;  // answers come this many event-queue runs later
    bool hold = false;    // answers wait until released

    // --- what was asked
    std::vector<Call> calls;
    std::vector<Call> callsOf(const std::string& kind) const;
    std::vector<std::string> graphPaths() const;

    // --- held answers
    size_t held() const { return held_.size(); }
    // Releases one held answer (by its place among those held), or all in the given order.
    void release(size_t index);
    void releaseInOrder(const std::vector<size_t>& order);
    void releaseAll();

private:
    void deliver(std::function<void()> answer);
    void later(std::function<void()> answer, int frames);
    std::vector<std::function<void()>> held_;
};

}  // namespace kolvaro
