// SPDX-License-Identifier: GPL-3.0-or-later
// The plane-wave curves of a run drawn by the fast path against the literal values.
// Each input is a run: a plot size (tile edges included), a set of 1 to 1000 waves
// (automatic, box modes, or hand-picked with amplitudes from subnormal to 1e150,
// cancellation, duplicate and opposite wave numbers, k = 0 and omega = 0), walls
// anywhere, a zoom of either sign from 1e-6 to 1e6, a start time that puts the phases
// near 2^40 on either side, and optionally a time step or a change of the set that makes
// a later frame overflow or turn NaN. The first frame is scanned term by term, as a run
// does; later frames compute both the literal values and the draw pass's values.
//
// Checked at every later frame, for every checked curve:
//  - the draw pass raises the fault flags (invalid, division by zero, overflow) that the
//    curve's own literal evaluation raises at the drawn columns 1..PlotWidth;
//  - without a fault, every drawn column falls on the row of the literal value;
//  - the rotated sums lie within their stated bound of the literal sums at every column,
//    or are the literal sums bit for bit where they say so.
// The work per input is capped (waves x columns), so one input takes milliseconds.
#include <algorithm>
#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/byte_reader.h"
#include "platform/rtl/errors.h"
#include "platform/rtl/fpguard.h"
#include "plots/frame_curves.h"
#include "plots/plot_canvas.h"
#include "plots/wave_plots.h"
#include "plots/wave_sums.h"
#include "state/simulation_state.h"
#include "state/wave_set.h"
#include "tests/plots/literal_waves.h"

namespace {

constexpr int kMaxWidth = 3840;
constexpr int kMaxHeight = 2200;
constexpr int kTileColumns = 256;
constexpr int kMaxLaterFrames = 4;
// Waves x columns per frame at most: the literal sums dominate the cost.
constexpr long kMaxTermsPerFrame = 30000;
constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Raw: entries given bit for bit by the input.
enum class SetKind { Automatic, BoxModes, HandPicked, Raw };

struct RunCase {
    int width = 0;
    int height = 0;
    double zoom = 0;
    bool rightWall = false;  // "Right Wall": the wall sum
    bool leftWall = false;   // "Left Wall"
    bool checks[3] = {};     // "P", "Im fi", "Re fi"
    SetKind kind = SetKind::Automatic;
    int count = 0;
    double startTime = 0;
    double timeStep = 0;
    int frames = 0;      // later frames
    int faultFrame = 0;  // later frame (1..frames) whose set turns bad; 0: none
    std::string log;     // the case spelled out, for a report
};

// SplitMix64: the per-entry values of a hand-picked set, from a seed in the input.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }  // [0, 1)
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_;
};

std::uint16_t Word(ByteReader& in) { return static_cast<std::uint16_t>((in.Byte() << 8) | in.Byte()); }

// 10^e for e spread over [lo, hi] by a 16-bit word.
double LogUniform(ByteReader& in, double lo, double hi) { return std::pow(10.0, lo + (hi - lo) * Word(in) / 65535.0); }

// A plot width: a tile edge (a multiple of 256, or one off it), 1..3, or any.
int Width(ByteReader& in) {
    const std::uint8_t selector = in.Byte();
    if (selector < 45) return std::clamp(kTileColumns * (selector / 3 + 1) + selector % 3 - 1, 1, kMaxWidth);
    if (selector < 60) return 1 + selector % 3;
    return 1 + Word(in) % kMaxWidth;
}

// A double given bit for bit (8 bytes, most significant first).
double RawDouble(ByteReader& in) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | in.Byte();
    return std::bit_cast<double>(bits);
}

double Signed(ByteReader& in, double magnitude) { return (in.Byte() & 1) ? -magnitude : magnitude; }

