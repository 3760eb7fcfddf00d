// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Literal evaluation of the Gaussian packet's curves, free and at the right wall, one
// column at a time, straight from the closed form: the tests' reference for the
// program's packet values, sharing no code with them.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "state/simulation_state.h"
#include "tests/plots/literal_plot.h"

namespace literal {

// The quantities of one call, from the state as it stands:
// x0 = (PlotWidth div 4) / XZoom, c = x0 - RightWallX, A = sqrt(pi / Sigma),
// B = (Planck t) / (2 Mass), s = (Planck t) / (2 Mass Sigma) clamped to [-1, 1],
// phi = C = acos(Alpha / Sigma) when asin(s) > 0, else 2 pi - C.
struct PacketTerms {
    double x0;
    double c;
    double A;
    double B;
    double phi;
};

inline PacketTerms PacketTermsNow() {
    const TSimulationState& s = SimulationState;
    constexpr double pi = std::numbers::pi;
    PacketTerms k;
    k.x0 = (s.PlotWidth / 4) / s.XZoom;
    k.c = k.x0 - s.RightWallX;
    k.A = std::sqrt(pi / s.Sigma);
    k.B = (s.Planck * s.SimTime) / (2 * s.Mass);
    const double sine = std::clamp((s.Planck * s.SimTime) / (2 * s.Mass * s.Sigma), -1.0, 1.0);
    const double C = std::acos(s.Alpha / s.Sigma);
    k.phi = std::asin(sine) > 0 ? C : 2 * pi - C;
    return k;
}

// psi at xi: with E = ((xi - v0 t)^2 Alpha) / (4 Sigma^2) and
// Q = ((4 Alpha^2 K0^2 B - xi^2 B) - 4 K0 Alpha^2 xi) / 4 / Sigma^2,
// Im = A e^-E sin(phi + Q), Re = A e^-E cos(phi + Q); both 0 when E > 100.
struct Psi {
    double Im;
    double Re;
};

inline Psi PacketPsi(const PacketTerms& k, double xi) {
    const TSimulationState& s = SimulationState;
    const double sigma2 = s.Sigma * s.Sigma;
    const double alpha2 = s.Alpha * s.Alpha;
    const double d = xi - s.Velocity0 * s.SimTime;
    const double E = (d * d * s.Alpha) / (4 * sigma2);
    if (E > 100) return {0, 0};
    const double Q = ((4 * alpha2 * (s.K0 * s.K0) * k.B - xi * xi * k.B) - 4 * s.K0 * alpha2 * xi) / 4 / sigma2;
    const double envelope = k.A * std::exp(-E);
    return {envelope * std::sin(k.phi + Q), envelope * std::cos(k.phi + Q)};
}

// The free packet at column i, xi = i / XZoom - x0. P has its own exponent
// E_P = ((xi - v0 t)^2 Alpha) / (2 Sigma^2): 0 when E_P > 100, else e^-E_P pi / Sigma.
inline double PacketValue(Curve curve, int i) {
    const TSimulationState& s = SimulationState;
    const PacketTerms k = PacketTermsNow();
    const double xi = i / s.XZoom - k.x0;
    if (curve == Curve::P) {
        const double d = xi - s.Velocity0 * s.SimTime;
        const double EP = (d * d * s.Alpha) / (2 * (s.Sigma * s.Sigma));
        return EP > 100 ? 0 : std::exp(-EP) * std::numbers::pi / s.Sigma;
    }
    const Psi psi = PacketPsi(k, xi);
    return curve == Curve::Im ? psi.Im : psi.Re;
}

// The packet at the wall, column i: u = i / XZoom - RightWallX; 0 when u > 0; else the
// direct packet at xi1 = u - c minus the mirror packet at xi2 = -u - c, and
// P = b1^2 + a1^2 + b2^2 + a2^2 - 2 (b2 b1 + a2 a1) (a = Im, b = Re).
inline double WallPacketValue(Curve curve, int i) {
    const TSimulationState& s = SimulationState;
    const PacketTerms k = PacketTermsNow();
    const double u = i / s.XZoom - s.RightWallX;
    if (u > 0) return 0;
    const Psi direct = PacketPsi(k, u - k.c);
    const Psi mirror = PacketPsi(k, -u - k.c);
    const double a1 = direct.Im, b1 = direct.Re, a2 = mirror.Im, b2 = mirror.Re;
    switch (curve) {
        case Curve::P: return b1 * b1 + a1 * a1 + b2 * b2 + a2 * a2 - 2 * (b2 * b1 + a2 * a1);
        case Curve::Im: return a1 - a2;
        case Curve::Re: return b1 - b2;
    }
    return 0;
}

}  // namespace literal
