#pragma once

namespace kolvaro {

// The screen's size and how the design canvas and the level are fitted to it.
class ScreenFit {
public:
    double realX = 0, realY = 0;  // long and short side of the screen in pixels
    double gameX = 960, gameY = 640;
    double levelX = 480, levelY = 320;
    double levelDeltaX = 0, levelDeltaY = 0;
    double levelScale = 1;
};

}  // namespace kolvaro
