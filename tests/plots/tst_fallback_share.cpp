// SPDX-License-Identifier: GPL-3.0-or-later
// How often the draw pass of the plane-wave curves falls back to a column's literal sums
// on the benchmarks' standard runs: every column whose row the rotation's error bound
// could change is recomputed term by term, so a share that grows means a bound or margin
// that has become looser than it needs to be (and frames that have become slower).
#include <QtTest>

#include "compute/phase_rotation.h"
#include "plots/frame_curves.h"
#include "plots/plot_canvas.h"
#include "state/simulation_state.h"
#include "tests/plots/standard_runs.h"

namespace {

using standard_runs::Family;

// Measured: 2 of 1,866,180 columns (about 1.1e-6) over these runs with the AVX3 (AVX-512) kernels.
// The limit, about ten times that, leaves room for another instruction set's last bits
// and catches a bound or margin grown ten times looser.
constexpr double kMaxFallbackShare = 1e-5;

// The frames of a run after the first, as in the benchmarks' comparison with the
// literal frames plus a few more.
constexpr int kLaterSteps[] = {1, 2, 3, 4, 5, 6, 7, 8, 50, 200};

// Draws a run's first frame and its later frames (P, Im and Re each); returns the
// fallbacks of the later frames.
DrawPassFallbacks RunFallbacks(Family family, standard_runs::PlotSize size, int waves) {
    standard_runs::SetUpRun(family, size, waves);
    const PlotSwitches switches = standard_runs::SwitchesOf(family);
    raster::TBitmap bitmap(size.width, size.height);
    FrameCache cache;
    SimulationState.SimTime = 0;
    ComposeCurves(cache, SimulationState, 0, bitmap, switches);
    cache.Fallbacks = {};
    for (int step : kLaterSteps) {
        SimulationState.SimTime = step * SimulationState.TimeStep;
        DrawPlotFrame(SimulationState, bitmap, switches);
        ComposeCurves(cache, SimulationState, step, bitmap, switches);
    }
    return cache.Fallbacks;
}

}  // namespace

class TestFallbackShare : public QObject {
    Q_OBJECT

private slots:
    void shareOfLiteralColumnsStaysSmall() {
        long long checked = 0;
        long long recomputed = 0;
        for (Family family : standard_runs::kWaveFamilies)
            for (const standard_runs::PlotSize& size : standard_runs::kSizes)
                for (int waves : standard_runs::kWaveCounts) {
                    const DrawPassFallbacks run = RunFallbacks(family, size, waves);
                    QVERIFY2(run.Checked > 0, "the rotation was not used");
                    checked += run.Checked;
                    recomputed += run.Recomputed;
                }
        const double share = static_cast<double>(recomputed) / static_cast<double>(checked);
        qInfo("fallback columns: %lld of %lld (%.3g), kernels %s", recomputed, checked, share,
              phase_rotation::ActiveTargetName());
        QVERIFY2(share <= kMaxFallbackShare,
                 qPrintable(QString("share %1 above %2").arg(share).arg(kMaxFallbackShare)));
    }
};

QTEST_APPLESS_MAIN(TestFallbackShare)
#include "tst_fallback_share.moc"
