// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The off-screen plot frame and the scan-and-draw convention shared by every curve
// routine. A curve routine supplies only its value function: the value of its curve
// at each column 0..PlotWidth of the given state for its SimTime. The convention does
// the rest:
//  - scan pass (first frame of a run only): column 0 initialises the curve's extremes
//    in the state, later columns replace the maximum when greater, then the
//    minimum when smaller (P keeps only MaxP);
//  - draw pass: the curve's pen colour, the Im/Re range, and one polyline through
//    (i, row(v_i)) for i = 1..PlotWidth with MoveTo at i = 1 and LineTo after it.
#include <span>
#include <vector>

#include "platform/raster/raster.h"
#include "plots/column_geometry.h"
#include "state/simulation_state.h"

enum class Curve { P, Im, Re };

// The control-panel check boxes a frame reads. The run reads them afresh for every
// frame; nothing can change them while a frame is being composed.
struct PlotSwitches {
    bool P = true;          // "P"
    bool ImFi = true;       // "Im fi"
    bool ReFi = true;       // "Re fi"
    bool RightWall = true;  // "Right Wall"
    bool LeftWall = false;  // "Left Wall"
    bool Discrete = false;  // "Discrete Representation"
};

// Fills out with the curve's values at columns 0..state.PlotWidth (empty when PlotWidth < 0).
using CurveValuesFn = void (*)(const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                               std::vector<double>& out);

// Clears the bitmap to white, then draws the grey right-wall block from column
// PlotWidth*9 div 10 and the left-wall block up to column PlotWidth div 10 (exclusive)
// when their check boxes are set. On a bitmap that holds the same blocks with only the
// last frame's curves over them, only what those curves reached is cleared: the pixels
// are the same as after a full clear.
void DrawPlotFrame(const TSimulationState& state, raster::TBitmap& Bitmap, const PlotSwitches& switches);

raster::TColor CurveColor(Curve curve);

// Scan pass over precomputed values (columns 0..PlotWidth). The state's extremes are written
// only when the floating-point fault flags are clear after the scan: the values must
// have been computed since the flags were last cleared (as every guarded curve routine
// does), so that a faulting computation leaves the previous extremes in place.
void ScanCurve(TSimulationState& state, Curve curve, std::span<const double> values);

// Vertical range (lo, hi) of an Im or Re curve: shared between the two when both
// "Im fi" and "Re fi" are checked, else the curve's own extremes.
struct PartRange {
    double lo;
    double hi;
};
PartRange PartRangeOf(const TSimulationState& state, Curve curve, const PlotSwitches& switches);

// Rows, rounded half to even and clamped to the 32-bit range.
// P: round(PlotHeight - (PlotHeight*P)/MaxP); row 0 when MaxP is 0.
int RowOfDensity(double P, double MaxP, int PlotHeight);
// Im/Re: round(PlotHeight/2 - (((v-lo)*PlotHeight)/2)/(hi-lo)); the row of lo when hi == lo.
int RowOfPart(double v, PartRange range, int PlotHeight);

// The mapping of one curve's values to rows, where the row rules above are defined: the
// draw pass's is made with the extremes, range and plot height as they stand.
class RowMapping {
public:
    RowMapping(const TSimulationState& state, Curve curve, const PlotSwitches& switches);
    static RowMapping ForDensity(double maxP, int height);
    static RowMapping ForPart(PartRange range, int height);

    int Row(double v) const;

    // Whether a value that lies within error of the exact one might be drawn on another
    // row than the exact value: true when the interval of possible rows, widened by a
    // safety margin, holds a rounding boundary (or anything is not finite).
    bool MayChangeRow(double v, double error) const;

private:
    RowMapping(Curve curve, double maxP, PartRange range, int height);
    bool Constant() const;
    double ConstantRow() const;       // the row of every value when Constant()
    double Argument(double v) const;  // the row before rounding
    double Slope() const;             // rows per unit of value

    Curve curve_;
    double maxP_;
    PartRange range_;
    int height_;
};

// Draw pass over precomputed values (columns 0..PlotWidth; column 0 is not drawn).
void DrawCurve(const TSimulationState& state, Curve curve, std::span<const double> values,
               const PlotSwitches& switches, raster::TBitmap& Bitmap);

// The curve routine contract: on StepIndex 0 scan, then draw, both from values; on later
// frames draw from drawValues when given. drawValues may differ from values, but every
// value it gives must fall on the row the exact value falls on.
void PlotCurve(TSimulationState& state, Curve curve, int StepIndex, raster::TBitmap& Bitmap,
               const PlotSwitches& switches, CurveValuesFn values, CurveValuesFn drawValues = nullptr);

// A curve routine: (StepIndex, bitmap) plus the state it plots (and scans into) and the
// frame's check boxes.
using CurveRoutine = void (*)(TSimulationState& state, int StepIndex, raster::TBitmap& Bitmap,
                              const PlotSwitches& switches);

// The routine of one curve of a family: the convention applied to the family's values.
template <Curve curve, CurveValuesFn values, CurveValuesFn drawValues = values>
void CurveRoutineOf(TSimulationState& state, int StepIndex, raster::TBitmap& Bitmap, const PlotSwitches& switches) {
    PlotCurve(state, curve, StepIndex, Bitmap, switches, values, drawValues);
}

// Scan pass alone: clears the fault flags, computes the curve's values and scans them,
// as a run's first frame does for each checked curve (the run keeps the values for the
// draw pass and scans them with the form above).
void ScanCurve(TSimulationState& state, Curve curve, const PlotSwitches& switches, CurveValuesFn values);
