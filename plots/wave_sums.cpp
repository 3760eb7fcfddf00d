#include "plots/wave_sums.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include <hwy/aligned_allocator.h>

#include "platform/rtl/fpguard.h"
#include "compute/column_worker.h"
#include "compute/phase_rotation.h"
#include "state/simulation_state.h"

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

// The per-frame factors of the terms, formed once for all columns.
struct FrameTerms {
    std::vector<double> OmegaT;  // free sum: w_j t
    std::vector<double> CosAmp;  // wall sum: cos(theta_j) A_j
    std::vector<double> SinAmp;  // wall sum: sin(theta_j) A_j
    std::vector<int> Inside;     // wall sum: the columns inside the box, ascending
};

struct SumCache {
    bool Valid = false;
    SumInputs Inputs;
    FrameTerms Terms;
    WaveColumnSums Sums;
    int Faults = 0;  // fault flags the computation raised
};

// Below this many column terms a second thread costs more than it saves.
constexpr long kMinTermsPerThreadSplit = 20000;

// Columns per tile of the rotation: one exact phasor per term and tile.
constexpr int kTile = 256;

// Half the distance from 1 to the next double: the unit roundoff.
constexpr double kUnitRoundoff = DBL_EPSILON / 2;

// The rotation is used only while the terms' phases and the sums stay far from where
// the literal arithmetic loses all precision or could overflow.
constexpr double kMaxRotationPhase = 0x1p40;
constexpr double kMaxRotationAmplitudeSum = 1e150;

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

// Runs part(first, last) over [0, count): large jobs in two halves, the second on the
// frame worker. Returns the fault flags the worker raised (the caller's stay in its own
// flags). Each unit's arithmetic is the same whichever thread does it.
template <class Part>
int ForHalves(int count, long termCount, Part part) {
    const bool split = count >= 2 && static_cast<long>(count) * termCount >= kMinTermsPerThreadSplit &&
                       ColumnWorker::HasSecondCore();
    if (!split) {
        part(0, count);
        return 0;
    }
    const int mid = count / 2;
    return FrameWorker().RunBoth([&] { part(0, mid); }, [&] { part(mid, count); });
}

// ---- literal sums ----

double FreeColumnX(const SumInputs& in, int i) {
    return (i - in.PlotWidth / 2) / in.XZoom;
}

double WallColumnOffset(const SumInputs& in, int i) {
    return i / in.XZoom - in.RightWallX;
}

ColumnSum FreeColumn(const SumInputs& in, const FrameTerms& terms, int i) {
    const double x = FreeColumnX(in, i);
    ColumnSum sum;
    for (std::size_t j = 0; j < terms.OmegaT.size(); ++j) {
        const double phi = terms.OmegaT[j] - in.K[j] * x;
        double sinPhi;
        double cosPhi;
        sincos(phi, &sinPhi, &cosPhi);
        sum.Re += in.Amp[j] * cosPhi;
        sum.Im += in.Amp[j] * sinPhi;
    }
    return sum;
}

ColumnSum WallColumn(const SumInputs& in, const FrameTerms& terms, int i) {
    const double u = WallColumnOffset(in, i);
    ColumnSum sum;
    for (std::size_t j = 0; j < terms.CosAmp.size(); ++j) {
        const double s = std::sin(u * in.K[j]);
        sum.Re += s * terms.CosAmp[j];
        sum.Im += s * terms.SinAmp[j];
    }
    return sum;
}

// The literal wall sums at any column: 0 outside the box.
ColumnSum WallColumnOrZero(const SumInputs& in, const FrameTerms& terms, int i) {
    if (OutsideBox(i / in.XZoom, in.RightWallX, in.LeftWallX, in.LeftWall)) return {};
    return WallColumn(in, terms, i);
}

void FreeTerms(const SumInputs& in, FrameTerms& terms) {
    const std::size_t n = in.K.size();
    terms.OmegaT.resize(n);
    for (std::size_t j = 0; j < n; ++j) terms.OmegaT[j] = in.Omega[j] * in.SimTime;
}

void WallTerms(const SumInputs& in, FrameTerms& terms) {
    const int columns = ColumnCount(in.PlotWidth);
    terms.Inside.clear();
    for (int i = 0; i < columns; ++i)
        if (!OutsideBox(i / in.XZoom, in.RightWallX, in.LeftWallX, in.LeftWall)) terms.Inside.push_back(i);
    // The offset is formed once per frame, whether or not a column lies in the box.
    double c = (in.PlotWidth / 4) / in.XZoom - in.RightWallX;
    rtl::Observe(c);
    const std::size_t n = terms.Inside.empty() ? 0 : in.K.size();
    terms.CosAmp.resize(n);
    terms.SinAmp.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const double theta = in.Omega[j] * in.SimTime + in.K[j] * c;
        double sinTheta;
        double cosTheta;
        sincos(theta, &sinTheta, &cosTheta);
        terms.CosAmp[j] = cosTheta * in.Amp[j];
        terms.SinAmp[j] = sinTheta * in.Amp[j];
    }
}

