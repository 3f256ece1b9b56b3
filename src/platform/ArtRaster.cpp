#include "platform/ArtRaster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/ArtLibrary.h"
#include "platform/PictureParts.h"

namespace kolvaro::art {

namespace {

// The largest raster one art piece may ask for: 4096 pixels a side, 16 Mpx (64 MB) in all.
constexpr int kMaxRasterSide = 4096;
constexpr long kMaxRasterPixels = 4096L * 4096L;

// --- the defs a piece uses -----------------------------------------------------

// Adds to `ids` every id that `xml` refers to as url(#id) or href="#id".
void addReferences(const std::string& xml, std::set<std::string>& ids) {
    for (const char* mark : {"url(#", "href=\"#", "href='#"}) {
        const size_t len = std::strlen(mark);
        for (size_t at = xml.find(mark); at != std::string::npos; at = xml.find(mark, at + len)) {
            size_t from = at + len, to = xml.find_first_of(")\"' ", from);
            if (to != std::string::npos && to > from) ids.insert(xml.substr(from, to - from));
        }
    }
}

// Adds to `wanted` the ids of the defs `body` refers to, and those they refer to.
void addWantedDefs(const Context& ctx, const std::string& body, std::set<std::string>& wanted) {
    addReferences(body, wanted);
    for (size_t known = 0; known != wanted.size();) {
        known = wanted.size();
        for (const Context::Def& d : ctx.defs)
            if (!d.id.empty() && wanted.count(d.id)) addReferences(d.xml, wanted);
    }
}

std::string defsText(const Context& ctx, const std::set<std::string>& wanted) {
    std::string out;
    for (const Context::Def& d : ctx.defs)
        if (d.id.empty() || wanted.count(d.id)) out += d.xml;
    return out.empty() ? out : "<defs>" + out + "</defs>";
}

// The <defs> a raster of `body` needs. Leaving the rest out keeps each document
// small and makes equal art of different files the same text.
std::string defsFor(const Context& ctx, const std::string& body) {
    std::set<std::string> wanted;
    addWantedDefs(ctx, body, wanted);
    return defsText(ctx, wanted);
}

// --- librsvg -------------------------------------------------------------------

struct HandleRelease {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleRelease>;

std::string takeMessage(GError* err) {
    std::string msg = err ? err->message : "unknown error";
    if (err) g_error_free(err);
    return msg;
}

// The opening of a document in the art's namespaces; without a size, it is as
// large as the viewport it is drawn in, one art unit to one unit.
std::string documentHead(const Context& ctx, const std::string& size) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:" +
           ctx.prefix + "=\"" + kArtNs + "\"" + size + ">";
}

std::string shifted(const std::string& body, double dx, double dy) {
    std::ostringstream g;
    g.precision(10);
    g << "<g transform=\"translate(" << dx << ' ' << dy << ")\">" << body << "</g>";
    return g.str();
}

Handle openDocument(const std::string& svg, std::string* why) {
    GError* err = nullptr;
    Handle handle(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err));
    if (!handle) *why = takeMessage(err);
    return handle;
}

// The ink extent of `layer` (an element id as "#id", or null for the whole
// document), not clipped to the document. Empty when it draws nothing.
RsvgRectangle measure(RsvgHandle* handle, const char* layer, const std::string& where) {
    GError* err = nullptr;
    RsvgRectangle viewport{0, 0, 1, 1};
    RsvgRectangle ink{}, logical{};
    if (!rsvg_handle_get_geometry_for_layer(handle, layer, &viewport, &ink, &logical, &err))
        throw ArtError(where + ": librsvg cannot measure it: " + takeMessage(err));
    return ink;
}

// Where a picture of `ink` at `scale` lies: whole device pixels around it.
struct Placement {
    double px0, py0;
    int w, h;
};

Placement place(const RsvgRectangle& ink, double s, const std::string& where) {
    double px0 = std::floor(ink.x * s), py0 = std::floor(ink.y * s);
    double pw = std::ceil((ink.x + ink.width) * s) - px0, ph = std::ceil((ink.y + ink.height) * s) - py0;
    if (!(pw <= kMaxRasterSide && ph <= kMaxRasterSide && pw * ph <= double(kMaxRasterPixels)))
        throw ArtError(where + ": art is too large (" + std::to_string(std::llround(std::min(pw, 1e12))) + " x " +
                       std::to_string(std::llround(std::min(ph, 1e12))) + " px; the most is " +
                       std::to_string(kMaxRasterSide) + " px a side and " + std::to_string(kMaxRasterPixels) +
                       " px in all)");
    return {px0, py0, std::max(1, static_cast<int>(pw)), std::max(1, static_cast<int>(ph))};
}

// Draws `layer` of a document already moved to the picture's corner, in a
// viewport just the picture's size (librsvg composites an element with opacity
// through a surface the size of the viewport), straight into the picture's
// memory: cairo's ARGB32 is premultiplied, as the renderer works.
Raster draw(RsvgHandle* handle, const char* layer, const RsvgRectangle& ink, const Placement& p, double s,
            const std::string& where) {
    RsvgRectangle picture{0, 0, p.w / s, p.h / s};
    PixelBuffer pixels(p.w, p.h);
    cairo_surface_t* cs = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.row(0)),
                                                              CAIRO_FORMAT_ARGB32, p.w, p.h, pixels.stride() * 4);
    cairo_t* cr = cairo_create(cs);
    cairo_scale(cr, s, s);
    GError* err = nullptr;
    gboolean ok = layer ? rsvg_handle_render_layer(handle, cr, layer, &picture, &err)
                        : rsvg_handle_render_document(handle, cr, &picture, &err);
    cairo_destroy(cr);
    cairo_surface_flush(cs);
    cairo_surface_destroy(cs);
    if (!ok) throw ArtError(where + ": librsvg cannot draw it: " + takeMessage(err));
    pixels.changed();
    return {std::make_shared<Image>(std::move(pixels), s), {p.px0 / s, p.py0 / s, p.w / s, p.h / s},
            {ink.x, ink.y, ink.width, ink.height}};
}

