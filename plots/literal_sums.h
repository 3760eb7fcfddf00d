// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The literal plane-wave sums: every term from its own sine and cosine, column by
// column, in entry order (see wave_sums.h), and the frame inputs and terms they are
// computed from. Each computation reports its fault flags by curve and column
// (sum_faults.h) and leaves this thread's flags clear.
#include <cstdint>
#include <vector>

#include "plots/column_geometry.h"
#include "plots/column_sums.h"

namespace wave_sums {

// Everything that determines the sums of a frame. The entries are copied, so they
// also serve as the contiguous term arrays of the computation.
struct SumInputs {
    ColumnGeometry Geometry;
    double SimTime = 0;
    std::int32_t WaveCount = 0;
    std::vector<double> K;      // WaveK[1..n]
    std::vector<double> Omega;  // WaveOmega[1..n]
    std::vector<double> Amp;    // WaveAmp[1..n]
};

// The per-frame factors of the terms, formed once for all columns.
struct FrameTerms {
    std::vector<double> OmegaT;  // free sum: w_j t
    std::vector<double> CosAmp;  // wall sum: cos(theta_j) A_j
    std::vector<double> SinAmp;  // wall sum: sin(theta_j) A_j
    std::vector<int> Inside;     // wall sum: the columns inside the box of the density, ascending
};

// The frame's terms: w_j t for the free sum; the columns inside the box and
// cos(theta_j) A_j, sin(theta_j) A_j for the wall sum. Return the faults of the frame's
// arithmetic that is not a column's sum (no Columns for the free sum; the box tests'
// for the wall sum).
SumFaults FreeTerms(const SumInputs& in, FrameTerms& terms);
SumFaults WallTerms(const SumInputs& in, FrameTerms& terms);

// The literal sums at one column (the wall sum: 0 outside the box).
ColumnSum FreeColumn(const SumInputs& in, const FrameTerms& terms, int i);
ColumnSum WallColumnOrZero(const SumInputs& in, const FrameTerms& terms, int i);

// The literal sums at every column into sums (sized beforehand, 0 where nothing is
// summed); return the columns' faults.
SumFaults LiteralFreeSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums);
SumFaults LiteralWallSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums);

}  // namespace wave_sums
