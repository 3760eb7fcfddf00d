// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/rotated_sums.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "compute/aligned_doubles.h"
#include "compute/phase_rotation.h"
#include "plots/column_split.h"
#include "plots/rotation_bound.h"

namespace wave_sums {
namespace {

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

bool AllFinite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Whether the rotation applies: finite inputs, phases and sums far from overflow.
bool RotationApplies(const SumInputs& in, const TermScales& terms) {
    if (!std::isfinite(in.Geometry.XZoom) || in.Geometry.XZoom == 0 || !std::isfinite(in.SimTime) ||
        !std::isfinite(in.Geometry.RightWallX))
        return false;
    if (!AllFinite(in.K) || !AllFinite(in.Omega) || !AllFinite(in.Amp) || !AllFinite(terms.Step)) return false;
    double weights = 0;
    for (std::size_t j = 0; j < terms.Weight.size(); ++j) {
        if (!(terms.Phase[j] <= kMaxRotationPhase)) return false;
        weights += terms.Weight[j];
    }
    return weights <= kMaxRotationAmplitudeSum;
}

// Where the rotation applies: the sums' error bound and the terms' rotations. False
// (nothing to rely on) where it does not.
bool PrepareRotation(const SumInputs& in, const TermScales& terms, WaveColumnSums& sums, Rotations& rotations) {
    if (!RotationApplies(in, terms)) return false;
    const double bound = RotationErrorBound(terms, in.K);
    if (!std::isfinite(bound)) return false;
    sums.Literal = false;
    sums.ErrorBound = bound;
    rotations = MakeRotations(terms.Step);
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

    using Buffer = phase_rotation::AlignedDoubles;

    static Buffer Allocate(std::size_t count) { return phase_rotation::AllocateAlignedDoubles(count); }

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

// A run of columns for the kernels: its columns, the terms' rotations and, for
// standing waves, their weights (see phase_rotation.h).
struct TileJob {
    int FirstColumn = 0;
    int Count = 0;
    std::size_t TermCount = 0;
    const Rotations* Powers = nullptr;
    const double* WeightRe = nullptr;
    const double* WeightIm = nullptr;
};

// Runs the job's columns in tiles of kTile: seed(scratch, column) fills the seeds at a
// tile's first column, add(terms, columns, re, im) runs the kernel, and the tile's sums
// go to their columns of sums.
template <class Seed, class Add>
int RotateTiles(const TileJob& job, Seed seed, Add add, WaveColumnSums& sums) {
    const int tiles = (job.Count + kTile - 1) / kTile;
    return ForHalves(tiles, static_cast<long>(job.Count) * static_cast<long>(job.TermCount) / std::max(tiles, 1),
                     [&](int firstTile, int lastTile) {
                         TileScratch& scratch = TileScratch::OfThisThread(job.TermCount);
                         phase_rotation::Terms terms;
                         terms.Count = job.TermCount;
                         terms.SeedRe = scratch.SeedRe();
                         terms.SeedIm = scratch.SeedIm();
                         terms.PowRe = job.Powers->PowRe.data();
                         terms.PowIm = job.Powers->PowIm.data();
                         terms.WeightRe = job.WeightRe;
                         terms.WeightIm = job.WeightIm;
                         for (int t = firstTile; t < lastTile; ++t) {
                             const int start = job.FirstColumn + t * kTile;
                             const int columns = std::min(kTile, job.FirstColumn + job.Count - start);
                             seed(scratch, start);
                             scratch.ClearAccumulators();
                             add(terms, static_cast<std::size_t>(columns), scratch.AccRe(), scratch.AccIm());
                             std::copy_n(scratch.AccRe(), columns, sums.Re.begin() + start);
                             std::copy_n(scratch.AccIm(), columns, sums.Im.begin() + start);
                         }
                     });
}

}  // namespace

// Free sum by rotation: the phasor A_j e^(i phi_j) turns by -k_j / XZoom per column.
// Returns false (nothing stored) where the rotation does not apply.
bool RotatedFreeSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums, int& workerFaults) {
    const int columns = in.Geometry.Columns();
    const std::size_t n = terms.OmegaT.size();
    const TermScales scales = FreeTermScales(in, terms);
    Rotations rotations;
    if (!PrepareRotation(in, scales, sums, rotations)) return false;
    const auto seed = [&](TileScratch& scratch, int column) {
        const double x = in.Geometry.FreeX(column);
        for (std::size_t j = 0; j < n; ++j) {
            double sinPhi;
            double cosPhi;
            sincos(terms.OmegaT[j] - in.K[j] * x, &sinPhi, &cosPhi);
            scratch.SeedRe()[j] = in.Amp[j] * cosPhi;
            scratch.SeedIm()[j] = in.Amp[j] * sinPhi;
        }
    };
    const TileJob job{0, columns, n, &rotations};
    workerFaults = RotateTiles(job, seed, phase_rotation::AddTravellingTerms, sums);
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
    const TermScales scales = WallTermScales(in, terms);
    Rotations rotations;
    if (!AllFinite(terms.CosAmp) || !AllFinite(terms.SinAmp) || !PrepareRotation(in, scales, sums, rotations))
        return false;
    const auto seed = [&](TileScratch& scratch, int column) {
        const double u = in.Geometry.WallOffset(column);
        for (std::size_t j = 0; j < n; ++j) sincos(u * in.K[j], &scratch.SeedIm()[j], &scratch.SeedRe()[j]);
    };
    const TileJob job{first, count, n, &rotations, terms.CosAmp.data(), terms.SinAmp.data()};
    workerFaults = RotateTiles(job, seed, phase_rotation::AddStandingTerms, sums);
    return true;
}

}  // namespace wave_sums