// One piece alone: measured in a one-pixel document, then drawn from a document
// the size of its picture.
Raster rasterise(const Context& ctx, const std::string& defs, const std::string& body, const std::string& where) {
    ArtLibrary::countPiece();
    std::string why;
    Handle measuring = openDocument(documentHead(ctx, " width=\"1\" height=\"1\"") + defs + shifted(body, 0, 0) + "</svg>", &why);
    if (!measuring) throw ArtError(where + ": librsvg cannot read it: " + why);
    RsvgRectangle ink = measure(measuring.get(), nullptr, where);
    if (ink.width <= 0 || ink.height <= 0) return {};
    const double s = ctx.scale;
    Placement p = place(ink, s, where);
    std::ostringstream size;
    size.precision(10);
    size << " width=\"" << p.w / s << "\" height=\"" << p.h / s << "\"";
    Handle drawing = openDocument(documentHead(ctx, size.str()) + defs + shifted(body, -p.px0 / s, -p.py0 / s) + "</svg>", &why);
    if (!drawing) throw ArtError(where + ": librsvg cannot read it: " + why);
    return draw(drawing.get(), nullptr, ink, p, s, where);
}

// A piece's picture as the parts visibleParts() finds in it, each holding its own
// pixels. The first carries the whole piece's extent, so the symbol measures as before.
std::vector<Raster> inParts(Raster whole) {
    if (!whole.image) return {};
    const PixelBuffer& pixels = whole.image->pixels();
    const std::vector<PixelRect> rects = visibleParts(pixels);
    if (rects.size() == 1 && rects[0] == PixelRect{0, 0, pixels.width(), pixels.height()}) return {std::move(whole)};
    const double s = whole.image->scale();
    const double left = std::round(whole.area.x * s), top = std::round(whole.area.y * s);
    std::vector<Raster> parts;
    for (const PixelRect& r : rects) {
        PixelBuffer part(r.width, r.height);
        for (int y = 0; y < r.height; ++y) std::copy_n(pixels.row(r.y + y) + r.x, r.width, part.row(y));
        part.changed();
        const Rect area{(left + r.x) / s, (top + r.y) / s, r.width / s, r.height / s};
        const Rect inked = area.intersected(whole.bounds);
        parts.push_back({std::make_shared<Image>(std::move(part), s), area,
                         parts.empty() ? whole.bounds : inked.empty() ? area : inked});
    }
    return parts;
}

// Pictures drawn so far, by the whole SVG text that drew them and the scale:
// frames and rows repeat a piece as it stands, and windows share their panels,
// so equal art is drawn once and shares one picture. Both the frame loop and the
// start-up worker load art, hence the lock; forgotten with the symbol caches.
struct RasterShare {
    std::mutex mutex;
    std::unordered_map<std::string, std::vector<Raster>> rasters;

    // Never destroyed: a start-up worker still loading when the program ends
    // uses it after the statics are gone.
    static RasterShare& instance() {
        static RasterShare* share = new RasterShare;
        return *share;
    }
};

std::string layerId(size_t i) { return "kolvaro-raster-" + std::to_string(i); }

}  // namespace

void forgetSharedRasters() {
    RasterShare& share = RasterShare::instance();
    std::lock_guard lock(share.mutex);
    share.rasters.clear();
}

