// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/wave_sums.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/rtl/fpguard.h"
#include "plots/literal_sums.h"
#include "plots/plot_canvas.h"
#include "plots/rotated_sums.h"

using namespace wave_sums;

namespace {

// A frame's inputs and terms: everything its sums, and any column's literal sums asked
// for later, are computed from. The sums' LiteralAt shares it, so even a copy of the
// sums answers for the inputs they were made for.
struct FrameSource {
    SumInputs Inputs;
    FrameTerms Terms;
};

struct SumCache {
    std::shared_ptr<const FrameSource> Source;  // none while the sums are not valid
    WaveColumnSums Sums;
    int Faults = 0;  // fault flags the computation raised
};

// Entries in use: WaveCount clamped to 0..MaxWaves.
int EntryCount(std::int32_t waveCount) {
    return std::clamp<std::int32_t>(waveCount, 0, MaxWaves);
}

// Bitwise equality, so that -0 and +0 differ and a NaN equals itself.
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool SameEntries(const std::vector<double>& cached, const double* current) {
    return cached.empty() || std::memcmp(cached.data(), current, cached.size() * sizeof(double)) == 0;
}

bool SameInputs(const SumInputs& in, const TSimulationState& s, bool leftWall) {
    if (in.PlotWidth != s.PlotWidth || in.WaveCount != s.WaveCount || in.LeftWall != leftWall) return false;
    if (!SameBits(in.XZoom, s.XZoom) || !SameBits(in.SimTime, s.SimTime) ||
        !SameBits(in.RightWallX, s.RightWallX) || !SameBits(in.LeftWallX, s.LeftWallX))
        return false;
    return SameEntries(in.K, s.WaveK + 1) && SameEntries(in.Omega, s.WaveOmega + 1) &&
           SameEntries(in.Amp, s.WaveAmp + 1);
}

void CaptureInputs(SumInputs& in, const TSimulationState& s, bool leftWall) {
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

// ---- the cache ----

struct Family {
    void (*MakeTerms)(const SumInputs&, FrameTerms&);
    int (*Literal)(const SumInputs&, const FrameTerms&, WaveColumnSums&);
    bool (*Rotated)(const SumInputs&, const FrameTerms&, WaveColumnSums&, int&);
    ColumnSum (*LiteralAt)(const SumInputs&, const FrameTerms&, int);
    bool (*HasSums)(const FrameTerms&);
};

const Family kFree{FreeTerms, LiteralFreeSums, RotatedFreeSums, FreeColumn,
                   [](const FrameTerms& t) { return !t.OmegaT.empty(); }};
const Family kWall{WallTerms, LiteralWallSums, RotatedWallSums, WallColumnOrZero,
                   [](const FrameTerms& t) { return !t.CosAmp.empty(); }};

void ResetSums(WaveColumnSums& sums, int columns) {
    sums.Re.assign(columns, 0.0);
    sums.Im.assign(columns, 0.0);
    sums.Literal = true;
    sums.ErrorBound = 0;
}

// Computes the sums of the source's inputs with the given method (making its terms);
// returns all fault flags raised (the caller's flags hold those of this thread).
int Compute(FrameSource& source, WaveColumnSums& sums, const Family& family, SumMethod method) {
    const SumInputs& in = source.Inputs;
    const int columns = ColumnCount(in.PlotWidth);
    family.MakeTerms(in, source.Terms);
    ResetSums(sums, columns);
    if (columns == 0 || !family.HasSums(source.Terms)) return rtl::TestFpFaults();
    // The rotation starts only from fault-free terms. Where it does not apply, or
    // faults, the flags go back to that clean state and the literal sums decide which
    // error, if any, the run reports.
    if (method == SumMethod::Rotation && rtl::TestFpFaults() == 0) {
        int workerFaults = 0;
        if (family.Rotated(in, source.Terms, sums, workerFaults) && (rtl::TestFpFaults() | workerFaults) == 0)
            return 0;
        rtl::ClearFpFaults();
        ResetSums(sums, columns);
    }
    const int workerFaults = family.Literal(in, source.Terms, sums);
    return rtl::TestFpFaults() | workerFaults;
}

// Returns the cache's sums for the state's inputs, computing them when an input has
// changed, and leaves the computation's fault flags raised in the caller's flags.
const WaveColumnSums& CachedSums(SumCache& cache, const TSimulationState& state, bool leftWall, const Family& family,
                                 SumMethod method) {
    if (!cache.Source || !SameInputs(cache.Source->Inputs, state, leftWall)) {
        cache.Source.reset();
        auto source = std::make_shared<FrameSource>();
        CaptureInputs(source->Inputs, state, leftWall);
        const int callerFaults = rtl::TestFpFaults();
        rtl::ClearFpFaults();
        cache.Faults = Compute(*source, cache.Sums, family, method);
        if (callerFaults != 0) std::feraiseexcept(callerFaults);
        cache.Sums.LiteralAt = [source, literalAt = family.LiteralAt](int i) {
            return literalAt(source->Inputs, source->Terms, i);
        };
        cache.Source = std::move(source);
    }
    if (cache.Faults != 0) std::feraiseexcept(cache.Faults);
    return cache.Sums;
}

SumCache& CacheFor(SumCache (&caches)[2], SumMethod method) {
    return caches[method == SumMethod::Literal ? 0 : 1];
}

}  // namespace

const WaveColumnSums& FreeWaveSums(const TSimulationState& state, SumMethod method) {
    static SumCache caches[2];
    return CachedSums(CacheFor(caches, method), state, false, kFree, method);
}

const WaveColumnSums& WallWaveSums(const TSimulationState& state, bool leftWall, SumMethod method) {
    static SumCache caches[2];
    return CachedSums(CacheFor(caches, method), state, leftWall, kWall, method);
}

double WallColumnX(const TSimulationState& state, int i) {
    return i / state.XZoom;
}

bool OutsideBoxForDensity(const TSimulationState& s, double x, bool leftWall) {
    return OutsideBox(x, s.RightWallX, s.LeftWallX, leftWall);
}

bool OutsideBoxForRealPart(const TSimulationState& s, double x, bool leftWall) {
    return x >= s.RightWallX || (leftWall && x <= s.LeftWallX);
}
