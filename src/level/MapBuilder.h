#pragma once

#include "levels/CellCodeTable.h"
#include <vector>

#include "platform/Clip.h"
#include "platform/DisplayObject.h"
#include "platform/TiledPicture.h"

namespace kolvaro {

class Level;

// Builds a level's map from its two grids of cell codes, once, inside the Level
// constructor: the ground tiles and the art of every code, drawn into the ground and
// building pictures; the layers that cars, pedestrians and shadows move on; the traffic
// lights; the vignette; the position lists; and the map's fixed actors.
//
// A level number outside 1 to 48 has no grids: the builder logs it and builds nothing,
// leaving the level without a map.
class MapBuilder {
public:
    explicit MapBuilder(Level& level);
    // Both steps below, in order.
    void build();
    // Makes the layers new, clears the level's flags and lays every cell in scan
    // order: its ground tile, then the pieces and actors of its level code and of its
    // layer code. The back, block and building layers then hold the pieces.
    void layOut();
    // Draws the layers into the ground and building pictures, stacks the map and the
    // vignette on the level root and releases the back and building layers.
    void compose();

private:
    bool levelHasGrids() const;
    void layCells();
    void drawPictures();

    void makeLayers();
    void layCell(int row, int column);
    void place(const cells::Piece& piece);
    ClipPtr pieceClip(const cells::Piece& piece, const char* symbol, int frame, double x, double y);
    void layRoadUnderEntry(int row, int column, const cells::Entry& entry);
    void layRunOn(DisplayObject& layer, int code, double x, double y);
    int gridCode(int row, int column) const;
    DisplayObject::Ptr mapEdges();
    TiledPicture::View pictureView() const;
    const char* symbolOf(const cells::Piece& piece);
    void addToList(cells::List list, const ClipPtr& clip);
    void carryOut(const cells::Entry* entry);
    void makeActor(const cells::Entry& entry);
    DisplayObject& layerNode(cells::Layer layer);
    void atCell(DisplayObject& node) const;

    Level& level_;
    int pack_ = 0;  // 0, 1 or 2: the park town, the town centre or the snowy edge of town
};

}  // namespace kolvaro
