// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Literal evaluation of the plane-wave curves: one curve at one column at a time,
// straight from the formulas, every phase and every term formed afresh, nothing shared
// between columns, curves or frames. The reference the optimised sums must equal bit for
// bit; with literal::Frame (literal_plot.h), the benchmark's baseline.
#include <algorithm>
#include <cmath>

#include "platform/rtl/checked.h"
#include "state/simulation_state.h"
#include "tests/plots/literal_plot.h"

namespace literal {

// Entries summed: 1..WaveCount, never more than the arrays hold.
inline int LastEntry() { return std::min(SimulationState.WaveCount, MaxWaves); }

// P = Re^2 + Im^2 (the squares, then their sum), or the curve's part.
template <class T>
T Combined(Curve curve, T re, T im) {
    switch (curve) {
        case Curve::P: {
            const T re2 = re * re;
            const T im2 = im * im;
            return re2 + im2;
        }
        case Curve::Im: return im;
        case Curve::Re: return re;
    }
    return 0;
}

// The free sum at column i: x = (i - PlotWidth div 2) / XZoom,
// phase w_j t - k_j x, Re = sum A_j cos(phase), Im = sum A_j sin(phase), P = Re^2 + Im^2.
// T is double, or rtl::Checked for the first fault; the operations are sequenced as written.
template <class T = double>
T WaveValue(Curve curve, int i) {
    using rtl::cos;
    using rtl::sin;
    const TSimulationState& s = SimulationState;
    const T x = T(i - s.PlotWidth / 2) / s.XZoom;
    const auto phase = [&](int j) {
        const T omegaT = T(s.WaveOmega[j]) * s.SimTime;
        const T kx = T(s.WaveK[j]) * x;
        return omegaT - kx;
    };
    T re = 0;
    T im = 0;
    for (int j = 1; j <= LastEntry(); ++j) {
        if (curve != Curve::Im) re += T(s.WaveAmp[j]) * cos(phase(j));
        if (curve != Curve::Re) im += T(s.WaveAmp[j]) * sin(phase(j));
    }
    return Combined<T>(curve, re, im);
}

// The sum with the right wall at column i: x = i / XZoom, c = (PlotWidth div 4) / XZoom - R,
// theta_j = w_j t + k_j c, s_j = sin((x - R) k_j), Re = sum s_j (cos theta_j A_j),
// Im = sum s_j (sin theta_j A_j); 0 outside the box (P, Im: x > R or, with the left
// wall, x < L; Re: x >= R or, with the left wall, x <= L).
template <class T = double>
T WallWaveValue(Curve curve, int i, bool leftWall) {
    using rtl::cos;
    using rtl::sin;
    const TSimulationState& s = SimulationState;
    const T x0 = T(s.PlotWidth / 4) / s.XZoom;
    const T c = x0 - s.RightWallX;
    const T x = T(i) / s.XZoom;
    const bool outside = curve == Curve::Re ? x >= s.RightWallX || (leftWall && x <= s.LeftWallX)
                                            : x > s.RightWallX || (leftWall && x < s.LeftWallX);
    if (outside) return 0;
    const auto wallSine = [&](int j) {
        const T u = x - s.RightWallX;
        return sin(u * s.WaveK[j]);
    };
    T re = 0;
    T im = 0;
    for (int j = 1; j <= LastEntry(); ++j) {
        const T omegaT = T(s.WaveOmega[j]) * s.SimTime;
        const T kc = T(s.WaveK[j]) * c;
        const T theta = omegaT + kc;
        if (curve != Curve::Im) {
            const T sj = wallSine(j);
            re += sj * (cos(theta) * s.WaveAmp[j]);
        }
        if (curve != Curve::Re) {
            const T sj = wallSine(j);
            im += sj * (sin(theta) * s.WaveAmp[j]);
        }
    }
    return Combined<T>(curve, re, im);
}

}  // namespace literal