void StoreColumn(WaveColumnSums& sums, int i, ColumnSum sum) {
    sums.Re[i] = sum.Re;
    sums.Im[i] = sum.Im;
}

int LiteralFreeSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums) {
    const int columns = ColumnCount(in.PlotWidth);
    return ForHalves(columns, static_cast<long>(terms.OmegaT.size()), [&](int first, int last) {
        for (int i = first; i < last; ++i) StoreColumn(sums, i, FreeColumn(in, terms, i));
    });
}

int LiteralWallSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums) {
    const std::vector<int>& inside = terms.Inside;
    return ForHalves(static_cast<int>(inside.size()), static_cast<long>(terms.CosAmp.size()),
                     [&](int first, int last) {
                         for (int idx = first; idx < last; ++idx)
                             StoreColumn(sums, inside[idx], WallColumn(in, terms, inside[idx]));
                     });
}

// ---- sums by rotation ----

// Each term's rotation from one column to the next, e^(i step_j), as the powers
// r^0..r^kGroup that the kernels read.
struct Rotations {
    std::vector<double> PowRe;
    std::vector<double> PowIm;
};

Rotations MakeRotations(const std::vector<double>& steps) {
    using phase_rotation::kPowers;
    Rotations r{std::vector<double>(steps.size() * kPowers), std::vector<double>(steps.size() * kPowers)};
    for (std::size_t j = 0; j < steps.size(); ++j) {
        double* re = r.PowRe.data() + j * kPowers;
        double* im = r.PowIm.data() + j * kPowers;
        re[0] = 1;
        im[0] = 0;
        sincos(steps[j], &im[1], &re[1]);
        for (std::size_t p = 2; p < kPowers; ++p) {
            re[p] = re[p - 1] * re[1] - im[p - 1] * im[1];
            im[p] = re[p - 1] * im[1] + im[p - 1] * re[1];
        }
    }
    return r;
}

// Bound on |rotated sum - literal sum| at any column, for terms of weight a_j (the
// largest factor a phasor component is multiplied by), phase magnitude at most phase_j
// at any column, and rotation step step_j. Per term, the literal phase carries a
// rounding error of a few units of roundoff times its magnitude, and each rotation
// step adds a few more, growing linearly over the columns of a tile; the two sums'
// own roundings add at most n u sum(a_j) each. The result is doubled as a margin for
// the constants.
double RotationErrorBound(const std::vector<double>& weight, const std::vector<double>& phase,
                          const std::vector<double>& step) {
    double termErrors = 0;
    double weights = 0;
    for (std::size_t j = 0; j < weight.size(); ++j) {
        termErrors += weight[j] * (8 * phase[j] + 4 + kTile * (std::fabs(step[j]) + 10));
        weights += weight[j];
    }
    const double n = static_cast<double>(weight.size());
    return 2 * kUnitRoundoff * (termErrors + 2.02 * n * weights);
}

bool AllFinite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Whether the rotation applies: finite inputs, phases and sums far from overflow.
bool RotationApplies(const SumInputs& in, const std::vector<double>& weight, const std::vector<double>& phase,
                     const std::vector<double>& step) {
    if (!std::isfinite(in.XZoom) || in.XZoom == 0 || !std::isfinite(in.SimTime) || !std::isfinite(in.RightWallX))
        return false;
    if (!AllFinite(in.K) || !AllFinite(in.Omega) || !AllFinite(in.Amp) || !AllFinite(step)) return false;
    double weights = 0;
    for (std::size_t j = 0; j < weight.size(); ++j) {
        if (!(phase[j] <= kMaxRotationPhase)) return false;
        weights += weight[j];
    }
    return weights <= kMaxRotationAmplitudeSum;
}

// Where the rotation applies: the sums' error bound and the terms' rotations. False
// (nothing to rely on) where it does not.
bool PrepareRotation(const SumInputs& in, const std::vector<double>& weight, const std::vector<double>& phase,
                     const std::vector<double>& step, WaveColumnSums& sums, Rotations& rotations) {
    if (!RotationApplies(in, weight, phase, step)) return false;
    sums.ErrorBound = RotationErrorBound(weight, phase, step);
    if (!std::isfinite(sums.ErrorBound)) return false;
    rotations = MakeRotations(step);
    return true;
}

