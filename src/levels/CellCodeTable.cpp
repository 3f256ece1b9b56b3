/*
 * Translates the numbers in a level's two grids into entries, each a set of pieces to draw and at
 * most one actor to create. The two tables are separate number spaces: 90 is a turn cell as a
 * level code and a badge place as a layer code. Each table is filled on the first call that needs
 * it and handed out as const from then on. Lookups return a pointer into the table, or null for a
 * code it does not list. Art that varies with the pack or with size is named by the functions at
 * the end.
 */
#include "levels/CellCodeTable.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace kolvaro::cells {

namespace {

using Pairs = std::initializer_list<std::pair<int, int>>;

Entry actor(Actor a, int kind = 0, double heading = 0) { return {{}, a, kind, heading}; }

// Adds the four members of a family (headings 0, 90, 180, 270) made by `member(i, rotation)`.
template <class F>
void family(CodeTable& t, int first, F member) {
    // A family starting at 31 gives code 33 the index 2 and the rotation 180. Assignment
    // overwrites, so a code that falls into two families silently keeps the later entry; check the
    // neighbouring ranges before adding one.
    for (int i = 0; i < 4; ++i) t[first + i] = member(i, 90.0 * i);
}

const Piece kRoad{.symbol = "RoadBlockEmptyMC"};
const Piece kBonusMark{.symbol = "BonusRoadBlockMC"};
const Piece kPlaza{.symbol = "TileMiddleMC", .law = Frame::Plaza};

Piece lane(double rotation) { return {.symbol = "RoadBlockMC", .rotation = rotation, .law = Frame::Lane}; }

// The last two sides share a law, so only the rotation, 180 or 270, tells them apart.
Piece kerb(int i) {
    static const Frame laws[4] = {Frame::KerbRight, Frame::KerbDown, Frame::KerbBack, Frame::KerbBack};
    return {.symbol = "RoadBorderBlockMC", .rotation = 90.0 * i, .law = laws[i]};
}

// Works on a copy, so the shared kRoad stays out of the lists when a bonus cell uses it.
Piece withList(Piece p, List list) {
    p.list = list;
    return p;
}

}  // namespace

