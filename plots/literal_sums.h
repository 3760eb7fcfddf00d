// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The literal plane-wave sums: every term from its own sine and cosine, column by
// column, in entry order (see wave_sums.h), and the frame inputs and terms they are
// computed from.
#include <cstdint>
#include <vector>

#include "plots/wave_sums.h"

namespace wave_sums {

// Everything that determines the sums of a frame. The entries are copied, so they
// also serve as the contiguous term arrays of the computation.
struct SumInputs {
    std::int32_t PlotWidth = 0;
    double XZoom = 0;
    double SimTime = 0;
    double RightWallX = 0;
    double LeftWallX = 0;
    bool LeftWall = false;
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
    std::vector<int> Inside;     // wall sum: the columns inside the box, ascending
};

// P and Im are 0 beyond the walls: x > right, or (leftWall and x < left).
bool OutsideBox(double x, double right, double left, bool leftWall);

// x of column i in the free sum: (i - PlotWidth div 2) / XZoom.
double FreeColumnX(const SumInputs& in, int i);

// x_i - R of column i in the wall sum: i / XZoom - RightWallX.
double WallColumnOffset(const SumInputs& in, int i);

// The frame's terms: w_j t for the free sum; the columns inside the box and
// cos(theta_j) A_j, sin(theta_j) A_j for the wall sum.
void FreeTerms(const SumInputs& in, FrameTerms& terms);
void WallTerms(const SumInputs& in, FrameTerms& terms);

// The literal sums at one column (the wall sum: 0 outside the box).
ColumnSum FreeColumn(const SumInputs& in, const FrameTerms& terms, int i);
ColumnSum WallColumnOrZero(const SumInputs& in, const FrameTerms& terms, int i);

// The literal sums at every column into sums (sized beforehand, 0 where nothing is
// summed); return the fault flags the frame worker raised.
int LiteralFreeSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums);
int LiteralWallSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums);

}  // namespace wave_sums
