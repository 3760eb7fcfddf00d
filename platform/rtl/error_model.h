// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rounding error model of IEEE double arithmetic in round-to-nearest, without fused
// multiply-add, as the error bounds of the program state it: a rounded product or
// quotient lies within kUnitRoundoff |exact| + kSubnormalStep of the exact value, a
// rounded sum or difference within kUnitRoundoff |exact| (sums below DBL_MIN are exact).

namespace rtl {

// u: half the distance from 1 to the next double.
inline constexpr double kUnitRoundoff = 0x1p-53;

// The smallest subnormal, 2^-1074: a bound (twice the actual half step) on the absolute
// error a product or quotient takes where its result falls below DBL_MIN.
inline constexpr double kSubnormalStep = 0x1p-1074;

// Higham's gamma_n = n u / (1 - n u): recursive summation of n terms t_j is within
// gamma_n sum |t_j| of the exact sum (for n u < 1).
inline constexpr double Gamma(double n) { return n * kUnitRoundoff / (1 - n * kUnitRoundoff); }

}  // namespace rtl
