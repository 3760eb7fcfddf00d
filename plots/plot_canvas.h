// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The off-screen plot frame and the scan-and-draw convention shared by every curve
// routine. A curve routine supplies only its value function: the value of its curve
// at each column 0..PlotWidth of the given state for its SimTime. The convention does
// the rest:
//  - scan pass (first frame of a run only, for every checked curve before any is
//    drawn: see frame_curves.h): column 0 initialises the curve's extremes in the state,
//    later columns replace the maximum when greater, then the minimum when smaller (P
//    keeps only MaxP);
//  - draw pass: the curve's pen colour, the Im/Re range, and one polyline through
//    (i, row(v_i)) for i = 1..PlotWidth with MoveTo at i = 1 and LineTo after it.
#include <span>
#include <vector>

#include "platform/raster/raster.h"
#include "plots/column_geometry.h"
#include "plots/curves.h"
#include "state/simulation_state.h"

struct FrameCache;

// Fills out with the curve's values at columns 0..state.PlotWidth (empty when PlotWidth < 0).
// The cache holds what the values are computed from and may be reused between calls.
using CurveValuesFn = void (*)(FrameCache& cache, const TSimulationState& state, Curve curve,
                               const PlotSwitches& switches, std::vector<double>& out);

// Clears the bitmap to white, then draws the grey right-wall block from column
// PlotWidth*9 div 10 and the left-wall block up to column PlotWidth div 10 (exclusive)
// when their check boxes are set. On a bitmap that holds the same blocks with only the
// last frame's curves over them, only what those curves reached is cleared: the pixels
// are the same as after a full clear.
void DrawPlotFrame(const TSimulationState& state, raster::TBitmap& Bitmap, const PlotSwitches& switches);

// Scan pass over precomputed values (columns 0..PlotWidth). The state's extremes are written
// only when the floating-point fault flags are clear after the scan: the values must
// have been computed since the flags were last cleared (as every guarded curve routine
// does), so that a faulting computation leaves the previous extremes in place.
void ScanCurve(TSimulationState& state, Curve curve, std::span<const double> values);

// Whether the curve's range is the one Im and Re share: both are checked.
bool SharesPartRange(Curve curve, const PlotSwitches& switches);

// Vertical range (lo, hi) of an Im or Re curve: shared between the two when both
// "Im fi" and "Re fi" are checked, else the curve's own extremes.
struct PartRange {
    double lo;
    double hi;
};
PartRange PartRangeOf(const TSimulationState& state, Curve curve, const PlotSwitches& switches);

// The mapping of one curve's values to rows, made with the extremes, range and plot
// height as they stand. Rows are rounded half to even and clamped to the 32-bit range:
//  - density: round(PlotHeight - (PlotHeight*P)/MaxP); row 0 when MaxP is 0;
//  - part: round(PlotHeight/2 - (((v-lo)*PlotHeight)/2)/(hi-lo)); the row of lo when hi == lo.
class RowMapping {
public:
    RowMapping(const TSimulationState& state, Curve curve, const PlotSwitches& switches);

    int Row(double v) const;

    // Whether a value that lies within error of the exact one might be drawn on another
    // row than the exact value: true when the interval of possible rows, widened by a
    // safety margin, holds a rounding boundary (or anything is not finite).
    bool MayChangeRow(double v, double error) const;

private:
    bool Constant() const;
    double ConstantRow() const;       // the row of every value when Constant()
    double Argument(double v) const;  // the row before rounding
    double Slope() const;             // rows per unit of value
    double Base() const;              // the value mapped to the constant part of Argument

    CurveScale scale_;
    double maxP_;
    PartRange range_;
    int height_;
};

// Draw pass over precomputed values (columns 0..PlotWidth; column 0 is not drawn).
void DrawCurve(const TSimulationState& state, Curve curve, std::span<const double> values, const PlotSwitches& switches,
               raster::TBitmap& Bitmap);

// The curve routine contract. On StepIndex 0 the curve's scan pass has left its values
// in the cache (frame_curves.h) and they are drawn; on later frames drawValues computes
// them. drawValues may differ from the scan pass's values, but every value it gives must
// fall on the row the exact value falls on.
void PlotCurve(FrameCache& cache, TSimulationState& state, Curve curve, int StepIndex, raster::TBitmap& Bitmap,
               const PlotSwitches& switches, CurveValuesFn drawValues);

// A curve routine: (StepIndex, bitmap) plus the run's cache, the state it plots and the
// frame's check boxes.
using CurveRoutine = void (*)(FrameCache& cache, TSimulationState& state, int StepIndex, raster::TBitmap& Bitmap,
                              const PlotSwitches& switches);

// The routine of one curve of a family: the convention applied to the family's values.
template <Curve curve, CurveValuesFn drawValues>
void CurveRoutineOf(FrameCache& cache, TSimulationState& state, int StepIndex, raster::TBitmap& Bitmap,
                    const PlotSwitches& switches) {
    PlotCurve(cache, state, curve, StepIndex, Bitmap, switches, drawValues);
}
