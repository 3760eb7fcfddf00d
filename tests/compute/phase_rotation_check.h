// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The phase-rotation kernels against their values written out one column at a time:
// column c = 8 s + l of a run gets z r^l (r^8)^s from every term, added in entry order,
// with the kernels' own operations (no fused multiply-add). Qt-free, so that a cross
// build for another processor can run it as well as the Qt Test suite.
#include <hwy/aligned_allocator.h>
#include <hwy/targets.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "compute/phase_rotation.h"

namespace phase_rotation_check {

enum class Kind { Travelling, Standing };

// Random terms of unit-modulus rotations and mixed-magnitude seeds and weights.
struct TermSet {
    std::vector<double> SeedRe, SeedIm, PowRe, PowIm, WeightRe, WeightIm;

    TermSet(std::size_t count, std::mt19937_64& random) {
        std::uniform_real_distribution<double> unit(-1, 1);
        std::uniform_real_distribution<double> angle(-3.2, 3.2);
        std::uniform_int_distribution<int> exponent(-40, 40);
        const auto value = [&] { return std::ldexp(unit(random), exponent(random)); };
        for (std::size_t j = 0; j < count; ++j) {
            SeedRe.push_back(value());
            SeedIm.push_back(value());
            WeightRe.push_back(value());
            WeightIm.push_back(value());
            const double step = angle(random);
            for (std::size_t p = 0; p < phase_rotation::kPowers; ++p) {
                PowRe.push_back(std::cos(step * static_cast<double>(p)));
                PowIm.push_back(std::sin(step * static_cast<double>(p)));
            }
        }
    }

    phase_rotation::Terms Terms() const {
        return {SeedRe.size(), SeedRe.data(),   SeedIm.data(),  PowRe.data(),
                PowIm.data(),  WeightRe.data(), WeightIm.data()};
    }
};

// a * b, with the kernels' operations.
inline void Times(double& re, double& im, double bRe, double bIm) {
    const double r = re * bRe - im * bIm;
    im = re * bIm + im * bRe;
    re = r;
}

// The value the kernels add to column c for term j: z r^l (r^8)^s, c = 8 s + l.
inline void Phasor(const TermSet& t, std::size_t j, std::size_t c, double& re, double& im) {
    using phase_rotation::kGroup;
    using phase_rotation::kPowers;
    re = t.SeedRe[j];
    im = t.SeedIm[j];
    Times(re, im, t.PowRe[j * kPowers + c % kGroup], t.PowIm[j * kPowers + c % kGroup]);
    for (std::size_t s = 0; s < c / kGroup; ++s)
        Times(re, im, t.PowRe[j * kPowers + kGroup], t.PowIm[j * kPowers + kGroup]);
}

// Column c's sums, added to (re, im) in entry order.
inline void ExpectedColumn(const TermSet& t, Kind kind, std::size_t c, double& re, double& im) {
    for (std::size_t j = 0; j < t.SeedRe.size(); ++j) {
        double zRe;
        double zIm;
        Phasor(t, j, c, zRe, zIm);
        if (kind == Kind::Travelling) {
            re = re + zRe;
            im = im + zIm;
        } else {
            re = re + zIm * t.WeightRe[j];
            im = im + zIm * t.WeightIm[j];
        }
    }
}

// Runs the kernel of kind on the active target for count terms over columns, from
// random accumulators; returns a description of the first column whose bits differ from
// the written-out values, or "" when none does.
inline std::string CheckKernel(Kind kind, std::size_t count, std::size_t columns, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    const TermSet terms(count, random);
    const std::size_t padded = phase_rotation::PaddedColumns(columns);
    auto re = hwy::AllocateAligned<double>(padded);
    auto im = hwy::AllocateAligned<double>(padded);
    std::vector<double> wantRe(padded), wantIm(padded);
    std::uniform_real_distribution<double> start(-2, 2);
    for (std::size_t c = 0; c < padded; ++c) {
        re[c] = wantRe[c] = start(random);
        im[c] = wantIm[c] = start(random);
        ExpectedColumn(terms, kind, c, wantRe[c], wantIm[c]);
    }
    if (kind == Kind::Travelling)
        phase_rotation::AddTravellingTerms(terms.Terms(), columns, re.get(), im.get());
    else
        phase_rotation::AddStandingTerms(terms.Terms(), columns, re.get(), im.get());
    for (std::size_t c = 0; c < columns; ++c)
        if (std::bit_cast<std::uint64_t>(re[c]) != std::bit_cast<std::uint64_t>(wantRe[c]) ||
            std::bit_cast<std::uint64_t>(im[c]) != std::bit_cast<std::uint64_t>(wantIm[c]))
            return std::string(kind == Kind::Travelling ? "travelling" : "standing") + ", " + std::to_string(count) +
                   " terms, " + std::to_string(columns) + " columns: column " + std::to_string(c) + " differs";
    return {};
}

// Term counts around the kernels' blocks of four, and column counts around a group and
// a whole tile of 256 columns.
inline const std::size_t kTermCounts[] = {0, 1, 3, 4, 5, 8, 11};
inline const std::size_t kColumnCounts[] = {1, 7, 8, 9, 63, 64, 65, 255, 256};

// Every kind, term count and column count on the active target: the first failure, or "".
inline std::string CheckActiveTarget() {
    std::uint64_t seed = 1;
    for (Kind kind : {Kind::Travelling, Kind::Standing})
        for (std::size_t count : kTermCounts)
            for (std::size_t columns : kColumnCounts) {
                const std::string failure = CheckKernel(kind, count, columns, seed++);
                if (!failure.empty()) return failure;
            }
    return {};
}

}  // namespace phase_rotation_check
