#include "CellCodes.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "levels/CellCodeTable.h"

namespace levelcheck {
namespace {

using kolvaro::cells::Actor;
using kolvaro::cells::Entry;
using kolvaro::cells::List;
using kolvaro::cells::Piece;

// Codes the map builder accepts that no built-in level is meant to use: the car entry points
// of spawn type 3 and their second numbering, the second traffic-light cycle, the arrows
// other than the southbound front-right one, the two-lane bend between left and bottom, the
// roadworks of the vertical lanes, two of the footpath pieces' second numbering and the
// asphalt patch; of the layer grid, the puddle
// corners other than the top-left one and the ice middle piece.
const std::set<int> kLevelCodesNoLevelUses{35, 36, 37, 38, 71, 72, 73, 74, 241, 242, 243, 244, 101, 103,
                                           104, 105, 106, 107, 108, 55, 62, 64, 181, 183, 95};
const std::set<int> kLayerCodesNoLevelUses{16, 17, 18, 40};

std::vector<int> codesLevelsUse(const kolvaro::cells::CodeTable& table, const std::set<int>& unused) {
    std::vector<int> codes;
    for (const auto& [code, entry] : table)
        if (code != 0 && !unused.count(code)) codes.push_back(code);
    return codes;  // a std::map is ordered: ascending
}

const Entry* level(int code) { return kolvaro::cells::levelEntry(code); }

bool shows(const Entry* e, const char* symbol) {
    return e && std::any_of(e->pieces.begin(), e->pieces.end(),
                            [&](const Piece& p) { return p.symbol && std::strcmp(p.symbol, symbol) == 0; });
}

bool lists(const Entry* e, List list) {
    return e && std::any_of(e->pieces.begin(), e->pieces.end(), [&](const Piece& p) { return p.list == list; });
}

bool makes(const Entry* e, Actor actor) { return e && e->actor == actor; }

// The rotation of the first piece showing `symbol`, or -1.
int rotationOf(const Entry* e, const char* symbol) {
    if (!e) return -1;
    for (const Piece& p : e->pieces)
        if (p.symbol && std::strcmp(p.symbol, symbol) == 0) return static_cast<int>(p.rotation);
    return -1;
}

}  // namespace

const std::vector<int>& levelGridCodes() {
    static const std::vector<int> codes = codesLevelsUse(kolvaro::cells::levelCodes(), kLevelCodesNoLevelUses);
    return codes;
}

const std::vector<int>& layerGridCodes() {
    static const std::vector<int> codes = codesLevelsUse(kolvaro::cells::layerCodes(), kLayerCodesNoLevelUses);
    return codes;
}

bool occursInLevelGrid(int code) {
    const std::vector<int>& codes = levelGridCodes();
    return code == 0 || std::binary_search(codes.begin(), codes.end(), code);
}

bool occursInLayerGrid(int code) {
    const std::vector<int>& codes = layerGridCodes();
    return code == 0 || std::binary_search(codes.begin(), codes.end(), code);
}

bool carEntry(int code, int& spawnType, int& heading) {
    const Entry* e = level(code);
    if (!makes(e, Actor::CarSpawn)) return false;
    spawnType = e->kind;
    heading = static_cast<int>(e->heading);
    return true;
}

bool pedestrianEntry(int code, int& heading) {
    const Entry* e = level(code);
    if (!makes(e, Actor::ManSpawn)) return false;
    heading = static_cast<int>(e->heading);
    return true;
}

bool isTurnCell(int code) { return makes(level(code), Actor::TurnCell); }
bool isDecisionCell(int code) { return makes(level(code), Actor::DecisionCell); }
bool isTrafficLight(int code) { return makes(level(code), Actor::Light); }
int lightAngle(int code) { return isTrafficLight(code) ? static_cast<int>(level(code)->heading) : -1; }
bool isCrosswalk(int code) { return lists(level(code), List::Cross); }
bool isRoadworks(int code) { return lists(level(code), List::Repair); }
bool isBonusBlock(int code) { return lists(level(code), List::Bonus); }
bool isBend(int code) { return shows(level(code), "RoadRotateMC") || shows(level(code), "RoadRotateBigMC"); }
bool isKerb(int code) { return shows(level(code), "RoadBorderBlockMC"); }
bool isFootpath(int code) { return shows(level(code), "FootRoadBlockMC"); }
bool isCrossingCorner(int code) { return shows(level(code), "RoadCornerBlockMC"); }
// A kerb piece at rotation 0 stands west of its road: the road lies along the rotation.
int laneHeadingOfKerb(int code) { return rotationOf(level(code), "RoadBorderBlockMC"); }
bool isBuilding(int code) {
    const Entry* e = level(code);
    return e && !e->pieces.empty() && e->pieces[0].symbol && std::strncmp(e->pieces[0].symbol, "Building", 8) == 0;
}
const char* buildingSymbol(int code) { return isBuilding(code) ? level(code)->pieces[0].symbol : nullptr; }

bool isDrivable(int code) {
    const Entry* e = level(code);
    return makes(e, Actor::CarSpawn) || makes(e, Actor::TurnCell) || makes(e, Actor::DecisionCell) ||
           shows(e, "RoadBlockEmptyMC") || shows(e, "RoadBlockMC") || isCrosswalk(code) || isBend(code);
}

int laneHeading(int code) {
    int type = 0, heading = 0;
    if (carEntry(code, type, heading)) return heading;
    const Entry* e = level(code);
    for (const char* marked : {"RoadBlockMC", "ArrowMC", "ArrowFrontRightMC", "ArrowFrontLeftMC"}) {
        int rotation = rotationOf(e, marked);
        if (rotation >= 0) return rotation;
    }
    return -1;
}

bool isManhole(int code) { return makes(kolvaro::cells::layerEntry(code), Actor::Manhole); }
bool isBadgePlace(int code) { return makes(kolvaro::cells::layerEntry(code), Actor::BadgePlace); }
bool isPuddleCell(int code) { return lists(kolvaro::cells::layerEntry(code), List::Puddle); }
bool isIceCell(int code) { return lists(kolvaro::cells::layerEntry(code), List::Ice); }
bool isTunnelRoof(int code) { return lists(kolvaro::cells::layerEntry(code), List::Tunnel); }
bool isTunnelMouth(int code) {
    const Entry* e = kolvaro::cells::layerEntry(code);
    return e && !e->pieces.empty() && e->pieces[0].symbol && std::strncmp(e->pieces[0].symbol, "Tunnel", 6) == 0;
}

}  // namespace levelcheck
