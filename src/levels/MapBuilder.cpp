#include "levels/MapBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "level/ArrowBlock.h"
#include "level/Level.h"
#include "level/LightSignal.h"
#include "level/ManSpawn.h"
#include "level/RotationBlock.h"
#include "level/Sewer.h"
#include "level/Spawn.h"
#include "platform/Platform.h"
#include "shell/Main.h"

namespace kolvaro {

namespace {

constexpr int kCell = 48;
constexpr double kMapWidth = 1248, kMapHeight = 960;

// Build-time layers a piece can go on.
enum class Layer { Back, Block, Building };

// Which symbol a piece shows.
enum class Art {
    Named,   // `symbol`
    Ground,  // the level pack's ground tile
    Tree,    // the level pack's tree
    Stone,   // big when u > 0.5, else small
};

// How a piece's frame is chosen; every u is a fresh draw.
enum class Frame {
    Fixed,      // `frame`
    Lane,       // 2 when u > 0.85, else 1
    KerbRight,  // k = floor(20u): k when 2..6, else 1
    KerbDown,   // floor(6u) + 1
    KerbBack,   // k = floor(20u): k when 8..12, else 7
    Ground,     // k = floor(40u): k when 2..7, else 1
    Plaza,      // k = floor(4u) + 2, then k when a second u > 0.9, else 1
    Tree,       // floor(3u) + 1
};

// The position list a piece is appended to.
enum class List { None, Bonus, Cross, Repair, Puddle, Ice, Tunnel };

struct Piece {
    const char* symbol = nullptr;
    Layer layer = Layer::Back;
    int frame = 1;
    double rotation = 0;
    double alpha = 1;
    double scaleX = 1, scaleY = 1;  // -1 mirrors about the reference point
    List list = List::None;
    Frame law = Frame::Fixed;
    Art art = Art::Named;
};

enum class Actor { None, CarSpawn, ManSpawn, TurnCell, DecisionCell, Light, ManExit, BadgePlace, Manhole };

struct Entry {
    std::vector<Piece> pieces;
    Actor actor = Actor::None;
    int kind = 0;        // spawn type, cell kind or light number
    double heading = 0;  // spawn heading or light angle
};

using CodeTable = std::map<int, Entry>;
using Pairs = std::initializer_list<std::pair<int, int>>;

Entry actor(Actor a, int kind = 0, double heading = 0) { return {{}, a, kind, heading}; }

// Adds the four members of a family (headings 0, 90, 180, 270) made by `member(i, rotation)`.
template <class F>
void family(CodeTable& t, int first, F member) {
    for (int i = 0; i < 4; ++i) t[first + i] = member(i, 90.0 * i);
}

const Piece kRoad{.symbol = "RoadBlockEmptyMC"};
const Piece kBonusMark{.symbol = "BonusRoadBlockMC"};
const Piece kPlaza{.symbol = "TileMiddleMC", .law = Frame::Plaza};
const Piece kGround{.law = Frame::Ground, .art = Art::Ground};

Piece lane(double rotation) { return {.symbol = "RoadBlockMC", .rotation = rotation, .law = Frame::Lane}; }

Piece kerb(int i) {
    static const Frame laws[4] = {Frame::KerbRight, Frame::KerbDown, Frame::KerbBack, Frame::KerbBack};
    return {.symbol = "RoadBorderBlockMC", .rotation = 90.0 * i, .law = laws[i]};
}

Piece withList(Piece p, List list) {
    p.list = list;
    return p;
}

const CodeTable& levelCodes() {
    static const CodeTable table = [] {
        CodeTable t;
        // Actors that bring no piece of their own.
        for (int first : {1, 71}) family(t, first, [](int, double h) { return actor(Actor::CarSpawn, 0, h); });
        family(t, 15, [](int, double h) { return actor(Actor::CarSpawn, 1, h); });
        family(t, 25, [](int, double h) { return actor(Actor::CarSpawn, 2, h); });
        family(t, 35, [](int, double h) { return actor(Actor::CarSpawn, 3, h); });
        family(t, 21, [](int, double h) { return actor(Actor::ManSpawn, 0, h); });
        t[87] = actor(Actor::ManExit);

        // Turn and decision cells: the actor's own road piece.
        for (auto [code, kind] : Pairs{{8, 1}, {9, 2}, {90, 20}, {10, 3}}) t[code] = actor(Actor::TurnCell, kind);
        for (auto [code, kind] : Pairs{{6, 1}, {7, 2}, {60, 11}, {70, 22}, {160, 160}, {170, 170}})
            t[code] = actor(Actor::DecisionCell, kind);

        // Roads, bonus blocks and arrows.
        t[5] = {{kRoad}};
        t[215] = {{withList(kRoad, List::Bonus), kBonusMark}};
        family(t, 11, [](int, double r) { return Entry{{lane(r)}}; });
        family(t, 211, [](int, double r) { return Entry{{withList(lane(r), List::Bonus), kBonusMark}}; });
        family(t, 111, [](int, double r) {
            return Entry{{{.symbol = "RoadBlockMC", .frame = 2, .rotation = r},
                          {.symbol = "ArrowMC", .rotation = r, .alpha = 0.55}}};
        });
        family(t, 115, [](int, double r) { return Entry{{kRoad, {.symbol = "ArrowMC", .rotation = r, .alpha = 0.35}}}; });
        family(t, 101, [](int, double r) {
            return Entry{{kRoad, {.symbol = "ArrowFrontRightMC", .rotation = r, .alpha = 0.55}}};
        });
        family(t, 105, [](int, double r) {
            return Entry{{kRoad, {.symbol = "ArrowFrontLeftMC", .rotation = r, .alpha = 0.55}}};
        });
        family(t, 31, [](int i, double r) { return Entry{{{.symbol = "RoadCornerBlockMC", .frame = i + 1, .rotation = r}}}; });
        t[45] = {{{.symbol = "CrossWalkMC", .list = List::Cross}}};
        t[46] = {{{.symbol = "CrossWalkMC", .rotation = 90, .list = List::Cross}}};

        // Kerbs, with or without a traffic light.
        family(t, 41, [](int i, double) { return Entry{{kerb(i)}}; });
        family(t, 141, [](int i, double r) { return Entry{{kerb(i)}, Actor::Light, 1, r}; });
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
        t[205] = {{kPlaza, {.symbol = "ParkingThreeMC", .layer = Layer::Building}}};

        // Trees, stones, buildings and lakes.
        for (int code : {91, 92, 93}) t[code] = {{{.layer = Layer::Building, .law = Frame::Tree, .art = Art::Tree}}};
        t[94] = {{{.layer = Layer::Building, .art = Art::Stone}}};
        t[200] = {{{.symbol = "BuildingSmallMC", .layer = Layer::Building}}};
        t[201] = {{{.symbol = "BuildingMiddleMC", .layer = Layer::Building}}};
        t[202] = {{{.symbol = "BuildingBigMC", .layer = Layer::Building}}};
        t[203] = {{{.symbol = "BuildingVerySmallMC", .layer = Layer::Building}}};
        struct Lake { int code, frame; double rotation, scaleX, scaleY; };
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
        t[27] = tunnel("TunnelCenterBottomMC", 0);
        t[28] = tunnel("TunnelLeftBottomMC", 0);
        t[36] = tunnel("TunnelLeftTopMC", 270);
        t[37] = tunnel("TunnelCenterTopMC", 270);
        t[38] = tunnel("TunnelRightTopMC", 270);
        t[33] = tunnel("TunnelRightBottomMC", 270);
        t[34] = tunnel("TunnelCenterBottomMC", 270);
        t[35] = tunnel("TunnelLeftBottomMC", 270);
        t[30] = {{{.layer = Layer::Building, .list = List::Tunnel, .law = Frame::Ground, .art = Art::Ground}}};
        return t;
    }();
    return table;
}

int drawFrame(Frame law, int fixed, Random& random) {
    auto draw = [&](int scale) { return static_cast<int>(std::floor(scale * random.next())); };
    switch (law) {
        case Frame::Fixed: return fixed;
        case Frame::Lane: return random.next() > 0.85 ? 2 : 1;
        case Frame::KerbRight: { int k = draw(20); return k >= 2 && k <= 6 ? k : 1; }
        case Frame::KerbDown: return draw(6) + 1;
        case Frame::KerbBack: { int k = draw(20); return k >= 8 && k <= 12 ? k : 7; }
        case Frame::Ground: { int k = draw(40); return k >= 2 && k <= 7 ? k : 1; }
        case Frame::Plaza: { int k = draw(4) + 2; return random.next() > 0.9 ? k : 1; }
        case Frame::Tree: return draw(3) + 1;
    }
    return 1;
}

}  // namespace

MapBuilder::MapBuilder(Level& level) : level_(level) {}

void MapBuilder::build() {
    layOut();
    compose();
}

void MapBuilder::layOut() {
    Level& level = level_;
    Main& root = *level.parentMC;
    Platform& platform = level.platform();
    const int number = static_cast<int>(level.levelNumber);
    const int pack = std::clamp((number - 1) / 16, 0, 2);

    for (auto* layer : {&level.backScreen, &level.blockScreen, &level.carScreen, &level.manScreen,
                        &level.shadowScreen, &level.buildingScreen})
        *layer = make<DisplayObject>();
    if (!level.cloudBlock) level.cloudBlock = make<DisplayObject>();
    level.policeFlag = false;
    level.repairFlag = false;

    auto layerNode = [&](Layer layer) -> DisplayObject& {
        switch (layer) {
            case Layer::Block: return *level.blockScreen;
            case Layer::Building: return *level.buildingScreen;
            case Layer::Back: break;
        }
        return *level.backScreen;
    };
    auto atCell = [&](DisplayObject& node) {
        node.x = level.xx;
        node.y = level.yy;
    };

    auto place = [&](const Piece& p) {
        static const char* const ground[3] = {"GroundBlockMC", "GroundBlockOrangeMC", "GroundBlockWhiteMC"};
        static const char* const trees[3] = {"TreeLevel_01", "TreeLevelOrange_01", "TreeLevelWhite_01"};
        const char* symbol = p.symbol;
        switch (p.art) {
            case Art::Named: break;
            case Art::Ground: symbol = ground[pack]; break;
            case Art::Tree: symbol = trees[pack]; break;
            case Art::Stone: symbol = platform.random->next() > 0.5 ? "StoneBigMC" : "StoneSmallMC"; break;
        }
        ClipPtr clip = platform.art->create(symbol);
        clip->gotoAndStop(drawFrame(p.law, p.frame, *platform.random));
        atCell(*clip);
        clip->rotation = p.rotation;
        clip->alpha = p.alpha;
        clip->scaleX = p.scaleX;
        clip->scaleY = p.scaleY;
        layerNode(p.layer).addChild(clip);
        switch (p.list) {
            case List::None: break;
            case List::Bonus: level.bonusBlockArray.push_back(clip); break;
            case List::Cross: level.crossArray.push_back(clip); break;
            case List::Repair: level.repairBlockArray.push_back(clip); break;
            case List::Puddle: level.puddleArray.push_back(clip); break;
            case List::Ice: level.iceBlockArray.push_back(clip); break;
            case List::Tunnel: level.tunnelArray.push_back(clip); break;
        }
    };

    auto carryOut = [&](const CodeTable& table, int code) {
        auto found = table.find(code);
        if (found == table.end()) return;
        const Entry& e = found->second;
        for (const Piece& p : e.pieces) place(p);
        switch (e.actor) {
            case Actor::None: break;
            case Actor::CarSpawn:
                level.spawnArray.push_back(std::make_shared<Spawn>(root, level, level.xx, level.yy, e.heading, e.kind));
                break;
            case Actor::ManSpawn:
                level.manSpawnArray.push_back(std::make_shared<ManSpawn>(level, level.xx, level.yy, e.heading));
                break;
            case Actor::TurnCell: {
                auto cell = std::make_shared<RotationBlock>(level, e.kind);
                atCell(*cell->graphics);
                level.backScreen->addChild(cell->graphics);
                level.rotationBlockArray.push_back(cell);
                break;
            }
            case Actor::DecisionCell: {
                auto cell = std::make_shared<ArrowBlock>(level, e.kind);
                atCell(*cell->graphics);
                level.backScreen->addChild(cell->graphics);
                level.arrowBlockArray.push_back(cell);
                break;
            }
            case Actor::Light: {
                auto light = std::make_shared<LightSignal>(level, static_cast<int>(e.heading), e.kind);
                atCell(*light->graphics);
                light->graphics->gotoAndStop(static_cast<int>(e.heading) / 90 + 1);
                level.cloudBlock->addChild(light->graphics);
                level.lightArray.push_back(light);
                break;
            }
            case Actor::ManExit: level.manPlaceArray.push_back({level.xx, level.yy}); break;
            case Actor::BadgePlace: level.colorPlaceArray.push_back({level.xx, level.yy}); break;
            case Actor::Manhole: {
                auto sewer = std::make_shared<Sewer>(level, root);
                atCell(*sewer->graphics);
                sewer->graphics->gotoAndStop(1);
                level.carScreen->addChild(sewer->graphics);
                level.sewerArray.push_back(sewer);
                break;
            }
        }
    };

    const LevelGrid& grid = root.levelArray.at(static_cast<size_t>(number - 1));
    const LevelGrid& layerGrid = root.layerArray.at(static_cast<size_t>(number - 1));
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            level.xx = kCell * column - 600;
            level.yy = kCell * row - 456;
            place(kGround);
            carryOut(levelCodes(), grid[row][column]);
            carryOut(layerCodes(), layerGrid[row][column]);
        }
    }

}

