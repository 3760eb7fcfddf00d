// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scan and draw passes' arithmetic, written once over its number type: double for
// the passes themselves, rtl::Checked to find a pass's first fault (see
// platform/rtl/fpguard.h). The operations are sequenced in the order the formulas are
// written, so the first checked fault is the first a literal evaluation meets.
#include <span>
#include <type_traits>

#include "platform/raster/raster.h"
#include "platform/rtl/checked.h"
#include "plots/plot_canvas.h"
#include "state/simulation_state.h"

template <class T>
struct RangeAs {
    T lo;
    T hi;
};

// The Im/Re range (see PartRangeOf): the greater maximum, then the smaller minimum of
// the two curves when both are checked, else the curve's own extremes.
template <class T>
RangeAs<T> PartRangeAs(const TSimulationState& s, Curve curve, const PlotSwitches& switches) {
    if (SharesPartRange(curve, switches)) {
        const T minIm = s.MinIm, minRe = s.MinRe, maxIm = s.MaxIm, maxRe = s.MaxRe;
        const T hi = maxIm > maxRe ? maxIm : maxRe;
        const T lo = minIm < minRe ? minIm : minRe;
        return {lo, hi};
    }
    const CurveTraits traits = TraitsOf(curve);
    return {traits.Min ? T(s.*traits.Min) : T(0), T(s.*traits.Max)};
}

// The P row before rounding: PlotHeight - (PlotHeight*P)/MaxP.
template <class T>
T DensityRowArgument(T v, double maxP, int height) {
    const T h = height;
    const T scaled = h * v;
    return h - scaled / maxP;
}

// The Im/Re row before rounding: PlotHeight/2 - (((v-lo)*PlotHeight)/2)/(hi-lo).
template <class T>
T PartRowArgument(T v, RangeAs<T> range, int height) {
    const T h = height;
    const T half = h / 2;
    const T offset = v - range.lo;
    const T scaled = (offset * h) / 2;
    const T width = range.hi - range.lo;
    return half - scaled / width;
}

// The draw pass's columns: 1..PlotWidth, as far as there are values.
template <class Visit>
void ForDrawnColumns(const TSimulationState& s, std::span<const double> values, Visit visit) {
    for (int i = 1; i <= s.PlotWidth && i < static_cast<int>(values.size()); ++i) visit(i, values[i]);
}

// The draw pass's arithmetic one column at a time: Start forms the range (of an Im or
// Re curve), Column the row argument of a drawn column's value (rounding a row to an
// integer cannot fault). Nothing is mapped when MaxP is 0 or hi = lo.
template <class T>
class RowArguments {
public:
    RowArguments(const TSimulationState& s, Curve curve, const PlotSwitches& switches)
        : s_(s), curve_(curve), switches_(switches) {}

    void Start() {
        switch (TraitsOf(curve_).Scale) {
            case CurveScale::Density: mapped_ = s_.MaxP != 0; return;
            case CurveScale::Part:
                range_ = PartRangeAs<T>(s_, curve_, switches_);
                mapped_ = !(range_.hi == range_.lo);
                return;
        }
    }

    void Column(int, double v) {
        if (!mapped_) return;
        switch (TraitsOf(curve_).Scale) {
            case CurveScale::Density: DensityRowArgument<T>(v, s_.MaxP, s_.PlotHeight); return;
            case CurveScale::Part: PartRowArgument<T>(v, range_, s_.PlotHeight); return;
        }
    }

private:
    const TSimulationState& s_;
    Curve curve_;
    const PlotSwitches& switches_;
    RangeAs<T> range_{0, 0};
    bool mapped_ = false;
};

// The draw pass's arithmetic alone: the range, then every drawn column's row argument.
template <class T>
void DrawPassArithmetic(const TSimulationState& s, Curve curve, std::span<const double> values,
                        const PlotSwitches& switches) {
    RowArguments<T> rows(s, curve, switches);
    rows.Start();
    ForDrawnColumns(s, values, [&](int i, double v) { rows.Column(i, v); });
}

template <class T>
struct ExtremesAs {
    T max;
    T min;
};

// The scan pass's comparisons one column at a time: column 0 sets the extremes, every
// later one replaces the maximum when greater, then the minimum when smaller.
template <class T>
class ScanComparisons {
public:
    void Start() {}

    void Column(int i, double v) {
        const T value = v;
        if (i == 0) {
            extremes_ = {value, value};
            return;
        }
        if (value > extremes_.max) extremes_.max = value;
        if (value < extremes_.min) extremes_.min = value;
    }

    ExtremesAs<T> Extremes() const { return extremes_; }

private:
    ExtremesAs<T> extremes_{0, 0};
};

// The scan pass's comparisons over columns 0..PlotWidth (values not empty).
template <class T>
ExtremesAs<T> ScanExtremes(std::span<const double> values) {
    ScanComparisons<T> scan;
    for (std::size_t i = 0; i < values.size(); ++i) scan.Column(static_cast<int>(i), values[i]);
    return scan.Extremes();
}

// The run's scan and draw steps over their number type: with double the passes
// themselves, with rtl::Checked their arithmetic alone, with nothing written.
template <class T>
void ScanStep(TSimulationState& s, Curve curve, std::span<const double> values) {
    if constexpr (std::is_same_v<T, double>)
        ScanCurve(s, curve, values);
    else if (!values.empty())
        ScanExtremes<T>(values);
}

template <class T>
void DrawStep(const TSimulationState& s, Curve curve, std::span<const double> values, const PlotSwitches& switches,
              raster::TBitmap& bitmap) {
    if constexpr (std::is_same_v<T, double>)
        DrawCurve(s, curve, values, switches, bitmap);
    else
        DrawPassArithmetic<T>(s, curve, values, switches);
}
