// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/wave_fault_screen.h"

#include <cmath>
#include <span>

#include "plots/column_geometry.h"
#include "plots/wave_formulas.h"

namespace f = wave_formulas;

namespace {

bool AllFinite(std::span<const double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The entries' inputs and the time are finite, and so is the zoom, which is not 0.
bool FiniteInputs(const TSimulationState& s) {
    // The formulas sum entries 1..LastEntry, so entry 0 is left out of the spans below; with no
    // entries they are empty and pass.
    const std::size_t n = static_cast<std::size_t>(f::LastEntry(s));
    return std::isfinite(s.SimTime) && std::isfinite(s.XZoom) && s.XZoom != 0 && AllFinite(std::span(s.WaveK + 1, n)) &&
           AllFinite(std::span(s.WaveOmega + 1, n)) && AllFinite(std::span(s.WaveAmp + 1, n));
}

// Whether the curve's value at some column the routine sums is not finite.
template <class Summed>
bool AnyValueNotFinite(Curve curve, const WaveColumnSums& sums, int first, int last, Summed summed) {
    for (int i = first; i <= last; ++i) {
        if (!summed(i)) continue;
        const auto k = static_cast<std::size_t>(i);
        // The curve's value is tested, not the sums: for P, a finite Re of 1e200 still squares to
        // infinity, while Im ignores an infinite real sum.
        if (!std::isfinite(f::CurveOfSums<double>(curve, sums.Re[k], sums.Im[k]))) return true;
    }
    return false;
}

}  // namespace

bool FreeValuesMayFault(const TSimulationState& s, Curve curve, const WaveColumnSums& sums, int first) {
    // With no column the free routine does no arithmetic, so this comes before the input test.
    if (s.PlotWidth < first) return false;
    if (!FiniteInputs(s)) return true;
    if (!std::isfinite(f::FreeX<double>(s, first)) || !std::isfinite(f::FreeX<double>(s, s.PlotWidth))) return true;
    return AnyValueNotFinite(curve, sums, first, s.PlotWidth, [](int) { return true; });
}

bool WallValuesMayFault(const TSimulationState& s, bool leftWall, Curve curve, const WaveColumnSums& sums, int first) {
    // Unlike in the free screen, inputs and offset are tested before the empty range, because the
    // offset is formed even with no column.
    if (!FiniteInputs(s) || !std::isfinite(s.RightWallX) || (leftWall && !std::isfinite(s.LeftWallX))) return true;
    if (!std::isfinite(f::WallOffset<double>(s))) return true;
    if (s.PlotWidth < first) return false;
    if (!std::isfinite(f::WallX<double>(s, first)) || !std::isfinite(f::WallX<double>(s, s.PlotWidth))) return true;
    return AnyValueNotFinite(curve, sums, first, s.PlotWidth, [&](int i) {
        // The box depends on the curve: with XZoom 10 and RightWallX 5, column 50 has x = 5, which
        // is skipped for Re but tested for P and Im.
        return !f::OutsideTheBox<double>(s, leftWall, curve, f::WallX<double>(s, i));
    });
}
