/*
 * Gives a placeholder window an empty, named display node and keeps the level results passed in,
 * except the two last counts.
 */
#include "ui/WindowPlaceholders.h"

#include "platform/Platform.h"
#include "shell/Main.h"

namespace kolvaro {

WindowNode::WindowNode(const char* name) : graphics(make<DisplayObject>()) { graphics->name = name; }

LevelWindow::LevelWindow(Main&, double level, double s, double score, bool record, bool won, int, int)
    : WindowNode("levelWindow"), levelNumber(level), stars(s), totalScore(score), newRecord(record), victory(won) {}

}  // namespace kolvaro
