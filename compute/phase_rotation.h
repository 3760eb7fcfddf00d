// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plane-wave terms along a run of consecutive columns by phase rotation: each term's
// phasor is given exactly at the run's first column and turned by a fixed step from one
// column to the next. Column c of the run (c = 8 s + l) receives
//     z * r^l * (r^8)^s,
// with r^0..r^8 formed once per term and per frame, so every column's value is the same
// whatever vector width does the work (scalar, SSE4, AVX2 or AVX-512 on x86, NEON or SVE
// on arm64, chosen for the running processor). Every column adds its terms in entry order.
//
// The kernels use only IEEE multiplications and additions (no fused multiply-add), and
// no trigonometry of their own: the exact phasors and rotations come from the caller.
#include <cstddef>

namespace phase_rotation {

// Columns that share one power of the rotation: the step between vector groups.
inline constexpr std::size_t kGroup = 8;
// r^0 .. r^kGroup for each term.
inline constexpr std::size_t kPowers = kGroup + 1;

// The terms of one run of columns, entry by entry.
struct Terms {
    std::size_t Count = 0;
    const double* SeedRe = nullptr;  // phasor at the run's first column, per term
    const double* SeedIm = nullptr;
    const double* PowRe = nullptr;  // r^0..r^8 per term: kPowers values per term
    const double* PowIm = nullptr;
    // Standing waves only: weights of the phasor's imaginary part (see AddStandingTerms).
    const double* WeightRe = nullptr;
    const double* WeightIm = nullptr;
};

// Travelling waves: re[c] += Re z_c, im[c] += Im z_c for every term, in entry order.
// columns is rounded up to a whole number of groups: re and im must hold that many, and
// be aligned for the widest vector (as AllocateAlignedDoubles gives them).
void AddTravellingTerms(const Terms& terms, std::size_t columns, double* re, double* im);

// Standing waves: re[c] += Im z_c * WeightRe[j], im[c] += Im z_c * WeightIm[j].
void AddStandingTerms(const Terms& terms, std::size_t columns, double* re, double* im);

// Columns rounded up to whole groups.
inline constexpr std::size_t PaddedColumns(std::size_t columns) { return (columns + kGroup - 1) / kGroup * kGroup; }

// The instruction set the kernels use on this processor, by name ("AVX3", "AVX2", ...).
const char* ActiveTargetName();

}  // namespace phase_rotation
