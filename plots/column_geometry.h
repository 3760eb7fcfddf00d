// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the plane-wave sums' columns lie: the column range of a plot and the x of each
// column, in the free sum and in the sum with the right wall, and the box beyond whose
// walls the wall sum is 0.
#include <cstdint>

#include "plots/curves.h"
#include "state/simulation_state.h"

// Columns 0..plotWidth: plotWidth + 1, or 0 when plotWidth < 0.
int ColumnCount(int plotWidth);

// Column 0 is computed by a scan pass only; a draw pass starts at column 1.
inline constexpr int kFirstScannedColumn = 0;
inline constexpr int kFirstDrawnColumn = 1;

struct ColumnGeometry {
    std::int32_t PlotWidth = 0;
    double XZoom = 0;
    double RightWallX = 0;
    double LeftWallX = 0;
    bool LeftWall = false;  // the "Left Wall" switch

    static ColumnGeometry Of(const TSimulationState& state, bool leftWall);

    int Columns() const { return ColumnCount(PlotWidth); }

    // Free sum: x_i = (i - PlotWidth div 2) / XZoom.
    double FreeX(int i) const;
    // Wall sum: x_i = i / XZoom, and x_i - R = i / XZoom - RightWallX.
    double WallX(int i) const;
    double WallOffset(int i) const;

    // Outside the box for P and Im: x > RightWallX, or LeftWall and x < LeftWallX.
    bool OutsideForDensity(double x) const;
    // Outside the box for Re: x >= RightWallX, or LeftWall and x <= LeftWallX.
    bool OutsideForRealPart(double x) const;
    // Outside the box of the curve's wall-sum routine.
    bool OutsideFor(Curve curve, double x) const;
};
