// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/rotation_bound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/rtl/error_model.h"
#include "compute/phase_rotation.h"

namespace wave_sums {
namespace {

// Steps 2 and 3 of plots/EXACTNESS.md. Error model: platform/rtl/error_model.h (u the
// unit roundoff, eta the subnormal step); glibc's sin and cos are within one ulp, at most
// 2u for values in [-1, 1]. For term j,
// Weight a_j is the largest factor its phasor components are multiplied by (the
// amplitude, or the wall sum's weights), Phase bounds every quantity of its literal
// phase at any column, Step is its rotation sigma_j per column. A column lies c < kTile
// columns after its tile's first column, where the rotation's seed is formed exactly as
// the literal term is; from there it turns by r = e^(i sigma_j) (phase_rotation.h).
// Against the exact term at the exact phase, |rotated - literal| at a column is within
//   a_j u (kEndpoints (kPhaseRoundings Phase_j + kTermRoundings) + kTile |sigma_j| + kChainRoundings)
//   + a_j eta (kEndpoints (1 + |k_j|) + kTile) + kUnderflowsPerTerm eta
// per term, and each of the two sums adds its own rounding, gamma_n sum a_j.

// The literal phase takes three roundings (the column's x or offset, the product with
// k_j, the difference or the product), each within u of a quantity at most Phase_j;
// one more covers their (1 + u) factors. Its absolute part: eta from the column's x
// (times |k_j|) and eta from the product.
constexpr double kPhaseRoundings = 4;
// A term's component: sin or cos (2u), and its product with the weight (u).
constexpr double kTermRoundings = 3;
// The literal term at the column (one component), plus the seed's error at the tile's
// first column, carried along the chain in modulus (at most sqrt 2 times a component's).
constexpr double kEndpoints = 1 + std::numbers::sqrt2;
// One complex product without fused multiply-add: Higham's sqrt 2 gamma_2 < 3u times the
// factors' moduli (underflows included where the factors have modulus about 1).
constexpr double kComplexProduct = 3;
// Each of r^1..r^kGroup: sin and cos of the step (2 sqrt 2 u in modulus) compounded up to
// kGroup times, and up to kGroup - 1 complex products.
constexpr double kPowerError =
    phase_rotation::kGroup * 2 * std::numbers::sqrt2 + (phase_rotation::kGroup - 1) * kComplexProduct;
// Complex products of a column's chain, seed * r^l * (r^kGroup)^g: at most one per group.
constexpr double kChainProducts = kTile / phase_rotation::kGroup;
// The chain's error relative to the seed: the powers' errors (r^l once, r^kGroup g
// times) and the products' roundings.
constexpr double kChainRoundings = kChainProducts * (kPowerError + kComplexProduct);
// Products that may fall below DBL_MIN, each with an absolute error of eta: two per
// component in each of the chain's complex products, the literal term's product, and
// the seed's (carried along the chain: sqrt 2 < 2).
constexpr double kUnderflowsPerTerm = 2 * kChainProducts + 3;
// The second-order terms (products of two relative errors: (1 + u)^m for the m < 1500
// roundings counted here is within m^2 u^2, below 1e-12 of the first-order part), this
// bound's own roundings and the parts of it that round away below DBL_MIN (a few eta per
// term) take far less than this.
constexpr double kSafetyFactor = 2;

}  // namespace

TermScales FreeTermScales(const SumInputs& in, const FrameTerms& terms) {
    const ColumnGeometry& g = in.Geometry;
    const std::size_t n = terms.OmegaT.size();
    const double xMax = std::max(std::fabs(g.FreeX(0)), std::fabs(g.FreeX(g.Columns() - 1)));
    TermScales scales(n);
    for (std::size_t j = 0; j < n; ++j) {
        scales.Weight[j] = std::fabs(in.Amp[j]);
        scales.Phase[j] = std::fabs(terms.OmegaT[j]) + std::fabs(in.K[j]) * xMax;
        scales.Step[j] = -(in.K[j] / g.XZoom);
    }
    return scales;
}

TermScales WallTermScales(const SumInputs& in, const FrameTerms& terms) {
    const ColumnGeometry& g = in.Geometry;
    const int first = terms.Inside.front();
    const int last = terms.Inside.back();
    const std::size_t n = terms.CosAmp.size();
    const double xMax = std::max(std::fabs(g.WallX(first)), std::fabs(g.WallX(last)));
    const double uMax = std::max(std::fabs(g.WallOffset(first)), std::fabs(g.WallOffset(last)));
    TermScales scales(n);
    for (std::size_t j = 0; j < n; ++j) {
        scales.Weight[j] = std::max(std::fabs(terms.CosAmp[j]), std::fabs(terms.SinAmp[j]));
        scales.Phase[j] = std::fabs(in.K[j]) * (xMax + std::fabs(g.RightWallX) + uMax);
        scales.Step[j] = in.K[j] / g.XZoom;
    }
    return scales;
}

double RotationErrorBound(const TermScales& terms, const std::vector<double>& k) {
    using rtl::kSubnormalStep;
    using rtl::kUnitRoundoff;
    double relative = 0;    // sum a_j (...) in units of u
    double underflows = 0;  // sum a_j (...) eta
    double weights = 0;
    for (std::size_t j = 0; j < terms.Weight.size(); ++j) {
        const double a = terms.Weight[j];
        relative += a * (kEndpoints * (kPhaseRoundings * terms.Phase[j] + kTermRoundings) +
                         kTile * std::fabs(terms.Step[j]) + kChainRoundings);
        underflows += a * (kSubnormalStep * (kEndpoints * (1 + std::fabs(k[j])) + kTile));
        weights += a;
    }
    const double n = static_cast<double>(terms.Weight.size());
    const double sums = 2 * rtl::Gamma(n) * weights;
    return kSafetyFactor * (kUnitRoundoff * relative + underflows + sums + n * kUnderflowsPerTerm * kSubnormalStep);
}

}  // namespace wave_sums
