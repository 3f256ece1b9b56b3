#pragma once

namespace kolvaro {

// Where a social login starts; each place has its gate and its part in the switch.
enum class LoginPlace {
    TitleScreen,   // gate: a connected socket
    LevelMap,      // gate: a connected socket; the map is rebuilt after a switch
    SocialWindow,  // gift and invitation windows: a connected socket; 5 evacuators per login
    FriendsPanel,  // gate: the game-server login
    ResultWindow,  // the share button; gate: the game-server login; the map is rebuilt after a switch
};

// The places whose gate is the game-server login rather than a connected socket.
constexpr bool needsServerLogin(LoginPlace place) {
    return place == LoginPlace::FriendsPanel || place == LoginPlace::ResultWindow;
}

// The places after whose switch the map is rebuilt.
constexpr bool rebuildsMap(LoginPlace place) {
    return place != LoginPlace::TitleScreen && place != LoginPlace::FriendsPanel;
}

}  // namespace kolvaro
