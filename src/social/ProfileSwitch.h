#pragma once

#include <nlohmann/json.hpp>

namespace kolvaro {

class Main;

// The profile answer after a Facebook login, as every screen that offers the login
// handles it: a new id becomes the identity (socialID, socialName) and the game-server
// connection is opened anew; the same id starts a sync. Then the save record of the
// identity is loaded. A profile without an id changes nothing.
void switchProfile(Main& root, const nlohmann::json& info);

}  // namespace kolvaro
