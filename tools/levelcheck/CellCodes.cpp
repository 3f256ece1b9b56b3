#include "CellCodes.h"

#include <algorithm>
#include <initializer_list>

namespace levelcheck {
namespace {

bool among(int code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}
bool between(int code, int low, int high) { return code >= low && code <= high; }

}  // namespace

bool occursInLevelGrid(int code) {
    return code == 0 || between(code, 1, 4) || between(code, 15, 18) || between(code, 25, 28) ||
           between(code, 21, 24) || code == 5 || between(code, 11, 14) || between(code, 111, 114) ||
           between(code, 115, 118) || code == 102 || between(code, 211, 215) ||
           among(code, {6, 7, 60, 70, 160, 170}) || among(code, {8, 9, 10, 90}) || between(code, 31, 34) ||
           between(code, 41, 44) || between(code, 141, 144) || among(code, {45, 46}) ||
           between(code, 51, 54) || between(code, 56, 58) || among(code, {61, 63}) || between(code, 81, 84) ||
           among(code, {182, 184}) || among(code, {85, 86}) || code == 87 || between(code, 91, 94) ||
           code == 99 || between(code, 120, 128) || between(code, 200, 203) || code == 205 ||
           between(code, 300, 308);
}

bool occursInLayerGrid(int code) {
    return code == 0 || code == 99 || code == 90 || among(code, {10, 15, 21, 22}) ||
           among(code, {11, 12, 31, 32}) || among(code, {51, 52}) || among(code, {41, 42, 61, 62}) ||
           code == 30 || between(code, 23, 28) || between(code, 33, 38);
}

bool carEntry(int code, int& spawnType, int& heading) {
    static constexpr int bases[3] = {1, 15, 25};
    for (int type = 0; type < 3; ++type) {
        if (between(code, bases[type], bases[type] + 3)) {
            spawnType = type;
            heading = 90 * (code - bases[type]);
            return true;
        }
    }
    return false;
}

bool pedestrianEntry(int code, int& heading) {
    if (!between(code, 21, 24)) return false;
    heading = 90 * (code - 21);
    return true;
}

bool isTurnCell(int code) { return among(code, {8, 9, 10, 90}); }
bool isDecisionCell(int code) { return among(code, {6, 7, 60, 70, 160, 170}); }
bool isTrafficLight(int code) { return between(code, 141, 144); }
bool isCrosswalk(int code) { return code == 45 || code == 46; }
bool isRoadworks(int code) { return between(code, 61, 64); }
bool isBonusBlock(int code) { return between(code, 211, 215); }
bool isKerb(int code) { return between(code, 41, 44) || isTrafficLight(code); }

bool isDrivable(int code) {
    int type = 0, heading = 0;
    return carEntry(code, type, heading) || code == 5 || between(code, 11, 14) || between(code, 111, 118) ||
           code == 102 || between(code, 211, 215) || isDecisionCell(code) || isTurnCell(code) ||
           isCrosswalk(code) || between(code, 51, 58);
}

int laneHeading(int code) {
    int type = 0, heading = 0;
    if (carEntry(code, type, heading)) return heading;
    if (between(code, 11, 14)) return 90 * (code - 11);
    if (between(code, 111, 114)) return 90 * (code - 111);
    if (between(code, 115, 118)) return 90 * (code - 115);
    if (between(code, 211, 214)) return 90 * (code - 211);
    if (code == 102) return 90;
    return -1;
}

}  // namespace levelcheck
