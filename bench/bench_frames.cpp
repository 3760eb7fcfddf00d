// SPDX-License-Identifier: GPL-3.0-or-later
// Whole frames of every curve family (frame cleared and walled, then P, Im and Re drawn)
// on full-HD (1920 x 1061) and 4K (3840 x 2141) plots, with 10, 200 and 1000 plane waves
// in the discrete families, measured side by side with a literal evaluation of the
// formulas: every routine evaluates every column afresh, and the plane-wave routines
// form every phase and term afresh, as the formulas read.
//
// Before timing, each configuration's frames are drawn both ways and compared pixel for
// pixel; one whose rows differ is reported as an error instead of being timed. The
// discrete families also report how far the rotated sums came from the literal ones:
// the largest error as a fraction of the stated bound, and of the sum of |amplitudes|.
//
// The discrete families' optimised frames are timed once for every instruction set the
// kernels were compiled for and this processor offers (AVX3 = AVX-512, AVX2, SSE4, ...),
// in rows next to each other; the other rows use the set the dispatcher chooses.
#include <benchmark/benchmark.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "compute/phase_rotation.h"
#include "plots/frame_curves.h"
#include "plots/plot_canvas.h"
#include "plots/wave_sums.h"
#include "state/simulation_state.h"
#include "state/wave_set.h"
#include "tests/plots/literal_waves.h"
#include "tests/plots/standard_runs.h"
#include "tests/support/default_run.h"

namespace {

using standard_runs::Family;
using standard_runs::HasWall;
using standard_runs::IsDiscrete;
using standard_runs::SwitchesOf;

enum class Way { Optimised, Literal };

struct Config {
    Family family;
    int width;
    int height;
    int waves;
    std::int64_t target = 0;  // Highway target forced for the kernels; 0: the dispatcher's choice
    auto operator<=>(const Config&) const = default;
};

// Forces the kernels onto one Highway target while it lives (none for target 0).
class ForcedTarget {
public:
    explicit ForcedTarget(std::int64_t target) : forced_(target != 0) {
        if (forced_) hwy::SetSupportedTargetsForTest(target);
    }
    ~ForcedTarget() {
        if (forced_) hwy::SetSupportedTargetsForTest(0);
    }
    ForcedTarget(const ForcedTarget&) = delete;
    ForcedTarget& operator=(const ForcedTarget&) = delete;

private:
    bool forced_;
};

// A run with the control panel's initial values on a maximised plot window.
void SetUpRun(const Config& config) {
    standard_runs::SetUpRun(config.family, {config.width, config.height}, config.waves);
}

// Sigma for the frame's time, in the continuous representation, as the time loop sets it.
void UpdateSigma(Family family) {
    if (!IsDiscrete(family)) fixture::SetFrameTime(SimulationState.SimTime);
}

// The time loop's per-frame update.
void AdvanceTime(Family family) {
    SimulationState.SimTime = SimulationState.SimTime + SimulationState.TimeStep;
    UpdateSigma(family);
}

// The Gaussian packet evaluated literally: the per-call quantities once per routine
// call, everything else per column.
class LiteralPacket {
public:
    LiteralPacket() {
        const TSimulationState& s = SimulationState;
        x0_ = (s.PlotWidth / 4) / s.XZoom;
        sigma2_ = s.Sigma * s.Sigma;
        a_ = std::sqrt(std::numbers::pi / s.Sigma);
        b_ = (s.Planck * s.SimTime) / (2 * s.Mass);
        double sine = (s.Planck * s.SimTime) / (2 * s.Mass * s.Sigma);
        if (sine > 1) sine = 1;
        if (sine < -1) sine = -1;
        const double S = std::asin(sine);
        const double C = std::acos(s.Alpha / s.Sigma);
        phi_ = S > 0 ? C : 2 * std::numbers::pi - C;
    }

