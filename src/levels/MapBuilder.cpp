/*
 * Builds a level's map in two passes that share the level's layer nodes. The first walks the grid
 * cell by cell, keeps the current position in the level's xx and yy, and hangs clips and actors on
 * the layers. The second paints the back, block and building layers into bitmaps and stacks these
 * with the live layers. It then drops the back and building layers, so another drawing needs a new
 * laying first. A level number without grids stops both passes before they change anything.
 */
#include "levels/MapBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "level/ArrowBlock.h"
#include "level/Level.h"
#include "level/LightSignal.h"
#include "level/ManSpawn.h"
#include "level/RotationBlock.h"
#include "level/Sewer.h"
#include "level/Spawn.h"
#include "levels/LevelData.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "shell/Main.h"

namespace kolvaro {

namespace {

using namespace cells;

constexpr int kCell = 48;
// Every cell's ground tile: the level pack's ground art.
const Piece kGround{.law = Frame::Ground, .art = Art::Ground};
constexpr double kMapWidth = 1248, kMapHeight = 960;

// Fixed takes no random draw, Plaza takes two and the other rules one, so changing a rule shifts
// the results of all later draws. For example, Ground with u = 0.11 gives floor(4.4) = 4 and shows
// frame 4, while u = 0.5 gives 20, outside 2 to 7, and shows frame 1.
int drawFrame(Frame law, int fixed, Random& random) {
    auto draw = [&](int scale) { return static_cast<int>(std::floor(scale * random.next())); };
    switch (law) {
        case Frame::Fixed: return fixed;
        case Frame::Lane: return random.next() > 0.85 ? 2 : 1;
        case Frame::KerbRight: { int k = draw(20); return k >= 2 && k <= 6 ? k : 1; }
        case Frame::KerbDown: return draw(6) + 1;
        case Frame::KerbBack: { int k = draw(20); return k >= 8 && k <= 12 ? k : 7; }
        case Frame::Ground: { int k = draw(40); return k >= 2 && k <= 7 ? k : 1; }
        // Both draws happen even when k is thrown away. A first u of 0.6 gives floor(2.4) + 2 = 4,
        // which shows if the second u is above 0.9.
        case Frame::Plaza: { int k = draw(4) + 2; return random.next() > 0.9 ? k : 1; }
        case Frame::Tree: return draw(3) + 1;
    }
    return 1;
}

}  // namespace

MapBuilder::MapBuilder(Level& level) : level_(level) {}

void MapBuilder::build() {
    if (!levelHasGrids()) return;
    layCells();
    drawPictures();
}

void MapBuilder::layOut() {
    if (levelHasGrids()) layCells();
}

void MapBuilder::compose() {
    if (levelHasGrids()) drawPictures();
}

bool MapBuilder::levelHasGrids() const {
    const double number = level_.levelNumber;
    // A fraction such as 2.5 fails the floor test and NaN fails the first comparison, so the later
    // casts to an index get a whole number in range.
    if (number >= 1 && number <= kLevelCount && number == std::floor(number)) return true;
    std::ostringstream line;
    line << "LEVEL ERROR: there is no level " << number << " (levels are 1 to " << kLevelCount
         << "): its map is not built";
    Log::write(line.str());
    return false;
}

void MapBuilder::layCells() {
    // Integer division picks the pack: levels 16, 17 and 48 give 15 / 16 = 0, 16 / 16 = 1 and 47 /
    // 16 = 2, which fits the three-entry symbol tables.
    pack_ = (static_cast<int>(level_.levelNumber) - 1) / 16;
    makeLayers();
    level_.policeFlag = false;
    level_.repairFlag = false;
    // The order matters beyond coverage: it sets which piece overlaps its neighbour on a layer,
    // the sequence of random draws and the order of the position lists.
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column) layCell(row, column);
}

void MapBuilder::makeLayers() {
    for (auto* layer : {&level_.backScreen, &level_.blockScreen, &level_.carScreen, &level_.manScreen,
                        &level_.shadowScreen, &level_.buildingScreen})
        *layer = make<DisplayObject>();
    // The six layers above are replaced, but an existing cloud block is kept with its children,
    // and the lights are added to it.
    if (!level_.cloudBlock) level_.cloudBlock = make<DisplayObject>();
}

// A cell: its ground tile, then its level code's entry, then its layer code's.
void MapBuilder::layCell(int row, int column) {
    const Main& root = *level_.parentMC;
    const auto index = static_cast<size_t>(level_.levelNumber - 1);
    // These are cell centres around an origin in the middle of the map: columns 0 to 25 run from
    // -600 to 600, and half a cell more on each side makes the width of 1248.
    level_.xx = kCell * column - 600;
    level_.yy = kCell * row - 456;
    place(kGround);
    carryOut(cells::levelEntry(root.levelArray.at(index)[row][column]));
    carryOut(cells::layerEntry(root.layerArray.at(index)[row][column]));
}

