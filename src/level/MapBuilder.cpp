#include "level/MapBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "level/ArrowBlock.h"
#include "level/Level.h"
#include "level/MapPictures.h"
#include "level/LevelHost.h"
#include "level/LightSignal.h"
#include "level/ManSpawn.h"
#include "level/RotationBlock.h"
#include "level/Sewer.h"
#include "level/Spawn.h"
#include "levels/LevelData.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace kolvaro {

namespace {

using namespace cells;

constexpr int kCell = 48;
// Every cell's ground tile: the level pack's ground art.
const Piece kGround{.law = Frame::Ground, .art = Art::Ground};
constexpr double kMapWidth = 1248, kMapHeight = 960;
// The strips beside the map reach 3 cells out: enough for screens up to 2.4:1.
constexpr int kEdgeCells = 3;
constexpr double kEdgeWidth = kEdgeCells * kCell;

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

// A car or pedestrian entry point: cars or pedestrians come from it into the map.
bool isEntryPoint(const Entry* entry) {
    return entry && (entry->actor == Actor::CarSpawn || entry->actor == Actor::ManSpawn);
}

// The look a piece shows without a random draw: the first frame, or the kerbs' common look
// at rotations 180 and 270.
int commonFrame(const Piece& piece) { return piece.law == Frame::KerbBack ? 7 : piece.law == Frame::Fixed ? piece.frame : 1; }

// The plain form of a road, kerb or footpath code for running on past its cell: arrows,
// bonus marks and traffic lights are left behind. 0 for anything else.
int roadRunningOn(int code) {
    if (code == 5 || (code >= 11 && code <= 14) || (code >= 41 && code <= 44) || (code >= 81 && code <= 84)) return code;
    if ((code >= 111 && code <= 114) || (code >= 211 && code <= 214)) return code % 100;
    if ((code >= 141 && code <= 144) || (code >= 241 && code <= 244) || (code >= 181 && code <= 184)) return code % 100;
    if ((code >= 115 && code <= 118) || code == 215 || (code >= 101 && code <= 108)) return 5;
    return 0;
}

// Whether a plain code runs left to right, so that it carries on past the map's side edges.
bool runsAcross(int code) { return code == 5 || code == 11 || code == 13 || code == 42 || code == 44 || code == 81 || code == 83; }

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
    if (number >= 1 && number <= kLevelCount && number == std::floor(number)) return true;
    std::ostringstream line;
    line << "LEVEL ERROR: there is no level " << number << " (levels are 1 to " << kLevelCount
         << "): its map is not built";
    Log::write(line.str());
    return false;
}

void MapBuilder::layCells() {
    pack_ = (static_cast<int>(level_.levelNumber) - 1) / 16;
    makeLayers();
    level_.policeFlag = false;
    level_.repairFlag = false;
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column) layCell(row, column);
}

void MapBuilder::makeLayers() {
    for (auto* layer : {&level_.backScreen, &level_.blockScreen, &level_.carScreen, &level_.manScreen,
                        &level_.shadowScreen, &level_.buildingScreen})
        *layer = make<DisplayObject>();
    if (!level_.cloudBlock) level_.cloudBlock = make<DisplayObject>();
}

// A cell: its ground tile, then its level code's entry, then its layer code's.
void MapBuilder::layCell(int row, int column) {
    const LevelHost& root = *level_.parentMC;
    const auto index = static_cast<size_t>(level_.levelNumber - 1);
    level_.xx = kCell * column - 600;
    level_.yy = kCell * row - 456;
    place(kGround);
    const cells::Entry* entry = cells::levelEntry(root.progress.levelArray.at(index)[row][column]);
    if (isEntryPoint(entry)) layRoadUnderEntry(row, column, *entry);
    carryOut(entry);
    carryOut(cells::layerEntry(root.progress.layerArray.at(index)[row][column]));
}