// The state a Start leaves for a run on the given plot: the particle, Alpha and K0, and
// the walls where Start places them or anywhere.
void SetParticleAndPlot(ByteReader& in, RunCase& c) {
    TSimulationState& s = SimulationState;
    s = TSimulationState{};
    const std::uint8_t particle = in.Byte();
    if (particle < 128) {
        s.Mass = 0.1, s.Velocity0 = 5, s.VelocityDispersion = 0.1, s.Planck = 100;
        if (particle & 1) s.Velocity0 = 100 + 100 * Word(in) / 65535.0;
    } else if (particle == 255) {
        s.Mass = RawDouble(in);
        s.Velocity0 = RawDouble(in);
        s.VelocityDispersion = RawDouble(in);
        s.Planck = RawDouble(in);
    } else {
        s.Mass = LogUniform(in, -3, 3);
        s.Velocity0 = Signed(in, LogUniform(in, -3, 3));
        s.VelocityDispersion = LogUniform(in, -3, 2);
        s.Planck = LogUniform(in, -3, 3);
    }
    s.Alpha = s.Planck / ((s.Mass * s.VelocityDispersion) * s.VelocityDispersion);
    s.K0 = (s.Mass * s.Velocity0) / s.Planck;
    s.PlotWidth = c.width;
    s.PlotHeight = c.height;
    s.XZoom = c.zoom;
    if (in.Byte() < 160) {
        s.RightWallX = ((s.PlotWidth * 9) / 10) / s.XZoom;
        s.LeftWallX = (s.PlotWidth / 10) / s.XZoom;
    } else {  // anywhere on the plot or beyond it, the left wall possibly right of the right one
        const double span = (c.width + 1) / std::fabs(c.zoom);
        s.RightWallX = span * (2.4 * Word(in) / 65535.0 - 1.2);
        s.LeftWallX = span * (2.4 * Word(in) / 65535.0 - 1.2);
    }
}

// One hand-picked entry: wave numbers around K0 or far off, duplicated or opposite;
// amplitudes from subnormal to 1e150, cancelling their predecessor; omega by the entry
// rule, 0, or anything.
WaveEntry PickEntry(Random& r, const WaveEntry* previous, double kScale, double ampExponent) {
    const TSimulationState& s = SimulationState;
    WaveEntry e;
    switch (r.Below(8)) {
        case 0: e.K = 0; break;
        case 1: e.K = previous ? previous->K : s.K0; break;
        case 2: e.K = previous ? -previous->K : -s.K0; break;
        case 3: e.K = s.K0; break;
        default: e.K = kScale * (2 * r.Unit() - 1); break;
    }
    switch (r.Below(6)) {
        case 0: e.Omega = 0; break;
        case 1: e.Omega = kScale * kScale * (2 * r.Unit() - 1); break;
        default: e.Omega = s.Planck * e.K * e.K / (2 * s.Mass); break;
    }
    switch (r.Below(6)) {
        case 0: e.Amp = previous ? -previous->Amp : 1; break;
        case 1: e.Amp = std::ldexp(1.0 + r.Unit(), -1074 + r.Below(60)); break;  // subnormal
        default: e.Amp = std::pow(10.0, ampExponent + 4 * (2 * r.Unit() - 1)) * (r.Below(2) ? -1 : 1); break;
    }
    return e;
}

void PickSet(ByteReader& in, int count) {
    std::uint64_t seed = 0;
    for (int i = 0; i < 8; ++i) seed = (seed << 8) | in.Byte();
    Random r(seed);
    const double kScale = LogUniform(in, -8, 3);
    const double ampExponent = -322 + 472 * Word(in) / 65535.0;  // 1e-322 .. 1e150
    for (int n = 1; n <= count; ++n) {
        const WaveEntry previous{SimulationState.WaveK[n - 1], SimulationState.WaveOmega[n - 1],
                                 SimulationState.WaveAmp[n - 1]};
        StoreWaveEntry(SimulationState, n, PickEntry(r, n > 1 ? &previous : nullptr, kScale, ampExponent));
    }
    SimulationState.WaveCount = count;
}

// The largest |omega_j| of the set.
double LargestOmega() {
    double omega = 0;
    for (int n = 1; n <= SimulationState.WaveCount; ++n)
        omega = std::max(omega, std::fabs(SimulationState.WaveOmega[n]));
    return omega;
}

