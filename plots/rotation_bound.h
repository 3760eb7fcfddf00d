// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bound on how far the plane-wave sums by rotation lie from the literal sums; its
// derivation is written out in rotation_bound.cpp.
#include <cstddef>
#include <vector>

namespace wave_sums {

// Columns per tile of the rotation: one exact phasor per term and tile.
constexpr int kTile = 256;

// Per term j of a frame, what its error depends on: Weight a_j, the largest factor its
// phasor components are multiplied by; Phase, a bound on every quantity of its literal
// phase at any column; Step, its rotation per column.
struct TermScales {
    std::vector<double> Weight;
    std::vector<double> Phase;
    std::vector<double> Step;

    explicit TermScales(std::size_t n) : Weight(n), Phase(n), Step(n) {}
};

// Bound on |rotated sum - literal sum| at any column of tiles of kTile columns; k holds
// the terms' wave numbers.
double RotationErrorBound(const TermScales& terms, const std::vector<double>& k);

}  // namespace wave_sums