const CodeTable& levelCodes() {
    // A function-local static is filled once, even with several threads calling, and the entry
    // pointers handed out stay valid because nothing changes the table afterwards.
    static const CodeTable table = [] {
        CodeTable t;
        // Actors that bring no piece of their own.
        for (int first : {1, 71}) family(t, first, [](int, double h) { return actor(Actor::CarSpawn, 0, h); });
        family(t, 15, [](int, double h) { return actor(Actor::CarSpawn, 1, h); });
        family(t, 25, [](int, double h) { return actor(Actor::CarSpawn, 2, h); });
        family(t, 35, [](int, double h) { return actor(Actor::CarSpawn, 3, h); });
        family(t, 21, [](int, double h) { return actor(Actor::ManSpawn, 0, h); });
        t[87] = actor(Actor::ManExit);
        // The empty entry still makes 99 a known code: its lookup gives a pointer to an entry
        // without pieces, not null.
        t[99] = {};  // a gift place: nothing is placed there

        // Turn and decision cells: the actor's own road piece.
        for (auto [code, kind] : Pairs{{8, 1}, {9, 2}, {90, 20}, {10, 3}}) t[code] = actor(Actor::TurnCell, kind);
        // Codes 160 and 170 pass their own number on as the kind, while 6, 7, 60 and 70 become 1,
        // 2, 11 and 22.
        for (auto [code, kind] : Pairs{{6, 1}, {7, 2}, {60, 11}, {70, 22}, {160, 160}, {170, 170}})
            t[code] = actor(Actor::DecisionCell, kind);

        // Roads, bonus blocks and arrows.
        t[5] = {{kRoad}};
        // Only the road piece carries the Bonus list; the mark has none, so one cell does not ask
        // to be listed twice.
        t[215] = {{withList(kRoad, List::Bonus), kBonusMark}};
        family(t, 11, [](int, double r) { return Entry{{lane(r)}}; });
        family(t, 211, [](int, double r) { return Entry{{withList(lane(r), List::Bonus), kBonusMark}}; });
        family(t, 111, [](int, double r) {
            return Entry{{{.symbol = "RoadBlockMC", .frame = 2, .rotation = r},
                          {.symbol = "ArrowMC", .rotation = r, .alpha = 0.55}}};
        });
        // Differs from 111 to 114 in the road under the arrow, which is the unrotated kRoad, and
        // in a fainter arrow, 0.35 against 0.55.
        family(t, 115, [](int, double r) { return Entry{{kRoad, {.symbol = "ArrowMC", .rotation = r, .alpha = 0.35}}}; });
        family(t, 101, [](int, double r) {
            return Entry{{kRoad, {.symbol = "ArrowFrontRightMC", .rotation = r, .alpha = 0.55}}};
        });
        family(t, 105, [](int, double r) {
            return Entry{{kRoad, {.symbol = "ArrowFrontLeftMC", .rotation = r, .alpha = 0.55}}};
        });
        // Frame and rotation advance together and frames count from 1: code 33 shows frame 3
        // turned by 180.
        family(t, 31, [](int i, double r) { return Entry{{{.symbol = "RoadCornerBlockMC", .frame = i + 1, .rotation = r}}}; });
        t[45] = {{{.symbol = "CrossWalkMC", .list = List::Cross}}};
        t[46] = {{{.symbol = "CrossWalkMC", .rotation = 90, .list = List::Cross}}};

        // Kerbs, with or without a traffic light.
        family(t, 41, [](int i, double) { return Entry{{kerb(i)}}; });
        family(t, 141, [](int i, double r) { return Entry{{kerb(i)}, Actor::Light, 1, r}; });
        // The light takes the kerb's rotation as its heading: 243 is kerb 2, turned by 180, with a
        // light of kind 2 heading 180. Only the kind differs from 143.
        family(t, 241, [](int i, double r) { return Entry{{kerb(i)}, Actor::Light, 2, r}; });

        // Curves and roadworks.
        family(t, 51, [](int i, double r) {
            return Entry{{{.symbol = "RoadRotateMC", .layer = Layer::Block, .frame = i + 1, .rotation = r}}};
        });
        family(t, 55, [](int i, double r) {
            return Entry{{{.symbol = "RoadRotateBigMC", .layer = Layer::Block, .frame = i + 1, .rotation = r}}};
        });
        family(t, 61, [](int, double r) {
            return Entry{{{.symbol = "RepairBlockMC", .layer = Layer::Block, .rotation = r, .list = List::Repair}}};
        });

        // Footpaths, pavements and asphalt.
        for (int base : {80, 180}) {
            // Written out because the frames 4, 2, 3, 1 do not follow the rotation as a family
            // would. Both bases give equal entries, so 81 and 181 look the same.
            t[base + 1] = {{{.symbol = "FootRoadBlockMC", .frame = 4, .rotation = 0}}};
            t[base + 2] = {{{.symbol = "FootRoadBlockMC", .frame = 2, .rotation = 90}}};
            t[base + 3] = {{{.symbol = "FootRoadBlockMC", .frame = 3, .rotation = 180}}};
            t[base + 4] = {{{.symbol = "FootRoadBlockMC", .frame = 1, .rotation = 270}}};
        }
        t[85] = {{{.symbol = "FootBlockMC"}}};
        t[86] = {{{.symbol = "FootBlockMC", .rotation = -90}}};
        t[95] = {{{.symbol = "AsphaltBlockMC", .law = Frame::Ground}}};

        // Plaza.
        t[120] = {{kPlaza}};
        for (int code = 121; code <= 128; ++code) t[code] = {{{.symbol = "TileMC", .frame = code - 120}}};
        // Uses two layers: the plaza tile stays in the piece's default layer and the parking goes
        // into the building layer.
        t[205] = {{kPlaza, {.symbol = "ParkingThreeMC", .layer = Layer::Building}}};

        // Trees, stones, buildings and lakes.
        for (int code : {91, 92, 93}) t[code] = {{{.layer = Layer::Building, .law = Frame::Tree, .art = Art::Tree}}};
        // Like the trees, it has an Art in place of a symbol, because this table is shared by all
        // levels and cannot fix a choice that depends on the pack or the size.
        t[94] = {{{.layer = Layer::Building, .art = Art::Stone}}};
        t[200] = {{{.symbol = "BuildingSmallMC", .layer = Layer::Building}}};
        t[201] = {{{.symbol = "BuildingMiddleMC", .layer = Layer::Building}}};
        t[202] = {{{.symbol = "BuildingBigMC", .layer = Layer::Building}}};
        t[203] = {{{.symbol = "BuildingVerySmallMC", .layer = Layer::Building}}};
        struct Lake { int code, frame; double rotation, scaleX, scaleY; };
        // Nine codes share four frames. Frames 2 and 3 are reused with a half turn (301 and 305,
        // 303 and 307), and frame 4 is mirrored by negative scales: 304 across x, 308 across y,
        // 306 across both.
        for (Lake k : std::initializer_list<Lake>{{300, 1, 0, 1, 1}, {301, 2, 0, 1, 1}, {302, 4, 0, 1, 1}, {303, 3, 0, 1, 1},
                       {304, 4, 0, -1, 1}, {305, 2, 180, 1, 1}, {306, 4, 0, -1, -1}, {307, 3, 180, 1, 1},
                       {308, 4, 0, 1, -1}})
            t[k.code] = {{{.symbol = "LakeMC", .layer = Layer::Building, .frame = k.frame, .rotation = k.rotation,
                           .scaleX = k.scaleX, .scaleY = k.scaleY}}};
        return t;
    }();
    return table;
}

