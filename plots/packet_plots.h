// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The continuous representation: the Gaussian packet, free (PlotPacket*) and in front
// of the reflecting right wall by the method of images (PlotWallPacket*). Each routine
// takes (state, StepIndex, bitmap) and follows the scan-and-draw convention of plot_canvas.h.
#include <vector>

#include "plots/checked_columns.h"
#include "plots/plot_canvas.h"

// Column values of the free packet (columns 0..PlotWidth) for the state's SimTime and Sigma.
void PacketValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                  std::vector<double>& out);
// Column values of the packet at the right wall; 0 right of the wall.
void WallPacketValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                      std::vector<double>& out);

// The same values' formulas with every operation checked (rtl::Checked), at columns
// first..PlotWidth, to find their first fault (checked_columns.h).
void CheckPacketValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                       int first, CheckedColumns& out);
void CheckWallPacketValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                           int first, CheckedColumns& out);

inline constexpr CurveRoutine PlotPacketP = CurveRoutineOf<Curve::P, PacketValues>;
inline constexpr CurveRoutine PlotPacketIm = CurveRoutineOf<Curve::Im, PacketValues>;
inline constexpr CurveRoutine PlotPacketRe = CurveRoutineOf<Curve::Re, PacketValues>;
inline constexpr CurveRoutine PlotWallPacketP = CurveRoutineOf<Curve::P, WallPacketValues>;
inline constexpr CurveRoutine PlotWallPacketIm = CurveRoutineOf<Curve::Im, WallPacketValues>;
inline constexpr CurveRoutine PlotWallPacketRe = CurveRoutineOf<Curve::Re, WallPacketValues>;
