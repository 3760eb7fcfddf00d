// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/packet_values.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kCutOff = 100;  // exponents above this give 0; exactly 100 is evaluated

// Clamps the sine argument into [-1, 1]; a NaN passes through unchanged.
double ClampUnit(double s) {
    if (s > 1) return 1;
    if (s < -1) return -1;
    return s;
}

void SetComponentQuantities(const TSimulationState& state, PacketQuantities& k) {
    k.HasComponents = true;
    k.A = std::sqrt(kPi / state.Sigma);
    k.B = (state.Planck * state.SimTime) / (2 * state.Mass);
    k.s = ClampUnit((state.Planck * state.SimTime) / ((2 * state.Mass) * state.Sigma));
    k.S = std::asin(k.s);
    k.C = std::acos(state.Alpha / state.Sigma);
    k.phi = k.S > 0 ? k.C : 2 * kPi - k.C;
    const double alpha2 = state.Alpha * state.Alpha;
    const double k02 = state.K0 * state.K0;
    k.QConst = ((4 * alpha2) * k02) * k.B;
    k.QSlope = (4 * state.K0) * alpha2;
}

// Envelope and phase of the components at xi; Cut when E(xi) > 100, and then neither
// the exponential nor the phase is computed.
struct Envelope {
    bool Cut;
    double Amplitude;  // A * exp(-E)
    double Angle;      // phi + Q
};

Envelope EnvelopeAt(const PacketQuantities& k, double xi) {
    const double d = xi - k.Drift;
    const double E = ((d * d) * k.Alpha) / (4 * k.Sigma2);
    if (E > kCutOff) return {true, 0, 0};
    const double Q = ((k.QConst - (xi * xi) * k.B) - k.QSlope * xi) / 4 / k.Sigma2;
    return {false, k.A * std::exp(-E), k.phi + Q};
}

// The direct and mirror positions of x, or false right of the wall.
struct MirrorPositions {
    bool LeftOfWall;
    double xi1;
    double xi2;
};

MirrorPositions MirrorPositionsOf(const PacketQuantities& k, double x) {
    const double u = x - k.RightWallX;
    if (u > 0) return {false, 0, 0};
    return {true, u - k.c, -u - k.c};
}

// Direct minus mirror value of one component; 0 right of the wall.
template <double (*Component)(const PacketQuantities&, double)>
double WallDifference(const PacketQuantities& k, double x) {
    const MirrorPositions m = MirrorPositionsOf(k, x);
    if (!m.LeftOfWall) return 0;
    return Component(k, m.xi1) - Component(k, m.xi2);
}

}  // namespace

PacketQuantities MakePacketQuantities(const TSimulationState& state, bool withComponents) {
    constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
    PacketQuantities k{};
    k.XZoom = state.XZoom;
    k.Velocity0 = state.Velocity0;
    k.SimTime = state.SimTime;
    k.Alpha = state.Alpha;
    k.Sigma = state.Sigma;
    k.K0 = state.K0;
    k.RightWallX = state.RightWallX;
    k.q = state.PlotWidth / 4;
    k.x0 = k.q / state.XZoom;
    k.c = k.x0 - state.RightWallX;
    k.Sigma2 = state.Sigma * state.Sigma;
    k.Drift = state.Velocity0 * state.SimTime;
    k.HasComponents = false;
    k.A = k.B = k.s = k.S = k.C = k.phi = k.QConst = k.QSlope = kUnset;
    if (withComponents) SetComponentQuantities(state, k);
    return k;
}

double ColumnX(const PacketQuantities& k, int column) {
    return column / k.XZoom;
}

double ColumnXi(const PacketQuantities& k, int column) {
    return ColumnX(k, column) - k.x0;
}

double PacketDensity(const PacketQuantities& k, double xi) {
    const double d = xi - k.Drift;
    const double EP = ((d * d) * k.Alpha) / (2 * k.Sigma2);
    if (EP > kCutOff) return 0;
    return (std::exp(-EP) * kPi) / k.Sigma;
}

PacketComponents PacketParts(const PacketQuantities& k, double xi) {
    const Envelope e = EnvelopeAt(k, xi);
    if (e.Cut) return {0, 0};
    return {e.Amplitude * std::sin(e.Angle), e.Amplitude * std::cos(e.Angle)};
}

double PacketIm(const PacketQuantities& k, double xi) {
    const Envelope e = EnvelopeAt(k, xi);
    return e.Cut ? 0 : e.Amplitude * std::sin(e.Angle);
}

double PacketRe(const PacketQuantities& k, double xi) {
    const Envelope e = EnvelopeAt(k, xi);
    return e.Cut ? 0 : e.Amplitude * std::cos(e.Angle);
}

double WallPacketIm(const PacketQuantities& k, double x) {
    return WallDifference<PacketIm>(k, x);
}

double WallPacketRe(const PacketQuantities& k, double x) {
    return WallDifference<PacketRe>(k, x);
}

double WallPacketDensity(const PacketQuantities& k, double x) {
    const MirrorPositions m = MirrorPositionsOf(k, x);
    if (!m.LeftOfWall) return 0;
    const PacketComponents p1 = PacketParts(k, m.xi1);
    const PacketComponents p2 = PacketParts(k, m.xi2);
    const double a1 = p1.Im, b1 = p1.Re, a2 = p2.Im, b2 = p2.Re;
    return b1 * b1 + a1 * a1 + b2 * b2 + a2 * a2 - 2 * (b2 * b1 + a2 * a1);
}
