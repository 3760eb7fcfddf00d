// SPDX-License-Identifier: GPL-3.0-or-later
// Per-target bodies of the phase-rotation kernels, compiled once for every instruction
// set Highway can dispatch to, and the dispatch itself.
//
// No vector width is assumed: a vector holds Lanes(d) columns of a group, at most the
// whole group, and the vectors are sizeless on some targets (SVE, RVV), so none is kept
// in a struct or an array. Each stretch of Lanes(d) columns at the same place in every
// group is one chain of rotations; the chains run one after the other, each with four
// terms in flight so that their rotations overlap.
#include "compute/phase_rotation.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "compute/phase_rotation.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace phase_rotation {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// At most one group of columns per vector. Lanes(d) is a power of two (Highway rounds
// SVE's lengths down to one), so the chains tile a group exactly.
using D = hn::CappedTag<double, kGroup>;
using V = hn::Vec<D>;

// Terms whose rotations are in flight together along a chain.
constexpr std::size_t kInFlight = 4;

// z <- z * r for complex vectors: (zr rr - zi ri, zr ri + zi rr).
HWY_INLINE void Turn(V& zRe, V& zIm, const V rRe, const V rIm) {
    const V re = hn::Sub(hn::Mul(zRe, rRe), hn::Mul(zIm, rIm));
    zIm = hn::Add(hn::Mul(zRe, rIm), hn::Mul(zIm, rRe));
    zRe = re;
}

// Term j's phasors at the columns [lane, lane + Lanes(d)) of the first group, z r^lane..,
// and its turn from one group to the next, r^kGroup.
HWY_INLINE void StartChain(D d, const Terms& t, std::size_t j, std::size_t lane, V& zRe, V& zIm, V& stepRe, V& stepIm) {
    const double* HWY_RESTRICT powRe = t.PowRe + j * kPowers;
    const double* HWY_RESTRICT powIm = t.PowIm + j * kPowers;
    zRe = hn::Set(d, t.SeedRe[j]);
    zIm = hn::Set(d, t.SeedIm[j]);
    Turn(zRe, zIm, hn::LoadU(d, powRe + lane), hn::LoadU(d, powIm + lane));
    stepRe = hn::Set(d, powRe[kGroup]);
    stepIm = hn::Set(d, powIm[kGroup]);
}

// Adds term j's phasors to the accumulators of their columns, then turns them on to the
// next group's columns.
template <class AddTerm>
HWY_INLINE void AddAndTurn(AddTerm add, std::size_t j, V& accRe, V& accIm, V& zRe, V& zIm, const V stepRe,
                           const V stepIm) {
    add(accRe, accIm, zRe, zIm, j);
    Turn(zRe, zIm, stepRe, stepIm);
}

// Terms [j, j + kInFlight) along the chain that starts at column lane: every group's
// columns lane + [0, Lanes(d)) add the four terms in entry order.
template <class AddTerm>
HWY_INLINE void RunTermsInFlight(D d, const Terms& t, std::size_t j, std::size_t lane, std::size_t padded,
                                 double* HWY_RESTRICT re, double* HWY_RESTRICT im, AddTerm add) {
    static_assert(kInFlight == 4, "the chain below keeps four terms");
    V zRe0, zIm0, stepRe0, stepIm0, zRe1, zIm1, stepRe1, stepIm1;
    V zRe2, zIm2, stepRe2, stepIm2, zRe3, zIm3, stepRe3, stepIm3;
    StartChain(d, t, j, lane, zRe0, zIm0, stepRe0, stepIm0);
    StartChain(d, t, j + 1, lane, zRe1, zIm1, stepRe1, stepIm1);
    StartChain(d, t, j + 2, lane, zRe2, zIm2, stepRe2, stepIm2);
    StartChain(d, t, j + 3, lane, zRe3, zIm3, stepRe3, stepIm3);
    for (std::size_t c = lane; c < padded; c += kGroup) {
        V accRe = hn::Load(d, re + c);
        V accIm = hn::Load(d, im + c);
        AddAndTurn(add, j, accRe, accIm, zRe0, zIm0, stepRe0, stepIm0);
        AddAndTurn(add, j + 1, accRe, accIm, zRe1, zIm1, stepRe1, stepIm1);
        AddAndTurn(add, j + 2, accRe, accIm, zRe2, zIm2, stepRe2, stepIm2);
        AddAndTurn(add, j + 3, accRe, accIm, zRe3, zIm3, stepRe3, stepIm3);
        hn::Store(accRe, d, re + c);
        hn::Store(accIm, d, im + c);
    }
}

