#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace kolvaro {

// What opaque drawing already hides on the screen, by bands of rows: a few runs
// of columns a band (runs that meet join), each hidden on every row of its band,
// so drawing under them can be skipped. Filled from the top of a frame's drawing down.
class RowCover {
public:
    static constexpr int kBand = 8;     // rows a band
    static constexpr size_t kRuns = 4;  // runs kept a band; past them the shortest gives way

    void reset(int width, int height);
    int bands() const { return static_cast<int>(bands_.size()); }
    // Whether columns [x0, x1) are hidden on every row of band b.
    bool hides(int b, int x0, int x1) const {
        for (const Run& run : bands_[static_cast<size_t>(b)])
            if (run.begin <= x0 && x1 <= run.end) return true;
        return false;
    }
    bool hidesBand(int b) const { return hides(b, 0, width_); }
    // Columns [x0, x1) of band b are hidden from here down.
    void add(int b, int x0, int x1);

private:
    struct Run {
        int begin = 0, end = 0;
        int length() const { return end - begin; }
    };
    int width_ = 0;
    std::vector<std::array<Run, kRuns>> bands_;
};

}  // namespace kolvaro
