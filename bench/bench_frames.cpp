// Whole frames of every curve family (frame cleared and walled, then P, Im and Re drawn)
// on a 1920 x 1000 plot with 1000 automatic plane waves, measured side by side with a
// literal evaluation of the formulas: every routine evaluates every column afresh, and
// the plane-wave routines form every phase and term afresh, as the formulas read.
//
// Before timing, each family's frames are drawn both ways and compared pixel for pixel;
// a family whose rows differ is reported as an error instead of being timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "plots/packet_plots.h"
#include "plots/plot_canvas.h"
#include "plots/wave_plots.h"
#include "sim/simulation_state.h"
#include "sim/wave_set.h"
#include "tests/plots/literal_waves.h"
#include "tests/support/default_run.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1000;
constexpr const char* kWaveCount = "1000";

enum class Family { Packet, WallPacket, Waves, WallWaves };
enum class Way { Optimised, Literal };

using Routine = void (*)(int, raster::TBitmap&, const PlotSwitches&);

bool IsDiscrete(Family family) {
    return family == Family::Waves || family == Family::WallWaves;
}

bool HasWall(Family family) {
    return family == Family::WallPacket || family == Family::WallWaves;
}

PlotSwitches SwitchesOf(Family family) {
    PlotSwitches switches;
    switches.Discrete = IsDiscrete(family);
    switches.RightWall = HasWall(family);
    return switches;
}

// A run with the control panel's initial values on a maximised plot window.
void SetUpRun(Family family) {
    fixture::SetDefaultRun(kWidth, kHeight, 0.04);
    SimulationState.TimeStep = 1;
    ChooseAndFillWaveSet(WaveSetChoice{IsDiscrete(family), false, false, kWaveCount});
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

void LiteralRoutine(Family family, Curve curve, int step, raster::TBitmap& bitmap, const PlotSwitches& switches) {
    if (IsDiscrete(family)) {
        const bool wall = HasWall(family);
        literal::Plot(curve, step, bitmap, switches, [&](Curve c, int i) {
            return wall ? literal::WallWaveValue(c, i, switches.LeftWall) : literal::WaveValue(c, i);
        });
        return;
    }
    const LiteralPacket packet;
    literal::Plot(curve, step, bitmap, switches,
                  [&](Curve c, int i) { return packet.Value(c, i, HasWall(family)); });
}

void OptimisedRoutines(Family family, int step, raster::TBitmap& bitmap, const PlotSwitches& switches) {
    static const Routine routines[4][3] = {
        {PlotPacketP, PlotPacketIm, PlotPacketRe},
        {PlotWallPacketP, PlotWallPacketIm, PlotWallPacketRe},
        {PlotWavesP, PlotWavesIm, PlotWavesRe},
        {PlotWallWavesP, PlotWallWavesIm, PlotWallWavesRe},
    };
    for (Routine routine : routines[static_cast<int>(family)]) routine(step, bitmap, switches);
}

// One frame: cleared and walled, then P, Im and Re.
void DrawFrame(Family family, Way way, int step, raster::TBitmap& bitmap) {
    const PlotSwitches switches = SwitchesOf(family);
    DrawPlotFrame(bitmap, switches);
    if (way == Way::Optimised) {
        OptimisedRoutines(family, step, bitmap, switches);
        return;
    }
    for (Curve curve : {Curve::P, Curve::Im, Curve::Re}) LiteralRoutine(family, curve, step, bitmap, switches);
}

bool SamePixels(const raster::TBitmap& a, const raster::TBitmap& b) {
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
}

// Draws the first frames of a run both ways and compares pixels and extremes.
bool CompareWithLiteral(Family family) {
    SetUpRun(family);
    UpdateSigma(family);
    raster::TBitmap optimised(kWidth, kHeight);
    raster::TBitmap literal(kWidth, kHeight);
    for (int step = 0; step < 4; ++step) {
        if (step > 0) AdvanceTime(family);
        const fixture::Extremes before = fixture::ExtremesOf(SimulationState);
        DrawFrame(family, Way::Optimised, step, optimised);
        const fixture::Extremes afterOptimised = fixture::ExtremesOf(SimulationState);
        fixture::SetExtremes(before);
        DrawFrame(family, Way::Literal, step, literal);
        if (!(fixture::ExtremesOf(SimulationState) == afterOptimised) || !SamePixels(optimised, literal)) return false;
    }
    return true;
}

// CompareWithLiteral, made once per family.
bool RowsMatchLiteral(Family family) {
    static int verdict[4] = {};  // 0 not yet compared, 1 identical, -1 different
    int& v = verdict[static_cast<int>(family)];
    if (v == 0) v = CompareWithLiteral(family) ? 1 : -1;
    return v == 1;
}

// A frame of a running animation: the time advances, and every curve draws. With
// scan set, each routine also scans as on a run's first frame.
void BM_Frame(benchmark::State& state, Family family, Way way, bool scan) {
    if (!RowsMatchLiteral(family)) {
        state.SkipWithError("the optimised rows differ from the literal ones");
        return;
    }
    SetUpRun(family);
    UpdateSigma(family);
    raster::TBitmap bitmap(kWidth, kHeight);
    DrawFrame(family, way, 0, bitmap);
    int step = 1;
    for (auto _ : state) {
        AdvanceTime(family);
        DrawFrame(family, way, scan ? 0 : step, bitmap);
        benchmark::DoNotOptimize(bitmap.Bits());
        ++step;
    }
    state.counters["columns"] = kWidth;
}

void RegisterFamily(const char* name, Family family) {
    for (bool scan : {false, true})
        for (Way way : {Way::Optimised, Way::Literal}) {
            const std::string label = std::string(name) + (scan ? "/scan_frame" : "/frame") +
                                      (way == Way::Optimised ? "/optimised" : "/literal");
            benchmark::RegisterBenchmark(label.c_str(), BM_Frame, family, way, scan)->Unit(benchmark::kMillisecond);
        }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterFamily("free_packet", Family::Packet);
    RegisterFamily("wall_packet", Family::WallPacket);
    RegisterFamily("free_waves", Family::Waves);
    RegisterFamily("wall_waves", Family::WallWaves);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
