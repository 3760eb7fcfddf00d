// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/plot_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/error_model.h"
#include "platform/rtl/fpguard.h"
#include "platform/rtl/rounding.h"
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

// Scratch buffer for one curve's column values; reused from call to call.
std::vector<double>& ValueBuffer() {
    static std::vector<double> buffer;
    return buffer;
}

}  // namespace

// Each block is a rectangle whose pen and brush share its colour, so it is one fill; the
// pen and brush are left in the last block's colour, as drawing them one by one would.
void DrawPlotFrame(const TSimulationState& state, TBitmap& Bitmap, const PlotSwitches& switches) {
    const std::vector<raster::TBlock> blocks = FrameBlocks(state, switches);
    TCanvas& canvas = Bitmap.Canvas();
    canvas.PaintBackground(blocks);
    canvas.Pen.Color = blocks.back().color;
    canvas.Brush.Color = blocks.back().color;
}

TColor CurveColor(Curve curve) {
    switch (curve) {
        case Curve::P: return raster::clRed;
        case Curve::Im: return raster::clGreen;
        case Curve::Re: return raster::clBlue;
    }
    return raster::clBlack;
}

void ScanCurve(TSimulationState& s, Curve curve, std::span<const double> values) {
    if (values.empty()) return;
    auto [maxValue, minValue] = ScanExtremes<double>(values);
    rtl::Observe(maxValue);
    rtl::Observe(minValue);
    // A scan whose values faulted leaves the previous extremes; the caller's guard
    // raises the fault.
    if (rtl::TestFpFaults() != 0) return;
    if (curve == Curve::P) {
        s.MaxP = maxValue;
    } else {
        (curve == Curve::Im ? s.MaxIm : s.MaxRe) = maxValue;
        (curve == Curve::Im ? s.MinIm : s.MinRe) = minValue;
    }
}

PartRange PartRangeOf(const TSimulationState& s, Curve curve, const PlotSwitches& switches) {
    const RangeAs<double> range = PartRangeAs<double>(s, curve, switches);
    return {range.lo, range.hi};
}

int RowOfDensity(double P, double MaxP, int PlotHeight) {
    return RowMapping::ForDensity(MaxP, PlotHeight).Row(P);
}

int RowOfPart(double v, PartRange range, int PlotHeight) {
    return RowMapping::ForPart(range, PlotHeight).Row(v);
}

RowMapping::RowMapping(Curve curve, double maxP, PartRange range, int height)
    : curve_(curve), maxP_(maxP), range_(range), height_(height) {}

RowMapping::RowMapping(const TSimulationState& state, Curve curve, const PlotSwitches& switches)
    : RowMapping(curve, state.MaxP, curve == Curve::P ? PartRange{0, 0} : PartRangeOf(state, curve, switches),
                 state.PlotHeight) {}

RowMapping RowMapping::ForDensity(double maxP, int height) {
    return RowMapping(Curve::P, maxP, PartRange{0, 0}, height);
}

RowMapping RowMapping::ForPart(PartRange range, int height) {
    return RowMapping(Curve::Im, 0, range, height);
}

int RowMapping::Row(double v) const {
    return rtl::RoundToInt32(Constant() ? ConstantRow() : Argument(v));
}

bool RowMapping::Constant() const {
    return curve_ == Curve::P ? maxP_ == 0 : range_.hi == range_.lo;
}

double RowMapping::ConstantRow() const {
    return curve_ == Curve::P ? 0 : height_ / 2.0;
}

double RowMapping::Argument(double v) const {
    if (curve_ == Curve::P) return DensityRowArgument<double>(v, maxP_, height_);
    return PartRowArgument<double>(v, {range_.lo, range_.hi}, height_);
}

double RowMapping::Slope() const {
    const double h = height_;
    return curve_ == Curve::P ? h / std::fabs(maxP_) : (h / 2) / std::fabs(range_.hi - range_.lo);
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
    const double base = curve_ == Curve::P ? 0 : std::fabs(range_.lo);
    const double bound = (slope * (1 + kSlopeRounding) + rtl::kSubnormalStep) * error +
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

void PlotCurve(TSimulationState& state, Curve curve, int StepIndex, TBitmap& Bitmap, const PlotSwitches& switches,
               CurveValuesFn values, CurveValuesFn drawValues) {
    std::vector<double>& buffer = ValueBuffer();
    if (StepIndex != 0 && drawValues) values = drawValues;
    // Each part raises the error of its own first fault.
    rtl::FpGuarded([&]<class T>(T) { ValuesStep<T>(values, state, curve, switches, buffer); });
    if (StepIndex == 0) rtl::FpGuarded([&]<class T>(T) { ScanStep<T>(state, curve, buffer); });
    rtl::FpGuarded([&]<class T>(T) { DrawStep<T>(state, curve, buffer, switches, Bitmap); });
}

void ScanCurve(TSimulationState& state, Curve curve, const PlotSwitches& switches, CurveValuesFn values) {
    std::vector<double>& buffer = ValueBuffer();
    rtl::ClearFpFaults();  // only this scan's own arithmetic decides whether it commits
    values(state, curve, switches, buffer);
    ScanCurve(state, curve, buffer);
}
