#include "level/LevelArt.h"

#include <algorithm>
#include <array>
#include <set>

#include "levels/CellCodeTable.h"
#include "levels/LevelData.h"

namespace kolvaro {

namespace {

// What the level's own code shows, whatever its map: the level's frame and bars,
// cars' signs and effects, pedestrians' rings, manholes, lights, the helicopter,
// score pop-ups, hint bubbles, the vignette and the road under turning blocks.
constexpr const char* kEveryLevel[] = {
    "LevelMC",      "TopBlockMC",    "PauseButtonMC",  "VignetteMC",       "RoadBlockEmptyMC", "SmokeFlakeMC",
    "CarAccFxMC",   "RedSignMC",     "StopSignMC",     "WaterFlakeMC",     "SectorRingMC",     "SewerMC",
    "ManRingMC",    "HeliCopterMC",  "HeliShadowMC",   "LightSignalMC",    "BonusScoreMC",     "FineScoreMC",
    "BonusWowMC",   "ColorStarMC",   "TutorialBubbleMC",
};

// The plain roads, kerbs and footpaths a map lays on past its edges and under its entry points.
constexpr int kRunningOn[] = {5, 11, 12, 13, 14, 41, 42, 43, 44, 81, 82, 83, 84};

void addPieces(const cells::Entry* entry, int pack, std::set<std::string>& out) {
    if (!entry) return;
    for (const cells::Piece& piece : entry->pieces) switch (piece.art) {
            case cells::Art::Named: out.insert(piece.symbol); break;
            case cells::Art::Ground: out.insert(cells::packGround(pack)); break;
            case cells::Art::Tree: out.insert(cells::packTree(pack)); break;
            case cells::Art::Stone:
                out.insert(cells::stoneSymbol(true));
                out.insert(cells::stoneSymbol(false));
                break;
        }
}

// The symbols of kEveryLevel, and those the maps of the pack's levels lay.
std::vector<std::string> piecesOfPack(int pack) {
    std::set<std::string> art(std::begin(kEveryLevel), std::end(kEveryLevel));
    // Every cell lies on the ground tile; the strips beside the map are of it too.
    art.insert(cells::packGround(pack));
    for (int code : kRunningOn) addPieces(cells::levelEntry(code), pack, art);
    for (int n = pack * kLevelsPerPack + 1; n <= (pack + 1) * kLevelsPerPack; ++n) {
        const LevelDefinition& definition = levelDefinition(n);
        for (int row = 0; row < kGridRows; ++row)
            for (int column = 0; column < kGridColumns; ++column) {
                addPieces(cells::levelEntry(definition.level[row][column]), pack, art);
                addPieces(cells::layerEntry(definition.layer[row][column]), pack, art);
            }
    }
    return {art.begin(), art.end()};
}

}  // namespace

int packOfLevel(int levelNumber) { return std::clamp((levelNumber - 1) / kLevelsPerPack, 0, kLevelPacks - 1); }

std::vector<std::string> packArt(int pack) {
    static const auto packs = [] {
        std::array<std::vector<std::string>, kLevelPacks> art;
        for (int p = 0; p < kLevelPacks; ++p) art[static_cast<size_t>(p)] = piecesOfPack(p);
        return art;
    }();
    return packs[static_cast<size_t>(std::clamp(pack, 0, kLevelPacks - 1))];
}

std::vector<std::string> levelArt() {
    std::set<std::string> art;
    for (int pack = 0; pack < kLevelPacks; ++pack)
        for (auto& name : packArt(pack)) art.insert(std::move(name));
    return {art.begin(), art.end()};
}

}  // namespace kolvaro
