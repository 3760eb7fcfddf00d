// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The standard runs of the plane-wave families, shared by the benchmarks and the tests
// that measure them: the control panel's initial particle on a maximised plot window
// (full HD or 4K) at zoom 0.04 and time step 1, with 10, 200 or 1000 waves built as at
// run start, or picked by hand.
#include <cmath>
#include <string>

#include "plots/plot_canvas.h"
#include "state/simulation_state.h"
#include "state/wave_set.h"
#include "tests/support/default_run.h"

namespace standard_runs {

enum class Family { Packet, WallPacket, Waves, WallWaves, BoxWaves, HandPickedWaves };

struct PlotSize {
    int width;
    int height;
};
inline constexpr PlotSize kSizes[] = {{1920, 1061}, {3840, 2141}};
inline constexpr int kWaveCounts[] = {10, 200, 1000};
inline constexpr Family kWaveFamilies[] = {Family::Waves, Family::WallWaves, Family::BoxWaves, Family::HandPickedWaves};

inline bool IsDiscrete(Family family) { return family != Family::Packet && family != Family::WallPacket; }

inline bool HasWall(Family family) { return family != Family::Packet && family != Family::Waves; }

inline PlotSwitches SwitchesOf(Family family) {
    PlotSwitches switches;
    switches.Discrete = IsDiscrete(family);
    switches.RightWall = HasWall(family);
    switches.LeftWall = family == Family::BoxWaves;
    return switches;
}

// Wave numbers spread unevenly around K0, as a user clicks them in the editor.
inline void PickByHand(int count) {
    const double k0 = SimulationState.K0;
    for (int n = 1; n <= count; ++n) {
        const double spread = std::fmod(n * 0.6180339887498949, 1.0) - 0.5;
        const double k = k0 * (1 + 1.6 * spread);
        StoreWaveEntry(SimulationState, n, WaveEntryOf(SimulationState, k, SimulationState.Alpha));
    }
    SimulationState.WaveCount = count;
}

// A run with the control panel's initial values on a maximised plot window.
inline void SetUpRun(Family family, PlotSize size, int waves) {
    fixture::SetDefaultRun(size.width, size.height, 0.04);
    SimulationState.TimeStep = 1;
    if (family == Family::HandPickedWaves) return PickByHand(waves);
    ChooseAndFillWaveSet(SimulationState,
                         WaveSetChoice{IsDiscrete(family), family == Family::BoxWaves, false, std::to_string(waves)});
}

}  // namespace standard_runs
