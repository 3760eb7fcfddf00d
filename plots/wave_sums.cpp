#include "plots/wave_sums.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/rtl/fpguard.h"
#include "sim/simulation_state.h"

namespace {

// Everything that determines the sums of a frame. The entries are copied, so they
// also serve as the contiguous term arrays of the computation.
struct SumInputs {
    std::int32_t PlotWidth = 0;
    double XZoom = 0;
    double SimTime = 0;
    double RightWallX = 0;
    double LeftWallX = 0;
    bool LeftWall = false;
    std::int32_t WaveCount = 0;
    std::vector<double> K;      // WaveK[1..n]
    std::vector<double> Omega;  // WaveOmega[1..n]
    std::vector<double> Amp;    // WaveAmp[1..n]
};

struct SumCache {
    bool Valid = false;
    SumInputs Inputs;
    WaveColumnSums Sums;
    int Faults = 0;  // fault flags the computation raised
};

// Below this many column terms a second thread costs more than it saves.
constexpr long kMinTermsPerThreadSplit = 50000;

// Entries in use: WaveCount clamped to 0..MaxWaves.
int EntryCount(std::int32_t waveCount) {
    return std::clamp<std::int32_t>(waveCount, 0, MaxWaves);
}

int ColumnCount(std::int32_t plotWidth) {
    return plotWidth < 0 ? 0 : plotWidth + 1;
}

// Bitwise equality, so that -0 and +0 differ and a NaN equals itself.
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool SameEntries(const std::vector<double>& cached, const double* current) {
    return cached.empty() || std::memcmp(cached.data(), current, cached.size() * sizeof(double)) == 0;
}

bool SameInputs(const SumInputs& in, bool leftWall) {
    const TSimulationState& s = SimulationState;
    if (in.PlotWidth != s.PlotWidth || in.WaveCount != s.WaveCount || in.LeftWall != leftWall) return false;
    if (!SameBits(in.XZoom, s.XZoom) || !SameBits(in.SimTime, s.SimTime) ||
        !SameBits(in.RightWallX, s.RightWallX) || !SameBits(in.LeftWallX, s.LeftWallX))
        return false;
    return SameEntries(in.K, s.WaveK + 1) && SameEntries(in.Omega, s.WaveOmega + 1) &&
           SameEntries(in.Amp, s.WaveAmp + 1);
}

void CaptureInputs(SumInputs& in, bool leftWall) {
    const TSimulationState& s = SimulationState;
    in.PlotWidth = s.PlotWidth;
    in.XZoom = s.XZoom;
    in.SimTime = s.SimTime;
    in.RightWallX = s.RightWallX;
    in.LeftWallX = s.LeftWallX;
    in.LeftWall = leftWall;
    in.WaveCount = s.WaveCount;
    const int n = EntryCount(s.WaveCount);
    in.K.assign(s.WaveK + 1, s.WaveK + 1 + n);
    in.Omega.assign(s.WaveOmega + 1, s.WaveOmega + 1 + n);
    in.Amp.assign(s.WaveAmp + 1, s.WaveAmp + 1 + n);
}

// P and Im are 0 beyond the walls: x > right, or (leftWall and x < left).
bool OutsideBox(double x, double right, double left, bool leftWall) {
    return x > right || (leftWall && x < left);
}

bool CanSplitColumns() {
    static const bool twoCores = std::thread::hardware_concurrency() >= 2;
    return twoCores;
}

// Runs columns(first, last) over [0, count). Large jobs are split in two halves: the
// second runs on a worker thread, which clears, tests and returns its own fault flags
// (they are per thread); the first runs on the calling thread. Each column's arithmetic
// is the same whichever thread does it.
template <class Columns>
int ForColumnHalves(int count, int termCount, Columns columns) {
    const bool split = static_cast<long>(count) * termCount >= kMinTermsPerThreadSplit && CanSplitColumns();
    if (!split) {
        columns(0, count);
        return 0;
    }
    const int mid = count / 2;
    int workerFaults = 0;
    std::thread worker;
    try {
        worker = std::thread([&] {
            rtl::ClearFpFaults();
            columns(mid, count);
            workerFaults = rtl::TestFpFaults();
        });
    } catch (const std::system_error&) {
        columns(0, count);
        return 0;
    }
    columns(0, mid);
    worker.join();
    return workerFaults;
}

// Free sum at columns [first, last). omegaT[j] = w_j * t, formed once per frame.
void FreeColumns(const SumInputs& in, const std::vector<double>& omegaT, int first, int last,
                 WaveColumnSums& sums) {
    const int half = in.PlotWidth / 2;
    const std::size_t n = omegaT.size();
    for (int i = first; i < last; ++i) {
        const double x = (i - half) / in.XZoom;
        double re = 0;
        double im = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double phi = omegaT[j] - in.K[j] * x;
            double sinPhi;
            double cosPhi;
            sincos(phi, &sinPhi, &cosPhi);
            re += in.Amp[j] * cosPhi;
            im += in.Amp[j] * sinPhi;
        }
        sums.Re[i] = re;
        sums.Im[i] = im;
    }
}

