#include "platform/ArtLibrary.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "platform/ArtRaster.h"
#include "platform/Log.h"
#include "platform/PlainShapes.h"

namespace kolvaro {

namespace {

using art::ArtError;
using art::Context;
using art::kArtNs;
using art::Raster;

// Deeper element nesting is refused before anything walks it (the art is a few levels deep).
constexpr int kMaxNesting = 256;
// Instances placed inside instances may go this deep.
constexpr size_t kMaxInstanceDepth = 32;

// --- transform attribute -------------------------------------------------------

Matrix parseTransform(const std::string& text, const std::string& where) {
    Matrix m;
    size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == ',')) ++i;
    };
    while (true) {
        skip();
        if (i >= text.size()) break;
        size_t open = text.find('(', i), close = text.find(')', i);
        if (open == std::string::npos || close == std::string::npos || close < open)
            throw ArtError(where + ": malformed transform \"" + text + "\"");
        std::string fn = text.substr(i, open - i);
        while (!fn.empty() && std::isspace(static_cast<unsigned char>(fn.back()))) fn.pop_back();
        std::string argText = text.substr(open + 1, close - open - 1);
        for (char& c : argText)
            if (c == ',') c = ' ';
        std::istringstream in(argText);
        std::vector<double> v;
        double d;
        while (in >> d) v.push_back(d);
        Matrix t;
        if (fn == "translate" && (v.size() == 1 || v.size() == 2)) {
            t = Matrix::translation(v[0], v.size() > 1 ? v[1] : 0);
        } else if (fn == "scale" && (v.size() == 1 || v.size() == 2)) {
            t = Matrix::scaling(v[0], v.size() > 1 ? v[1] : v[0]);
        } else if (fn == "rotate" && (v.size() == 1 || v.size() == 3)) {
            t = Matrix::rotation(v[0]);
            if (v.size() == 3) t = Matrix::translation(v[1], v[2]) * t * Matrix::translation(-v[1], -v[2]);
        } else if (fn == "matrix" && v.size() == 6) {
            t = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else {
            throw ArtError(where + ": unsupported transform \"" + fn + "(" + argText + ")\"");
        }
        m = m * t;
        i = close + 1;
    }
    return m;
}

std::string matrixAttr(const Matrix& m) {
    std::ostringstream o;
    o.precision(10);
    o << "matrix(" << m.a << ' ' << m.b << ' ' << m.c << ' ' << m.d << ' ' << m.tx << ' ' << m.ty << ')';
    return o.str();
}

// --- the art namespace ---------------------------------------------------------

// Prefix bound to the art namespace in this document ("k" by convention).
std::string artPrefix(const pugi::xml_node& root) {
    for (auto attr : root.attributes()) {
        std::string n = attr.name();
        if (n.rfind("xmlns:", 0) == 0 && std::strcmp(attr.value(), kArtNs) == 0) return n.substr(6);
    }
    return "k";
}

// --- structure -----------------------------------------------------------------

// The k:max-scale of an element: the highest device scale its art is drawn at.
double maxScale(const Context& ctx, const pugi::xml_node& n) {
    pugi::xml_attribute a = ctx.attr(n, "max-scale");
    double cap = a.as_double(0);
    if (!(cap >= 1.0 / 16 && cap <= 4))
        throw ArtError(ctx.where(n) + ": " + ctx.prefix + ":max-scale=\"" + a.value() + "\" is not between 1/16 and 4");
    return cap;
}

double number(const Context& ctx, const pugi::xml_node& n, const char* attrName, double fallback, bool art) {
    pugi::xml_attribute a = art ? ctx.attr(n, attrName) : n.attribute(attrName);
    if (!a) return fallback;
    std::string v = a.value();
    while (!v.empty() && std::isalpha(static_cast<unsigned char>(v.back()))) v.pop_back();  // "24px"
    try {
        size_t used = 0;
        double d = std::stod(v, &used);
        if (used != v.size() || !std::isfinite(d)) throw std::invalid_argument(v);
        return d;
    } catch (const std::exception&) {
        throw ArtError(ctx.where(n) + ": attribute " + a.name() + "=\"" + a.value() + "\" is not a number");
    }
}

