#pragma once

#include <functional>
#include <string>
#include <vector>

#include "social/ProfileSwitch.h"

namespace kolvaro {

// What the social screens and windows ask of the root: the login that every login
// button starts, and the game's part after a request dialog. The root implements it.
class SocialHost {
public:
    virtual ~SocialHost() = default;
    // Tests the place's gate (failed: the "internet" dialog, false), then logs in. Once
    // logged in: `loggedIn` (the screen's own extras; the screen checks it still lives),
    // then the profile is asked for and its answer switches the identity, then `switched`.
    virtual bool socialLogin(LoginPlace place, std::function<void()> loggedIn = {},
                             std::function<void()> switched = {}) = 0;
    // Answers of the invitation and gift request dialogs: "finished" or "canceled", with
    // the names the invitation was sent to (none for gifts).
    virtual void inviteDialogCallback(const std::string& dialogType, const std::vector<std::string>& names = {}) = 0;
    virtual void presentDialogCallback(const std::string& dialogType, const std::vector<std::string>& names = {}) = 0;
};

}  // namespace kolvaro