void forgetUnusedRasters() {
    RasterShare& share = RasterShare::instance();
    std::lock_guard lock(share.mutex);
    // Copies are taken only under the lock: a picture the share alone holds stays unused.
    std::erase_if(share.rasters, [](const auto& entry) {
        return std::all_of(entry.second.begin(), entry.second.end(), [](const Raster& r) { return r.image.use_count() == 1; });
    });
}

std::string RasterBatch::key(const Context& ctx, const std::string& defs, const std::string& body) {
    return std::to_string(ctx.scale) + '\n' + ctx.prefix + '\n' + defs + '\n' + body;
}

std::vector<Raster> RasterBatch::piece(const Context& ctx, const std::string& body, const pugi::xml_node& at) {
    std::string defs = defsFor(ctx, body);
    std::string k = key(ctx, defs, body);
    if (made_) {
        if (auto found = rasters_.find(k); found != rasters_.end()) return found->second;
        // Not noted on the first reading: drawn by itself.
        std::vector<Raster> made = inParts(rasterise(ctx, defs, body, ctx.where(at)));
        RasterShare& share = RasterShare::instance();
        std::lock_guard lock(share.mutex);
        return share.rasters.try_emplace(std::move(k), std::move(made)).first->second;
    }
    if (!jobs_.count(k)) {
        jobs_.emplace(k, Job{std::move(defs), body, ctx.scale, ctx.where(at)});
        order_.push_back(std::move(k));
    }
    return {};
}

void RasterBatch::make(const Context& file) {
    made_ = true;
    RasterShare& share = RasterShare::instance();
    std::vector<const std::string*> todo;
    {
        std::lock_guard lock(share.mutex);
        for (const std::string& k : order_) {
            if (auto found = share.rasters.find(k); found != share.rasters.end()) rasters_[k] = found->second;
            else todo.push_back(&k);
        }
    }
    if (todo.empty()) return;
    std::vector<Raster> made = drawTogether(file, todo);
    std::vector<std::vector<Raster>> parts;
    for (Raster& whole : made) parts.push_back(inParts(std::move(whole)));
    std::lock_guard lock(share.mutex);
    for (size_t i = 0; i < todo.size(); ++i)
        rasters_[*todo[i]] = share.rasters.try_emplace(*todo[i], std::move(parts[i])).first->second;
}

// Every piece of `todo` measured in one document holding them all, each a layer
// of its own, then drawn from a second one where each is moved to its picture's
// corner. Should librsvg refuse the whole, each piece is drawn by itself, which
// names the piece at fault.
std::vector<Raster> RasterBatch::drawTogether(const Context& file, const std::vector<const std::string*>& todo) {
    std::set<std::string> wanted;
    for (const std::string* k : todo) addWantedDefs(file, jobs_.at(*k).body, wanted);
    const std::string head = documentHead(file, "") + defsText(file, wanted);
    std::string measuring = head;
    for (size_t i = 0; i < todo.size(); ++i)
        measuring += "<g id=\"" + layerId(i) + "\">" + shifted(jobs_.at(*todo[i]).body, 0, 0) + "</g>";
    std::string why;
    Handle handle = openDocument(measuring + "</svg>", &why);
    std::vector<Raster> made(todo.size());
    if (!handle) {
        for (size_t i = 0; i < todo.size(); ++i) {
            const Job& job = jobs_.at(*todo[i]);
            Context ctx = file;
            ctx.scale = job.scale;
            made[i] = rasterise(ctx, job.defs, job.body, job.where);
        }
        return made;
    }
    std::vector<RsvgRectangle> inks(todo.size());
    std::vector<Placement> places(todo.size());
    std::string drawing = head;
    for (size_t i = 0; i < todo.size(); ++i) {
        const Job& job = jobs_.at(*todo[i]);
        ArtLibrary::countPiece();
        inks[i] = measure(handle.get(), ("#" + layerId(i)).c_str(), job.where);
        if (inks[i].width <= 0 || inks[i].height <= 0) continue;
        places[i] = place(inks[i], job.scale, job.where);
        drawing += "<g id=\"" + layerId(i) + "\">" +
                   shifted(job.body, -places[i].px0 / job.scale, -places[i].py0 / job.scale) + "</g>";
    }
    handle = openDocument(drawing + "</svg>", &why);
    if (!handle) throw ArtError(jobs_.at(*todo[0]).where + ": librsvg cannot read it: " + why);
    for (size_t i = 0; i < todo.size(); ++i) {
        if (inks[i].width <= 0 || inks[i].height <= 0) continue;
        const Job& job = jobs_.at(*todo[i]);
        made[i] = draw(handle.get(), ("#" + layerId(i)).c_str(), inks[i], places[i], job.scale, job.where);
    }
    return made;
}

}  // namespace kolvaro::art