// One thread's scratch space: seeds of a tile and its padded accumulators, aligned for
// the widest vector. Each thread allocates its own on its first tile and again only when
// a set with more terms comes, not in every frame.
class TileScratch {
public:
    static TileScratch& OfThisThread(std::size_t terms) {
        thread_local TileScratch scratch;
        scratch.Reserve(terms);
        return scratch;
    }

    double* SeedRe() { return seedRe_.get(); }
    double* SeedIm() { return seedIm_.get(); }
    double* AccRe() { return accRe_.get(); }
    double* AccIm() { return accIm_.get(); }

    void ClearAccumulators() {
        std::fill_n(accRe_.get(), kPaddedTile, 0.0);
        std::fill_n(accIm_.get(), kPaddedTile, 0.0);
    }

private:
    static constexpr std::size_t kPaddedTile = phase_rotation::PaddedColumns(kTile);

    using Buffer = hwy::AlignedFreeUniquePtr<double[]>;

    static Buffer Allocate(std::size_t count) {
        Buffer buffer = hwy::AllocateAligned<double>(count);
        if (!buffer) throw std::bad_alloc();
        return buffer;
    }

    void Reserve(std::size_t terms) {
        if (!accRe_) {
            accRe_ = Allocate(kPaddedTile);
            accIm_ = Allocate(kPaddedTile);
        }
        if (terms <= capacity_) return;
        seedRe_ = Allocate(terms);
        seedIm_ = Allocate(terms);
        capacity_ = terms;
    }

    Buffer seedRe_, seedIm_, accRe_, accIm_;
    std::size_t capacity_ = 0;
};

// Runs tiles of kTile columns starting at firstColumn over count columns: seed(scratch,
// column) fills the seeds at the tile's first column, add(terms, columns, re, im) runs
// the kernel, and the tile's sums go to columns firstColumn + ...
template <class Seed, class Add>
int RotateTiles(int firstColumn, int count, const Rotations& rotations, std::size_t termCount, Seed seed, Add add,
                const double* weightRe, const double* weightIm, WaveColumnSums& sums) {
    const int tiles = (count + kTile - 1) / kTile;
    return ForHalves(tiles, static_cast<long>(count) * static_cast<long>(termCount) / std::max(tiles, 1),
                     [&](int firstTile, int lastTile) {
                         TileScratch& scratch = TileScratch::OfThisThread(termCount);
                         phase_rotation::Terms terms;
                         terms.Count = termCount;
                         terms.SeedRe = scratch.SeedRe();
                         terms.SeedIm = scratch.SeedIm();
                         terms.PowRe = rotations.PowRe.data();
                         terms.PowIm = rotations.PowIm.data();
                         terms.WeightRe = weightRe;
                         terms.WeightIm = weightIm;
                         for (int t = firstTile; t < lastTile; ++t) {
                             const int start = firstColumn + t * kTile;
                             const int columns = std::min(kTile, firstColumn + count - start);
                             seed(scratch, start);
                             scratch.ClearAccumulators();
                             add(terms, static_cast<std::size_t>(columns), scratch.AccRe(), scratch.AccIm());
                             std::copy_n(scratch.AccRe(), columns, sums.Re.begin() + start);
                             std::copy_n(scratch.AccIm(), columns, sums.Im.begin() + start);
                         }
                     });
}

// Free sum by rotation: the phasor A_j e^(i phi_j) turns by -k_j / XZoom per column.
// Returns false (nothing stored) where the rotation does not apply.
bool RotatedFreeSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums, int& workerFaults) {
    const int columns = ColumnCount(in.PlotWidth);
    const std::size_t n = terms.OmegaT.size();
    const double xMax = std::max(std::fabs(FreeColumnX(in, 0)), std::fabs(FreeColumnX(in, columns - 1)));
    std::vector<double> weight(n), phase(n), step(n);
    for (std::size_t j = 0; j < n; ++j) {
        weight[j] = std::fabs(in.Amp[j]);
        phase[j] = std::fabs(terms.OmegaT[j]) + std::fabs(in.K[j]) * xMax;
        step[j] = -(in.K[j] / in.XZoom);
    }
    Rotations rotations;
    if (!PrepareRotation(in, weight, phase, step, sums, rotations)) return false;
    const auto seed = [&](TileScratch& scratch, int column) {
        const double x = FreeColumnX(in, column);
        for (std::size_t j = 0; j < n; ++j) {
            double sinPhi;
            double cosPhi;
            sincos(terms.OmegaT[j] - in.K[j] * x, &sinPhi, &cosPhi);
            scratch.SeedRe()[j] = in.Amp[j] * cosPhi;
            scratch.SeedIm()[j] = in.Amp[j] * sinPhi;
        }
    };
    workerFaults = RotateTiles(0, columns, rotations, n, seed, phase_rotation::AddTravellingTerms, nullptr,
                               nullptr, sums);
    return true;
}

