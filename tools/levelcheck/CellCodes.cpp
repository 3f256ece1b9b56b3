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

const std::vector<int>& levelGridCodes() {
    static const std::vector<int> codes = [] {
        std::vector<int> v;
        auto range = [&v](int low, int high) {
            for (int code = low; code <= high; ++code) v.push_back(code);
        };
        range(1, 4);
        range(15, 18);
        range(25, 28);
        range(21, 24);
        v.push_back(5);
        range(11, 14);
        range(111, 114);
        range(115, 118);
        v.push_back(102);
        range(211, 215);
        v.insert(v.end(), {6, 7, 60, 70, 160, 170});
        v.insert(v.end(), {8, 9, 10, 90});
        range(31, 34);
        range(41, 44);
        range(141, 144);
        v.insert(v.end(), {45, 46});
        range(51, 54);
        range(56, 58);
        v.insert(v.end(), {61, 63});
        range(81, 84);
        v.insert(v.end(), {182, 184});
        v.insert(v.end(), {85, 86});
        v.push_back(87);
        range(91, 94);
        v.push_back(99);
        range(120, 128);
        range(200, 203);
        v.push_back(205);
        range(300, 308);
        std::sort(v.begin(), v.end());
        return v;
    }();
    return codes;
}

const std::vector<int>& layerGridCodes() {
    static const std::vector<int> codes = [] {
        std::vector<int> v{99, 90, 10, 15, 21, 22, 11, 12, 31, 32, 51, 52, 41, 42, 61, 62, 30};
        for (int code = 23; code <= 28; ++code) v.push_back(code);
        for (int code = 33; code <= 38; ++code) v.push_back(code);
        std::sort(v.begin(), v.end());
        return v;
    }();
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
bool isBend(int code) { return between(code, 51, 54) || between(code, 56, 58); }
bool isKerb(int code) { return between(code, 41, 44) || isTrafficLight(code); }

bool isDrivable(int code) {
    int type = 0, heading = 0;
    return carEntry(code, type, heading) || code == 5 || between(code, 11, 14) || between(code, 111, 118) ||
           code == 102 || between(code, 211, 215) || isDecisionCell(code) || isTurnCell(code) ||
           isCrosswalk(code) || isBend(code);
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
