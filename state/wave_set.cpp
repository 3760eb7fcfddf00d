// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/wave_set.h"

#include <cmath>

#include "platform/rtl/convert.h"
#include "platform/rtl/fpguard.h"
#include "state/simulation_state.h"
#include "state/wave_formulas.h"

namespace {

WaveEntry EntryOf(const WaveEntryAs<double>& e) { return {e.K, e.Omega, e.Amp}; }

std::vector<WaveEntry> EntriesOf(const std::vector<WaveEntryAs<double>>& entries) {
    std::vector<WaveEntry> result;
    result.reserve(entries.size());
    for (const WaveEntryAs<double>& e : entries) result.push_back(EntryOf(e));
    return result;
}

// Builds the automatic or box-mode set aside and commits it with its count (and, for
// the box modes, Alpha := L) only when no floating-point fault was raised; a fault
// raises the error of the first one the build meets.
void BuildAndCommit(TSimulationState& s, std::int32_t count, bool boxModes) {
    const WaveBuildAs<double> build = rtl::FpGuarded([&]<class T>(T) { return BuildWavesAs<T>(s, count, boxModes); });
    s.Alpha = build.Alpha;
    s.WaveCount = count;
    for (std::size_t i = 0; i < build.Entries.size(); ++i)
        StoreWaveEntry(s, static_cast<int>(i) + 1, EntryOf(build.Entries[i]));
}

}  // namespace

WaveEntry WaveEntryOf(const TSimulationState& s, double k, double alpha) {
    return EntryOf(WaveEntryFor<double>(s, k, alpha));
}

void StoreWaveEntry(TSimulationState& s, int n, const WaveEntry& entry) {
    s.WaveK[n] = entry.K;
    s.WaveOmega[n] = entry.Omega;
    s.WaveAmp[n] = entry.Amp;
}

std::vector<WaveEntry> AutomaticWaves(const TSimulationState& s, int count) {
    return EntriesOf(AutomaticWavesAs<double>(s, count));
}

std::vector<WaveEntry> BoxModes(const TSimulationState& s, int count, double length) {
    return EntriesOf(BoxModesAs<double>(s, count, length));
}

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