const CodeTable& layerCodes() {
    static const CodeTable table = [] {
        CodeTable t;
        t[99] = actor(Actor::Manhole);
        t[90] = actor(Actor::BadgePlace);

        // Pieces given List::None, the left and right ones, are drawn but stay out of the puddle
        // and ice lists.
        auto wet = [](const char* symbol, double rotation, List list) {
            return Entry{{{.symbol = symbol, .rotation = rotation, .alpha = 0.8, .list = list}}};
        };
        t[10] = wet("PuddleMiddleMC", 0, List::Puddle);
        t[11] = wet("PuddleLeftMC", 0, List::None);
        t[12] = wet("PuddleLeftMC", 90, List::None);
        t[31] = wet("PuddleRightMC", 0, List::None);
        t[32] = wet("PuddleRightMC", 90, List::None);
        family(t, 15, [&](int, double r) { return wet("PuddleCornerMC", r, List::Puddle); });
        t[21] = wet("PuddleCenterMC", 0, List::Puddle);
        t[22] = wet("PuddleCenterMC", 90, List::Puddle);

        // Each ice code is the matching puddle code plus 30, so 12 becomes 42 and 31 becomes 61.
        // The puddle corners 15 to 18 have no ice counterpart.
        t[40] = wet("IceMiddleMC", 0, List::Ice);
        t[41] = wet("IceLeftMC", 0, List::None);
        t[42] = wet("IceLeftMC", 90, List::None);
        t[61] = wet("IceRightMC", 0, List::None);
        t[62] = wet("IceRightMC", 90, List::None);
        t[51] = wet("IceCenterMC", 0, List::Ice);
        t[52] = wet("IceCenterMC", 90, List::Ice);

        auto tunnel = [](const char* symbol, double rotation) {
            return Entry{{{.symbol = symbol, .layer = Layer::Building, .rotation = rotation}}};
        };
        t[23] = tunnel("TunnelLeftTopMC", 0);
        t[24] = tunnel("TunnelCenterTopMC", 0);
        t[25] = tunnel("TunnelRightTopMC", 0);
        t[26] = tunnel("TunnelRightBottomMC", 0);
        // The same six pieces turned by 270, but not at one fixed offset: the top ones are 13
        // higher (23 becomes 36), the bottom ones 7 higher (26 becomes 33).
        t[27] = tunnel("TunnelCenterBottomMC", 0);
        t[28] = tunnel("TunnelLeftBottomMC", 0);
        t[36] = tunnel("TunnelLeftTopMC", 270);
        t[37] = tunnel("TunnelCenterTopMC", 270);
        t[38] = tunnel("TunnelRightTopMC", 270);
        t[33] = tunnel("TunnelRightBottomMC", 270);
        t[34] = tunnel("TunnelCenterBottomMC", 270);
        t[35] = tunnel("TunnelLeftBottomMC", 270);
        // The one tunnel code that enters the Tunnel list; its picture is chosen through
        // Art::Ground, not by a symbol.
        t[30] = {{{.layer = Layer::Building, .list = List::Tunnel, .law = Frame::Ground, .art = Art::Ground}}};
        return t;
    }();
    return table;
}

namespace {

// Searches with find because the table is const and operator[] would add an empty entry for an
// unlisted code.
const Entry* find(const CodeTable& table, int code) {
    auto found = table.find(code);
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace

const Entry* levelEntry(int code) { return find(levelCodes(), code); }
const Entry* layerEntry(int code) { return find(layerCodes(), code); }

// The clamp keeps the index inside the three names: pack -1 gives the first and pack 5 the last.
const char* packGround(int pack) {
    static const char* const ground[3] = {"GroundBlockMC", "GroundBlockOrangeMC", "GroundBlockWhiteMC"};
    return ground[std::clamp(pack, 0, 2)];
}

const char* packTree(int pack) {
    static const char* const trees[3] = {"TreeLevel_01", "TreeLevelOrange_01", "TreeLevelWhite_01"};
    return trees[std::clamp(pack, 0, 2)];
}

const char* stoneSymbol(bool big) { return big ? "StoneBigMC" : "StoneSmallMC"; }

}  // namespace kolvaro::cells
