// Per-target bodies of the phase-rotation kernels, compiled once for every instruction
// set Highway can dispatch to, and the dispatch itself.
#include "plots/phase_rotation.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "plots/phase_rotation.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace phase_rotation {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;

constexpr std::size_t kLanes = hn::MaxLanes(D());
static_assert(kGroup % kLanes == 0, "a group must be a whole number of vectors");
// Vectors per group: each is one independent chain of rotations.
constexpr std::size_t kChains = kGroup / kLanes;
// Terms advanced together, so that several rotation chains are in flight at once.
// Their additions into a column still come in entry order.
constexpr std::size_t kBlock = kChains >= 4 ? 1 : 4 / kChains;

struct Phasor {
    V re;
    V im;
};

// a * b for complex vectors: (ar br - ai bi, ar bi + ai br).
HWY_INLINE Phasor Times(const Phasor& a, const Phasor& b) {
    return {hn::Sub(hn::Mul(a.re, b.re), hn::Mul(a.im, b.im)), hn::Add(hn::Mul(a.re, b.im), hn::Mul(a.im, b.re))};
}

// The term's phasors at the first group's columns: z * r^l, one vector per chain.
HWY_INLINE void StartChains(const Terms& t, std::size_t j, Phasor* z) {
    const D d;
    const Phasor seed{hn::Set(d, t.SeedRe[j]), hn::Set(d, t.SeedIm[j])};
    for (std::size_t k = 0; k < kChains; ++k) {
        const Phasor powers{hn::LoadU(d, t.PowRe + j * kPowers + k * kLanes),
                            hn::LoadU(d, t.PowIm + j * kPowers + k * kLanes)};
        z[k] = Times(seed, powers);
    }
}

HWY_INLINE Phasor GroupStep(const Terms& t, std::size_t j) {
    const D d;
    return {hn::Set(d, t.PowRe[j * kPowers + kGroup]), hn::Set(d, t.PowIm[j * kPowers + kGroup])};
}

// Runs the terms [first, first + count) over all groups. add(acc_re, acc_im, z, j) adds
// term j's phasor z to the accumulators.
template <std::size_t count, class AddTerm>
HWY_INLINE void RunBlock(const Terms& t, std::size_t first, std::size_t groups, double* re, double* im,
                         AddTerm add) {
    const D d;
    Phasor z[count][kChains];
    Phasor step[count];
    for (std::size_t b = 0; b < count; ++b) {
        StartChains(t, first + b, z[b]);
        step[b] = GroupStep(t, first + b);
    }
    for (std::size_t g = 0; g < groups; ++g) {
        for (std::size_t k = 0; k < kChains; ++k) {
            double* pr = re + g * kGroup + k * kLanes;
            double* pi = im + g * kGroup + k * kLanes;
            V accRe = hn::LoadU(d, pr);
            V accIm = hn::LoadU(d, pi);
            for (std::size_t b = 0; b < count; ++b) {
                add(accRe, accIm, z[b][k], first + b);
                z[b][k] = Times(z[b][k], step[b]);
            }
            hn::StoreU(accRe, d, pr);
            hn::StoreU(accIm, d, pi);
        }
    }
}

template <class AddTerm>
HWY_INLINE void RunTerms(const Terms& t, std::size_t columns, double* re, double* im, AddTerm add) {
    const std::size_t groups = PaddedColumns(columns) / kGroup;
    std::size_t j = 0;
    for (; j + kBlock <= t.Count; j += kBlock) RunBlock<kBlock>(t, j, groups, re, im, add);
    for (; j < t.Count; ++j) RunBlock<1>(t, j, groups, re, im, add);
}

void AddTravellingTermsImpl(const Terms& t, std::size_t columns, double* re, double* im) {
    RunTerms(t, columns, re, im, [](V& accRe, V& accIm, const Phasor& z, std::size_t) {
        accRe = hn::Add(accRe, z.re);
        accIm = hn::Add(accIm, z.im);
    });
}

void AddStandingTermsImpl(const Terms& t, std::size_t columns, double* re, double* im) {
    const D d;
    RunTerms(t, columns, re, im, [&](V& accRe, V& accIm, const Phasor& z, std::size_t j) {
        accRe = hn::Add(accRe, hn::Mul(z.im, hn::Set(d, t.WeightRe[j])));
        accIm = hn::Add(accIm, hn::Mul(z.im, hn::Set(d, t.WeightIm[j])));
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
