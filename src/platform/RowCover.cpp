#include "platform/RowCover.h"

#include <algorithm>

namespace kolvaro {

void RowCover::reset(int width, int height) {
    width_ = width;
    bands_.assign(static_cast<size_t>(std::max(0, (height + kBand - 1) / kBand)), {});
}

// The new run takes in every run it meets or overlaps, then takes the place of the
// shortest run if it is longer.
void RowCover::add(int b, int x0, int x1) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width_);
    if (x0 >= x1) return;
    Run fresh{x0, x1};
    auto& runs = bands_[static_cast<size_t>(b)];
    for (Run& run : runs)
        if (run.length() > 0 && run.begin <= fresh.end && fresh.begin <= run.end) {
            fresh = {std::min(fresh.begin, run.begin), std::max(fresh.end, run.end)};
            run = Run{};
        }
    Run& shortest = *std::min_element(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.length() < b.length(); });
    if (fresh.length() > shortest.length()) shortest = fresh;
}

}  // namespace kolvaro