void MapBuilder::place(const cells::Piece& piece) {
    Platform& platform = level_.platform();
    const char* symbol = symbolOf(piece);
    ClipPtr clip = platform.art->create(symbol);
    clip->gotoAndStop(drawFrame(piece.law, piece.frame, *platform.random));
    atCell(*clip);
    clip->rotation = piece.rotation;
    clip->alpha = piece.alpha;
    clip->scaleX = piece.scaleX;
    clip->scaleY = piece.scaleY;
    layerNode(piece.layer).addChild(clip);
    addToList(piece.list, clip);
}

// The symbol a piece shows; a stone draws its size here, before the piece's frame.
const char* MapBuilder::symbolOf(const cells::Piece& piece) {
    static const char* const ground[3] = {"GroundBlockMC", "GroundBlockOrangeMC", "GroundBlockWhiteMC"};
    static const char* const trees[3] = {"TreeLevel_01", "TreeLevelOrange_01", "TreeLevelWhite_01"};
    switch (piece.art) {
        case Art::Named: break;
        case Art::Ground: return ground[pack_];
        case Art::Tree: return trees[pack_];
        case Art::Stone: return level_.platform().random->next() > 0.5 ? "StoneBigMC" : "StoneSmallMC";
    }
    return piece.symbol;
}

// The list shares the clip that hangs on the layer, so the clip outlives the layer's release in
// drawPictures.
void MapBuilder::addToList(cells::List list, const ClipPtr& clip) {
    switch (list) {
        case List::None: break;
        case List::Bonus: level_.bonusBlockArray.push_back(clip); break;
        case List::Cross: level_.crossArray.push_back(clip); break;
        case List::Repair: level_.repairBlockArray.push_back(clip); break;
        case List::Puddle: level_.puddleArray.push_back(clip); break;
        case List::Ice: level_.iceBlockArray.push_back(clip); break;
        case List::Tunnel: level_.tunnelArray.push_back(clip); break;
    }
}

void MapBuilder::carryOut(const cells::Entry* entry) {
    if (!entry) return;
    // Pieces come before the actor, so actor graphics on the same layer lie over the cell's art.
    for (const cells::Piece& piece : entry->pieces) place(piece);
    makeActor(*entry);
}

// Relies on layCell having set xx and yy for this cell. Turn and decision cells hang on the back
// layer and so are painted into the ground picture, while lights and manholes go on layers that
// stay live on the level.
void MapBuilder::makeActor(const cells::Entry& e) {
    Level& level = level_;
    Main& root = *level.parentMC;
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
            // One frame per quarter turn: 0 gives frame 1 and 270 gives 270 / 90 + 1 = 4.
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
}

// Valid only between makeLayers and the end of drawPictures, which resets the back and building
// layers.
DisplayObject& MapBuilder::layerNode(cells::Layer layer) {
    switch (layer) {
        case Layer::Block: return *level_.blockScreen;
        case Layer::Building: return *level_.buildingScreen;
        case Layer::Back: break;
    }
    return *level_.backScreen;
}

void MapBuilder::atCell(DisplayObject& node) const {
    node.x = level_.xx;
    node.y = level_.yy;
}

void MapBuilder::drawPictures() {
    Level& level = level_;
    Main& root = *level.parentMC;
    Platform& platform = level.platform();
    const int number = static_cast<int>(level.levelNumber);

    // The pictures: the back layer with the block layer over it, and the building layer.
    Renderer& renderer = *platform.renderer;
    // Moves the map's centred coordinates to the picture's corner origin: the first cell, at -600,
    // -456, lands at 24, 24.
    const Matrix toPicture = Matrix::translation(kMapWidth / 2, kMapHeight / 2);
    BitmapDataPtr back = renderer.createBitmap(kMapWidth, kMapHeight);
    renderer.drawNode(*back, *level.backScreen, toPicture);
    level.bmpBlock = renderer.createBitmap(kMapWidth, kMapHeight);
    renderer.drawNode(*level.bmpBlock, *level.blockScreen, toPicture);
    // The ground picture starts from the level's floor, so it is opaque and hides
    // the floor under it when the screen is drawn.
    BitmapDataPtr ground = renderer.createBitmap(kMapWidth, kMapHeight);
    renderer.drawNode(*ground, *platform.art->create("LevelMC"), toPicture);
    // The back and block pictures are already in picture coordinates, so they go on with the
    // identity matrix; blocks come second to lie on top.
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
    // The larger ratio scales both axes, which keeps the art's proportions and lets it overhang on
    // the other axis.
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
