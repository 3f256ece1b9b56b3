#include <algorithm>
#include <cmath>
#include <string>

#include "level/Level.h"
#include "level/LevelHost.h"
#include "level/ScorePopup.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "state/SoundManager.h"

// Scoring, the combo and the level's top bar. Every point won or lost in a run
// goes through showBonus, which alone decides whether it counts.

namespace kolvaro {

namespace {

constexpr double kGainCap = 990;
constexpr double kSlide = 200;  // the top bar and the pause button slide in by this much

// Rounds down, so a score of 62.9 shows as 62.
std::string whole(double v) { return std::to_string(static_cast<long long>(std::floor(v))); }

void setText(const ClipPtr& block, const char* field, const std::string& text) {
    if (!block) return;
    if (auto txt = block->textField(field)) txt->setText(text);
}

}  // namespace

// ---------------------------------------------------------------- the scoring operation

void Level::showBonus(double x, double y, double points, bool wow) {
    // Once the run is complete its score is recorded: nothing still pending (a near
    // miss, a car on a bonus block) changes it while the result window comes in.
    if (levelStop || showMenu) return;
    // A dropped fine also skips the popup and the rewrite of the score text.
    if (points < 0 && (victory || fineFactor == 0)) return;
    if (points == 0) return;
    const bool gain = points > 0;
    ClipPtr scoreBlock = topBlock ? topBlock->clip("scoreBlock") : nullptr;
    // Only gains above 10 are multiplied below; a gain of exactly 10 or less goes in as passed.
    if (gain) {
        if (scoreBlock)
            if (auto back = scoreBlock->clip("back")) back->gotoAndStop(1);
        // Rounded half up in 64-bit floating point: 110 x 1.15 scores 126.
        if (points > 10) points = std::floor(points * scoreFactor + 0.5);
        soundManager->dingSound(gameSound);
        if (scoreBlock) {
            // The block is moved first because the tween runs from its current place: each gain
            // makes it drop 10 px and spring back.
            scoreBlock->y = 10;
            platform().tweens.to(scoreBlock, 0.5, {{TweenProp::Y, 0}}, {.ease = Ease::BackOut});
        }
        // The cap comes after the factor: 900 x 1.15 is 1035 and counts as 990. The popup gets the
        // same capped figure.
        if (points > kGainCap) points = kGainCap;
        time += points;
    } else {
        time += points * fineFactor;
    }
    if (wow)
        showWow(x, y);
    else
        showScorePopup(x, y, points, gain);
    // A fine can't push the score under zero: at 50 points, a fine of 125 with a fineFactor of 1
    // gives -75, stored as 0.
    if (time < 0) time = 0;
    writeScoreText();
}

void Level::showWow(double x, double y) {
    Platform& p = platform();
    ClipPtr burst = p.art->create("BonusWowMC");
    burst->mouseEnabled = false;
    burst->mouseChildren = false;
    burst->x = x;
    burst->y = y;
    burst->scaleX = burst->scaleY = 0.5;
    graphics->addChild(burst);
    soundManager->bonusSound(gameSound);
    riseAndGo(burst);
}

void Level::showScorePopup(double x, double y, double points, bool gain) {
    Platform& p = platform();
    // Gains under 10 carry the badge star; a gain of exactly 10 doesn't.
    ClipPtr popup = ScorePopup::build(p, points, gain, gain && points < 10);
    DisplayObject::Ptr holder = ScorePopup::flatten(p, *popup);
    holder->x = x;
    holder->y = y;
    holder->scaleX = holder->scaleY = 0.5;
    graphics->addChild(holder);
    riseAndGo(holder);
}

// Springs to full size while rising 40 px, then leaves the map.
void Level::riseAndGo(const DisplayObject::Ptr& node) {
    // The tween's callback holds a weak pointer, so it doesn't keep the node alive and does
    // nothing if the node has gone. Callers set y first, since the end point is worked out from it
    // here.
    std::weak_ptr<DisplayObject> weak = node;
    platform().tweens.to(node, 0.65, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}, {TweenProp::Y, node->y - 40}},
                         {.ease = Ease::ElasticOut, .onComplete = [weak] {
                              if (auto n = weak.lock()) n->removeFromParent();
                          }});
}

// A bound from the rules that pay points, not a score anyone plays: no gain is above
// kGainCap. The clock runs the level's time and at most 105 s more from boosters, at 60
// steps a second. An entry point lets a car in at most once every 60 B - 39 steps (B the
// bonus blocks, one at least), and a car is paid at most B + 2 times: once for each block
// its way crosses, for its first boost and for its removal in the clearing. The near-miss
// reward (one pending at a time, paid 28 steps later), the helicopter and the badges add
// at most one gain every 26 steps, and boosters at most 21000 points straight into the
// score. A continue bought once the clock has run out starts another run.
double Level::highestScore() const {
    constexpr double kBoosterSteps = 6300, kBoosterPoints = 21000, kOtherGainSteps = 26;
    const double steps = timeLimit() + kBoosterSteps;
    const double blocks = std::max<double>(1, static_cast<double>(bonusBlockArray.size()));
    const double carsPerEntry = std::floor(steps / (60 * blocks - 39)) + 1;
    const double cars = static_cast<double>(spawnArray.size()) * carsPerEntry;
    const double gains = cars * (blocks + 2) + std::floor(steps / kOtherGainSteps) + 1;
    return kBoosterPoints + kGainCap * gains;
}

