// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rounding of reals to pixels: nearest integer, halves to even.
#include <cstdint>

namespace rtl {

// Nearest integer as a double, halves to the even neighbour (current rounding mode,
// which the program never changes from round-to-nearest).
double RoundHalfEven(double value);

// RoundHalfEven clamped into the 32-bit range; NaN gives 0. Used for pixel rows and
// columns, which may lie far outside any bitmap.
std::int32_t RoundToInt32(double value);

}  // namespace rtl