void MapBuilder::compose() {
    Level& level = level_;
    Main& root = *level.parentMC;
    Platform& platform = level.platform();
    const int number = static_cast<int>(level.levelNumber);

    // The pictures: the back layer with the block layer over it, and the building layer.
    Renderer& renderer = *platform.renderer;
    const Matrix toPicture = Matrix::translation(kMapWidth / 2, kMapHeight / 2);
    BitmapDataPtr back = renderer.createBitmap(kMapWidth, kMapHeight);
    renderer.drawNode(*back, *level.backScreen, toPicture);
    level.bmpBlock = renderer.createBitmap(kMapWidth, kMapHeight);
    renderer.drawNode(*level.bmpBlock, *level.blockScreen, toPicture);
    BitmapDataPtr ground = renderer.createBitmap(kMapWidth, kMapHeight);
    renderer.drawBitmapOnto(*ground, *back, Matrix{});
    renderer.drawBitmapOnto(*ground, *level.bmpBlock, Matrix{});
    back->dispose();
    level.bmpBlock->dispose();
    level.bmpBlock.reset();
    BitmapDataPtr building = renderer.createBitmap(kMapWidth, kMapHeight);
    renderer.drawNode(*building, *level.buildingScreen, toPicture);

    level.bmp = make<Bitmap>(ground);
    level.bmpBuilding = make<Bitmap>(building);
    for (auto* picture : {&level.bmp, &level.bmpBuilding}) {
        (*picture)->x = -kMapWidth / 2;
        (*picture)->y = -kMapHeight / 2;
    }

    // The vignette covers the whole visible canvas, whatever the screen's shape.
    level.vignette = platform.art->create("VignetteMC");
    level.vignette->gotoAndStop(number <= 24 ? 1 : 2);
    level.vignette->alpha = 0.375;
    double cover = std::max((960 + root.levelDeltaX) / 960, (640 + root.levelDeltaY) / 640);
    level.vignette->scaleX = level.vignette->scaleY = cover;

    // Bottom to top, above the level root's own art.
    for (const DisplayObject::Ptr& node :
         {DisplayObject::Ptr(level.bmp), level.shadowScreen, level.manScreen, level.carScreen,
          DisplayObject::Ptr(level.bmpBuilding), level.cloudBlock, DisplayObject::Ptr(level.vignette)}) {
        node->mouseEnabled = false;
        node->mouseChildren = false;
        level.graphics->addChild(node);
    }

    // The block layer stays with the level: the roadworks pieces remain its children.
    level.backScreen->removeChildren();
    level.backScreen.reset();
    level.buildingScreen->removeChildren();
    level.buildingScreen.reset();
}

}  // namespace kolvaro