    double Value(Curve curve, int i, bool wall) const {
        const double x = i / SimulationState.XZoom;
        if (!wall) {
            const double xi = x - x0_;
            return curve == Curve::P ? Density(xi) : curve == Curve::Im ? Im(xi) : Re(xi);
        }
        const double c = x0_ - SimulationState.RightWallX;
        const double u = x - SimulationState.RightWallX;
        if (u > 0) return 0;
        const double xi1 = u - c;
        const double xi2 = -u - c;
        if (curve == Curve::Im) return Im(xi1) - Im(xi2);
        if (curve == Curve::Re) return Re(xi1) - Re(xi2);
        const double a1 = Im(xi1);
        const double b1 = Re(xi1);
        const double a2 = Im(xi2);
        const double b2 = Re(xi2);
        return b1 * b1 + a1 * a1 + b2 * b2 + a2 * a2 - 2 * (b2 * b1 + a2 * a1);
    }

private:
    double Density(double xi) const {
        const TSimulationState& s = SimulationState;
        const double d = xi - s.Velocity0 * s.SimTime;
        const double e = (d * d * s.Alpha) / (2 * sigma2_);
        return e > 100 ? 0 : std::exp(-e) * std::numbers::pi / s.Sigma;
    }
    double Exponent(double xi) const {
        const TSimulationState& s = SimulationState;
        const double d = xi - s.Velocity0 * s.SimTime;
        return (d * d * s.Alpha) / (4 * sigma2_);
    }
    double Phase(double xi) const {
        const TSimulationState& s = SimulationState;
        const double alpha2 = s.Alpha * s.Alpha;
        const double k02 = s.K0 * s.K0;
        return ((4 * alpha2 * k02 * b_ - xi * xi * b_) - 4 * s.K0 * alpha2 * xi) / 4 / sigma2_;
    }
    double Im(double xi) const {
        const double e = Exponent(xi);
        return e > 100 ? 0 : a_ * std::exp(-e) * std::sin(phi_ + Phase(xi));
    }
    double Re(double xi) const {
        const double e = Exponent(xi);
        return e > 100 ? 0 : a_ * std::exp(-e) * std::cos(phi_ + Phase(xi));
    }

