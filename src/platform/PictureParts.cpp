#include "platform/PictureParts.h"

#include <algorithm>
#include <cstdint>

namespace kolvaro {

namespace {

constexpr int kCell = 8;             // pixels a side of the grid the cuts follow
constexpr int kMinSide = 64 / kCell;  // a cut leaves cells at least this many a side
constexpr long kMinPixels = 256L * 256L;  // smaller pictures stay whole
constexpr double kMostKept = 0.75;   // parts must save a quarter of the picture

// Which cells of the grid hold a pixel that is not clear.
struct Grid {
    int columns, rows;
    std::vector<uint8_t> held;

    explicit Grid(const PixelBuffer& pixels)
        : columns((pixels.width() + kCell - 1) / kCell), rows((pixels.height() + kCell - 1) / kCell),
          held(size_t(columns) * size_t(rows), 0) {
        const auto& spans = pixels.spans();
        for (int y = 0; y < pixels.height(); ++y) {
            const PixelBuffer::RowSpan& span = spans[size_t(y)];
            const uint32_t* row = pixels.row(y);
            uint8_t* cells = &held[size_t(y / kCell) * size_t(columns)];
            for (int x = span.begin; x < span.end;) {
                const int cell = x / kCell, end = std::min(span.end, (cell + 1) * kCell);
                uint32_t any = 0;
                for (; x < end; ++x) any |= row[x];
                // Premultiplied: a clear pixel is all zero, so the alpha of the OR is the OR of the alphas.
                if (any >> 24) cells[cell] = 1;
            }
        }
    }
    bool at(int column, int row) const { return held[size_t(row) * size_t(columns) + size_t(column)] != 0; }
};

// A rectangle of cells.
struct Cells {
    int x0, y0, x1, y1;
};

bool rowHeld(const Grid& g, const Cells& c, int y) {
    for (int x = c.x0; x < c.x1; ++x)
        if (g.at(x, y)) return true;
    return false;
}

bool columnHeld(const Grid& g, const Cells& c, int x) {
    for (int y = c.y0; y < c.y1; ++y)
        if (g.at(x, y)) return true;
    return false;
}

// The widest run of clear lines in [from, to) that leaves kMinSide held lines on
// either side: its first line and length (0: none).
template <typename Held>
std::pair<int, int> widestGap(int from, int to, Held held) {
    std::pair<int, int> best{0, 0};
    for (int i = from + kMinSide; i < to - kMinSide;) {
        if (held(i)) {
            ++i;
            continue;
        }
        int end = i;
        while (end < to && !held(end)) ++end;
        if (end <= to - kMinSide && end - i > best.second) best = {i, end - i};
        i = end;
    }
    return best;
}

// Cuts `c`, cropped to its held cells, at its widest clear band, and its halves the same way.
void cut(const Grid& g, Cells c, std::vector<Cells>& out) {
    while (c.y0 < c.y1 && !rowHeld(g, c, c.y0)) ++c.y0;
    while (c.y1 > c.y0 && !rowHeld(g, c, c.y1 - 1)) --c.y1;
    while (c.x0 < c.x1 && !columnHeld(g, c, c.x0)) ++c.x0;
    while (c.x1 > c.x0 && !columnHeld(g, c, c.x1 - 1)) --c.x1;
    if (c.x0 >= c.x1 || c.y0 >= c.y1) return;
    auto rows = widestGap(c.y0, c.y1, [&](int y) { return rowHeld(g, c, y); });
    auto columns = widestGap(c.x0, c.x1, [&](int x) { return columnHeld(g, c, x); });
    if (rows.second == 0 && columns.second == 0) {
        out.push_back(c);
        return;
    }
    if (rows.second >= columns.second) {
        cut(g, {c.x0, c.y0, c.x1, rows.first}, out);
        cut(g, {c.x0, rows.first + rows.second, c.x1, c.y1}, out);
    } else {
        cut(g, {c.x0, c.y0, columns.first, c.y1}, out);
        cut(g, {columns.first + columns.second, c.y0, c.x1, c.y1}, out);
    }
}

// The rectangle cropped to the pixels in it that are not clear.
PixelRect cropped(const PixelBuffer& pixels, PixelRect r) {
    auto rowClear = [&](int y) {
        const uint32_t* row = pixels.row(y);
        return std::all_of(row + r.x, row + r.x + r.width, [](uint32_t p) { return (p >> 24) == 0; });
    };
    auto columnClear = [&](int x) {
        for (int y = r.y; y < r.y + r.height; ++y)
            if (pixels.at(x, y) >> 24) return false;
        return true;
    };
    while (r.height > 0 && rowClear(r.y)) ++r.y, --r.height;
    while (r.height > 0 && rowClear(r.y + r.height - 1)) --r.height;
    while (r.width > 0 && columnClear(r.x)) ++r.x, --r.width;
    while (r.width > 0 && columnClear(r.x + r.width - 1)) --r.width;
    return r;
}

}  // namespace

std::vector<PixelRect> visibleParts(const PixelBuffer& pixels) {
    const PixelRect whole{0, 0, pixels.width(), pixels.height()};
    if (long(pixels.width()) * pixels.height() < kMinPixels) return {whole};
    const Grid grid(pixels);
    std::vector<Cells> cells;
    cut(grid, {0, 0, grid.columns, grid.rows}, cells);
    if (cells.size() < 2) return {whole};
    std::vector<PixelRect> parts;
    long kept = 0;
    for (const Cells& c : cells) {
        PixelRect r{c.x0 * kCell, c.y0 * kCell, std::min(c.x1 * kCell, pixels.width()) - c.x0 * kCell,
                    std::min(c.y1 * kCell, pixels.height()) - c.y0 * kCell};
        parts.push_back(cropped(pixels, r));
        kept += long(parts.back().width) * parts.back().height;
    }
    if (kept > kMostKept * pixels.width() * pixels.height()) return {whole};
    return parts;
}

}  // namespace kolvaro
