// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Literal evaluation of the plane-wave curves: one curve at one column at a time,
// straight from the formulas, every phase and every term formed afresh, nothing shared
// between columns, curves or frames. The reference the optimised sums must equal bit for
// bit; with literal::Frame (literal_plot.h), the benchmark's baseline.
#include <algorithm>
#include <cmath>

#include "state/simulation_state.h"
#include "tests/plots/literal_plot.h"

namespace literal {

// Entries summed: 1..WaveCount, never more than the arrays hold.
inline int LastEntry() { return std::min(SimulationState.WaveCount, MaxWaves); }

// The free sum at column i: x = (i - PlotWidth div 2) / XZoom,
// phase w_j t - k_j x, Re = sum A_j cos(phase), Im = sum A_j sin(phase), P = Re^2 + Im^2.
inline double WaveValue(Curve curve, int i) {
    const TSimulationState& s = SimulationState;
    const double x = (i - s.PlotWidth / 2) / s.XZoom;
    double re = 0;
    double im = 0;
    for (int j = 1; j <= LastEntry(); ++j) {
        if (curve != Curve::Im) re += s.WaveAmp[j] * std::cos(s.WaveOmega[j] * s.SimTime - s.WaveK[j] * x);
        if (curve != Curve::Re) im += s.WaveAmp[j] * std::sin(s.WaveOmega[j] * s.SimTime - s.WaveK[j] * x);
    }
    switch (curve) {
        case Curve::P: return re * re + im * im;
        case Curve::Im: return im;
        case Curve::Re: return re;
    }
    return 0;
}

// The sum with the right wall at column i: x = i / XZoom, c = (PlotWidth div 4) / XZoom - R,
// theta_j = w_j t + k_j c, s_j = sin((x - R) k_j), Re = sum s_j (cos theta_j A_j),
// Im = sum s_j (sin theta_j A_j); 0 outside the box (P, Im: x > R or, with the left
// wall, x < L; Re: x >= R or, with the left wall, x <= L).
inline double WallWaveValue(Curve curve, int i, bool leftWall) {
    const TSimulationState& s = SimulationState;
    const double c = (s.PlotWidth / 4) / s.XZoom - s.RightWallX;
    const double x = i / s.XZoom;
    const bool outside = curve == Curve::Re ? x >= s.RightWallX || (leftWall && x <= s.LeftWallX)
                                            : x > s.RightWallX || (leftWall && x < s.LeftWallX);
    if (outside) return 0;
    double re = 0;
    double im = 0;
    for (int j = 1; j <= LastEntry(); ++j) {
        const double theta = s.WaveOmega[j] * s.SimTime + s.WaveK[j] * c;
        if (curve != Curve::Im) re += std::sin((x - s.RightWallX) * s.WaveK[j]) * (std::cos(theta) * s.WaveAmp[j]);
        if (curve != Curve::Re) im += std::sin((x - s.RightWallX) * s.WaveK[j]) * (std::sin(theta) * s.WaveAmp[j]);
    }
    switch (curve) {
        case Curve::P: return re * re + im * im;
        case Curve::Im: return im;
        case Curve::Re: return re;
    }
    return 0;
}

}  // namespace literal
