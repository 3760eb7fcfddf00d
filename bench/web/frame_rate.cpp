// SPDX-License-Identifier: GPL-3.0-or-later
// Milliseconds per frame of a run's later frames, composed as the time loop composes
// them (frame and walls, then P, Im and Re), on one thread: 1000 plane waves at the
// right wall on a 1920 x 1080 plot by default. Built natively and for the browser
// (frame_rate.html, run in headless Chromium by bench/web/frame_rate.sh), so that the
// same frames are timed both ways. Drawing the bitmap on the page is not included.
//
//   fp_frame_rate [frames [repetitions]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "compute/phase_rotation.h"
#include "plots/frame_curves.h"
#include "plots/plot_canvas.h"
#include "state/simulation_state.h"
#include "tests/plots/standard_runs.h"

namespace {

using standard_runs::Family;

constexpr Family kFamily = Family::WallWaves;
constexpr standard_runs::PlotSize kSize{1920, 1080};
constexpr int kWaves = 1000;

// One frame as the run composes it; the time advances after it, as in the time loop.
void ComposeFrame(FrameCache& cache, int step, raster::TBitmap& bitmap, const PlotSwitches& sw) {
    DrawPlotFrame(SimulationState, bitmap, sw);
    ComposeCurves(cache, SimulationState, step, bitmap, sw);
    SimulationState.SimTime = SimulationState.SimTime + SimulationState.TimeStep;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
    standard_runs::SetUpRun(kFamily, kSize, kWaves);
    const PlotSwitches sw = standard_runs::SwitchesOf(kFamily);
    raster::TBitmap bitmap(kSize.width, kSize.height);
    FrameCache cache;
    ComposeFrame(cache, 0, bitmap, sw);  // the first frame scans the extremes
    int step = 1;
    std::vector<double> perFrame;
    for (int r = 0; r < repetitions; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) ComposeFrame(cache, step++, bitmap, sw);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        perFrame.push_back(elapsed.count() / frames);
        std::printf("repetition %d: %.3f ms per frame\n", r + 1, perFrame.back());
    }
    std::sort(perFrame.begin(), perFrame.end());
    std::printf(
        "1000 plane waves at the right wall, 1920 x 1080, %d frames x %d: median %.3f ms per frame "
        "(%.0f frames per second)\n",
        frames, repetitions, perFrame[perFrame.size() / 2], 1000 / perFrame[perFrame.size() / 2]);
    std::printf("kernels: %s\n", phase_rotation::ActiveTargetName());
    std::printf("done\n");
    return 0;
}