class Builder {
public:
    Builder(const Context& ctx, art::RasterBatch& rasters) : ctx_(ctx), rasters_(rasters) {}

    // Reads the children of `parent` into items, static runs merged into single rasters.
    void readContent(const pugi::xml_node& parent, const Matrix& base, std::vector<ItemDef>& items) {
        std::vector<pugi::xml_node> nodes;
        for (auto child : parent.children()) nodes.push_back(child);
        readNodes(parent, nodes, base, items);
    }

    // A group marked k:max-scale="F" is rasterised at no more than device scale F:
    // soft art (a sky, a field) that stays smooth when enlarged on dense screens.
    void readCapped(const pugi::xml_node& group, const Matrix& placed, std::vector<ItemDef>& items) {
        Context capped = ctx_;
        capped.scale = std::min(ctx_.scale, maxScale(ctx_, group));
        Builder(capped, rasters_).readContent(group, placed, items);
    }

    void readNodes(const pugi::xml_node& parent, const std::vector<pugi::xml_node>& nodes, const Matrix& base,
                   std::vector<ItemDef>& items) {
        std::string run;
        std::vector<std::pair<pugi::xml_node, Matrix>> runNodes;  // each element of the run, placed
        auto flush = [&] {
            if (run.empty()) return;
            ItemDef plain;
            if (runNodes.size() == 1 && plainRect(runNodes[0].first, runNodes[0].second, plain)) {
                items.push_back(std::move(plain));
                run.clear();
                runNodes.clear();
                return;
            }
            runNodes.clear();
            for (const Raster& r : rasters_.piece(ctx_, run, parent)) {
                ItemDef item;
                item.kind = ItemDef::Kind::Static;
                item.image = r.image;
                item.area = r.area;
                item.bounds = r.bounds;
                items.push_back(std::move(item));
            }
            run.clear();
        };
        for (const auto& child : nodes) {
            if (child.type() != pugi::node_element) continue;
            std::string tag = child.name();
            if (tag == "defs" || tag == "title" || tag == "desc" || tag == "metadata" ||
                tag.find(':') != std::string::npos)
                continue;
            if (ctx_.isFrame(child)) throw ArtError(ctx_.where(child) + ": a frame group must be a direct child of its symbol or named clip");
            Matrix own = child.attribute("transform") ? parseTransform(child.attribute("transform").value(), ctx_.where(child)) : Matrix{};
            if (ctx_.hasName(child)) {
                flush();
                items.push_back(readNamed(child, base * own));
            } else if (tag == "g" && ctx_.attr(child, "max-scale")) {
                flush();
                readCapped(child, base * own, items);
            } else if (tag == "g" && ctx_.holdsArtMarks(child)) {
                flush();
                readContent(child, base * own, items);
            } else if (ItemDef plain; run.empty() && tag == "rect" && plainRect(child, base * own, plain) &&
                                      plain.area.width * plain.area.height >= kOwnItemArea) {
                // A large plain rectangle beginning a run (a window's panel) is drawn
                // by itself; in the run it would make the run's picture as large as it
                // is. Inside a run it stays, lest the run fall into two large pictures.
                items.push_back(std::move(plain));
            } else {
                std::ostringstream xml;
                child.print(xml, "", pugi::format_raw);
                run += "<g transform=\"" + matrixAttr(base) + "\">" + xml.str() + "</g>";
                runNodes.emplace_back(child, base * own);
            }
        }
        flush();
    }

