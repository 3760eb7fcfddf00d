// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scan-and-draw convention done literally for the plot tests' references: the
// curve colours, the Im/Re range rule and the two vertical mappings, written out here
// from their formulas so that a fault in the program's own mapping code shows up as a
// difference from these.
#include <cmath>
#include <cstdint>

#include "platform/raster/raster.h"
#include "plots/plot_canvas.h"
#include "state/simulation_state.h"

namespace literal {

// P red, Im fi green, Re fi blue.
inline raster::TColor CurveColour(Curve curve) {
    switch (curve) {
        case Curve::P: return raster::clRed;
        case Curve::Im: return raster::clGreen;
        case Curve::Re: return raster::clBlue;
    }
    return raster::clBlack;
}

// The vertical range (lo, hi) of an Im or Re curve: with both "Im fi" and "Re fi"
// checked, hi = MaxIm when MaxIm > MaxRe else MaxRe, lo = MinIm when MinIm < MinRe else
// MinRe; otherwise the curve's own pair.
struct Range {
    double lo;
    double hi;
};

inline Range PartRange(Curve curve, const PlotSwitches& switches) {
    const TSimulationState& s = SimulationState;
    if (switches.ImFi && switches.ReFi)
        return {s.MinIm < s.MinRe ? s.MinIm : s.MinRe, s.MaxIm > s.MaxRe ? s.MaxIm : s.MaxRe};
    return curve == Curve::Im ? Range{s.MinIm, s.MaxIm} : Range{s.MinRe, s.MaxRe};
}

// The row of a density before rounding: PlotHeight - (PlotHeight * P) / MaxP.
inline double DensityY(double P, double maxP, int plotHeight) {
    const double h = plotHeight;
    return h - (h * P) / maxP;
}

// The row of an Im or Re value before rounding:
// PlotHeight / 2 - (((v - lo) * PlotHeight) / 2) / (hi - lo).
inline double PartY(double v, Range range, int plotHeight) {
    const double h = plotHeight;
    return h / 2 - (((v - range.lo) * h) / 2) / (range.hi - range.lo);
}

// A real turned into a row: nearest integer, halves to even, held within the 32-bit
// range (a NaN, which only a faulting frame makes, as 0).
inline int Row(double y) {
    const double r = std::nearbyint(y);
    if (std::isnan(r)) return 0;
    if (r < INT32_MIN) return INT32_MIN;
    if (r > INT32_MAX) return INT32_MAX;
    return static_cast<int>(r);
}

// Rows of an empty range: row 0 for a density when MaxP is 0, the middle row (the row
// of lo) for a part when hi equals lo.
inline int DensityRow(double P, double maxP, int plotHeight) {
    return maxP == 0 ? 0 : Row(DensityY(P, maxP, plotHeight));
}

inline int PartRow(double v, Range range, int plotHeight) {
    return range.hi == range.lo ? Row(plotHeight / 2.0) : Row(PartY(v, range, plotHeight));
}

inline bool Checked(Curve curve, const PlotSwitches& switches) {
    switch (curve) {
        case Curve::P: return switches.P;
        case Curve::Im: return switches.ImFi;
        case Curve::Re: return switches.ReFi;
    }
    return false;
}

// A scan pass done literally: evaluates every column and writes the curve's extremes.
template <class ValueAt>
void Scan(Curve curve, ValueAt valueAt) {
    TSimulationState& s = SimulationState;
    if (s.PlotWidth < 0) return;
    double& maxField = curve == Curve::P ? s.MaxP : curve == Curve::Im ? s.MaxIm : s.MaxRe;
    double& minField = curve == Curve::Im ? s.MinIm : s.MinRe;
    for (int i = 0; i <= s.PlotWidth; ++i) {
        const double v = valueAt(curve, i);
        if (i == 0 || v > maxField) maxField = v;
        if (curve != Curve::P && (i == 0 || v < minField)) minField = v;
    }
}

// A draw pass done literally: evaluates every drawn column again.
template <class ValueAt>
void Draw(Curve curve, raster::TBitmap& bitmap, const PlotSwitches& switches, ValueAt valueAt) {
    TSimulationState& s = SimulationState;
    raster::TCanvas& canvas = bitmap.Canvas();
    canvas.Pen.Color = CurveColour(curve);
    for (int i = 1; i <= s.PlotWidth; ++i) {
        const double v = valueAt(curve, i);
        const int y = curve == Curve::P ? DensityRow(v, s.MaxP, s.PlotHeight)
                                        : PartRow(v, PartRange(curve, switches), s.PlotHeight);
        if (i == 1)
            canvas.MoveTo(i, y);
        else
            canvas.LineTo(i, y);
    }
}

// A frame's checked curves done literally, in the order P, Im, Re: on StepIndex 0 every
// checked curve is scanned before any is drawn.
template <class ValueAt>
void Frame(int StepIndex, raster::TBitmap& bitmap, const PlotSwitches& switches, ValueAt valueAt) {
    constexpr Curve kOrder[] = {Curve::P, Curve::Im, Curve::Re};
    if (StepIndex == 0)
        for (Curve curve : kOrder)
            if (Checked(curve, switches)) Scan(curve, valueAt);
    for (Curve curve : kOrder)
        if (Checked(curve, switches)) Draw(curve, bitmap, switches, valueAt);
}

}  // namespace literal
