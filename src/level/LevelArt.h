#pragma once

#include <string>
#include <vector>

namespace kolvaro {

// The art a level shows, by level pack: the actors and effects of every level, with
// the pieces its pack's maps lay (their ground, trees, roads and buildings). A level
// loads its pack's art before its first step; the rest of the game never shows it.
inline constexpr int kLevelPacks = 3, kLevelsPerPack = 16;

int packOfLevel(int levelNumber);
// The symbols the levels of pack 0, 1 or 2 show, sorted.
std::vector<std::string> packArt(int pack);
// The symbols only levels show: the art of every pack, sorted.
std::vector<std::string> levelArt();

}  // namespace kolvaro
