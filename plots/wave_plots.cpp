// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/wave_plots.h"

#include <cfenv>
#include <cmath>

#include "platform/rtl/checked.h"
#include "platform/rtl/error_model.h"
#include "platform/rtl/fpguard.h"
#include "plots/wave_fault_screen.h"
#include "plots/wave_formulas.h"
#include "plots/wave_sums.h"

namespace {

double CurveValue(Curve curve, ColumnSum sum) {
    switch (curve) {
        case Curve::P: return sum.Re * sum.Re + sum.Im * sum.Im;
        case Curve::Im: return sum.Im;
        case Curve::Re: return sum.Re;
    }
    NoSuchCurve();
}

// The curve's value at columns firstColumn..PlotWidth from the sums, with the faults its
// routine meets there: P = Re^2 + Im^2, or one of the parts. Columns before firstColumn
// (column 0 of a draw pass, never drawn) are 0.
void FillFromSums(Curve curve, const WaveColumnSums& sums, std::size_t firstColumn, std::vector<double>& out) {
    RaiseSumFaults(sums, curve, static_cast<int>(firstColumn));
    const std::size_t columns = sums.Re.size();
    out.assign(columns, 0.0);
    for (std::size_t i = firstColumn; i < columns; ++i) out[i] = CurveValue(curve, {sums.Re[i], sums.Im[i]});
}

// Whether the curve's wall sum is 0 on the wall columns themselves, which lie inside the
// box of the sums: the real part's is.
bool ZeroOnTheWalls(Curve curve) {
    switch (curve) {
        case Curve::P:
        case Curve::Im: return false;
        case Curve::Re: return true;
    }
    NoSuchCurve();
}

void ZeroOnTheWalls(const ColumnGeometry& g, Curve curve, std::size_t firstColumn, std::vector<double>& out) {
    if (!ZeroOnTheWalls(curve)) return;
    for (std::size_t i = firstColumn; i < out.size(); ++i)
        if (g.OutsideFor(curve, g.WallX(static_cast<int>(i)))) out[i] = 0;
}

// Whether the curve's value is a square of the sums (P) rather than one of them.
bool IsSquareOfSums(Curve curve) {
    switch (curve) {
        case Curve::P: return true;
        case Curve::Im:
        case Curve::Re: return false;
    }
    NoSuchCurve();
}

// How far the curve's value at column i may lie from its literal value, given the sums'
// bound e: e for a part. For P = Re^2 + Im^2, |Re^2 - Re'^2| <= e (2|Re| + e) for each
// part, plus the roundings of the two squares and their sum in both values (each P
// within gamma_2 of its exact value, and eta for each square that underflows).
double ValueErrorBound(Curve curve, const WaveColumnSums& sums, std::size_t i, double value) {
    // gamma_2 for each of the two values, doubled to cover the second-order terms.
    constexpr double kSquareRoundings = 4 * rtl::Gamma(2);
    constexpr double kSquareUnderflows = 4;  // two squares in each of the two values
    const double e = sums.ErrorBound;
    if (!IsSquareOfSums(curve)) return e;
    const double d = e * (2 * std::fabs(sums.Re[i]) + 2 * std::fabs(sums.Im[i]) + 2 * e);
    return d + kSquareRoundings * (std::fabs(value) + d) + kSquareUnderflows * rtl::kSubnormalStep;
}

// Restores the floating-point status flags on leaving the scope: the row checks work
// on approximate values and must not raise a fault that the literal values would not.
class KeepFpFlags {
public:
    KeepFpFlags() { std::fegetexceptflag(&flags_, FE_ALL_EXCEPT); }
    ~KeepFpFlags() { std::fesetexceptflag(&flags_, FE_ALL_EXCEPT); }
    KeepFpFlags(const KeepFpFlags&) = delete;
    KeepFpFlags& operator=(const KeepFpFlags&) = delete;

private:
    std::fexcept_t flags_;
};

// For the draw pass: every drawn column whose row the sums' error could change gets
// its literal value, so the curve falls on exactly the rows of the literal values.
// Columns where exact(i) holds already have their literal value.
template <class IsExact>
void KeepLiteralRows(DrawPassFallbacks& fallbacks, const TSimulationState& state, Curve curve,
                     const PlotSwitches& switches, const WaveColumnSums& sums, std::vector<double>& out,
                     IsExact exact) {
    if (sums.Literal) return;
    const KeepFpFlags keepFlags;
    const RowMapping rows(state, curve, switches);
    for (std::size_t i = kFirstDrawnColumn; i < out.size(); ++i) {
        if (exact(i)) continue;
        ++fallbacks.Checked;
        const double v = out[i];
        if (std::isfinite(v) && !rows.MayChangeRow(v, ValueErrorBound(curve, sums, i, v))) continue;
        ++fallbacks.Recomputed;
        out[i] = CurveValue(curve, sums.LiteralAt(static_cast<int>(i)));
    }
}

// The checked evaluation of a pass's formulas over columns first..PlotWidth. With status
// flags it runs because they showed faults; without them, only where the screen finds
// that the values, made from the sums that the pass's own values share through the
// cache, may have met one (else out stays empty: no fault).
void CheckFree(FrameCache& cache, const TSimulationState& state, Curve curve, SumMethod method, int first,
               CheckedColumns& out) {
    if constexpr (!rtl::kHasFaultFlags) {
        if (!FreeValuesMayFault(state, curve, FreeWaveSums(cache.Sums, state, method), first)) return;
    }
    CheckColumns(state.PlotWidth, first, out,
                 [&](int i) { return wave_formulas::FreeValue<rtl::Checked>(state, curve, i); });
}

// The wall sum's routine forms its offset c before any column.
void CheckWall(FrameCache& cache, const TSimulationState& state, Curve curve, bool leftWall, SumMethod method,
               int first, CheckedColumns& out) {
    if constexpr (!rtl::kHasFaultFlags) {
        const WaveColumnSums& sums = WallWaveSums(cache.Sums, state, leftWall, method);
        if (!WallValuesMayFault(state, leftWall, curve, sums, first)) return;
    }
    rtl::Checked c;
    out.Before = CheckedFirstFault([&] { c = wave_formulas::WallOffset<rtl::Checked>(state); });
    CheckColumns(state.PlotWidth, first, out,
                 [&](int i) { return wave_formulas::WallValue<rtl::Checked>(state, leftWall, curve, c, i); });
}

}  // namespace

void WavesValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches&,
                 std::vector<double>& out) {
    FillFromSums(curve, FreeWaveSums(cache.Sums, state, SumMethod::Literal), kFirstScannedColumn, out);
}

void WavesDrawValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                     std::vector<double>& out) {
    const WaveColumnSums& sums = FreeWaveSums(cache.Sums, state, SumMethod::Rotation);
    FillFromSums(curve, sums, kFirstDrawnColumn, out);
    KeepLiteralRows(cache.Fallbacks, state, curve, switches, sums, out, [](std::size_t) { return false; });
}

void WallWavesValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                     std::vector<double>& out) {
    FillFromSums(curve, WallWaveSums(cache.Sums, state, switches.LeftWall, SumMethod::Literal), kFirstScannedColumn,
                 out);
    ZeroOnTheWalls(ColumnGeometry::Of(state, switches.LeftWall), curve, kFirstScannedColumn, out);
}

void WallWavesDrawValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                         std::vector<double>& out) {
    const WaveColumnSums& sums = WallWaveSums(cache.Sums, state, switches.LeftWall, SumMethod::Rotation);
    const ColumnGeometry g = ColumnGeometry::Of(state, switches.LeftWall);
    FillFromSums(curve, sums, kFirstDrawnColumn, out);
    ZeroOnTheWalls(g, curve, kFirstDrawnColumn, out);
    // Outside the box every value is an exact 0.
    KeepLiteralRows(cache.Fallbacks, state, curve, switches, sums, out,
                    [&](std::size_t i) { return g.OutsideFor(curve, g.WallX(static_cast<int>(i))); });
}

void CheckWavesValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches&, int first,
                      CheckedColumns& out) {
    CheckFree(cache, state, curve, SumMethod::Literal, first, out);
}

void CheckWavesDrawValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches&, int first,
                          CheckedColumns& out) {
    CheckFree(cache, state, curve, SumMethod::Rotation, first, out);
}

void CheckWallWavesValues(FrameCache& cache, const TSimulationState& state, Curve curve, const PlotSwitches& switches,
                          int first, CheckedColumns& out) {
    CheckWall(cache, state, curve, switches.LeftWall, SumMethod::Literal, first, out);
}

void CheckWallWavesDrawValues(FrameCache& cache, const TSimulationState& state, Curve curve,
                              const PlotSwitches& switches, int first, CheckedColumns& out) {
    CheckWall(cache, state, curve, switches.LeftWall, SumMethod::Rotation, first, out);
}