    // A symbol or named clip: frame groups and what stands under and over them.
    void readSymbol(const pugi::xml_node& node, SymbolDef& def) {
        bool seenFrame = false;
        std::vector<pugi::xml_node> under, over;  // every-frame content
        int expected = 1;
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (ctx_.isFrame(child)) {
                double n = number(ctx_, child, "frame", 0, true);
                if (n != expected)
                    throw ArtError(ctx_.where(child) + ": frame " + ctx_.attr(child, "frame").value() +
                                   " out of order (expected " + std::to_string(expected) + ")");
                ++expected;
                seenFrame = true;
                FrameDef frame;
                if (auto label = ctx_.attr(child, "label")) frame.label = label.value();
                Matrix own = child.attribute("transform") ? parseTransform(child.attribute("transform").value(), ctx_.where(child)) : Matrix{};
                readContent(child, own, frame.items);
                def.frames.push_back(std::move(frame));
            } else {
                (seenFrame ? over : under).push_back(child);
            }
        }
        readNodes(node, under, Matrix{}, def.under);
        readNodes(node, over, Matrix{}, def.over);
        if (def.frames.empty()) {
            // No frame groups: everything is one frame.
            def.frames.emplace_back();
            def.frames[0].items = std::move(def.under);
            def.under.clear();
            for (auto& item : def.over) def.frames[0].items.push_back(std::move(item));
            def.over.clear();
        }
    }

private:
    ItemDef readNamed(const pugi::xml_node& node, const Matrix& placement) {
        ItemDef item;
        item.name = ctx_.attr(node, "name").value();
        item.placement = placement;
        std::string tag = node.name();
        if (auto sym = ctx_.attr(node, "symbol")) {
            item.kind = ItemDef::Kind::Instance;
            item.symbolName = sym.value();
            item.where = ctx_.where(node);
            if (item.symbolName.empty()) throw ArtError(item.where + ": empty symbol name");
        } else if (tag == "text") {
            item.kind = ItemDef::Kind::Text;
            readText(node, item);
        } else if (tag == "g") {
            item.kind = ItemDef::Kind::Child;
            item.child = std::make_shared<SymbolDef>();
            item.child->name = item.name;
            readSymbol(node, *item.child);
        } else {
            // A single named shape: a one-frame clip holding it.
            item.kind = ItemDef::Kind::Child;
            item.child = std::make_shared<SymbolDef>();
            item.child->name = item.name;
            pugi::xml_document holder;
            auto g = holder.append_child("g");
            auto copy = g.append_copy(node);
            copy.remove_attribute((ctx_.prefix + ":name").c_str());
            copy.remove_attribute("transform");
            FrameDef frame;
            readContent(g, Matrix{}, frame.items);
            item.child->frames.push_back(std::move(frame));
        }
        return item;
    }

    void readText(const pugi::xml_node& node, ItemDef& item) {
        TextDef& t = item.text;
        t.width = number(ctx_, node, "width", 100, true);
        t.height = number(ctx_, node, "height", 20, true);
        if (t.width <= 0 || t.height <= 0) throw ArtError(ctx_.where(node) + ": text field size must be positive");
        t.fontSize = number(ctx_, node, "font-size", 16, false);
        std::string weight = node.attribute("font-weight").value();
        t.bold = weight == "bold" || weight == "bolder" || weight == "700" || weight == "800" || weight == "900";
        t.color = parseColor(node.attribute("fill").value(), 0xffffff);
        std::string anchor = node.attribute("text-anchor").value();
        double bx = number(ctx_, node, "x", 0, false), by = number(ctx_, node, "y", 0, false);
        if (anchor == "middle") {
            t.align = TextAlign::Center;
            bx -= t.width / 2;
        } else if (anchor == "end") {
            t.align = TextAlign::Right;
            bx -= t.width;
        }
        t.multiline = std::string(ctx_.attr(node, "multiline").value()) == "true";
        t.text = node.text().get();
        item.placement = item.placement * Matrix::translation(bx, by);
    }

    // Plain rectangles at least this large (in art units squared) leave their run.
    static constexpr double kOwnItemArea = 64 * 64;
    // Gradients and rounded corners cost the renderer more than a picture's copy:
    // only panels this large are painted, where a picture would cost much memory.
    static constexpr double kPaintedArea = 160 * 160;

    bool plainRect(const pugi::xml_node& n, const Matrix& m, ItemDef& item) const {
        return readPlainRect(n, m, findDef_, item) && (!item.paint || item.area.width * item.area.height >= kPaintedArea);
    }

    const Context& ctx_;
    art::RasterBatch& rasters_;
    FindById findDef_ = [this](const std::string& id) {
        auto found = ctx_.defNodes.find(id);
        return found == ctx_.defNodes.end() ? pugi::xml_node() : found->second;
    };
};