void MapBuilder::place(const cells::Piece& piece) {
    Platform& platform = level_.platform();
    const char* symbol = symbolOf(piece);
    const int frame = drawFrame(piece.law, piece.frame, *platform.random);
    ClipPtr clip = pieceClip(piece, symbol, frame, level_.xx, level_.yy);
    layerNode(piece.layer).addChild(clip);
    addToList(piece.list, clip);
}

ClipPtr MapBuilder::pieceClip(const cells::Piece& piece, const char* symbol, int frame, double x, double y) {
    ClipPtr clip = level_.platform().art->create(symbol);
    clip->gotoAndStop(frame);
    clip->x = x;
    clip->y = y;
    clip->rotation = piece.rotation;
    clip->alpha = piece.alpha;
    clip->scaleX = piece.scaleX;
    clip->scaleY = piece.scaleY;
    return clip;
}

// A car or pedestrian entry cell shows the road or footpath its cars or pedestrians go onto,
// so neither has a hole at the map's edge. Laid with the pieces' common looks: the build's random draws stay as they are.
void MapBuilder::layRoadUnderEntry(int row, int column, const cells::Entry& entry) {
    const int heading = static_cast<int>(entry.heading);
    const int inRow = row + (heading == 90) - (heading == 270), inColumn = column + (heading == 0) - (heading == 180);
    if (inRow < 0 || inRow >= kGridRows || inColumn < 0 || inColumn >= kGridColumns) return;
    layRunOn(*level_.backScreen, roadRunningOn(gridCode(inRow, inColumn)), level_.xx, level_.yy);
}

void MapBuilder::layRunOn(DisplayObject& layer, int code, double x, double y) {
    const cells::Entry* entry = cells::levelEntry(code);
    if (!entry) return;
    for (const cells::Piece& piece : entry->pieces)
        if (piece.art == Art::Named) layer.addChild(pieceClip(piece, piece.symbol, commonFrame(piece), x, y));
}

int MapBuilder::gridCode(int row, int column) const {
    const auto index = static_cast<size_t>(level_.levelNumber - 1);
    return level_.parentMC->progress.levelArray.at(index)[row][column];
}

// The symbol a piece shows; a stone draws its size here, before the piece's frame.
const char* MapBuilder::symbolOf(const cells::Piece& piece) {
    switch (piece.art) {
        case Art::Named: break;
        case Art::Ground: return packGround(pack_);
        case Art::Tree: return packTree(pack_);
        case Art::Stone: return stoneSymbol(level_.platform().random->next() > 0.5);
    }
    return piece.symbol;
}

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
    for (const cells::Piece& piece : entry->pieces) place(piece);
    makeActor(*entry);
}

void MapBuilder::makeActor(const cells::Entry& e) {
    Level& level = level_;
    LevelHost& root = *level.parentMC;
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
}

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

// A screen wider than the map shows strips beside it: the pack's ground, with the roads,
// kerbs and footpaths that reach a side edge running on to the strip's far edge. They lie
// beneath the map in the ground picture and reach one cell in under the map.
DisplayObject::Ptr MapBuilder::mapEdges() {
    const Piece groundTile{.symbol = packGround(pack_)};
    auto strips = make<DisplayObject>();
    for (int side : {-1, 1}) {
        const int edgeColumn = side < 0 ? 0 : kGridColumns - 1;
        for (int row = 0; row < kGridRows; ++row) {
            int code = gridCode(row, edgeColumn);
            if (isEntryPoint(cells::levelEntry(code))) code = gridCode(row, edgeColumn - side);
            const int runOn = roadRunningOn(code);
            const double y = kCell * row - 456;
            for (int k = 0; k <= kEdgeCells; ++k) {
                const double x = kCell * edgeColumn - 600 + side * kCell * k;
                strips->addChild(pieceClip(groundTile, groundTile.symbol, 1, x, y));
                if (runsAcross(runOn)) layRunOn(*strips, runOn, x, y);
            }
        }
    }
    return strips;
}

