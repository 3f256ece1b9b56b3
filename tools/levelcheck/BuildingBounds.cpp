/*
 * Finds buildings whose art spills onto cells that must stay visible, such as roads and footpaths.
 * Each building symbol is first drawn off screen and its solid pixels are boxed; the boxes are
 * then laid over a level grid and compared with the cells to keep clear. The measuring does not
 * depend on a level, so one set of boxes can serve many grids.
 */
#include "BuildingBounds.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/Platform.h"

namespace levelcheck {
namespace {

// Cells are 48 px square, and boxes are measured from the cell's centre.
constexpr double kHalfCell = 24;
constexpr double kGraze = 1;  // overlaps of this much or less are not counted
// Alpha on a scale of 0 to 255.
constexpr int kOpaqueEnough = 32;

// The part of a cell a building may not cover: the whole cell for a road, crossing corner,
// crosswalk, roadworks or footpath, the road-facing half for a kerb (from its centre line,
// a few pixels short of the kerb stone), nothing for anything else.
bool keepClear(int code, DrawnBox& box) {
    // The box is filled in even when the result is false, so callers must go by the return value.
    box = {-kHalfCell, -kHalfCell, kHalfCell, kHalfCell};
    if (isKerb(code)) {
        // The heading points from the kerb to its road. At 0 the road lies to the right, so only x
        // from 0 to 24 is kept clear.
        switch (laneHeadingOfKerb(code)) {
            case 0: box.left = 0; break;
            case 90: box.top = 0; break;
            case 180: box.right = 0; break;
            default: box.bottom = 0; break;
        }
        return true;
    }
    return isDrivable(code) || isCrossingCorner(code) || isCrosswalk(code) || isRoadworks(code) || isFootpath(code);
}

// Crossing corners, crosswalks and roadworks are all reported as "road" too.
std::string what(int code) {
    if (isKerb(code)) return "the road side of kerb " + std::to_string(code);
    if (isFootpath(code)) return "footpath " + std::to_string(code);
    return "road " + std::to_string(code);
}

}  // namespace

std::map<std::string, DrawnBox> measureBuildings(kolvaro::Platform& platform) {
    using namespace kolvaro;
    constexpr int kSize = 512;
    std::map<std::string, DrawnBox> boxes;
    // A set, so a symbol shared by several codes is drawn only once.
    std::set<std::string> symbols;
    for (int code : levelGridCodes())
        if (const char* symbol = buildingSymbol(code)) symbols.insert(symbol);
    for (const std::string& symbol : symbols) {
        ClipPtr clip = platform.art->create(symbol);
        BitmapDataPtr picture = platform.renderer->createBitmap(kSize, kSize);
        // The reference point lands at (256, 256); art reaching further than 256 px from it is cut
        // off and measured too small.
        platform.renderer->drawNode(*picture, *clip, Matrix::translation(kSize / 2, kSize / 2));
        // The edges start inside out, so the first solid pixel sets all four, and a right edge
        // still at -1 means none was found.
        int left = kSize, top = kSize, right = -1, bottom = -1;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (static_cast<int>(picture->pixel(x, y) >> 24) >= kOpaqueEnough) {
                    left = std::min(left, x);
                    // Right and bottom lie one past the last pixel: a lone pixel in column 300
                    // gives 300 to 301, or 44 to 45 from the reference point.
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        if (right < 0) continue;
        boxes[symbol] = {left - kSize / 2.0, top - kSize / 2.0, right - kSize / 2.0, bottom - kSize / 2.0};
    }
    return boxes;
}

std::vector<Finding> checkBuildings(const Grid& level, const std::map<std::string, DrawnBox>& boxes) {
    std::vector<Finding> out;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const char* symbol = buildingSymbol(level[row][column]);
            // Symbols that drew nothing solid have no box and are passed over.
            if (!symbol || !boxes.count(symbol)) continue;
            const DrawnBox& b = boxes.at(symbol);
            const double x = cellX(column), y = cellY(row);
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c) {
                    DrawnBox clear;
                    if (!keepClear(level[r][c], clear)) continue;
                    const double cx = cellX(c), cy = cellY(r);
                    // Negative when the two boxes are apart. A building reaching 30 px right of
                    // its centre overlaps a road cell centred 48 px away by 30 - 24 = 6 px.
                    double across = std::min(x + b.right, cx + clear.right) - std::max(x + b.left, cx + clear.left);
                    double down = std::min(y + b.bottom, cy + clear.bottom) - std::max(y + b.top, cy + clear.top);
                    // Both directions must overlap, or the boxes merely share a row or column. The
                    // finding carries the building's cell; the covered cell is named in its text.
                    if (across > kGraze && down > kGraze)
                        out.push_back({row, column, std::string(symbol) + " covers " + what(level[r][c]) + " at (" +
                                                        std::to_string(r) + "," + std::to_string(c) + ")"});
                }
        }
    return out;
}

}  // namespace levelcheck
