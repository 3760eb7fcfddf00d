// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two plane-wave sums of the discrete representation, column by column, for the
// frame a state describes. Each column's real and imaginary sums are computed once and shared by
// the P, Im and Re curves: a WaveSumCache, which the run owns, keeps them until any input
// that determines them changes (plot geometry, SimTime, the walls, the set). The entries
// are summed in entry order.
//
// Two methods:
//  - Literal: every term from its own sine and cosine. Every double equals the one a
//    literal, per-curve evaluation of the formulas gives.
//  - Rotation: each term's phasor is formed exactly at the first column of a tile and
//    turned from column to column by a fixed rotation (see phase_rotation.h). The sums
//    then differ from the literal ones by at most ErrorBound, a bound computed for the
//    frame from its inputs (an absolute part for the roundings below DBL_MIN plus a
//    part relative to the amplitudes); LiteralAt gives any column's literal sums on
//    demand (the argument that the drawn rows stay the literal ones: plots/EXACTNESS.md).
//    Where the rotation does not apply (non-finite or extreme inputs) or any
//    floating-point fault arises, the literal sums are returned instead (Literal set).
//
// Floating-point faults: the sums keep the fault flags (invalid, division by zero,
// overflow) of their literal computation, by curve and column (see sum_faults.h), and
// leave the caller's flags as they were. RaiseSumFaults raises those of one curve's part,
// so a fault guard around a curve routine sees the faults that routine's own literal
// arithmetic meets, whether or not the sums were computed in that call.
// Which of them came first is found by the curves' formulas evaluated checked
// (wave_formulas.h). Built without status flags (FP_FAULT_FLAGS=0) the record stays
// empty, and a screen of the inputs and sums (wave_fault_screen.h) tells when to run them.
#include <memory>

#include "plots/column_sums.h"
#include "state/simulation_state.h"

enum class SumMethod { Literal, Rotation };

namespace wave_sums {
struct FrameSource;
}

// The last sums of each kind (free or wall, literal or rotated) with the inputs they
// were made for. A reference the cache returns stays valid until the next call for the
// same kind with other inputs; a copy of the sums stays valid for good.
struct WaveSumCache {
    struct Entry {
        std::shared_ptr<const wave_sums::FrameSource> Source;  // none while Sums is not valid
        WaveColumnSums Sums;
    };
    struct ByMethod {
        Entry Literal;
        Entry Rotation;
        Entry& Of(SumMethod method) { return method == SumMethod::Literal ? Literal : Rotation; }
    };
    ByMethod Free;
    ByMethod Wall;
};

// Free sum, x_i = (i - PlotWidth div 2) / XZoom, t = SimTime, over entries j = 1..WaveCount:
//   Re_i = sum A_j cos(w_j t - k_j x_i),  Im_i = sum A_j sin(w_j t - k_j x_i).
// An empty set (WaveCount <= 0) gives 0; at most MaxWaves entries are read.
const WaveColumnSums& FreeWaveSums(WaveSumCache& cache, const TSimulationState& state,
                                   SumMethod method = SumMethod::Literal);

// Sum with a node at the right wall R = RightWallX, x_i = i / XZoom,
// c = (PlotWidth div 4) / XZoom - R, theta_j = w_j t + k_j c:
//   Re_i = sum sin((x_i - R) k_j) (cos(theta_j) A_j),  Im_i = sum sin((x_i - R) k_j) (sin(theta_j) A_j)
// at the columns inside the box of the density (see column_geometry.h), 0 elsewhere.
// leftWall is the "Left Wall" switch.
const WaveColumnSums& WallWaveSums(WaveSumCache& cache, const TSimulationState& state, bool leftWall,
                                   SumMethod method = SumMethod::Literal);

// Raises in the caller's flags the faults that curve's routine meets in forming its part
// of sums (P both sums, Im and Re one each) over columns firstColumn..PlotWidth.
void RaiseSumFaults(const WaveColumnSums& sums, Curve curve, int firstColumn);