// The paint a shape inherits for `property` ("fill" or "stroke"): its own, else
// the nearest group's, else SVG's default.
std::string inheritedPaint(pugi::xml_node n, const char* property) {
    for (; n && n.type() == pugi::node_element; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(property)) return a.value();
    return std::strcmp(property, "fill") == 0 ? "black" : "none";
}

// librsvg draws an element with `opacity` through a layer of its own the size of
// the document; a shape painted only by its fill (or only by its stroke) looks
// the same with that opacity folded into fill-opacity (or stroke-opacity), and is
// then drawn straight. Drop shadows are mostly such shapes. Depth is bounded by
// tooDeep() before this runs.
void foldShapeOpacity(pugi::xml_node n) {
    static const char* const kShapes[] = {"rect", "circle", "ellipse", "path", "polygon", "polyline", "line"};
    // What <use> draws takes its paints from the <use>, not from where it is defined.
    static const char* const kReferenced[] = {"defs", "symbol", "clipPath", "mask", "pattern", "marker"};
    for (pugi::xml_node child : n.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::any_of(std::begin(kReferenced), std::end(kReferenced), [&](const char* t) { return std::strcmp(child.name(), t) == 0; }))
            continue;
        foldShapeOpacity(child);
        pugi::xml_attribute opacity = child.attribute("opacity");
        if (!opacity || child.attribute("style") || child.attribute("filter") || child.attribute("mask") ||
            child.attribute("clip-path"))
            continue;
        if (std::none_of(std::begin(kShapes), std::end(kShapes), [&](const char* t) { return std::strcmp(child.name(), t) == 0; }))
            continue;
        const bool filled = inheritedPaint(child, "fill") != "none", stroked = inheritedPaint(child, "stroke") != "none";
        if (filled == stroked) continue;  // both paints overlap inside the layer; neither draws nothing
        const char* property = filled ? "fill-opacity" : "stroke-opacity";
        double own = child.attribute(property).as_double(1.0);
        double folded = std::clamp(own, 0.0, 1.0) * std::clamp(opacity.as_double(1.0), 0.0, 1.0);
        std::ostringstream text;
        text.precision(6);
        text << folded;
        (child.attribute(property) ? child.attribute(property) : child.append_attribute(property)).set_value(text.str().c_str());
        child.remove_attribute(opacity);
    }
}

// The first element nested deeper than kMaxNesting below the root, or an empty
// node. Walked without recursion, so any depth is safe to look at.
pugi::xml_node tooDeep(const pugi::xml_node& root) {
    int depth = 0;
    pugi::xml_node n = root;
    while (true) {
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            if (++depth > kMaxNesting) return n;
            continue;
        }
        while (n != root && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (n == root) return {};
        n = n.next_sibling();
    }
}

// Calls `visit` for every instance a symbol places, in all frames and named clips.
void forEachInstance(SymbolDef& def, const std::function<void(ItemDef&)>& visit) {
    auto walk = [&](std::vector<ItemDef>& items) {
        for (auto& item : items) {
            if (item.kind == ItemDef::Kind::Instance) visit(item);
            else if (item.kind == ItemDef::Kind::Child && item.child) forEachInstance(*item.child, visit);
        }
    };
    walk(def.under);
    for (auto& frame : def.frames) walk(frame.items);
    walk(def.over);
}