    double x0_, sigma2_, a_, b_, phi_;
};

// Calls pass(curve, valueAt) for P, Im and Re with the family's literal values; the
// packet's per-call quantities are formed afresh for each curve, as each routine forms them.
template <class Pass>
void ForEachLiteralCurve(Family family, const PlotSwitches& switches, Pass pass) {
    for (Curve curve : kCurves) {
        if (IsDiscrete(family)) {
            const bool wall = HasWall(family);
            pass(curve, [&](Curve c, int i) {
                return wall ? literal::WallWaveValue(c, i, switches.LeftWall) : literal::WaveValue(c, i);
            });
            continue;
        }
        const LiteralPacket packet;
        pass(curve, [&](Curve c, int i) { return packet.Value(c, i, HasWall(family)); });
    }
}

// The frame's curves evaluated literally: on the first frame every curve is scanned
// before any is drawn, as the run does.
void LiteralCurves(Family family, int step, raster::TBitmap& bitmap, const PlotSwitches& switches) {
    if (step == 0)
        ForEachLiteralCurve(family, switches, [&](Curve curve, const auto& valueAt) { literal::Scan(curve, valueAt); });
    ForEachLiteralCurve(family, switches,
                        [&](Curve curve, const auto& valueAt) { literal::Draw(curve, bitmap, switches, valueAt); });
}

// One frame: cleared and walled, then P, Im and Re, the optimised way as the run draws it.
void DrawFrame(FrameCache& cache, Family family, Way way, int step, raster::TBitmap& bitmap) {
    const PlotSwitches switches = SwitchesOf(family);
    DrawPlotFrame(SimulationState, bitmap, switches);
    if (way == Way::Optimised) {
        ComposeCurves(cache, SimulationState, step, bitmap, switches);
        return;
    }
    LiteralCurves(family, step, bitmap, switches);
}

bool SamePixels(const raster::TBitmap& a, const raster::TBitmap& b) {
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
}

// Draws frames of a run both ways, the first four and a few later ones, and compares
// pixels and extremes.
bool CompareWithLiteral(const Config& config) {
    const Family family = config.family;
    SetUpRun(config);
    UpdateSigma(family);
    raster::TBitmap optimised(config.width, config.height);
    raster::TBitmap literal(config.width, config.height);
    FrameCache cache;
    for (int step : {0, 1, 2, 3, 50, 200}) {
        SimulationState.SimTime = step * SimulationState.TimeStep;
        UpdateSigma(family);
        const fixture::Extremes before = fixture::ExtremesOf(SimulationState);
        DrawFrame(cache, family, Way::Optimised, step, optimised);
        const fixture::Extremes afterOptimised = fixture::ExtremesOf(SimulationState);
        fixture::SetExtremes(before);
        DrawFrame(cache, family, Way::Literal, step, literal);
        if (!(fixture::ExtremesOf(SimulationState) == afterOptimised) || !SamePixels(optimised, literal)) return false;
    }
    return true;
}

// CompareWithLiteral, made once per configuration.
bool RowsMatchLiteral(const Config& config) {
    static std::map<Config, bool> verdicts;
    const auto found = verdicts.find(config);
    if (found != verdicts.end()) return found->second;
    return verdicts[config] = CompareWithLiteral(config);
}

// The largest distance of the rotated sums from the literal ones over a run's frames,
// as a fraction of the stated bound and of the sum of |amplitudes|.
struct MeasuredError {
    double toBound = 0;
    double toAmplitudes = 0;
};

MeasuredError MeasureRotationError(const Config& config) {
    SetUpRun(config);
    const bool wall = HasWall(config.family);
    const bool leftWall = config.family == Family::BoxWaves;
    double amplitudes = 0;
    for (int j = 1; j <= SimulationState.WaveCount; ++j) amplitudes += std::fabs(SimulationState.WaveAmp[j]);
    MeasuredError measured;
    WaveSumCache cache;
    for (int step = 1; step <= 300; step += 13) {
        SimulationState.SimTime = step * 7.0;
        const WaveColumnSums& literal =
            wall ? WallWaveSums(cache, SimulationState, leftWall) : FreeWaveSums(cache, SimulationState);
        const WaveColumnSums& rotated = wall ? WallWaveSums(cache, SimulationState, leftWall, SumMethod::Rotation)
                                             : FreeWaveSums(cache, SimulationState, SumMethod::Rotation);
        for (std::size_t i = 0; i < literal.Re.size(); ++i) {
            const double error =
                std::max(std::fabs(rotated.Re[i] - literal.Re[i]), std::fabs(rotated.Im[i] - literal.Im[i]));
            if (!rotated.Literal) measured.toBound = std::max(measured.toBound, error / rotated.ErrorBound);
            measured.toAmplitudes = std::max(measured.toAmplitudes, error / amplitudes);
        }
    }
    return measured;
}

// A frame of a running animation: the time advances, and every curve draws. With
// scan set, every frame is drawn as a run's first frame, the scans included.
void BM_Frame(benchmark::State& state, Config config, Way way, bool scan) {
    const ForcedTarget forced(config.target);
    const Family family = config.family;
    if (!RowsMatchLiteral(config)) {
        state.SkipWithError("the optimised rows differ from the literal ones");
        return;
    }
    if (IsDiscrete(family) && way == Way::Optimised && !scan) {
        const MeasuredError measured = MeasureRotationError(config);
        state.counters["error/bound"] = measured.toBound;
        state.counters["error/amplitudes"] = measured.toAmplitudes;
    }
    SetUpRun(config);
    UpdateSigma(family);
    raster::TBitmap bitmap(config.width, config.height);
    FrameCache cache;
    DrawFrame(cache, family, way, 0, bitmap);
    int step = 1;
    for (auto _ : state) {
        AdvanceTime(family);
        DrawFrame(cache, family, way, scan ? 0 : step, bitmap);
        benchmark::DoNotOptimize(bitmap.Bits());
        ++step;
    }
}

// Targets for a row: every compiled and offered one for the discrete families'
// optimised frames after the first, else only the dispatcher's choice.
std::vector<std::int64_t> TargetsFor(Family family, Way way, bool scan) {
    if (!IsDiscrete(family) || way != Way::Optimised || scan) return {0};
    return hwy::SupportedAndGeneratedTargets();
}

void RegisterFamily(const char* name, Family family) {
    for (const auto& size : standard_runs::kSizes)
        for (int waves : standard_runs::kWaveCounts) {
            if (!IsDiscrete(family) && waves != standard_runs::kWaveCounts[0]) continue;
            for (bool scan : {false, true})
                for (Way way : {Way::Optimised, Way::Literal})
                    for (std::int64_t target : TargetsFor(family, way, scan)) {
                        const Config config{family, size.width, size.height, waves, target};
                        std::string label = std::string(name) + "/" + std::to_string(size.width);
                        if (IsDiscrete(family)) label += "/" + std::to_string(waves) + "_waves";
                        label += std::string(scan ? "/scan_frame" : "/frame") +
                                 (way == Way::Optimised ? "/optimised" : "/literal");
                        if (target != 0) label += std::string("/") + hwy::TargetName(target);
                        benchmark::RegisterBenchmark(label.c_str(), BM_Frame, config, way, scan)
                            ->Unit(benchmark::kMillisecond)
                            ->UseRealTime();
                    }
        }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::AddCustomContext("simd", phase_rotation::ActiveTargetName());
    RegisterFamily("free_packet", Family::Packet);
    RegisterFamily("wall_packet", Family::WallPacket);
    RegisterFamily("free_waves", Family::Waves);
    RegisterFamily("wall_waves", Family::WallWaves);
    RegisterFamily("box_waves", Family::BoxWaves);
    RegisterFamily("hand_picked_waves", Family::HandPickedWaves);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