// Start time and time step: small, or with the largest phase near 2^40 (within 1 %,
// either side) and steps that carry it across, or steps that overflow the phase at the
// fault frame.
void ChooseTimes(ByteReader& in, RunCase& c) {
    const std::uint8_t mode = in.Byte();
    const double omega = LargestOmega();
    c.startTime = 0;
    c.timeStep = (mode & 1) ? 1 : Signed(in, LogUniform(in, -3, 3));
    if (mode % 4 == 2 && omega > 0 && std::isfinite(omega)) {
        c.startTime = 0x1p40 * (0.99 + 0.02 * Word(in) / 65535.0) / omega;
        c.timeStep = Signed(in, c.startTime * 0.01 / (1 + c.frames));
    }
    if (mode % 4 == 3 && c.faultFrame > 0 && omega > 0) {
        c.timeStep = DBL_MAX / omega / (c.faultFrame - 0.5);  // omega t passes DBL_MAX at the fault frame
        c.faultFrame = 0;
    }
}

// A change that makes a later frame non-finite: NaN, an overflowing amplitude, or an
// infinite wave number in one entry.
void SpoilSet(ByteReader& in) {
    TSimulationState& s = SimulationState;
    if (s.WaveCount < 1) return;
    const int n = 1 + in.Byte() % s.WaveCount;
    switch (in.Byte() % 3) {
        case 0: s.WaveAmp[n] = std::nan(""); break;
        case 1: s.WaveAmp[n] = DBL_MAX; break;
        case 2: s.WaveK[n] = HUGE_VAL; break;
    }
}

// Reads a run; false when its set cannot be built (a fault, as Start would report).
bool ReadCase(ByteReader& in, RunCase& c) {
    const std::uint8_t flags = in.Byte();
    c.rightWall = flags & 1;
    c.leftWall = flags & 2;
    c.kind = static_cast<SetKind>((flags >> 2) % 4);
    c.checks[0] = !(flags & 0x10);
    c.checks[1] = !(flags & 0x20);
    c.checks[2] = !(flags & 0x40) || (!c.checks[0] && !c.checks[1]);
    c.width = Width(in);
    c.height = 1 + Word(in) % kMaxHeight;
    const std::uint8_t zoom = in.Byte();
    c.zoom = zoom < 64 ? 0.04 : Signed(in, LogUniform(in, -6, 6));
    c.count = 1 + Word(in) % MaxWaves;
    c.count = static_cast<int>(std::max<long>(1, std::min<long>(c.count, kMaxTermsPerFrame / (c.width + 1))));
    c.frames = 1 + in.Byte() % kMaxLaterFrames;
    const std::uint8_t fault = in.Byte();
    c.faultFrame = fault < 200 ? 0 : 1 + fault % c.frames;
    SetParticleAndPlot(in, c);
    if (c.kind == SetKind::HandPicked) {
        PickSet(in, c.count);
    } else if (c.kind == SetKind::Raw) {
        c.count = std::min(c.count, 8);
        for (int n = 1; n <= c.count; ++n)
            StoreWaveEntry(SimulationState, n, WaveEntry{RawDouble(in), RawDouble(in), RawDouble(in)});
        SimulationState.WaveCount = c.count;
    } else {
        rtl::ClearFpFaults();
        std::vector<WaveEntry> entries =
            c.kind == SetKind::BoxModes
                ? BoxModes(SimulationState, c.count, SimulationState.RightWallX - SimulationState.LeftWallX)
                : AutomaticWaves(SimulationState, c.count);
        if (rtl::TestFpFaults() != 0) return false;
        for (std::size_t i = 0; i < entries.size(); ++i)
            StoreWaveEntry(SimulationState, static_cast<int>(i) + 1, entries[i]);
        SimulationState.WaveCount = c.count;
    }
    ChooseTimes(in, c);
    char text[512];
    std::snprintf(text, sizeof text,
                  "  plot %dx%d zoom %.17g walls %.17g %.17g (right %d left %d) curves P %d Im %d Re %d\n"
                  "  set %d of %d waves, particle m %.17g v0 %.17g dv %.17g planck %.17g\n"
                  "  start %.17g step %.17g, %d later frames, set spoilt at frame %d\n",
                  c.width, c.height, c.zoom, SimulationState.RightWallX, SimulationState.LeftWallX, c.rightWall,
                  c.leftWall, c.checks[0], c.checks[1], c.checks[2], static_cast<int>(c.kind), c.count,
                  SimulationState.Mass, SimulationState.Velocity0, SimulationState.VelocityDispersion,
                  SimulationState.Planck, c.startTime, c.timeStep, c.frames, c.faultFrame);
    c.log = text;
    return true;
}

