#pragma once

#include <functional>
#include <string>

#include "platform/DisplayObject.h"

namespace kolvaro {

class Main;

// Screens and windows whose own content is not built yet. Each is what the
// root relies on of its kind: the constructor, the display node `graphics`
// (an empty node named after the root's field) and the operations the root
// calls. A kind's own class replaces its entry here.
class WindowNode {
public:
    explicit WindowNode(const char* name);
    DisplayObject::Ptr graphics;
};

class LevelWindow : public WindowNode {
public:
    LevelWindow(Main& root, double levelNumber, double stars, double totalScore, bool newRecord, bool victory,
                int sheriffStarsGot, int lifesGot);
    double levelNumber, stars, totalScore;
    bool newRecord, victory;
    bool windowOnStage = false;  // set when its slide starts
    void update() {}
    void levelWindowRemover() {}
};

}  // namespace kolvaro
