/*
 * Turns an SVG rect element into an ItemDef that can be filled without a picture, and refuses a
 * rectangle whose attributes it does not know how to honour. readPlainRect drives it: numberOr
 * collects the numeric attributes and records a malformed one in a shared flag, then the fill goes
 * either to parseColor or, through findById, to readVerticalGradient. Both routes add stops to a
 * PlainPaint, whose radii are stored as fractions of the rectangle's own size. The item is written
 * once those steps have succeeded.
 */
#include "platform/PlainShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace kolvaro {

namespace {

// A plain number, with "px" allowed after it, or a percentage when `percent` is
// set (then as a fraction); nothing when the text is neither.
std::optional<double> numberOf(const pugi::xml_attribute& a, bool percent = false) {
    // "50%" with `percent` set gives 50 * 0.01 = 0.5, and "12px" gives 12. A bare "px" or "%" is
    // no number: the first is left for strtod to reject, the second becomes empty.
    std::string v = a.value();
    double factor = 1;
    if (percent && !v.empty() && v.back() == '%') {
        v.pop_back();
        factor = 0.01;
    } else if (v.size() > 2 && v.compare(v.size() - 2, 2, "px") == 0) {
        v.resize(v.size() - 2);
    }
    if (v.empty()) return std::nullopt;
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end check rejects "12em"; the
    // finite check rejects "inf" and "nan", which strtod accepts.
    if (end != v.c_str() + v.size() || !std::isfinite(d)) return std::nullopt;
    return d * factor;
}

// A missing attribute gives the fallback and leaves `ok` alone; a malformed one clears it. Nothing
// here sets `ok` back to true, so a caller can read several attributes and test the flag once.
double numberOr(const pugi::xml_node& n, const char* name, double fallback, bool percent, bool& ok) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    std::optional<double> d = numberOf(a, percent);
    if (!d) ok = false;
    return d.value_or(fallback);
}

// An attribute outside the list could change the look, so callers refuse the element instead of
// drawing it without that attribute.
bool onlyAttributes(const pugi::xml_node& n, std::initializer_list<const char*> known) {
    for (pugi::xml_attribute a : n.attributes())
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return std::strcmp(k, a.name()) == 0; }))
            return false;
    return true;
}

// Opacity 0.5 gives lround(127.5) = 128, so white becomes 0x80ffffff, still straight alpha.
uint32_t withAlpha(uint32_t rgb, double opacity) {
    return static_cast<uint32_t>(std::lround(255 * std::clamp(opacity, 0.0, 1.0))) << 24 | (rgb & 0xffffffu);
}

// The stops of a vertical linear gradient in the rectangle's own height (0 top,
// 1 bottom), at an opacity; false for any other kind of gradient.
bool readVerticalGradient(const pugi::xml_node& g, double opacity, PlainPaint& paint) {
    if (std::strcmp(g.name(), "linearGradient") != 0 || !onlyAttributes(g, {"id", "x1", "y1", "x2", "y2", "gradientUnits", "spreadMethod"}))
        return false;
    if (g.attribute("gradientUnits") && std::strcmp(g.attribute("gradientUnits").value(), "objectBoundingBox") != 0) return false;
    if (g.attribute("spreadMethod") && std::strcmp(g.attribute("spreadMethod").value(), "pad") != 0) return false;
    bool ok = true;
    double x1 = numberOr(g, "x1", 0, true, ok), x2 = numberOr(g, "x2", 1, true, ok);
    double y1 = numberOr(g, "y1", 0, true, ok), y2 = numberOr(g, "y2", 0, true, ok);
    // By default x2 is 1 and x1 is 0, so a gradient that leaves both out is horizontal and refused
    // here. One running upwards, or with no height, is refused too.
    if (!ok || x1 != x2 || !(y2 > y1)) return false;
    double last = 0;
    for (pugi::xml_node stop : g.children()) {
        if (stop.type() != pugi::node_element) continue;
        if (std::strcmp(stop.name(), "stop") != 0 || !onlyAttributes(stop, {"offset", "stop-color", "stop-opacity"})) return false;
        // Offsets may not go backwards: 0.6 followed by 0.4 is read as 0.6 twice. Equal neighbours
        // make a hard edge, and PlainPaint::colorAt skips the empty interval between them, so it
        // does not divide by zero.
        double offset = std::max(last, std::clamp(numberOr(stop, "offset", 0, true, ok), 0.0, 1.0));
        double stopOpacity = numberOr(stop, "stop-opacity", 1, false, ok);
        // A 0xRRGGBB colour leaves the top byte zero, so all ones can mark a colour that was not
        // understood.
        constexpr uint32_t kUnknown = 0xffffffffu;
        uint32_t rgb = parseColor(stop.attribute("stop-color") ? stop.attribute("stop-color").value() : "black", kUnknown);
        if (!ok || rgb == kUnknown) return false;
        // The offset runs along the gradient line, not the rectangle: with y1 = 0.25 and y2 =
        // 0.75, offset 0.5 lands at height 0.5 and offset 1 at 0.75.
        paint.stops.push_back({y1 + offset * (y2 - y1), withAlpha(rgb, opacity * stopOpacity)});
        last = offset;
    }
    return !paint.stops.empty();
}

}  // namespace

