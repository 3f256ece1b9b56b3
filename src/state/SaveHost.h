#pragma once

#include <functional>

namespace kolvaro {

class ServerConnect;
struct SocialUser;

// What the save keeper asks of the game beside its state.
class SaveHost {
public:
    virtual ~SaveHost() = default;
    // The game-server connection; null until it exists.
    virtual ServerConnect* connection() = 0;
    // Asks the social network for the logged-in player's profile; nothing when not logged in.
    virtual void askProfile(std::function<void(const SocialUser&)> answer) = 0;
};

}  // namespace kolvaro