std::string Level::scoreText() const {
    return levelNumber > 4 ? whole(time) + "/" + whole(scoreTarget) : whole(time);
}

void Level::writeScoreText() {
    if (!topBlock) return;
    const std::string text = scoreText();
    setText(topBlock->clip("scoreBlock"), "scoreTxt", text);
    Log::write("SCORE: " + text);
}

// ---------------------------------------------------------------- combo and balance

void Level::comboShow() {
    // Counts past 20 start again at 2, so 21 shows as 2x. The wrap applies even when there is no
    // box to show it in.
    if (comboCounter > 20) comboCounter = 2;
    ClipPtr box = topBlock ? topBlock->clip("comboBox") : nullptr;
    if (!box) return;
    box->visible = true;
    setText(box, "comboNumber", std::to_string(comboCounter) + "x");
    box->scaleX = box->scaleY = 0.5;
    platform().tweens.to(box, 0.25, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}}, {.ease = Ease::ElasticOut});
}

void Level::comboClear() {
    comboCounter = 0;
    if (topBlock)
        if (auto box = topBlock->clip("comboBox")) box->visible = false;
}

void Level::updateButtons() {
    if (topBlock) setText(topBlock->clip("fundsBlock"), "fundsTxt", whole(parentMC->wallet.moneyCounter));
}

// ---------------------------------------------------------------- top bar and pause button

// Half the canvas height less 40, plus half the extra height of a tall screen.
double Level::buttonsY() const { return 280 + parentMC->screen.levelDeltaY / 2; }

void Level::showTopBar() {
    Platform& p = platform();
    LevelHost& root = *parentMC;
    if (!topBlock) {
        topBlock = p.art->create("TopBlockMC");
        topBlock->mouseEnabled = false;
        topBlock->mouseChildren = false;
        topBlock->y = -(buttonsY() + 10) - kSlide;
        if (auto b = topBlock->clip("scoreBlock")) {
            b->x -= root.screen.levelDeltaX / 2;
            if (auto back = b->clip("back")) back->gotoAndStop(1);
        }
        for (const char* right : {"fundsBlock", "comboBox"})
            if (auto b = topBlock->clip(right)) b->x += root.screen.levelDeltaX / 2;
        if (auto timer = topBlock->clip("timerBlock"))
            if (auto back = timer->clip("back")) back->visible = false;
        comboClear();
        if (DisplayObject* layer = root.buttonBackScreen()) layer->addChild(topBlock);
        p.tweens.to(topBlock, 0.5, {{TweenProp::Y, topBlock->y + kSlide}}, {.ease = Ease::CubicOut});
    }
    if (!pauseButton) {
        pauseButton = p.art->create("PauseButtonMC");
        pauseButton->mouseChildren = false;
        pauseButton->x = -(430 + root.screen.levelDeltaX / 2) - kSlide;
        pauseButton->y = buttonsY();
        pauseButton->addListener(PointerType::Release, [this](PointerEvent&) { pauseButtonPressed(); });
        if (DisplayObject* layer = root.buttonScreen()) layer->addChild(pauseButton);
        p.tweens.to(pauseButton, 0.5, {{TweenProp::X, pauseButton->x + kSlide}}, {.ease = Ease::CubicOut});
    }
    updateButtons();
    setText(topBlock->clip("comboBox"), "comboTxt", root.texts.text("combo"));
    writeScoreText();
}

// While a window's backdrop lies over the level, the pause button and the hint
// bubbles are hidden rather than showing through, or beside, the window.
void Level::coverControls(bool covered) {
    if (covered == controlsCovered_) return;
    controlsCovered_ = covered;
    if (pauseButton) pauseButton->visible = !covered;
    for (const ClipPtr& bubble : tutorialBubblesBigArray) bubble->visible = !covered;
    showFirstTutorialBubble();
}

void Level::pauseButtonPressed() {
    if (parentMC->frame.pause || levelGameOver) return;
    soundManager->clickSound(gameSound);
    parentMC->addPauseWindow();
    pauseButton->scaleX = pauseButton->scaleY = 0.75;
    platform().tweens.to(pauseButton, 0.5, {{TweenProp::ScaleX, 1}, {TweenProp::ScaleY, 1}},
                         {.ease = Ease::ElasticOut});
}

}  // namespace kolvaro
