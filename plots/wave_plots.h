// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The discrete representation: the sum of the plane-wave set, as travelling waves
// (PlotWaves*) or as standing waves with a node at the right wall, and with the box
// modes at both walls (PlotWallWaves*). Each routine takes (state, StepIndex, bitmap)
// and follows the scan-and-draw convention of plot_canvas.h.
#include <vector>

#include "plots/checked_columns.h"
#include "plots/frame_cache.h"
#include "plots/plot_canvas.h"

// Column values of the free plane-wave sum (columns 0..PlotWidth), term by term: the
// scan pass's values.
void WavesValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                 std::vector<double>& out);
// The same curve for a later frame's draw pass: the sums by phase rotation, with the
// literal value wherever the rotation's error bound could move a column to another row.
// Every value falls on the row of its literal value.
void WavesDrawValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                     std::vector<double>& out);
// Column values of the plane-wave sum with the right wall; 0 outside the box.
void WallWavesValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                     std::vector<double>& out);
// The wall sum for a later frame's draw pass, as WavesDrawValues.
void WallWavesDrawValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                         std::vector<double>& out);
// The draw passes count in the cache's Fallbacks the columns whose value came from the
// rotated sums, and those of them recomputed term by term.

// The same values' formulas, as the curve's routine evaluates them, with every
// operation checked (rtl::Checked), at columns first..PlotWidth, to find their first
// fault (checked_columns.h). Without status flags they run only where the values may
// have met a fault (wave_fault_screen.h), so a good frame keeps its speed.
void CheckWavesValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                      int first, CheckedColumns& out);
void CheckWavesDrawValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                          int first, CheckedColumns& out);
void CheckWallWavesValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                          int first, CheckedColumns& out);
void CheckWallWavesDrawValues(FrameCache& cache, const TSimulationState& state, Curve curve,
                              const PlotSwitches& switches, int first, CheckedColumns& out);

inline constexpr CurveRoutine PlotWavesP = CurveRoutineOf<Curve::P, WavesDrawValues>;
inline constexpr CurveRoutine PlotWavesIm = CurveRoutineOf<Curve::Im, WavesDrawValues>;
inline constexpr CurveRoutine PlotWavesRe = CurveRoutineOf<Curve::Re, WavesDrawValues>;
inline constexpr CurveRoutine PlotWallWavesP = CurveRoutineOf<Curve::P, WallWavesDrawValues>;
inline constexpr CurveRoutine PlotWallWavesIm = CurveRoutineOf<Curve::Im, WallWavesDrawValues>;
inline constexpr CurveRoutine PlotWallWavesRe = CurveRoutineOf<Curve::Re, WallWavesDrawValues>;
