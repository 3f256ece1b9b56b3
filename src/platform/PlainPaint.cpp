#include "platform/PlainPaint.h"

#include <algorithm>
#include <cmath>

#include "platform/Blend.h"

namespace kolvaro {

namespace {

// Straight colours mixed channel by channel, then premultiplied.
uint32_t mix(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [&](int shift) { return ((a >> shift) & 0xff) * (1 - t) + ((b >> shift) & 0xff) * t; };
    double alpha = channel(24) / 255;
    auto premultiplied = [&](int shift) { return static_cast<uint32_t>(std::lround(channel(shift) * alpha)); };
    return static_cast<uint32_t>(std::lround(channel(24))) << 24 | premultiplied(16) << 16 | premultiplied(8) << 8 |
           premultiplied(0);
}

// Signed distance, in target pixels, from a point to a rounded rectangle centred
// at the origin with half sizes (hx, hy) and corner radii (rx, ry): negative inside.
// Elliptical corners are measured as circles in a space stretched to make them round.
double roundedDistance(double px, double py, double hx, double hy, double rx, double ry) {
    double qx = std::fabs(px) - (hx - rx), qy = std::fabs(py) - (hy - ry);
    if (qx <= 0 || qy <= 0 || rx <= 0 || ry <= 0) return std::max(std::fabs(px) - hx, std::fabs(py) - hy);
    double r = std::min(rx, ry);
    double sx = r / rx, sy = r / ry;
    return std::sqrt(qx * sx * qx * sx + qy * sy * qy * sy) - r;
}

}  // namespace

uint32_t PlainPaint::colorAt(double v) const {
    if (stops.empty()) return 0;
    if (v <= stops.front().at) return mix(stops.front().color, stops.front().color, 0);
    for (size_t i = 1; i < stops.size(); ++i)
        if (v < stops[i].at) {
            const Stop &a = stops[i - 1], &b = stops[i];
            return mix(a.color, b.color, (v - a.at) / (b.at - a.at));
        }
    return mix(stops.back().color, stops.back().color, 0);
}

bool PlainPaint::hasAlpha() const {
    return rx > 0 || ry > 0 || std::any_of(stops.begin(), stops.end(), [](const Stop& s) { return (s.color >> 24) != 255; });
}

namespace {

// The pixel's share of the paint from its signed distance, out of k.
inline uint32_t edgeWeight(double d, uint32_t k) {
    return d <= -0.5 ? k : d >= 0.5 ? 0 : static_cast<uint32_t>(std::lround((0.5 - d) * k));
}

inline void put(uint32_t& dst, uint32_t color, uint32_t k) {
    if (k) dst = blend::over(dst, k == 256 ? color : blend::scale(color, k));
}

}  // namespace

void fillPaint(PixelBuffer& target, const PlainPaint& paint, const Matrix& m, double alpha, int rowBegin, int rowEnd,
               int columnBegin, int columnEnd) {
    uint32_t k = alphaWeight(alpha);
    if (target.empty() || k == 0 || paint.stops.empty()) return;
    const TouchedPixels touched = touchedPixels(target, m, rowBegin, rowEnd, columnBegin, columnEnd);
    if (touched.empty()) return;
    const Rect box = touched.box;
    const int x0 = touched.x0, x1 = touched.x1, y0 = touched.y0, y1 = touched.y1;
    Matrix inv = m.inverted();
    if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) return;
    // The rectangle's own size in target pixels (the lengths of its mapped sides).
    const double w = std::hypot(m.a, m.b), h = std::hypot(m.c, m.d);
    const double hx = w / 2, hy = h / 2, rx = std::min(paint.rx * w, hx), ry = std::min(paint.ry * h, hy);

    if (std::fabs(m.b) < 1e-12 && std::fabs(m.c) < 1e-12) {
        // Straight: a row's colour is one; its middle is covered whole, and only the
        // pixels about its two ends measure how much of them the shape covers.
        const double cx = box.x + hx, cy = box.y + hy;
        for (int y = y0; y < y1; ++y) {
            uint32_t* dst = target.row(y);
            const double py = y + 0.5 - cy;
            const uint32_t color = paint.colorAt(inv.d * (y + 0.5) + inv.ty);
            auto measured = [&](int from, int to) {
                for (int x = from; x < to; ++x) put(dst[x], color, edgeWeight(roundedDistance(x + 0.5 - cx, py, hx, hy, rx, ry), k));
            };
            // Half the width covered whole on this row: the shape is narrowest at
            // the row's edge away from the middle.
            const double far = std::fabs(py) + 0.5;
            double inner = -1;
            if (far <= hy) {
                double dy = far - (hy - ry);
                inner = dy <= 0 ? hx : hx - rx + rx * std::sqrt(std::max(0.0, 1 - (dy / ry) * (dy / ry)));
            }
            int fs = std::clamp(static_cast<int>(std::ceil(cx - inner)), x0, x1);
            int fe = std::clamp(static_cast<int>(std::floor(cx + inner)), fs, x1);
            if (inner < 0) fs = fe = x1;
            measured(x0, fs);
            blend::overColorRow(dst, k == 256 ? color : blend::scale(color, k), fs, fe);
            measured(fe, x1);
        }
        return;
    }

    // Turned: every pixel's centre is taken back into the rectangle.
    for (int y = y0; y < y1; ++y) {
        uint32_t* dst = target.row(y);
        for (int x = x0; x < x1; ++x) {
            double u = inv.a * (x + 0.5) + inv.c * (y + 0.5) + inv.tx;
            double v = inv.b * (x + 0.5) + inv.d * (y + 0.5) + inv.ty;
            put(dst[x], paint.colorAt(v), edgeWeight(roundedDistance((u - 0.5) * w, (v - 0.5) * h, hx, hy, rx, ry), k));
        }
    }
}

}  // namespace kolvaro