// Where the level's pictures go on this screen: the device pixels of a canvas unit and
// of the pictures' corner with the level at rest, and the screen with the shake's reach
// round it.
TiledPicture::View MapBuilder::pictureView() const {
    LevelHost& root = *level_.parentMC;
    Platform& platform = level_.platform();
    const Matrix levelToScreen =
        root.canvas().globalMatrix() * Matrix::translation(root.screen.levelX, root.screen.levelY);
    const double scale = std::hypot(levelToScreen.a, levelToScreen.b);
    const int width = platform.stage ? platform.stage->screenWidth() : platform.renderer->outputWidth();
    const int height = platform.stage ? platform.stage->screenHeight() : platform.renderer->outputHeight();
    const int reach = static_cast<int>(std::ceil(Level::kShakeReach * scale)) + 1;
    return {scale, levelToScreen.apply({-kMapWidth / 2, -kMapHeight / 2}), -reach, -reach, width + reach, height + reach};
}

void MapBuilder::drawPictures() {
    Level& level = level_;
    LevelHost& root = *level.parentMC;
    Platform& platform = level.platform();
    const int number = static_cast<int>(level.levelNumber);

    // The pictures, in the level's place on this screen: the ground (the strips beside the
    // map, then the level's floor, the back layer and the block layer over them, cut at the
    // map's edge) and the building layer, which runs on beyond the map's edge. The ground
    // is opaque and hides the floor under it when the screen is drawn. The back and
    // building layers go once they are drawn.
    Renderer& renderer = *platform.renderer;
    const TiledPicture::View view = pictureView();
    const Rect withEdges{-kEdgeWidth, 0, kMapWidth + 2 * kEdgeWidth, kMapHeight};
    const Matrix toPicture = Matrix::translation(kMapWidth / 2, kMapHeight / 2);
    auto ground = std::make_unique<TiledPicture::Composer>(
        renderer, withEdges, view,
        [&renderer, &level, toPicture, edges = mapEdges(), floor = DisplayObject::Ptr(platform.art->create("LevelMC"))](
            BitmapData& band, const Matrix& toBand) {
            renderer.drawNode(band, *edges, toBand * toPicture);
            DisplayObject map;
            map.clipRect = Rect{-kMapWidth / 2, -kMapHeight / 2, kMapWidth, kMapHeight};
            for (const DisplayObject::Ptr& layer : {floor, level.backScreen, level.blockScreen}) map.addChild(layer);
            renderer.drawNode(band, map, toBand * toPicture);
            map.removeChildren();
        });
    auto building = std::make_unique<TiledPicture::Composer>(
        renderer, withEdges, view, [&renderer, &level, toPicture](BitmapData& band, const Matrix& toBand) {
            renderer.drawNode(band, *level.buildingScreen, toBand * toPicture);
        });
    level.bmp = ground->picture();
    level.bmpBuilding = building->picture();
    for (auto* picture : {&level.bmp, &level.bmpBuilding}) {
        (*picture)->x = -kMapWidth / 2;
        (*picture)->y = -kMapHeight / 2;
    }

    // The vignette covers the whole visible canvas, whatever the screen's shape.
    level.vignette = platform.art->create("VignetteMC");
    level.vignette->gotoAndStop(number <= 24 ? 1 : 2);
    level.vignette->alpha = 0.375;
    double cover = std::max((960 + root.screen.levelDeltaX) / 960, (640 + root.screen.levelDeltaY) / 640);
    level.vignette->scaleX = level.vignette->scaleY = cover;

    // Bottom to top, above the level root's own art.
    for (const DisplayObject::Ptr& node :
         {DisplayObject::Ptr(level.bmp), level.shadowScreen, level.manScreen, level.carScreen,
          DisplayObject::Ptr(level.bmpBuilding), level.cloudBlock, DisplayObject::Ptr(level.vignette)}) {
        node->mouseEnabled = false;
        node->mouseChildren = false;
        level.graphics->addChild(node);
    }

    // A host that steps the level each frame has the pictures made over the frames to come.
    level.mapPictures = std::make_unique<MapPictures>(level, std::move(ground), std::move(building));
    if (!root.stepsMapPictures()) level.finishPictures();
}

}  // namespace kolvaro
