// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plane-wave curves' formulas (see wave_sums.h) as one curve's routine evaluates
// them: column by column, every phase and term formed afresh, only the sums the curve
// needs, written once over their number type. The frame's values come from the shared
// sums (literal_sums.h, rotated_sums.h); these formulas are evaluated with rtl::Checked
// to find the first fault of a curve's values, and each operation is sequenced in the
// order the formula is written, so the first checked fault is the one a program
// stopped at its first faulting operation would meet.
#include <algorithm>
#include <type_traits>

#include "platform/rtl/checked.h"
#include "plots/curves.h"
#include "state/simulation_state.h"

namespace wave_formulas {

using rtl::cos;
using rtl::sin;

template <class T>
using Arg = std::type_identity_t<T>;

// The sums a curve's routine forms: P both, Im the imaginary, Re the real one.
struct FormedSums {
    bool Real;
    bool Imaginary;
};

inline FormedSums SumsOf(Curve curve) {
    switch (curve) {
        case Curve::P: return {true, true};
        case Curve::Im: return {false, true};
        case Curve::Re: return {true, false};
    }
    NoSuchCurve();
}

// Whether the curve's box at the walls leaves out the wall columns themselves (Re:
// x >= R, x <= L are outside) or takes them in (P, Im: x > R, x < L are outside).
inline bool WallsOutsideTheBox(Curve curve) {
    switch (curve) {
        case Curve::P:
        case Curve::Im: return false;
        case Curve::Re: return true;
    }
    NoSuchCurve();
}

// Entries summed: 1..WaveCount, at most MaxWaves.
inline int LastEntry(const TSimulationState& s) { return std::clamp<int>(s.WaveCount, 0, MaxWaves); }

// P = Re^2 + Im^2, or the part the curve plots.
template <class T>
T CurveOfSums(Curve curve, Arg<T> re, Arg<T> im) {
    const FormedSums formed = SumsOf(curve);
    if (formed.Real && formed.Imaginary) {
        const T re2 = re * re;
        const T im2 = im * im;
        return re2 + im2;
    }
    return formed.Real ? re : im;
}

// ---- the free sum ----

// x_i = (i - PlotWidth div 2) / XZoom.
template <class T>
T FreeX(const TSimulationState& s, int i) {
    return T(i - s.PlotWidth / 2) / s.XZoom;
}

// A_j trig(w_j t - k_j x): trig is cos for the real sum, sin for the imaginary one.
template <class T, class Trig>
T FreeTerm(const TSimulationState& s, int j, Arg<T> x, Trig trig) {
    const T omegaT = T(s.WaveOmega[j]) * s.SimTime;
    const T kx = T(s.WaveK[j]) * x;
    const T phase = omegaT - kx;
    return T(s.WaveAmp[j]) * trig(phase);
}

// The curve's value at column i: for each entry the real term, then the imaginary
// term, each with its own phase.
template <class T>
T FreeValue(const TSimulationState& s, Curve curve, int i) {
    const FormedSums formed = SumsOf(curve);
    const T x = FreeX<T>(s, i);
    T re = 0;
    T im = 0;
    for (int j = 1; j <= LastEntry(s); ++j) {
        if (formed.Real) re += FreeTerm<T>(s, j, x, [](T phase) { return cos(phase); });
        if (formed.Imaginary) im += FreeTerm<T>(s, j, x, [](T phase) { return sin(phase); });
    }
    return CurveOfSums<T>(curve, re, im);
}

// ---- the sum with the right wall ----

// c = (PlotWidth div 4) / XZoom - RightWallX, once per routine call.
template <class T>
T WallOffset(const TSimulationState& s) {
    const T x0 = T(s.PlotWidth / 4) / s.XZoom;
    return x0 - s.RightWallX;
}

// x_i = i / XZoom.
template <class T>
T WallX(const TSimulationState& s, int i) {
    return T(i) / s.XZoom;
}

// The curve's box tests, in their order: right wall, then (with "Left Wall") left wall.
template <class T>
bool OutsideTheBox(const TSimulationState& s, bool leftWall, Curve curve, Arg<T> x) {
    if (WallsOutsideTheBox(curve)) {
        if (x >= s.RightWallX) return true;
        return leftWall && x <= s.LeftWallX;
    }
    if (x > s.RightWallX) return true;
    return leftWall && x < s.LeftWallX;
}

// s_j trig(theta_j) A_j, s_j = sin((x - R) k_j): trig is cos for the real sum, sin for
// the imaginary one.
template <class T, class Trig>
T WallTerm(const TSimulationState& s, int j, Arg<T> x, Arg<T> theta, Trig trig) {
    const T u = x - s.RightWallX;
    const T sj = sin(u * s.WaveK[j]);
    const T weight = trig(theta) * s.WaveAmp[j];
    return sj * weight;
}

// The curve's value at column i, 0 outside its box: for each entry theta_j = w_j t +
// k_j c, then the real term, then the imaginary one.
template <class T>
T WallValue(const TSimulationState& s, bool leftWall, Curve curve, Arg<T> c, int i) {
    const T x = WallX<T>(s, i);
    if (OutsideTheBox<T>(s, leftWall, curve, x)) return 0;
    const FormedSums formed = SumsOf(curve);
    T re = 0;
    T im = 0;
    for (int j = 1; j <= LastEntry(s); ++j) {
        const T omegaT = T(s.WaveOmega[j]) * s.SimTime;
        const T kc = T(s.WaveK[j]) * c;
        const T theta = omegaT + kc;
        if (formed.Real) re += WallTerm<T>(s, j, x, theta, [](T a) { return cos(a); });
        if (formed.Imaginary) im += WallTerm<T>(s, j, x, theta, [](T a) { return sin(a); });
    }
    return CurveOfSums<T>(curve, re, im);
}

}  // namespace wave_formulas