std::string readFile(const std::string& path, bool* found) {
    std::ifstream in(path, std::ios::binary);
    *found = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

ArtLibrary::ArtLibrary(std::string artDir, double scale)
    : artDir_(std::move(artDir)), scale_(scale), cache_(sharedCache(artDir_, scale_)) {}

ArtLibrary::Cache& ArtLibrary::sharedCache(const std::string& artDir, double scale) {
    static std::map<std::pair<std::string, double>, Cache> caches;
    return caches[{artDir, scale}];
}

void ArtLibrary::clearCache() {
    cache_.background.reset();
    art::forgetSharedRasters();
    cache_.pending.clear();
    cache_.symbols.clear();
    cache_.failures.clear();
}

std::atomic<uint64_t> ArtLibrary::piecesMade_{0};

std::shared_ptr<SymbolDef> ArtLibrary::parse(const std::string& svgText, const std::string& symbolName,
                                             const std::string& fileLabel, double scale, std::string* error) {
    countPiece();
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(svgText.data(), svgText.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!res) {
        int line = 1;
        for (ptrdiff_t i = 0; i < res.offset && i < static_cast<ptrdiff_t>(svgText.size()); ++i)
            if (svgText[static_cast<size_t>(i)] == '\n') ++line;
        if (error) *error = fileLabel + ":" + std::to_string(line) + ": XML error: " + res.description();
        return nullptr;
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "svg") != 0) {
        if (error) *error = fileLabel + ": root element is <" + root.name() + ">, not <svg>";
        return nullptr;
    }
    Context ctx;
    ctx.file = fileLabel;
    ctx.prefix = artPrefix(root);
    ctx.text = svgText.c_str();
    ctx.indexLines();
    ctx.scale = scale;
    if (pugi::xml_node deep = tooDeep(root)) {
        if (error) *error = ctx.where(deep) + ": art nested deeper than " + std::to_string(kMaxNesting) + " elements";
        return nullptr;
    }
    foldShapeOpacity(root);
    // Soft art that is only ever drawn enlarged or into pictures (a vignette's
    // gradient) may ask to be rasterised at a fraction of the device scale.
    if (pugi::xml_attribute resolution = ctx.attr(root, "resolution")) {
        double fraction = resolution.as_double(1);
        if (!(fraction >= 1.0 / 16 && fraction <= 1)) {
            if (error) *error = fileLabel + ": " + ctx.prefix + ":resolution=\"" + resolution.value() + "\" is not between 1/16 and 1";
            return nullptr;
        }
        ctx.scale = scale * fraction;
    }
    if (ctx.attr(root, "max-scale")) {
        try {
            ctx.scale = std::min(ctx.scale, maxScale(ctx, root));
        } catch (const std::exception& e) {
            if (error) *error = e.what();
            return nullptr;
        }
    }
    for (auto defs : root.children("defs"))
        for (auto def : defs.children()) {
            std::ostringstream xml;
            def.print(xml, "", pugi::format_raw);
            ctx.defs.push_back({def.attribute("id").value(), xml.str()});
            if (def.attribute("id")) ctx.defNodes.emplace(def.attribute("id").value(), def);
        }
    auto def = std::make_shared<SymbolDef>();
    def->name = symbolName;
    try {
        // Read twice: the first reading notes the file's pieces, which are then
        // drawn together; the second takes their pictures.
        art::RasterBatch rasters;
        SymbolDef noted;
        Builder(ctx, rasters).readSymbol(root, noted);
        rasters.make(ctx);
        Builder(ctx, rasters).readSymbol(root, *def);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return def;
}

ArtLibrary::Loaded ArtLibrary::loadFile(const std::string& artDir, const std::string& symbolName, double scale) {
    Loaded loaded;
    bool nameOk = !symbolName.empty() && symbolName.find_first_of("/\\.") == std::string::npos;
    std::string path = artDir + "/" + symbolName + ".svg";
    if (!nameOk) {
        loaded.why = "bad symbol name \"" + symbolName + "\"";
    } else {
        bool found = false;
        std::string text = readFile(path, &found);
        if (!found) loaded.why = path + ": no such art file (unknown symbol \"" + symbolName + "\")";
        else loaded.def = parse(text, symbolName, path, scale, &loaded.why);
    }
    return loaded;
}

std::shared_ptr<const SymbolDef> ArtLibrary::symbol(const std::string& symbolName, std::string* error) {
    if (auto it = cache_.symbols.find(symbolName); it != cache_.symbols.end()) return it->second;
    if (auto it = cache_.failures.find(symbolName); it != cache_.failures.end()) {
        if (error) *error = it->second;
        return nullptr;
    }
    Loaded loaded;
    auto it = cache_.pending.find(symbolName);
    if (it == cache_.pending.end()) {
        takeFromWorker(symbolName);
        it = cache_.pending.find(symbolName);
    }
    if (it != cache_.pending.end()) {
        loaded = std::move(it->second);
        cache_.pending.erase(it);
    } else {
        loaded = loadFile(artDir_, symbolName, scale_);
    }
    if (!loaded.def) {
        cache_.failures[symbolName] = loaded.why;
        if (error) *error = loaded.why;
        return nullptr;
    }
    loadPlacedSymbols(symbolName, *loaded.def);
    cache_.symbols[symbolName] = loaded.def;
    return loaded.def;
}

uint64_t ArtLibrary::piecesMade() { return piecesMade_.load(); }

// Loads every symbol this one places, so that showing any of its frames later
// parses nothing. An instance that would place the symbol inside itself (directly
// or through others), or that lies too deep, is reported and drawn empty.
void ArtLibrary::loadPlacedSymbols(const std::string& symbolName, SymbolDef& def) {
    cache_.loading.push_back(symbolName);
    forEachInstance(def, [&](ItemDef& item) {
        auto& chain = cache_.loading;
        if (std::find(chain.begin(), chain.end(), item.symbolName) != chain.end()) {
            std::string path;
            for (auto it = std::find(chain.begin(), chain.end(), item.symbolName); it != chain.end(); ++it)
                path += *it + " > ";
            item.broken = item.where + ": symbol \"" + item.symbolName + "\" placed inside itself (" + path +
                          item.symbolName + "); drawn empty";
        } else if (chain.size() >= kMaxInstanceDepth) {
            item.broken = item.where + ": instances nested deeper than " + std::to_string(kMaxInstanceDepth) +
                          "; drawn empty";
        } else {
            symbol(item.symbolName);
        }
        if (!item.broken.empty()) Log::write("ART ERROR: " + item.broken);
    });
    cache_.loading.pop_back();
}

std::shared_ptr<Clip> ArtLibrary::create(const std::string& symbolName) {
    std::string error;
    auto def = symbol(symbolName, &error);
    if (!def) {
        static std::set<std::string> reported;  // each fault once, however often it is shown
        if (reported.insert(error).second) Log::write("ART ERROR: " + error);
        auto empty = std::make_shared<SymbolDef>();
        empty->name = symbolName;
        empty->frames.emplace_back();
        def = empty;
    }
    auto clip = std::make_shared<Clip>(def, this);
    return clip;
}

bool ArtLibrary::exists(const std::string& symbolName) const {
    return std::filesystem::exists(artDir_ + "/" + symbolName + ".svg");
}

std::vector<std::string> ArtLibrary::symbolNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(artDir_, ec))
        if (entry.path().extension() == ".svg") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kolvaro
