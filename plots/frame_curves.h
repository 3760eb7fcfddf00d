// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A frame's curves: the four families of curve routines, chosen by "Discrete
// Representation" and "Right Wall", and the order in which a frame calls them.
#include "plots/frame_cache.h"
#include "plots/plot_canvas.h"

// One family: the routine of each curve and the values their first frame's scan takes
// (term by term, so the extremes are the literal ones).
struct CurveFamily {
    PerCurve<CurveRoutine> Routines;
    CurveValuesFn ScanValues;
};

const CurveFamily& FamilyFor(const PlotSwitches& switches);

// Draws the checked curves on the bitmap in the order P, Im, Re, each step under the
// floating-point guard (a fault raises its error and ends the frame). On the first frame
// (StepIndex 0) every checked curve computes its values and scans them before any is
// drawn, so all use this run's extremes; each is then drawn from the values it scanned.
// The values are complete and fault-free before a scan commits extremes from them.
void ComposeCurves(FrameCache& cache, TSimulationState& state, int StepIndex, raster::TBitmap& Bitmap,
                   const PlotSwitches& switches);
// The same with the given family's routines in place of the one the switches choose.
void ComposeCurves(FrameCache& cache, TSimulationState& state, int StepIndex, raster::TBitmap& Bitmap,
                   const PlotSwitches& switches, const CurveFamily& family);