uint32_t parseColor(const std::string& v, uint32_t fallback) {
    auto hex = [](const std::string& digits) -> std::optional<uint32_t> {
        char* end = nullptr;
        unsigned long value = std::strtoul(digits.c_str(), &end, 16);
        if (digits.empty() || end != digits.c_str() + digits.size()) return std::nullopt;
        return static_cast<uint32_t>(value);
    };
    if (v.size() == 7 && v[0] == '#') return hex(v.substr(1)).value_or(fallback);
    if (v.size() == 4 && v[0] == '#') {
        std::optional<uint32_t> r = hex(v.substr(1, 1)), g = hex(v.substr(2, 1)), b = hex(v.substr(3, 1));
        if (!r || !g || !b) return fallback;
        // Multiplying by 17 doubles a hex digit: f becomes 255 and 8 becomes 0x88, so #f80 reads
        // as 0xff8800.
        return (*r * 17) << 16 | (*g * 17) << 8 | (*b * 17);
    }
    if (v == "white") return 0xffffff;
    if (v == "black") return 0x000000;
    return fallback;
}

bool readPlainRect(const pugi::xml_node& n, const Matrix& m, const FindById& findById, ItemDef& item) {
    if (std::strcmp(n.name(), "rect") != 0 || n.first_child() || std::fabs(m.b) > 1e-12 || std::fabs(m.c) > 1e-12)
        return false;
    // `transform` is let through but not read here: the rectangle is placed by `m` alone.
    if (!onlyAttributes(n, {"x", "y", "width", "height", "rx", "ry", "fill", "fill-opacity", "opacity", "id", "stroke", "transform"}))
        return false;
    if (n.attribute("stroke") && std::strcmp(n.attribute("stroke").value(), "none") != 0) return false;
    bool ok = true;
    Rect r{numberOr(n, "x", 0, false, ok), numberOr(n, "y", 0, false, ok), numberOr(n, "width", 0, false, ok),
           numberOr(n, "height", 0, false, ok)};
    double opacity = numberOr(n, "fill-opacity", 1, false, ok) * numberOr(n, "opacity", 1, false, ok);
    // SVG's rounding: a radius given alone stands for both, each at most half the side.
    double rx = numberOr(n, "rx", -1, false, ok), ry = numberOr(n, "ry", -1, false, ok);
    if (!ok || r.width <= 0 || r.height <= 0) return false;
    // -1 marks a missing radius. With ry = 6 alone on a 40 by 8 rectangle, rx becomes 6 and ry is
    // then cut to 4; with neither given both end as 0.
    if (rx < 0) rx = std::max(ry, 0.0);
    if (ry < 0) ry = rx;
    rx = std::min(rx, r.width / 2);
    ry = std::min(ry, r.height / 2);

    auto paint = std::make_shared<PlainPaint>();
    std::string fill = n.attribute("fill") ? n.attribute("fill").value() : "black";
    if (fill.rfind("url(#", 0) == 0 && fill.back() == ')') {
        // Drops the five characters of "url(#" and the closing bracket: "url(#g1)" has 8
        // characters, so 2 are kept, "g1".
        pugi::xml_node gradient = findById(fill.substr(5, fill.size() - 6));
        if (!gradient || !readVerticalGradient(gradient, opacity, *paint)) return false;
    } else {
        constexpr uint32_t kUnknown = 0xffffffffu;
        uint32_t rgb = parseColor(fill, kUnknown);
        if (rgb == kUnknown) return false;
        paint->stops.push_back({0, withAlpha(rgb, opacity)});
    }
    paint->rx = rx / r.width;
    paint->ry = ry / r.height;

    item = ItemDef{};
    item.kind = ItemDef::Kind::Static;
    item.area = item.bounds = m.applyToRect(r);
    // `fill` holds a colour and no radii, so a rounded rectangle of one colour still needs
    // `paint`.
    const bool plainColour = paint->stops.size() == 1 && rx == 0 && ry == 0;
    if (plainColour)
        item.fill = paint->colorAt(0);
    else
        item.paint = std::move(paint);
    // A wholly transparent colour premultiplies to 0 and is reported as not drawable, although
    // `item` has already been overwritten by then.
    return plainColour ? item.fill != 0 : true;
}

}  // namespace kolvaro
