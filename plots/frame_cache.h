// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a run keeps from frame to frame besides the simulation state: the plane-wave
// sums, each curve's column values, and the draw passes' count of recomputed columns.
// The run owns one and passes it to every curve routine; nothing else holds such state.
#include <vector>

#include "plots/curves.h"
#include "plots/wave_sums.h"

// The draw passes' columns whose value came from the rotated sums (the exact zeros
// beyond the walls are not counted), and how many of them were recomputed term by term
// because the sums' error bound could have moved them to another row.
struct DrawPassFallbacks {
    long long Checked = 0;
    long long Recomputed = 0;
};

struct FrameCache {
    WaveSumCache Sums;
    // Each curve's values at columns 0..PlotWidth: on the first frame those its scan pass
    // fixed the extremes from, which its draw pass then draws.
    PerCurve<std::vector<double>> Values;
    DrawPassFallbacks Fallbacks;
};
