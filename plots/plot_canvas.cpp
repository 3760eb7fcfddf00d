// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/plot_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/rtl/error_model.h"
#include "platform/rtl/fpguard.h"
#include "platform/rtl/rounding.h"
#include "plots/frame_cache.h"
#include "plots/pass_formulas.h"
#include "plots/values_step.h"

using raster::TBitmap;
using raster::TCanvas;
using raster::TColor;

namespace {

// The frame's blocks in drawing order: the white background, then the checked walls.
std::vector<raster::TBlock> FrameBlocks(const TSimulationState& s, const PlotSwitches& switches) {
    std::vector<raster::TBlock> blocks{{0, 0, s.PlotWidth, s.PlotHeight, raster::clWhite}};
    if (switches.RightWall) blocks.push_back({s.PlotWidth * 9 / 10, 0, s.PlotWidth, s.PlotHeight, raster::clGray});
    if (switches.LeftWall) blocks.push_back({0, 0, s.PlotWidth / 10, s.PlotHeight, raster::clGray});
    return blocks;
}

// Reached only with a value that is no CurveScale.
[[noreturn]] void NoSuchScale() { std::abort(); }

}  // namespace

bool SharesPartRange(Curve curve, const PlotSwitches& switches) {
    switch (curve) {
        case Curve::P: return false;
        case Curve::Im:
        case Curve::Re: return switches.ImFi && switches.ReFi;
    }
    NoSuchCurve();
}

// Each block is a rectangle whose pen and brush share its colour, so it is one fill; the
// pen and brush are left in the last block's colour, as drawing them one by one would.
void DrawPlotFrame(const TSimulationState& state, TBitmap& Bitmap, const PlotSwitches& switches) {
    const std::vector<raster::TBlock> blocks = FrameBlocks(state, switches);
    TCanvas& canvas = Bitmap.Canvas();
    canvas.PaintBackground(blocks);
    canvas.Pen.Color = blocks.back().color;
    canvas.Brush.Color = blocks.back().color;
}

void ScanCurve(TSimulationState& s, Curve curve, std::span<const double> values) {
    if (values.empty()) return;
    auto [maxValue, minValue] = ScanExtremes<double>(values);
    rtl::Observe(maxValue);
    rtl::Observe(minValue);
    // A scan whose values faulted leaves the previous extremes; the caller's guard
    // raises the fault.
    if (rtl::TestFpFaults() != 0) return;
    const CurveTraits traits = TraitsOf(curve);
    s.*traits.Max = maxValue;
    if (traits.Min) s.*traits.Min = minValue;
}

PartRange PartRangeOf(const TSimulationState& s, Curve curve, const PlotSwitches& switches) {
    const RangeAs<double> range = PartRangeAs<double>(s, curve, switches);
    return {range.lo, range.hi};
}

RowMapping::RowMapping(const TSimulationState& state, Curve curve, const PlotSwitches& switches)
    : scale_(TraitsOf(curve).Scale), maxP_(state.MaxP), range_{0, 0}, height_(state.PlotHeight) {
    if (scale_ == CurveScale::Part) range_ = PartRangeOf(state, curve, switches);
}

int RowMapping::Row(double v) const { return rtl::RoundToInt32(Constant() ? ConstantRow() : Argument(v)); }

bool RowMapping::Constant() const {
    switch (scale_) {
        case CurveScale::Density: return maxP_ == 0;
        case CurveScale::Part: return range_.hi == range_.lo;
    }
    NoSuchScale();
}

double RowMapping::ConstantRow() const {
    switch (scale_) {
        case CurveScale::Density: return 0;
        case CurveScale::Part: return height_ / 2.0;
    }
    NoSuchScale();
}

double RowMapping::Argument(double v) const {
    switch (scale_) {
        case CurveScale::Density: return DensityRowArgument<double>(v, maxP_, height_);
        case CurveScale::Part: return PartRowArgument<double>(v, {range_.lo, range_.hi}, height_);
    }
    NoSuchScale();
}

double RowMapping::Slope() const {
    const double h = height_;
    switch (scale_) {
        case CurveScale::Density: return h / std::fabs(maxP_);
        case CurveScale::Part: return (h / 2) / std::fabs(range_.hi - range_.lo);
    }
    NoSuchScale();
}

double RowMapping::Base() const {
    switch (scale_) {
        case CurveScale::Density: return 0;
        case CurveScale::Part: return std::fabs(range_.lo);
    }
    NoSuchScale();
}

