// SPDX-License-Identifier: GPL-3.0-or-later
// The frames and faults of a table of runs (frame_runs.h), composed as the program's
// time loop composes them, printed as one line per compared frame: a hash of each
// column's pixels. Built natively and for WebAssembly (run in node); the native
// program, given the WebAssembly one's output, compares the two column by column.
//
//   fp_frame_values [--slice K/N]                  prints the lines
//   fp_frame_values [--slice K/N] --compare FILE   compares its own lines with FILE's
//
// With --slice K/N only the K-th item, the (N+K)-th, ... are printed, the items being
// the runs in their order and the C library's results after them: the N slices
// together cover every item once, and can run side by side.
//
// It also prints sin, cos and exp over a fixed set of arguments, so that a difference
// between the two C libraries shows as a count of differing results.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/errors.h"
#include "platform/rtl/fpguard.h"
#include "platform/rtl/rounding.h"
#include "plots/frame_curves.h"
#include "plots/plot_canvas.h"
#include "state/simulation_state.h"
#include "state/wave_set.h"
#include "tests/web/frame_runs.h"

namespace {

using frame_runs::Run;
using standard_runs::Family;

// FNV-1a, 64 bits.
struct Hash {
    std::uint64_t Value = 0xcbf29ce484222325u;
    void Add(std::uint64_t word) {
        for (int b = 0; b < 8; ++b) {
            Value ^= (word >> (8 * b)) & 0xff;
            Value *= 0x100000001b3u;
        }
    }
};

std::string Hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

std::string ColumnHashes(const raster::TBitmap& bitmap) {
    std::string line;
    for (int x = 0; x < bitmap.Width(); ++x) {
        Hash h;
        for (int y = 0; y < bitmap.Height(); ++y) h.Add(bitmap.Pixel(x, y));
        line += ' ' + Hex(h.Value);
    }
    return line;
}

// A hash of each column's curve values, bit for bit, as the frame's draw passes took
// them: where the two builds' values differ the rows may still agree.
std::string ValueHashes(const FrameCache& cache, int columns) {
    std::string line;
    for (int x = 0; x < columns; ++x) {
        Hash h;
        for (Curve curve : kCurves) {
            const std::vector<double>& values = cache.Values[curve];
            std::uint64_t bits = 0;
            if (static_cast<std::size_t>(x) < values.size()) std::memcpy(&bits, &values[x], sizeof bits);
            h.Add(bits);
        }
        line += ' ' + Hex(h.Value);
    }
    return line;
}

template <class F>
auto Guarded(F&& f) {
    return rtl::FpGuarded(std::forward<F>(f));
}

// What the Start command and the run do before the first frame (sim/start.cpp and
// sim/run.cpp, which need the forms layer): the walls, the zero-mass check, the run's
// quantities and the plane-wave set, each step guarded as there. Returns the refusal's
// message, or an empty text when the run goes on; a fault throws.
struct RunQuantities {
    double Spreading = 0;
    double Alpha2 = 0;
};

// The editor's set, entry by entry.
void PutSet(const std::vector<frame_runs::Entry>& set) {
    TSimulationState& s = SimulationState;
    s.WaveCount = static_cast<int>(set.size());
    for (std::size_t j = 0; j < set.size(); ++j) {
        s.WaveK[j + 1] = set[j].K;
        s.WaveOmega[j + 1] = set[j].Omega;
        s.WaveAmp[j + 1] = set[j].Amp;
    }
}

std::string PrepareRun(const Run& run, RunQuantities& q) {
    TSimulationState& s = SimulationState;
    s = TSimulationState{};
    s.Mass = run.In.Mass;
    s.Velocity0 = run.In.Velocity0;
    s.VelocityDispersion = run.In.VelocityDispersion;
    s.TimeStep = run.In.TimeStep;
    s.StepCount = run.LastStep + 1;
    s.XZoom = run.In.XZoom;
    s.Planck = run.In.Planck;
    s.PlotWidth = run.Width;
    s.PlotHeight = run.Height;
    const double right = Guarded([&]<class T>(T) { return T(s.PlotWidth * 9 / 10) / s.XZoom; });
    const double left = Guarded([&]<class T>(T) { return T(s.PlotWidth / 10) / s.XZoom; });
    s.RightWallX = right;
    s.LeftWallX = left;
    if (Guarded([&]<class T>(T) { return T(s.Mass) * s.VelocityDispersion; }) == 0) return "m*Delta v = 0!";
    s.SimTime = 0;
    s.Alpha =
        Guarded([&]<class T>(T) { return T(s.Planck) / ((T(s.Mass) * s.VelocityDispersion) * s.VelocityDispersion); });
    s.RunStarted = true;
    double& startTime = s.SimTime;
    rtl::RoundToInt32(Guarded([&]<class T>(T) { return T(startTime) / s.TimeStep; }));
    startTime = Guarded([&]<class T>(T) { return T(startTime) - s.TimeStep; });
    q.Alpha2 = Guarded([&]<class T>(T) { return T(s.Alpha) * s.Alpha; });
    q.Spreading = Guarded([&]<class T>(T) { return (T(s.Planck) * s.Planck) / 4 / s.Mass; });
    s.K0 = Guarded([&]<class T>(T) { return (T(s.Mass) * s.Velocity0) / s.Planck; });
    const bool manual = run.Kind == Family::HandPickedWaves || !run.Set.empty();
    if (!run.Set.empty())
        PutSet(run.Set);
    else if (manual)
        standard_runs::PickByHand(run.HandPicked);
    // "Number of Plane Waves" holds the editor's count with "Manual Definition".
    const int count = manual ? s.WaveCount : run.In.Waves;
    const WaveSetChoice choice{standard_runs::IsDiscrete(run.Kind), run.Kind == Family::BoxWaves, manual,
                               std::to_string(count)};
    if (Guarded([&] { return ChooseAndFillWaveSet(s, choice); }) == WaveSetResult::TooMany) return kTooManyWavesMessage;
    return {};
}

// One frame as the time loop composes it: the time advanced, the frame and walls, Sigma
// in the continuous representation, then the curves.
void ComposeFrame(FrameCache& cache, int step, raster::TBitmap& bitmap, const PlotSwitches& sw,
                  const RunQuantities& q) {
    TSimulationState& s = SimulationState;
    double& startTime = s.SimTime;
    startTime = Guarded([&]<class T>(T) { return T(startTime) + s.TimeStep; });
    DrawPlotFrame(s, bitmap, sw);
    if (!sw.Discrete)
        s.Sigma = Guarded([&]<class T>(T) { return rtl::sqrt(T(s.SimTime) * s.SimTime * q.Spreading + q.Alpha2); });
    ComposeCurves(cache, s, step, bitmap, sw);
}

// The run's lines: "frame <step> <column hashes>" for each compared frame, and
// "fault <step> <message>" or "refused <message>" where the run ends early.
void PrintRun(const Run& run, std::ostream& out) {
    out << "run " << run.Name << '\n';
    RunQuantities q;
    int step = -1;
    try {
        const std::string refusal = PrepareRun(run, q);
        if (!refusal.empty()) {
            out << "refused " << refusal << '\n';
            return;
        }
        raster::TBitmap bitmap(run.Width, run.Height);
        FrameCache cache;
        const PlotSwitches sw = standard_runs::SwitchesOf(run.Kind);
        std::size_t shown = 0;
        for (step = 0; step <= run.LastStep; ++step) {
            ComposeFrame(cache, step, bitmap, sw, q);
            if (shown < run.Shown.size() && run.Shown[shown] == step) {
                out << "frame " << step << ColumnHashes(bitmap) << '\n';
                out << "values " << step << ValueHashes(cache, run.Width) << '\n';
                ++shown;
            }
        }
    } catch (const rtl::Exception& e) {
        out << "fault " << step << ' ' << rtl::ErrorBoxText(e.Message()) << '\n';
    }
}

// A fixed spread of arguments: the bits of an xorshift sequence mapped into each range.
std::vector<double> Arguments(double lo, double hi, int count, std::uint64_t seed) {
    std::vector<double> args;
    std::uint64_t x = seed;
    for (int i = 0; i < count; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const double unit = static_cast<double>(x >> 11) * 0x1p-53;
        args.push_back(lo + (hi - lo) * unit);
    }
    return args;
}

// "libm <function> <range> <results...>" over 2000 arguments of each range.
void PrintLibm(std::ostream& out) {
    struct Range {
        const char* Name;
        double Lo, Hi;
    };
    const Range trig[] = {{"pi", -4, 4}, {"1e3", -1e3, 1e3}, {"1e6", -1e6, 1e6}, {"2^40", -0x1p40, 0x1p40}};
    const Range expo[] = {{"-100..0", -100, 0}, {"-745..709", -745, 709}};
    std::uint64_t seed = 88172645463325252u;
    auto print = [&](const char* name, const Range& r, double (*f)(double)) {
        out << "libm " << name << ' ' << r.Name;
        for (double a : Arguments(r.Lo, r.Hi, 2000, seed++)) {
            const double v = f(a);
            std::uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            out << ' ' << Hex(bits);
        }
        out << '\n';
    };
    // The bound on the rotated sums takes sincos to equal sin and cos bit for bit
    // (plots/EXACTNESS.md, A4): "sincos <range> <arguments where it does not>".
    for (const Range& r : trig) {
        int unequal = 0;
        for (double a : Arguments(r.Lo, r.Hi, 2000, seed)) {
            double sine, cosine;
            sincos(a, &sine, &cosine);
            const double s = std::sin(a), c = std::cos(a);
            unequal += std::memcmp(&sine, &s, sizeof s) != 0 || std::memcmp(&cosine, &c, sizeof c) != 0;
        }
        out << "sincos " << r.Name << ' ' << unequal << '\n';
    }
    for (const Range& r : trig) print("sin", r, [](double a) { return std::sin(a); });
    for (const Range& r : trig) print("cos", r, [](double a) { return std::cos(a); });
    for (const Range& r : expo) print("exp", r, [](double a) { return std::exp(a); });
}

// The items of one slice: those whose place, counted from 1, is K modulo N.
struct Slice {
    int K = 1;
    int N = 1;
    bool Takes(std::size_t item) const { return static_cast<int>(item % static_cast<std::size_t>(N)) + 1 == K; }
};

// "K/N" with 1 <= K <= N; false when the text is not one.
bool ParseSlice(const char* text, Slice& slice) {
    int k = 0, n = 0;
    char rest = 0;
    if (std::sscanf(text, "%d/%d%c", &k, &n, &rest) != 2 || k < 1 || k > n) return false;
    slice = {k, n};
    return true;
}

void PrintAll(std::ostream& out, const Slice& slice) {
    const std::vector<Run> runs = frame_runs::Runs();
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (slice.Takes(i)) PrintRun(runs[i], out);
    if (slice.Takes(runs.size())) PrintLibm(out);
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Compares the lines of this build with the other's, run by run.
int Compare(const std::string& ours, std::istream& theirs) {
    std::istringstream oursIn(ours);
    long long columns = 0, mismatching = 0, valuesDiffering = 0, faults = 0, faultsDiffering = 0, structure = 0;
    std::map<std::string, std::pair<long long, long long>> libm;  // function: compared, differing
    std::string run, a, b;
    while (std::getline(oursIn, a)) {
        if (!std::getline(theirs, b)) b.clear();
        const auto wa = Words(a), wb = Words(b);
        if (wa.empty()) continue;
        if (wa[0] == "run") run = wa[1];
        const bool framePair = wa[0] == "frame" && wb.size() == wa.size() && wb[0] == "frame" && wb[1] == wa[1];
        if (framePair) {
            long long here = 0;
            for (std::size_t i = 2; i < wa.size(); ++i) here += wa[i] != wb[i];
            columns += static_cast<long long>(wa.size()) - 2;
            mismatching += here;
            if (here != 0) std::cout << run << " frame " << wa[1] << ": " << here << " mismatching columns\n";
            continue;
        }
        if (wa[0] == "values" && wb.size() == wa.size() && wb[0] == "values") {
            for (std::size_t i = 2; i < wa.size(); ++i) valuesDiffering += wa[i] != wb[i];
            continue;
        }
        if (wa[0] == "libm" && wb.size() == wa.size() && wb[0] == "libm") {
            auto& [compared, differing] = libm[wa[1] + " " + wa[2]];
            long long here = 0;
            for (std::size_t i = 3; i < wa.size(); ++i) here += wa[i] != wb[i];
            compared += static_cast<long long>(wa.size()) - 3;
            differing += here;
            continue;
        }
        if (wa[0] == "fault" || wa[0] == "refused") {
            ++faults;
            std::cout << run << ": desktop \"" << a << "\", browser \"" << b << "\"\n";
            if (a != b) ++faultsDiffering;
            continue;
        }
        if (a != b) {
            ++structure;
            std::cout << run << ": desktop \"" << a.substr(0, 60) << "\", browser \"" << b.substr(0, 60) << "\"\n";
        }
    }
    if (std::getline(theirs, b)) ++structure;
    std::cout << "columns compared: " << columns << ", mismatching columns: " << mismatching << '\n';
    std::cout << "columns whose curve values differ in any bit: " << valuesDiffering << '\n';
    std::cout << "fault messages compared: " << faults << ", differing: " << faultsDiffering << '\n';
    for (const auto& [function, counts] : libm)
        std::cout << "libm " << function << ": results compared: " << counts.first
                  << ", differing in any bit: " << counts.second << '\n';
    if (structure != 0) std::cout << "lines that differ otherwise: " << structure << '\n';
    return columns > 0 && mismatching == 0 && faultsDiffering == 0 && structure == 0 ? 0 : 1;
}

int Usage() {
    std::cerr << "usage: fp_frame_values [--slice K/N] [--compare FILE] (1 <= K <= N)\n";
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    Slice slice;
    int arg = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--slice") == 0) {
        if (!ParseSlice(argv[arg + 1], slice)) return Usage();
        arg += 2;
    }
    if (argc == arg + 2 && std::strcmp(argv[arg], "--compare") == 0) {
        std::ifstream theirs(argv[arg + 1]);
        if (!theirs) {
            std::cerr << "fp_frame_values: cannot read " << argv[arg + 1] << '\n';
            return 2;
        }
        std::ostringstream ours;
        PrintAll(ours, slice);
        return Compare(ours.str(), theirs);
    }
    if (argc != arg) return Usage();
    std::ios::sync_with_stdio(false);
    PrintAll(std::cout, slice);
    return 0;
}
