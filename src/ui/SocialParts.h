#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Clip.h"

namespace kolvaro {

struct UiContext;

// Shows a friend's picture of size x size in a photo box, over its placeholder. With an
// `owner`, a picture that comes after the owner has gone is neither drawn nor kept.
void showFriendPicture(UiContext& root, const ClipPtr& photoBox, const std::string& id, int size,
                       std::weak_ptr<int> owner = {});

// Sets a text field of a clip when the clip has it.
void setText(const ClipPtr& clip, const std::string& field, const std::string& text);

// The label of a button clip (its `btnTxt`).
void setLabel(const ClipPtr& button, const std::string& text);

// A button of the menus: `action` runs once it has sprung back, only while `alive` lives.
void armButton(UiContext& root, const ClipPtr& button, PointerType on, std::weak_ptr<int> alive,
               std::function<void()> action, double squash = 0.75);

}  // namespace kolvaro