// The last step of the exactness argument (plots/EXACTNESS.md, step 5). The row before
// rounding, r = Argument(v), is affine in v with the exact slope S, and is itself
// rounded: its at most five roundings lie within u of |r|, h or S (|v| + base) each; a
// product or halving below DBL_MIN before the division by the range adds eta / range
// to r, at most 2 S eta for h >= 1 (for h = 0 the numerator is an exact 0), and the
// quotient eta. Both the value and the literal one are mapped, so their computed rows
// before rounding differ by at most bound (below); when no rounding boundary lies
// within margin >= bound of r, both round to the same row.
bool RowMapping::MayChangeRow(double v, double error) const {
    // A floor under the margin, independent of any error analysis: far above every
    // bound a value's computation states for ordinary runs, so that a slip in a count
    // of roundings, or a library a little worse than assumed, still cannot move a row.
    constexpr double kMinMargin = 1e-6;
    // Covers what the bound leaves out: the roundings of this bound's own arithmetic,
    // the second-order terms, and |v| taken for the literal value's magnitude (they
    // differ by error). Each is below 2^-40 of the bound; 64 leaves room for a mistake.
    constexpr double kMarginFactor = 64;
    // Slope() is h / |MaxP| (the quotient rounded) or (h / 2) / |hi - lo| (h / 2 exact,
    // the difference and the quotient rounded), so S <= Slope() (1 + u) / (1 - u) + eta:
    // a relative error below 3u, and the quotient's eta where it falls below DBL_MIN.
    constexpr double kSlopeRounding = 3 * rtl::kUnitRoundoff;
    // Five roundings in each of the two mappings, with room for their (1 + u) factors.
    constexpr double kMappingRoundings = 16;
    // Two underflows before the division (2 Slope() eta rows each) and one after, in
    // each of the two mappings.
    constexpr double kMappingUnderflows = 8;
    if (Constant()) return false;
    const double r = Argument(v);
    const double slope = Slope();
    // A range too wide for a double (hi - lo overflowed): no relative bound on S.
    if (!(slope > 0) && height_ > 0) return true;
    const double base = Base();
    // Fault parity (EXACTNESS.md step 6): the literal value lies within error of v, and
    // must map with the faults v maps with. Every operation of the mapping of a value x
    // is monotone in x and at most (|x| + base) (1 + h + S) + h in magnitude, a few
    // roundings aside; below kNoOverflow none of them overflows for any value within
    // error of v, so neither mapping faults. Anything larger, or not finite, falls back.
    constexpr double kNoOverflow = 0x1p1020;
    const double reach = (std::fabs(v) + error + base) * (1 + height_ + slope) + height_;
    if (!(reach <= kNoOverflow)) return true;
    const double bound =
        (slope * (1 + kSlopeRounding) + rtl::kSubnormalStep) * error +
        kMappingRoundings * rtl::kUnitRoundoff * (std::fabs(r) + height_ + slope * (std::fabs(v) + base)) +
        kMappingUnderflows * rtl::kSubnormalStep * (1 + slope);
    const double margin = std::max(kMinMargin, kMarginFactor * bound);
    if (!std::isfinite(r) || !std::isfinite(margin)) return true;
    return rtl::RoundToInt32(r - margin) != rtl::RoundToInt32(r + margin);
}

void DrawCurve(const TSimulationState& s, Curve curve, std::span<const double> values, const PlotSwitches& switches,
               TBitmap& Bitmap) {
    TCanvas& canvas = Bitmap.Canvas();
    canvas.Pen.Color = CurveColor(curve);
    const RowMapping rows(s, curve, switches);
    ForDrawnColumns(s, values, [&](int i, double v) {
        const int y = rows.Row(v);
        if (i == 1)
            canvas.MoveTo(i, y);
        else
            canvas.LineTo(i, y);
    });
}

void PlotCurve(FrameCache& cache, TSimulationState& state, Curve curve, int StepIndex, TBitmap& Bitmap,
               const PlotSwitches& switches, CurveValuesFn drawValues) {
    std::vector<double>& values = cache.Values[curve];
    // Each part raises the error of its own first fault.
    if (StepIndex != 0)
        rtl::FpGuarded([&]<class T>(T) {
            ValuesStep<T>(drawValues, cache, state, curve, switches, values, kFirstDrawnColumn,
                          [&] { return RowArguments<rtl::Checked>(state, curve, switches); });
        });
    rtl::FpGuarded([&]<class T>(T) { DrawStep<T>(state, curve, values, switches, Bitmap); });
}
