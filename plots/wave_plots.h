// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The discrete representation: the sum of the plane-wave set, as travelling waves
// (PlotWaves*) or as standing waves with a node at the right wall, and with the box
// modes at both walls (PlotWallWaves*). Each routine takes (state, StepIndex, bitmap)
// and follows the scan-and-draw convention of plot_canvas.h.
#include <vector>

#include "plots/plot_canvas.h"

// Column values of the free plane-wave sum (columns 0..PlotWidth), term by term: the
// scan pass's values.
void WavesValues(const TSimulationState& state, Curve curve, const PlotSwitches& switches, std::vector<double>& out);
// The same curve for a later frame's draw pass: the sums by phase rotation, with the
// literal value wherever the rotation's error bound could move a column to another row.
// Every value falls on the row of its literal value.
void WavesDrawValues(const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                     std::vector<double>& out);
// Column values of the plane-wave sum with the right wall; 0 outside the box.
void WallWavesValues(const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                     std::vector<double>& out);
// The wall sum for a later frame's draw pass, as WavesDrawValues.
void WallWavesDrawValues(const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                         std::vector<double>& out);

// The draw passes' columns whose value came from the rotated sums (the exact zeros
// beyond the walls are not counted), and how many of them were recomputed term by term
// because the sums' error bound could have moved them to another row; counted since the
// last reset, for tests and benchmarks. GUI thread only.
struct DrawPassFallbacks {
    long long Checked = 0;
    long long Recomputed = 0;
};
DrawPassFallbacks DrawPassFallbackCount();
void ResetDrawPassFallbackCount();

inline constexpr CurveRoutine PlotWavesP = CurveRoutineOf<Curve::P, WavesValues, WavesDrawValues>;
inline constexpr CurveRoutine PlotWavesIm = CurveRoutineOf<Curve::Im, WavesValues, WavesDrawValues>;
inline constexpr CurveRoutine PlotWavesRe = CurveRoutineOf<Curve::Re, WavesValues, WavesDrawValues>;
inline constexpr CurveRoutine PlotWallWavesP = CurveRoutineOf<Curve::P, WallWavesValues, WallWavesDrawValues>;
inline constexpr CurveRoutine PlotWallWavesIm = CurveRoutineOf<Curve::Im, WallWavesValues, WallWavesDrawValues>;
inline constexpr CurveRoutine PlotWallWavesRe = CurveRoutineOf<Curve::Re, WallWavesValues, WallWavesDrawValues>;
