/*
 * Fills the plane-wave tables in the global state at run start. ChooseAndFillWaveSet picks the
 * filler, and both fillers store through SetWaveEntry, which reads Planck, Mass, K0 and Alpha, so
 * these must be set beforehand.
 */
#include "sim/wave_set.h"

#include <cmath>
#include <numbers>

#include "platform/rtl/convert.h"
#include "sim/simulation_state.h"

void SetWaveEntry(int n, double k) {
    TSimulationState& s = SimulationState;
    s.WaveK[n] = k;
    s.WaveOmega[n] = s.Planck * (k * k) / (2 * s.Mass);
    const double d = k - s.K0;
    s.WaveAmp[n] = std::exp(-((d * d) * s.Alpha));
}

void FillAutomaticWaves(int count) {
    const TSimulationState& s = SimulationState;
    double dk = 0;
    double k = s.K0;
    if (count > 1) {
        dk = (6 / std::sqrt(s.Alpha)) / (count - 1);
        // Starts one step low because the loop adds dk before storing: K0 = 0, Alpha = 1, count =
        // 3 gives dk = 3, start -6, entries -3, 0, 3.
        k = s.K0 - 3 / std::sqrt(s.Alpha) - dk;
    }
    for (int n = 1; n <= count; ++n) {
        k = k + dk;
        SetWaveEntry(n, k);
    }
}

void FillBoxModes(int count) {
    TSimulationState& s = SimulationState;
    // Must precede the loop, as SetWaveEntry weights with Alpha.
    s.Alpha = s.RightWallX - s.LeftWallX;
    const double length = s.Alpha;
    for (int n = 1; n <= count; ++n) SetWaveEntry(n, n * std::numbers::pi / length);
}

WaveSetResult ChooseAndFillWaveSet(const WaveSetChoice& choice) {
    if (!choice.Discrete) return WaveSetResult::Ready;
    const std::int32_t count = rtl::StrToInt(choice.CountText);
    if (count > MaxWaves) return WaveSetResult::TooMany;
    SimulationState.WaveCount = count;
    if (choice.LeftWall)
        FillBoxModes(count);
    else if (!choice.Manual)
        FillAutomaticWaves(count);
    return WaveSetResult::Ready;
}
