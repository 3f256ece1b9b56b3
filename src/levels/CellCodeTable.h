#pragma once

#include <map>
#include <vector>

// What every cell code of the level grid and of the layer grid places: the pieces of art,
// with their layer, frame rule, rotation, alpha and mirroring, the position list each piece
// joins, and the actor the cell makes. The map builder lays a map from these tables, and the
// level checker reads them to know what a code is.
namespace kolvaro::cells {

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


// The level grid's and the layer grid's codes; a code that is not in its table places nothing.
const CodeTable& levelCodes();
const CodeTable& layerCodes();
// The entry of a code, or null for a code that places nothing.
const Entry* levelEntry(int code);
const Entry* layerEntry(int code);

// The ground tile and the tree of level pack 0, 1 or 2 (levels 1-16, 17-32, 33-48).
const char* packGround(int pack);
const char* packTree(int pack);
// The two stones a stone piece chooses between.
const char* stoneSymbol(bool big);

}  // namespace kolvaro::cells
