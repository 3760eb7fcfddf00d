// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bound on how far the plane-wave sums by rotation lie from the literal sums, and
// the per-term inputs it is computed from: steps 2 and 3 of the exactness argument
// (plots/EXACTNESS.md), whose counts are written out in rotation_bound.cpp.
#include <cstddef>
#include <vector>

#include "plots/literal_sums.h"

namespace wave_sums {

// Columns per tile of the rotation: one exact phasor per term and tile.
constexpr int kTile = 256;

// The rotation is used only while every term's Phase is at most kMaxRotationPhase and
// the Weights sum to at most kMaxRotationAmplitudeSum: far from where the literal
// arithmetic loses all precision or could overflow, and where the bound's second-order
// terms are negligible (see rotation_bound.cpp).
constexpr double kMaxRotationPhase = 0x1p40;
constexpr double kMaxRotationAmplitudeSum = 1e150;

// Per term j of a frame, what its error depends on: Weight a_j, the largest factor its
// phasor components are multiplied by; Phase, a bound on every quantity of its literal
// phase at any column; Step, its rotation per column.
struct TermScales {
    std::vector<double> Weight;
    std::vector<double> Phase;
    std::vector<double> Step;

    explicit TermScales(std::size_t n) : Weight(n), Phase(n), Step(n) {}
};

// The scales of the free sum's terms, whose phasors A_j e^(i phi_j) turn by
// sigma_j = -k_j / XZoom per column, over all columns: a_j = |A_j|,
// Phase_j = |w_j t| + |k_j| max |x_i|.
TermScales FreeTermScales(const SumInputs& in, const FrameTerms& terms);
// The scales of the wall sum's terms, whose e^(i (x - R) k_j) turn by k_j / XZoom per
// column, over the columns inside the box: a_j = max(|cos(theta_j) A_j|, |sin(theta_j) A_j|),
// Phase_j = |k_j| (max |x_i| + |R| + max |x_i - R|).
TermScales WallTermScales(const SumInputs& in, const FrameTerms& terms);

// Bound on |rotated sum - literal sum| at any column of tiles of kTile columns; k holds
// the terms' wave numbers.
double RotationErrorBound(const TermScales& terms, const std::vector<double>& k);

}  // namespace wave_sums
