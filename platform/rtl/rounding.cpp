// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/rounding.h"

#include <cmath>
#include <limits>

namespace rtl {

double RoundHalfEven(double value) {
    // nearbyint follows the rounding mode (round-to-nearest-even) and, unlike rint,
    // never raises the inexact flag.
    return std::nearbyint(value);
}

std::int32_t RoundToInt32(double value) {
    // isnan is a quiet test; an ordered comparison with NaN could raise FE_INVALID.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    const double rounded = RoundHalfEven(value);
    // Clamp before converting: an out-of-range conversion is undefined behaviour.
    if (rounded >= kMax) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (rounded <= kMin) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(rounded);
}

}  // namespace rtl