// Fills sums for all columns; returns the fault flags a worker thread raised.
int ComputeFreeSums(const SumInputs& in, WaveColumnSums& sums) {
    const int columns = ColumnCount(in.PlotWidth);
    sums.Re.assign(columns, 0.0);
    sums.Im.assign(columns, 0.0);
    if (columns == 0) return 0;
    const std::size_t n = in.K.size();
    std::vector<double> omegaT(n);
    for (std::size_t j = 0; j < n; ++j) omegaT[j] = in.Omega[j] * in.SimTime;
    return ForColumnHalves(columns, static_cast<int>(n), [&](int first, int last) {
        FreeColumns(in, omegaT, first, last, sums);
    });
}

// Per-frame factors of the wall sum: cos(theta_j) * A_j and sin(theta_j) * A_j.
struct WallTerms {
    std::vector<double> CosAmp;
    std::vector<double> SinAmp;
};

WallTerms MakeWallTerms(const SumInputs& in, double c) {
    const std::size_t n = in.K.size();
    WallTerms terms{std::vector<double>(n), std::vector<double>(n)};
    for (std::size_t j = 0; j < n; ++j) {
        const double theta = in.Omega[j] * in.SimTime + in.K[j] * c;
        double sinTheta;
        double cosTheta;
        sincos(theta, &sinTheta, &cosTheta);
        terms.CosAmp[j] = cosTheta * in.Amp[j];
        terms.SinAmp[j] = sinTheta * in.Amp[j];
    }
    return terms;
}

// Wall sum at the listed columns inside[first..last).
void WallColumns(const SumInputs& in, const WallTerms& terms, const std::vector<int>& inside, int first,
                 int last, WaveColumnSums& sums) {
    const std::size_t n = in.K.size();
    for (int idx = first; idx < last; ++idx) {
        const int i = inside[idx];
        const double u = i / in.XZoom - in.RightWallX;
        double re = 0;
        double im = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double s = std::sin(u * in.K[j]);
            re += s * terms.CosAmp[j];
            im += s * terms.SinAmp[j];
        }
        sums.Re[i] = re;
        sums.Im[i] = im;
    }
}

// Fills sums for all columns, 0 outside the box; returns the fault flags a worker
// thread raised.
int ComputeWallSums(const SumInputs& in, WaveColumnSums& sums) {
    const int columns = ColumnCount(in.PlotWidth);
    sums.Re.assign(columns, 0.0);
    sums.Im.assign(columns, 0.0);
    // The offset is formed once per frame, whether or not a column lies in the box.
    double c = (in.PlotWidth / 4) / in.XZoom - in.RightWallX;
    rtl::Observe(c);
    std::vector<int> inside;
    for (int i = 0; i < columns; ++i)
        if (!OutsideBox(i / in.XZoom, in.RightWallX, in.LeftWallX, in.LeftWall)) inside.push_back(i);
    if (inside.empty()) return 0;
    const WallTerms terms = MakeWallTerms(in, c);
    return ForColumnHalves(static_cast<int>(inside.size()), static_cast<int>(in.K.size()),
                           [&](int first, int last) { WallColumns(in, terms, inside, first, last, sums); });
}

// Returns the cache's sums for the current inputs, computing them when an input has
// changed, and leaves the computation's fault flags raised in the caller's flags.
template <class Compute>
const WaveColumnSums& CachedSums(SumCache& cache, bool leftWall, Compute compute) {
    if (!cache.Valid || !SameInputs(cache.Inputs, leftWall)) {
        cache.Valid = false;
        CaptureInputs(cache.Inputs, leftWall);
        const int callerFaults = rtl::TestFpFaults();
        rtl::ClearFpFaults();
        const int workerFaults = compute(cache.Inputs, cache.Sums);
        cache.Faults = rtl::TestFpFaults() | workerFaults;
        if (callerFaults != 0) std::feraiseexcept(callerFaults);
        cache.Valid = true;
    }
    if (cache.Faults != 0) std::feraiseexcept(cache.Faults);
    return cache.Sums;
}

}  // namespace

const WaveColumnSums& FreeWaveSums() {
    static SumCache cache;
    return CachedSums(cache, false, ComputeFreeSums);
}

const WaveColumnSums& WallWaveSums(bool leftWall) {
    static SumCache cache;
    return CachedSums(cache, leftWall, ComputeWallSums);
}

double WallColumnX(int i) {
    return i / SimulationState.XZoom;
}

bool OutsideBoxForDensity(double x, bool leftWall) {
    const TSimulationState& s = SimulationState;
    return OutsideBox(x, s.RightWallX, s.LeftWallX, leftWall);
}

bool OutsideBoxForRealPart(double x, bool leftWall) {
    const TSimulationState& s = SimulationState;
    return x >= s.RightWallX || (leftWall && x <= s.LeftWallX);
}
