#pragma once

// Rasterising an art file's static pieces with librsvg, shared by the art loader.

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Image.h"
#include "platform/Geometry.h"

namespace kolvaro::art {

inline constexpr const char* kArtNs = "urn:kolvaro:art";

struct ArtError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the loader knows of one art file while it reads it.
struct Context {
    std::string file;
    std::string prefix;
    // The children of the root's <defs>, in order; a raster repeats the ones its
    // elements refer to (those without an id always).
    struct Def {
        std::string id;
        std::string xml;
    };
    std::vector<Def> defs;
    std::map<std::string, pugi::xml_node> defNodes;  // the same, by id
    const char* text;    // the whole document, for line numbers
    std::shared_ptr<const std::vector<ptrdiff_t>> newlines;  // where the text's lines end, once read
    double scale;

    pugi::xml_attribute attr(const pugi::xml_node& n, const char* local) const {
        return n.attribute((prefix + ":" + local).c_str());
    }
    bool isFrame(const pugi::xml_node& n) const { return std::strcmp(n.name(), "g") == 0 && attr(n, "frame"); }
    bool hasName(const pugi::xml_node& n) const { return static_cast<bool>(attr(n, "name")); }

    int line(const pugi::xml_node& n) const {
        const ptrdiff_t offset = n.offset_debug();
        if (!newlines) {
            int l = 1;
            for (ptrdiff_t i = 0; i < offset && text[i]; ++i)
                if (text[i] == '\n') ++l;
            return l;
        }
        return 1 + static_cast<int>(std::lower_bound(newlines->begin(), newlines->end(), offset) - newlines->begin());
    }
    // Notes where the text's lines end, so that line() need not count them each time.
    void indexLines() {
        auto ends = std::make_shared<std::vector<ptrdiff_t>>();
        for (ptrdiff_t i = 0; text[i]; ++i)
            if (text[i] == '\n') ends->push_back(i);
        newlines = std::move(ends);
    }
    std::string where(const pugi::xml_node& n) const {
        std::string desc = "<" + std::string(n.name());
        if (auto a = attr(n, "name")) desc += " " + prefix + ":name=\"" + a.value() + "\"";
        if (auto a = attr(n, "frame")) desc += " " + prefix + ":frame=\"" + a.value() + "\"";
        return file + ":" + std::to_string(line(n)) + ": element " + desc + ">";
    }

    // Whether a subtree holds anything of the art namespace below its root.
    bool holdsArtMarks(const pugi::xml_node& n) const {
        for (auto c : n.children())
            if (c.type() == pugi::node_element && (hasName(c) || isFrame(c) || holdsArtMarks(c))) return true;
        return false;
    }
};


struct Raster {
    ImagePtr image;
    Rect area;    // the whole pixels the image covers
    Rect bounds;  // the art's own extent, unrounded
};

// The static pieces of one art file, drawn from two documents of the whole file
// (one to measure every piece, one to draw them) rather than from two documents a
// piece. A loader reads the file twice: first asking for each piece, which only
// notes it (and answers no picture), then, after make(), asking again for the
// pictures: one a piece, or the parts of a large one that is mostly clear (none
// when it draws nothing). Equal art of any file is drawn once and shared.
class RasterBatch {
public:
    std::vector<Raster> piece(const Context& ctx, const std::string& body, const pugi::xml_node& at);
    // Draws every piece noted; throws ArtError for the first that cannot be drawn.
    void make(const Context& file);

private:
    struct Job {
        std::string defs, body;
        double scale;
        std::string where;  // the element the piece lies in, for its faults
    };
    static std::string key(const Context& ctx, const std::string& defs, const std::string& body);
    std::vector<Raster> drawTogether(const Context& file, const std::vector<const std::string*>& todo);

    bool made_ = false;
    std::vector<std::string> order_;  // keys of the jobs, first asked first
    std::unordered_map<std::string, Job> jobs_;
    std::unordered_map<std::string, std::vector<Raster>> rasters_;
};

// Forgets every shared picture.
void forgetSharedRasters();
// Forgets the shared pictures that no symbol holds any more.
void forgetUnusedRasters();

}  // namespace kolvaro::art
