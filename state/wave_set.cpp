// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/wave_set.h"

#include <cmath>
#include <numbers>

#include "platform/rtl/convert.h"
#include "platform/rtl/fpguard.h"
#include "state/simulation_state.h"

WaveEntry WaveEntryOf(const TSimulationState& s, double k, double alpha) {
    const double d = k - s.K0;
    return {k, s.Planck * (k * k) / (2 * s.Mass), std::exp(-((d * d) * alpha))};
}

void StoreWaveEntry(TSimulationState& s, int n, const WaveEntry& entry) {
    s.WaveK[n] = entry.K;
    s.WaveOmega[n] = entry.Omega;
    s.WaveAmp[n] = entry.Amp;
}

std::vector<WaveEntry> AutomaticWaves(const TSimulationState& s, int count) {
    std::vector<WaveEntry> entries;
    double dk = 0;
    double k = s.K0;
    if (count > 1) {
        dk = (6 / std::sqrt(s.Alpha)) / (count - 1);
        k = s.K0 - 3 / std::sqrt(s.Alpha) - dk;
    }
    for (int n = 1; n <= count; ++n) {
        k = k + dk;
        entries.push_back(WaveEntryOf(s, k, s.Alpha));
    }
    return entries;
}

std::vector<WaveEntry> BoxModes(const TSimulationState& s, int count, double length) {
    std::vector<WaveEntry> entries;
    for (int n = 1; n <= count; ++n) entries.push_back(WaveEntryOf(s, n * std::numbers::pi / length, length));
    return entries;
}

namespace {

// Builds the automatic or box-mode set aside and commits it with its count (and, for
// the box modes, Alpha := L) only when no floating-point fault was raised.
void BuildAndCommit(TSimulationState& s, std::int32_t count, bool boxModes) {
    rtl::ClearFpFaults();
    double alpha = s.Alpha;
    if (boxModes) alpha = s.RightWallX - s.LeftWallX;
    rtl::Observe(alpha);
    std::vector<WaveEntry> entries = boxModes ? BoxModes(s, count, alpha) : AutomaticWaves(s, count);
    rtl::RaiseFpFaults();
    s.Alpha = alpha;
    s.WaveCount = count;
    for (std::size_t i = 0; i < entries.size(); ++i) StoreWaveEntry(s, static_cast<int>(i) + 1, entries[i]);
}

}  // namespace

WaveSetResult ChooseAndFillWaveSet(TSimulationState& s, const WaveSetChoice& choice) {
    if (!choice.Discrete) return WaveSetResult::Ready;
    const std::int32_t count = rtl::StrToInt(choice.CountText);
    if (count > MaxWaves) return WaveSetResult::TooMany;
    if (choice.LeftWall || !choice.Manual)
        BuildAndCommit(s, count, choice.LeftWall);
    else
        s.WaveCount = count;
    return WaveSetResult::Ready;
}
