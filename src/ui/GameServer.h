#pragma once

namespace kolvaro {

// What screens and windows ask of the root's game-server side. The root implements it.
class GameServer {
public:
    virtual ~GameServer() = default;
    // Reports the result of a run of a level, with the stars and lives it gained.
    virtual void sendScore(double levelNumber, double score, double stars, int sheriffStarsGot, int lifesGot) = 0;
    // A new attempt to connect (under the social identity once logged in to the network),
    // unless one is still under way.
    virtual void fbServerConnect() = 0;
};

}  // namespace kolvaro
