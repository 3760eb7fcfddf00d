#include "plots/plot_canvas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/rtl/fpguard.h"
#include "platform/rtl/rounding.h"
#include "state/simulation_state.h"

using raster::TBitmap;
using raster::TCanvas;
using raster::TColor;

namespace {

// The frame's blocks in drawing order: the white background, then the checked walls.
std::vector<raster::TBlock> FrameBlocks(const PlotSwitches& switches) {
    const TSimulationState& s = SimulationState;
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
void DrawPlotFrame(TBitmap& Bitmap, const PlotSwitches& switches) {
    const std::vector<raster::TBlock> blocks = FrameBlocks(switches);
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

int ScanColumnCount() {
    return SimulationState.PlotWidth < 0 ? 0 : SimulationState.PlotWidth + 1;
}

void ScanCurve(Curve curve, std::span<const double> values) {
    if (values.empty()) return;
    double maxValue = values[0];
    double minValue = values[0];
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double v = values[i];
        if (v > maxValue) maxValue = v;
        if (v < minValue) minValue = v;
    }
    rtl::Observe(maxValue);
    rtl::Observe(minValue);
    // A scan whose values faulted leaves the previous extremes; the caller's guard
    // raises the fault.
    if (rtl::TestFpFaults() != 0) return;
    TSimulationState& s = SimulationState;
    if (curve == Curve::P) {
        s.MaxP = maxValue;
    } else {
        (curve == Curve::Im ? s.MaxIm : s.MaxRe) = maxValue;
        (curve == Curve::Im ? s.MinIm : s.MinRe) = minValue;
    }
}

PartRange PartRangeOf(Curve curve, const PlotSwitches& switches) {
    const TSimulationState& s = SimulationState;
    if (switches.ImFi && switches.ReFi) {
        return {s.MinIm < s.MinRe ? s.MinIm : s.MinRe, s.MaxIm > s.MaxRe ? s.MaxIm : s.MaxRe};
    }
    return curve == Curve::Im ? PartRange{s.MinIm, s.MaxIm} : PartRange{s.MinRe, s.MaxRe};
}

int RowOfDensity(double P, double MaxP, int PlotHeight) {
    if (MaxP == 0) return 0;
    const double h = PlotHeight;
    return rtl::RoundToInt32(h - (h * P) / MaxP);
}

int RowOfPart(double v, PartRange range, int PlotHeight) {
    const double h = PlotHeight;
    if (range.hi == range.lo) return rtl::RoundToInt32(h / 2);
    return rtl::RoundToInt32(h / 2 - (((v - range.lo) * h) / 2) / (range.hi - range.lo));
}

RowMapping::RowMapping(Curve curve, const PlotSwitches& switches)
    : curve_(curve),
      maxP_(SimulationState.MaxP),
      range_(curve == Curve::P ? PartRange{0, 0} : PartRangeOf(curve, switches)),
      height_(SimulationState.PlotHeight) {}

int RowMapping::Row(double v) const {
    return curve_ == Curve::P ? RowOfDensity(v, maxP_, height_) : RowOfPart(v, range_, height_);
}

bool RowMapping::Constant() const {
    return curve_ == Curve::P ? maxP_ == 0 : range_.hi == range_.lo;
}

double RowMapping::Argument(double v) const {
    const double h = height_;
    if (curve_ == Curve::P) return h - (h * v) / maxP_;
    return h / 2 - (((v - range_.lo) * h) / 2) / (range_.hi - range_.lo);
}

double RowMapping::Slope() const {
    const double h = height_;
    return curve_ == Curve::P ? h / std::fabs(maxP_) : (h / 2) / std::fabs(range_.hi - range_.lo);
}

bool RowMapping::MayChangeRow(double v, double error) const {
    // Far above any error bound a value's computation states, and never below this.
    constexpr double kMinMargin = 1e-6;
    constexpr double kMarginFactor = 64;
    constexpr double kUnitRoundoff = DBL_EPSILON / 2;
    if (Constant()) return false;
    const double r = Argument(v);
    const double slope = Slope();
    const double base = curve_ == Curve::P ? 0 : std::fabs(range_.lo);
    // The value's error through the mapping, plus the mapping's own roundings on either
    // side: a few units of roundoff of each of its terms.
    const double bound = slope * error * (1 + 1e-9) + 16 * kUnitRoundoff * (std::fabs(r) + height_ + slope * (std::fabs(v) + base));
    const double margin = std::max(kMinMargin, kMarginFactor * bound);
    if (!std::isfinite(r) || !std::isfinite(margin)) return true;
    return rtl::RoundToInt32(r - margin) != rtl::RoundToInt32(r + margin);
}

void DrawCurve(Curve curve, std::span<const double> values, const PlotSwitches& switches, TBitmap& Bitmap) {
    const TSimulationState& s = SimulationState;
    TCanvas& canvas = Bitmap.Canvas();
    canvas.Pen.Color = CurveColor(curve);
    const RowMapping rows(curve, switches);
    for (int i = 1; i <= s.PlotWidth && i < static_cast<int>(values.size()); ++i) {
        const int y = rows.Row(values[i]);
        if (i == 1)
            canvas.MoveTo(i, y);
        else
            canvas.LineTo(i, y);
    }
}

void PlotCurve(Curve curve, int StepIndex, TBitmap& Bitmap, const PlotSwitches& switches, CurveValuesFn values,
               CurveValuesFn drawValues) {
    std::vector<double>& buffer = ValueBuffer();
    if (StepIndex != 0 && drawValues) values = drawValues;
    values(curve, switches, buffer);
    if (StepIndex == 0) ScanCurve(curve, buffer);
    DrawCurve(curve, buffer, switches, Bitmap);
}

void ScanCurve(Curve curve, const PlotSwitches& switches, CurveValuesFn values) {
    std::vector<double>& buffer = ValueBuffer();
    rtl::ClearFpFaults();  // only this scan's own arithmetic decides whether it commits
    values(curve, switches, buffer);
    ScanCurve(curve, buffer);
}
