#pragma once
// The discrete representation: the sum of the plane-wave set, as travelling waves
// (PlotWaves*) or as standing waves with a node at the right wall, and with the box
// modes at both walls (PlotWallWaves*). Each routine takes (StepIndex, bitmap) and
// follows the scan-and-draw convention of plot_canvas.h.
#include <vector>

#include "plots/plot_canvas.h"

// Column values of the free plane-wave sum (columns 0..PlotWidth).
void WavesValues(Curve curve, const PlotSwitches& switches, std::vector<double>& out);
// Column values of the plane-wave sum with the right wall; 0 outside the box.
void WallWavesValues(Curve curve, const PlotSwitches& switches, std::vector<double>& out);

inline constexpr CurveRoutine PlotWavesP = CurveRoutineOf<Curve::P, WavesValues>;
inline constexpr CurveRoutine PlotWavesIm = CurveRoutineOf<Curve::Im, WavesValues>;
inline constexpr CurveRoutine PlotWavesRe = CurveRoutineOf<Curve::Re, WavesValues>;
inline constexpr CurveRoutine PlotWallWavesP = CurveRoutineOf<Curve::P, WallWavesValues>;
inline constexpr CurveRoutine PlotWallWavesIm = CurveRoutineOf<Curve::Im, WallWavesValues>;
inline constexpr CurveRoutine PlotWallWavesRe = CurveRoutineOf<Curve::Re, WallWavesValues>;
