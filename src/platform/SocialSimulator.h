#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/PictureService.h"
#include "platform/SocialBridge.h"

namespace kolvaro {

class Storage;

// The social network on a desktop, played from a profile file in the data folder
// (social.json: the player, friends who play, invitable friends, received requests,
// other users, pictures). Logins, permissions and dialogs are confirmed by the player
// in the game's prompt; the session and permissions are kept in social-session.json.
class SocialSimulator : public SocialBridge {
public:
    static constexpr const char* kProfileFile = "social.json";
    static constexpr const char* kSessionFile = "social-session.json";
    static constexpr size_t kFriendsPage = 25;

    // Null (never logged in) when the data folder holds no profile file or it cannot be read.
    static std::unique_ptr<SocialSimulator> fromStorage(EventQueue& events, Storage& storage);
    SocialSimulator(EventQueue& events, Storage& storage, nlohmann::json profile);

    bool supported() const override { return true; }
    void init(const std::string& appId) override;
    bool sessionOpen() const override { return open_; }
    bool hasPermission(const std::string& permission) const override;
    void openSessionWithReadPermissions(const std::string& permissions) override;
    void requestPublishPermission(const std::string& permission, std::function<void(bool)> done) override;
    void graphRequest(const std::string& method, const std::string& path,
                      const std::map<std::string, std::string>& params, GraphDone done) override;
    void showAppRequestDialog(const AppRequest& request, std::function<void(DialogEnd)> done) override;
    void setPrompt(Prompt prompt) override { prompt_ = std::move(prompt); }

    // The picture file named for a user in the profile (a name in the data folder), or "".
    std::string pictureFile(const std::string& userId) const;
    bool knowsUser(const std::string& userId) const;

private:
    void ask(const std::string& question, const std::string& yes, const std::string& no,
             std::function<void(bool)> answer);
    GraphResult answer(const std::string& method, const std::string& path);
    nlohmann::json userObject(const std::string& id) const;
    nlohmann::json friendsPage(const std::string& path) const;
    void keepSession();

    Storage& storage_;
    nlohmann::json profile_;
    bool open_ = false;
    std::vector<std::string> permissions_;
    Prompt prompt_;
    int posts_ = 0;
};

// Pictures of the simulated network's users, served from the profile's files or drawn
// as faces; every other address goes to `network`.
std::unique_ptr<PictureService> makeSimulatedPictures(EventQueue& events, Storage& storage,
                                                      const SocialSimulator& simulator, std::string graphHost,
                                                      std::unique_ptr<PictureService> network);
// A friendly drawn face, its colours chosen by the id: PNG bytes of size x size.
std::string drawnFace(const std::string& id, int size = 150);

}  // namespace kolvaro