// Wall sum by rotation: e^(i (x - R) k_j) turns by k_j / XZoom per column; the sums
// take its imaginary part, sin((x - R) k_j), times cos(theta_j) A_j and sin(theta_j) A_j.
bool RotatedWallSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums, int& workerFaults) {
    const std::vector<int>& inside = terms.Inside;
    const int first = inside.front();
    const int count = static_cast<int>(inside.size());
    if (inside.back() - first + 1 != count) return false;
    const std::size_t n = terms.CosAmp.size();
    const double xMax = std::max(std::fabs(first / in.XZoom), std::fabs(inside.back() / in.XZoom));
    const double uMax = std::max(std::fabs(WallColumnOffset(in, first)), std::fabs(WallColumnOffset(in, inside.back())));
    std::vector<double> weight(n), phase(n), step(n);
    for (std::size_t j = 0; j < n; ++j) {
        weight[j] = std::max(std::fabs(terms.CosAmp[j]), std::fabs(terms.SinAmp[j]));
        phase[j] = std::fabs(in.K[j]) * (xMax + std::fabs(in.RightWallX) + uMax);
        step[j] = in.K[j] / in.XZoom;
    }
    Rotations rotations;
    if (!AllFinite(terms.CosAmp) || !AllFinite(terms.SinAmp) ||
        !PrepareRotation(in, weight, phase, step, sums, rotations))
        return false;
    const auto seed = [&](TileScratch& scratch, int column) {
        const double u = WallColumnOffset(in, column);
        for (std::size_t j = 0; j < n; ++j) sincos(u * in.K[j], &scratch.SeedIm()[j], &scratch.SeedRe()[j]);
    };
    workerFaults = RotateTiles(first, count, rotations, n, seed, phase_rotation::AddStandingTerms,
                               terms.CosAmp.data(), terms.SinAmp.data(), sums);
    return true;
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
    sums.ErrorBound = 0;
}

// Computes the cache's sums for its inputs with the given method; returns all fault
// flags raised (the caller's flags hold those of this thread).
int Compute(SumCache& cache, const Family& family, SumMethod method) {
    const SumInputs& in = cache.Inputs;
    const int columns = ColumnCount(in.PlotWidth);
    family.MakeTerms(in, cache.Terms);
    ResetSums(cache.Sums, columns);
    if (columns == 0 || !family.HasSums(cache.Terms)) return rtl::TestFpFaults();
    // The rotation starts only from fault-free terms. Where it does not apply, or
    // faults, the flags go back to that clean state and the literal sums decide which
    // error, if any, the run reports.
    if (method == SumMethod::Rotation && rtl::TestFpFaults() == 0) {
        int workerFaults = 0;
        if (family.Rotated(in, cache.Terms, cache.Sums, workerFaults) && (rtl::TestFpFaults() | workerFaults) == 0)
            return 0;
        rtl::ClearFpFaults();
        ResetSums(cache.Sums, columns);
    }
    const int workerFaults = family.Literal(in, cache.Terms, cache.Sums);
    return rtl::TestFpFaults() | workerFaults;
}

// Returns the cache's sums for the current inputs, computing them when an input has
// changed, and leaves the computation's fault flags raised in the caller's flags.
const WaveColumnSums& CachedSums(SumCache& cache, bool leftWall, const Family& family, SumMethod method) {
    if (!cache.Valid || !SameInputs(cache.Inputs, leftWall)) {
        cache.Valid = false;
        CaptureInputs(cache.Inputs, leftWall);
        const int callerFaults = rtl::TestFpFaults();
        rtl::ClearFpFaults();
        cache.Faults = Compute(cache, family, method);
        if (callerFaults != 0) std::feraiseexcept(callerFaults);
        cache.Sums.LiteralAt = [&cache, &family](int i) {
            if (!cache.Sums.ErrorBound) return ColumnSum{cache.Sums.Re[i], cache.Sums.Im[i]};
            return family.LiteralAt(cache.Inputs, cache.Terms, i);
        };
        cache.Valid = true;
    }
    if (cache.Faults != 0) std::feraiseexcept(cache.Faults);
    return cache.Sums;
}

SumCache& CacheFor(SumCache (&caches)[2], SumMethod method) {
    return caches[method == SumMethod::Literal ? 0 : 1];
}

}  // namespace

const WaveColumnSums& FreeWaveSums(SumMethod method) {
    static SumCache caches[2];
    return CachedSums(CacheFor(caches, method), false, kFree, method);
}

const WaveColumnSums& WallWaveSums(bool leftWall, SumMethod method) {
    static SumCache caches[2];
    return CachedSums(CacheFor(caches, method), leftWall, kWall, method);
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