const RunCase* g_case = nullptr;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_rows: %s\n%s", what.c_str(), g_case ? g_case->log.c_str() : "");
    std::abort();
}

PlotSwitches SwitchesOf(const RunCase& c) {
    PlotSwitches sw;
    sw.P = c.checks[0];
    sw.ImFi = c.checks[1];
    sw.ReFi = c.checks[2];
    sw.RightWall = c.rightWall;
    sw.LeftWall = c.leftWall;
    sw.Discrete = true;
    return sw;
}

CurveValuesFn LiteralValues(const RunCase& c) { return c.rightWall ? WallWavesValues : WavesValues; }

CurveValuesFn DrawValues(const RunCase& c) { return c.rightWall ? WallWavesDrawValues : WavesDrawValues; }

const WaveColumnSums& Sums(WaveSumCache& cache, const RunCase& c, SumMethod method) {
    return c.rightWall ? WallWaveSums(cache, SimulationState, c.leftWall, method)
                       : FreeWaveSums(cache, SimulationState, method);
}

// The row of value v, written out from the mapping rules: P at round(h - (h P) / MaxP),
// row 0 when MaxP is 0; a part at round(h/2 - (((v - lo) h) / 2) / (hi - lo)) with the
// range shared when both parts are checked, the row of h/2 when hi == lo. Halves to
// even; clamped to the 32-bit range; NaN maps to 0.
std::int64_t ReferenceRow(const RunCase& c, Curve curve, double v) {
    const TSimulationState& s = SimulationState;
    const double h = s.PlotHeight;
    double r;
    if (curve == Curve::P) {
        if (s.MaxP == 0) return 0;
        r = h - (h * v) / s.MaxP;
    } else {
        const bool shared = c.checks[1] && c.checks[2];
        const bool im = curve == Curve::Im;
        const double lo = shared ? (s.MinIm < s.MinRe ? s.MinIm : s.MinRe) : (im ? s.MinIm : s.MinRe);
        const double hi = shared ? (s.MaxIm > s.MaxRe ? s.MaxIm : s.MaxRe) : (im ? s.MaxIm : s.MaxRe);
        r = hi == lo ? h / 2 : h / 2 - (((v - lo) * h) / 2) / (hi - lo);
    }
    if (std::isnan(r)) return 0;
    return static_cast<std::int64_t>(std::clamp(std::nearbyint(r), -2147483648.0, 2147483647.0));
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The rotated sums against the literal ones: within the bound, or the same bits.
void CheckSums(WaveSumCache& cache, const RunCase& c, int frame) {
    const WaveColumnSums& literal = Sums(cache, c, SumMethod::Literal);
    const WaveColumnSums& rotated = Sums(cache, c, SumMethod::Rotation);
    if (rotated.Re.size() != literal.Re.size()) Fail("column counts differ");
    for (std::size_t i = 0; i < literal.Re.size(); ++i) {
        if (rotated.Literal) {
            if (!SameBits(rotated.Re[i], literal.Re[i]) || !SameBits(rotated.Im[i], literal.Im[i]))
                Fail("frame " + std::to_string(frame) + " column " + std::to_string(i) +
                     ": sums said to be literal differ from the literal ones");
            continue;
        }
        const double error =
            std::max(std::fabs(rotated.Re[i] - literal.Re[i]), std::fabs(rotated.Im[i] - literal.Im[i]));
        if (!(error <= rotated.ErrorBound)) {
            char text[200];
            std::snprintf(text, sizeof text, "frame %d column %zu: |rotated - literal| %.17g above the bound %.17g",
                          frame, i, error, rotated.ErrorBound);
            Fail(text);
        }
    }
}

// Runs values for the curve with the fault flags cleared; returns the flags raised.
int ValuesAndFaults(FrameCache& cache, CurveValuesFn values, Curve curve, const PlotSwitches& sw,
                    std::vector<double>& out) {
    std::feclearexcept(FE_ALL_EXCEPT);
    values(cache, SimulationState, curve, sw, out);
    const int flags = std::fetestexcept(kFaultFlags);
    std::feclearexcept(FE_ALL_EXCEPT);
    return flags;
}

// The fault flags of the curve on a later frame: its literal evaluation, one curve at a
// time, at the drawn columns 1..PlotWidth.
int LiteralDrawFaults(const RunCase& c, Curve curve) {
    std::feclearexcept(FE_ALL_EXCEPT);
    for (int i = 1; i <= SimulationState.PlotWidth; ++i) {
        double v = c.rightWall ? literal::WallWaveValue(curve, i, c.leftWall) : literal::WaveValue(curve, i);
        rtl::Observe(v);
    }
    const int flags = std::fetestexcept(kFaultFlags);
    std::feclearexcept(FE_ALL_EXCEPT);
    return flags;
}

// One later frame: false when it faulted (the run ends there).
bool CheckLaterFrame(FrameCache& cache, const RunCase& c, int frame) {
    const PlotSwitches sw = SwitchesOf(c);
    std::vector<double> literal;
    std::vector<double> drawn;
    bool faulted = false;
    for (Curve curve : kCurves) {
        if (!IsChecked(curve, sw)) continue;
        ValuesAndFaults(cache, LiteralValues(c), curve, sw, literal);
        const int literalFaults = LiteralDrawFaults(c, curve);
        const int drawnFaults = ValuesAndFaults(cache, DrawValues(c), curve, sw, drawn);
        const std::string where =
            "frame " + std::to_string(frame) + " curve " + std::to_string(static_cast<int>(curve));
        if (literalFaults != drawnFaults)
            Fail(where + ": fault flags " + std::to_string(drawnFaults) + " instead of " +
                 std::to_string(literalFaults));
        if (literalFaults != 0) {
            faulted = true;
            continue;
        }
        if (drawn.size() != literal.size()) Fail(where + ": column counts differ");
        for (std::size_t i = 1; i < literal.size(); ++i) {
            const std::int64_t want = ReferenceRow(c, curve, literal[i]);
            const std::int64_t got = ReferenceRow(c, curve, drawn[i]);
            if (got != want) {
                char text[240];
                std::snprintf(text, sizeof text, "%s column %zu: row %lld instead of %lld (value %.17g, literal %.17g)",
                              where.c_str(), i, static_cast<long long>(got), static_cast<long long>(want), drawn[i],
                              literal[i]);
                Fail(text);
            }
        }
    }
    CheckSums(cache.Sums, c, frame);
    std::feclearexcept(FE_ALL_EXCEPT);
    return !faulted;
}

// The first frame as the run draws it: every checked curve scanned term by term, then
// drawn; false when it faulted.
bool DrawFirstFrame(FrameCache& cache, const RunCase& c) {
    // The pixels are not checked here: one pixel, which every polyline is clipped to.
    raster::TBitmap bitmap(1, 1);
    bool faulted = false;
    try {
        ComposeCurves(cache, SimulationState, 0, bitmap, SwitchesOf(c));
    } catch (const rtl::EMathError&) {
        faulted = true;
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    return !faulted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    RunCase c;
    g_case = &c;
    std::feclearexcept(FE_ALL_EXCEPT);
    if (!ReadCase(in, c)) return 0;
    TSimulationState& s = SimulationState;
    s.SimTime = c.startTime;
    FrameCache cache;
    if (!DrawFirstFrame(cache, c)) return 0;
    double t = c.startTime;
    for (int frame = 1; frame <= c.frames; ++frame) {
        t = t + c.timeStep;
        s.SimTime = t;
        if (frame == c.faultFrame) SpoilSet(in);
        if (!CheckLaterFrame(cache, c, frame)) break;
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    g_case = nullptr;
    return 0;
}
