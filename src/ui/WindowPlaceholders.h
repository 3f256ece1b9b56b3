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

class FriendsBox : public WindowNode {
public:
    FriendsBox(Main& root, double levelNumber, const std::string& state);
    std::string state;
    void remover() {}
    void updateFriendsWindow() {}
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

class FbPresentWindow : public WindowNode {
public:
    explicit FbPresentWindow(Main& root);
};

class FbInviteWindow : public WindowNode {
public:
    explicit FbInviteWindow(Main& root);
};

class FbGetPresentWindow : public WindowNode {
public:
    explicit FbGetPresentWindow(Main& root);
};

}  // namespace kolvaro
