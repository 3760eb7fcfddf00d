// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/wave_sums.h"

#include <algorithm>
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/rtl/fpguard.h"
#include "plots/literal_sums.h"
#include "plots/rotated_sums.h"

using namespace wave_sums;

// A frame's inputs and terms: everything its sums, and any column's literal sums asked
// for later, are computed from. The sums' LiteralAt shares it, so even a copy of the
// sums answers for the inputs they were made for.
struct wave_sums::FrameSource {
    SumInputs Inputs;
    FrameTerms Terms;
};

namespace {

// Entries in use: WaveCount clamped to 0..MaxWaves.
int EntryCount(std::int32_t waveCount) { return std::clamp<std::int32_t>(waveCount, 0, MaxWaves); }

// Bitwise equality, so that -0 and +0 differ and a NaN equals itself.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameEntries(const std::vector<double>& cached, const double* current) {
    return cached.empty() || std::memcmp(cached.data(), current, cached.size() * sizeof(double)) == 0;
}

bool SameInputs(const SumInputs& in, const TSimulationState& s, bool leftWall) {
    const ColumnGeometry& g = in.Geometry;
    if (g.PlotWidth != s.PlotWidth || in.WaveCount != s.WaveCount || g.LeftWall != leftWall) return false;
    if (!SameBits(g.XZoom, s.XZoom) || !SameBits(in.SimTime, s.SimTime) || !SameBits(g.RightWallX, s.RightWallX) ||
        !SameBits(g.LeftWallX, s.LeftWallX))
        return false;
    return SameEntries(in.K, s.WaveK + 1) && SameEntries(in.Omega, s.WaveOmega + 1) &&
           SameEntries(in.Amp, s.WaveAmp + 1);
}

void CaptureInputs(SumInputs& in, const TSimulationState& s, bool leftWall) {
    in.Geometry = ColumnGeometry::Of(s, leftWall);
    in.SimTime = s.SimTime;
    in.WaveCount = s.WaveCount;
    const int n = EntryCount(s.WaveCount);
    in.K.assign(s.WaveK + 1, s.WaveK + 1 + n);
    in.Omega.assign(s.WaveOmega + 1, s.WaveOmega + 1 + n);
    in.Amp.assign(s.WaveAmp + 1, s.WaveAmp + 1 + n);
}

// ---- the cache ----

struct Family {
    SumFaults (*MakeTerms)(const SumInputs&, FrameTerms&);
    SumFaults (*Literal)(const SumInputs&, const FrameTerms&, WaveColumnSums&);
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

void AddColumns(SumFaults& faults, const SumFaults& columns) {
    faults.Always |= columns.Always;
    faults.Columns.insert(faults.Columns.end(), columns.Columns.begin(), columns.Columns.end());
}

// Computes the sums of the source's inputs with the given method (making its terms),
// with their fault record; leaves this thread's flags clear.
void Compute(FrameSource& source, WaveColumnSums& sums, const Family& family, SumMethod method) {
    const SumInputs& in = source.Inputs;
    const int columns = in.Geometry.Columns();
    SumFaults faults = family.MakeTerms(in, source.Terms);
    ResetSums(sums, columns);
    if (columns != 0 && family.HasSums(source.Terms)) {
        // The rotation starts only from fault-free terms. Where it does not apply, or
        // faults, the literal sums decide which error, if any, each curve reports.
        bool rotated = false;
        if (method == SumMethod::Rotation && faults.Empty()) {
            int workerFaults = 0;
            rtl::ClearFpFaults();
            rotated = family.Rotated(in, source.Terms, sums, workerFaults) && (rtl::TestFpFaults() | workerFaults) == 0;
            rtl::ClearFpFaults();
            if (!rotated) ResetSums(sums, columns);
        }
        if (!rotated) AddColumns(faults, family.Literal(in, source.Terms, sums));
    }
    sums.Faults = std::move(faults);
}

// Returns the cache's sums for the state's inputs, computing them when an input has
// changed; the caller's flags are left as they were.
const WaveColumnSums& CachedSums(WaveSumCache::Entry& cache, const TSimulationState& state, bool leftWall,
                                 const Family& family, SumMethod method) {
    if (cache.Source && SameInputs(cache.Source->Inputs, state, leftWall)) return cache.Sums;
    cache.Source.reset();
    auto source = std::make_shared<FrameSource>();
    CaptureInputs(source->Inputs, state, leftWall);
    const int callerFaults = rtl::TestFpFaults();
    rtl::ClearFpFaults();
    Compute(*source, cache.Sums, family, method);
    if (callerFaults != 0) std::feraiseexcept(callerFaults);
    cache.Sums.LiteralAt = [source, literalAt = family.LiteralAt](int i) {
        return literalAt(source->Inputs, source->Terms, i);
    };
    cache.Source = std::move(source);
    return cache.Sums;
}

}  // namespace

const WaveColumnSums& FreeWaveSums(WaveSumCache& cache, const TSimulationState& state, SumMethod method) {
    return CachedSums(cache.Free.Of(method), state, false, kFree, method);
}

const WaveColumnSums& WallWaveSums(WaveSumCache& cache, const TSimulationState& state, bool leftWall,
                                   SumMethod method) {
    return CachedSums(cache.Wall.Of(method), state, leftWall, kWall, method);
}

void RaiseSumFaults(const WaveColumnSums& sums, Curve curve, int firstColumn) {
    const int flags = sums.Faults.Of(curve, firstColumn);
    if (flags != 0) std::feraiseexcept(flags);
}
