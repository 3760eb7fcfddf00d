#include "plots/plot_canvas.h"

#include "platform/rtl/fpguard.h"
#include "platform/rtl/rounding.h"
#include "sim/simulation_state.h"

using raster::TBitmap;
using raster::TCanvas;
using raster::TColor;

namespace {

void FillBlock(TCanvas& canvas, TColor color, int x1, int y1, int x2, int y2) {
    canvas.Pen.Color = color;
    canvas.Brush.Color = color;
    canvas.Rectangle(x1, y1, x2, y2);
}

// Scratch buffer for one curve's column values; reused from call to call.
std::vector<double>& ValueBuffer() {
    static std::vector<double> buffer;
    return buffer;
}

}  // namespace

void DrawPlotFrame(TBitmap& Bitmap, const PlotSwitches& switches) {
    const TSimulationState& s = SimulationState;
    TCanvas& canvas = Bitmap.Canvas();
    FillBlock(canvas, raster::clWhite, 0, 0, s.PlotWidth, s.PlotHeight);
    if (switches.RightWall) FillBlock(canvas, raster::clGray, s.PlotWidth * 9 / 10, 0, s.PlotWidth, s.PlotHeight);
    if (switches.LeftWall) FillBlock(canvas, raster::clGray, 0, 0, s.PlotWidth / 10, s.PlotHeight);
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

void DrawCurve(Curve curve, std::span<const double> values, const PlotSwitches& switches, TBitmap& Bitmap) {
    const TSimulationState& s = SimulationState;
    TCanvas& canvas = Bitmap.Canvas();
    canvas.Pen.Color = CurveColor(curve);
    const PartRange range = curve == Curve::P ? PartRange{0, 0} : PartRangeOf(curve, switches);
    const double maxP = s.MaxP;
    for (int i = 1; i <= s.PlotWidth && i < static_cast<int>(values.size()); ++i) {
        const int y = curve == Curve::P ? RowOfDensity(values[i], maxP, s.PlotHeight)
                                        : RowOfPart(values[i], range, s.PlotHeight);
        if (i == 1)
            canvas.MoveTo(i, y);
        else
            canvas.LineTo(i, y);
    }
}

void PlotCurve(Curve curve, int StepIndex, TBitmap& Bitmap, const PlotSwitches& switches, CurveValuesFn values) {
    std::vector<double>& buffer = ValueBuffer();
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
