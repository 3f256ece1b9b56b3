#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Clip.h"

namespace kolvaro {

class Main;

// The social windows' connect buttons: with a connected game-server socket the Facebook
// login starts and `loggedIn` runs once it succeeds; without one, the "internet" dialog.
void startSocialLogin(Main& root, std::function<void()> loggedIn);

// The profile switch after a login from a social window or panel; a new id also marks
// the level map for a rebuild on the next sync answer.
void switchProfileFromWindow(Main& root, const nlohmann::json& info, bool marksMap);

// Shows a friend's picture in a photo box (frame 1 stays while it loads or when it fails).
void showFriendPicture(Main& root, const ClipPtr& photoBox, const std::string& id, int size,
                       std::weak_ptr<int> alive);

// Sets a text field of a clip when the clip has it.
void setText(const ClipPtr& clip, const std::string& field, const std::string& text);

// The label of a button clip (its `btnTxt`).
void setLabel(const ClipPtr& button, const std::string& text);

// A button of the menus: `action` runs once it has sprung back, only while `alive` lives.
void armButton(Main& root, const ClipPtr& button, PointerType on, std::weak_ptr<int> alive,
               std::function<void()> action, double squash = 0.75);

}  // namespace kolvaro
