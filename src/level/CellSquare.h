#pragma once

#include <cmath>

#include "platform/Geometry.h"

namespace kolvaro {

// The 52 x 52 px square round a point that turn cells, decision cells and the
// lights' stop zones test, edges included.
inline bool inCellSquare(double x, double y, double cx, double cy) {
    return std::abs(x - cx) <= 26 && std::abs(y - cy) <= 26;
}

// The centre of the square one cell (48 px) from (x, y) along a heading in degrees.
inline void cellAhead(double x, double y, double headingDegrees, double& cx, double& cy) {
    const double r = radians(headingDegrees);
    cx = x + 48 * std::cos(r);
    cy = y + 48 * std::sin(r);
}

}  // namespace kolvaro