// Term j alone along the chain that starts at column lane.
template <class AddTerm>
HWY_INLINE void RunTerm(D d, const Terms& t, std::size_t j, std::size_t lane, std::size_t padded,
                        double* HWY_RESTRICT re, double* HWY_RESTRICT im, AddTerm add) {
    V zRe, zIm, stepRe, stepIm;
    StartChain(d, t, j, lane, zRe, zIm, stepRe, stepIm);
    for (std::size_t c = lane; c < padded; c += kGroup) {
        V accRe = hn::Load(d, re + c);
        V accIm = hn::Load(d, im + c);
        AddAndTurn(add, j, accRe, accIm, zRe, zIm, stepRe, stepIm);
        hn::Store(accRe, d, re + c);
        hn::Store(accIm, d, im + c);
    }
}

// Every term over every chain. add(accRe, accIm, zRe, zIm, j) adds term j's phasors
// to the accumulators.
template <class AddTerm>
HWY_INLINE void RunTerms(const Terms& t, std::size_t columns, double* HWY_RESTRICT re, double* HWY_RESTRICT im,
                         AddTerm add) {
    const D d;
    const std::size_t lanes = hn::Lanes(d);
    const std::size_t padded = PaddedColumns(columns);
    for (std::size_t lane = 0; lane < kGroup; lane += lanes) {
        std::size_t j = 0;
        for (; j + kInFlight <= t.Count; j += kInFlight) RunTermsInFlight(d, t, j, lane, padded, re, im, add);
        for (; j < t.Count; ++j) RunTerm(d, t, j, lane, padded, re, im, add);
    }
}

void AddTravellingTermsImpl(const Terms& t, std::size_t columns, double* HWY_RESTRICT re, double* HWY_RESTRICT im) {
    RunTerms(t, columns, re, im, [](V& accRe, V& accIm, const V zRe, const V zIm, std::size_t) {
        accRe = hn::Add(accRe, zRe);
        accIm = hn::Add(accIm, zIm);
    });
}

void AddStandingTermsImpl(const Terms& t, std::size_t columns, double* HWY_RESTRICT re, double* HWY_RESTRICT im) {
    const D d;
    const double* HWY_RESTRICT weightRe = t.WeightRe;
    const double* HWY_RESTRICT weightIm = t.WeightIm;
    RunTerms(t, columns, re, im, [&](V& accRe, V& accIm, const V, const V zIm, std::size_t j) {
        accRe = hn::Add(accRe, hn::Mul(zIm, hn::Set(d, weightRe[j])));
        accIm = hn::Add(accIm, hn::Mul(zIm, hn::Set(d, weightIm[j])));
    });
}

const char* TargetNameImpl() { return hwy::TargetName(HWY_TARGET); }

}  // namespace HWY_NAMESPACE
}  // namespace phase_rotation
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace phase_rotation {

HWY_EXPORT(AddTravellingTermsImpl);
HWY_EXPORT(AddStandingTermsImpl);
HWY_EXPORT(TargetNameImpl);

void AddTravellingTerms(const Terms& terms, std::size_t columns, double* re, double* im) {
    HWY_DYNAMIC_DISPATCH(AddTravellingTermsImpl)(terms, columns, re, im);
}

void AddStandingTerms(const Terms& terms, std::size_t columns, double* re, double* im) {
    HWY_DYNAMIC_DISPATCH(AddStandingTermsImpl)(terms, columns, re, im);
}

const char* ActiveTargetName() { return HWY_DYNAMIC_DISPATCH(TargetNameImpl)(); }

}  // namespace phase_rotation
#endif  // HWY_ONCE
