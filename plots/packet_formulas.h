// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The packet's formulas (see packet_values.h), written once over their number type:
// double for the values, rtl::Checked to find their first fault. Each formula's
// operations are sequenced in the order it is written.
#include <limits>
#include <numbers>
#include <type_traits>

#include "platform/rtl/checked.h"
#include "plots/packet_values.h"

namespace packet_formulas {

using rtl::acos;
using rtl::asin;
using rtl::cos;
using rtl::exp;
using rtl::sin;
using rtl::sqrt;

template <class T>
using Arg = std::type_identity_t<T>;

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kCutOff = 100;  // exponents above this give 0; exactly 100 is evaluated

// Clamps the sine argument into [-1, 1].
template <class T>
T ClampUnit(T s) {
    if (s > 1) return 1;
    if (s < -1) return -1;
    return s;
}

template <class T>
void SetComponentQuantities(const TSimulationState& state, PacketQuantitiesAs<T>& k) {
    k.HasComponents = true;
    k.A = sqrt(T(kPi) / state.Sigma);
    {
        const T action = T(state.Planck) * state.SimTime;
        const T twiceMass = T(2) * state.Mass;
        k.B = action / twiceMass;
    }
    {
        const T action = T(state.Planck) * state.SimTime;
        const T twiceMass = T(2) * state.Mass;
        const T spread = twiceMass * state.Sigma;
        k.s = ClampUnit<T>(action / spread);
    }
    k.S = asin(k.s);
    k.C = acos(T(state.Alpha) / state.Sigma);
    k.phi = k.S > 0 ? k.C : T(2 * kPi) - k.C;
    const T alpha2 = T(state.Alpha) * state.Alpha;
    const T k02 = T(state.K0) * state.K0;
    k.QConst = ((T(4) * alpha2) * k02) * k.B;
    k.QSlope = (T(4) * state.K0) * alpha2;
}

template <class T>
PacketQuantitiesAs<T> MakeQuantities(const TSimulationState& state, bool withComponents) {
    constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
    PacketQuantitiesAs<T> k{};
    k.XZoom = state.XZoom;
    k.Velocity0 = state.Velocity0;
    k.SimTime = state.SimTime;
    k.Alpha = state.Alpha;
    k.Sigma = state.Sigma;
    k.K0 = state.K0;
    k.RightWallX = state.RightWallX;
    k.q = state.PlotWidth / 4;
    k.x0 = T(k.q) / state.XZoom;
    k.c = k.x0 - state.RightWallX;
    k.Sigma2 = T(state.Sigma) * state.Sigma;
    k.Drift = T(state.Velocity0) * state.SimTime;
    k.HasComponents = false;
    k.A = k.B = k.s = k.S = k.C = k.phi = k.QConst = k.QSlope = kUnset;
    if (withComponents) SetComponentQuantities(state, k);
    return k;
}

template <class T>
T ColumnX(const PacketQuantitiesAs<T>& k, int column) {
    return T(column) / k.XZoom;
}

template <class T>
T ColumnXi(const PacketQuantitiesAs<T>& k, int column) {
    return ColumnX(k, column) - k.x0;
}

template <class T>
T Density(const PacketQuantitiesAs<T>& k, Arg<T> xi) {
    const T d = xi - k.Drift;
    const T spread = (d * d) * k.Alpha;
    const T EP = spread / (T(2) * k.Sigma2);
    if (EP > kCutOff) return 0;
    return (exp(-EP) * kPi) / k.Sigma;
}

// Envelope and phase of the components at xi; Cut when E(xi) > 100, and then neither
// the exponential nor the phase is computed.
template <class T>
struct Envelope {
    bool Cut;
    T Amplitude;  // A * exp(-E)
    T Angle;      // phi + Q
};

template <class T>
Envelope<T> EnvelopeAt(const PacketQuantitiesAs<T>& k, Arg<T> xi) {
    const T d = xi - k.Drift;
    const T spread = (d * d) * k.Alpha;
    const T E = spread / (T(4) * k.Sigma2);
    if (E > kCutOff) return {true, 0, 0};
    const T quadratic = k.QConst - (xi * xi) * k.B;
    const T Q = ((quadratic - k.QSlope * xi) / 4) / k.Sigma2;
    const T amplitude = k.A * exp(-E);
    return {false, amplitude, k.phi + Q};
}

template <class T>
PacketComponentsAs<T> Parts(const PacketQuantitiesAs<T>& k, Arg<T> xi) {
    const Envelope<T> e = EnvelopeAt(k, xi);
    if (e.Cut) return {0, 0};
    const T im = e.Amplitude * sin(e.Angle);
    const T re = e.Amplitude * cos(e.Angle);
    return {im, re};
}

template <class T>
T Im(const PacketQuantitiesAs<T>& k, Arg<T> xi) {
    const Envelope<T> e = EnvelopeAt(k, xi);
    return e.Cut ? T(0) : e.Amplitude * sin(e.Angle);
}

template <class T>
T Re(const PacketQuantitiesAs<T>& k, Arg<T> xi) {
    const Envelope<T> e = EnvelopeAt(k, xi);
    return e.Cut ? T(0) : e.Amplitude * cos(e.Angle);
}

// The direct and mirror positions of x, or false right of the wall.
template <class T>
struct MirrorPositions {
    bool LeftOfWall;
    T xi1;
    T xi2;
};

template <class T>
MirrorPositions<T> MirrorPositionsOf(const PacketQuantitiesAs<T>& k, Arg<T> x) {
    const T u = x - k.RightWallX;
    if (u > 0) return {false, 0, 0};
    const T xi1 = u - k.c;
    const T xi2 = -u - k.c;
    return {true, xi1, xi2};
}

// Direct minus mirror value of one component (Im or Re); 0 right of the wall.
template <class T, class Component>
T WallDifference(const PacketQuantitiesAs<T>& k, Arg<T> x, Component component) {
    const MirrorPositions<T> m = MirrorPositionsOf(k, x);
    if (!m.LeftOfWall) return 0;
    const T direct = component(k, m.xi1);
    const T mirror = component(k, m.xi2);
    return direct - mirror;
}

template <class T>
T WallIm(const PacketQuantitiesAs<T>& k, Arg<T> x) {
    return WallDifference(k, x, [](const PacketQuantitiesAs<T>& q, T xi) { return Im(q, xi); });
}

template <class T>
T WallRe(const PacketQuantitiesAs<T>& k, Arg<T> x) {
    return WallDifference(k, x, [](const PacketQuantitiesAs<T>& q, T xi) { return Re(q, xi); });
}

// b1^2 + a1^2 + b2^2 + a2^2 - 2 (b2 b1 + a2 a1), left to right.
template <class T>
T WallDensity(const PacketQuantitiesAs<T>& k, Arg<T> x) {
    const MirrorPositions<T> m = MirrorPositionsOf(k, x);
    if (!m.LeftOfWall) return 0;
    const PacketComponentsAs<T> p1 = Parts(k, m.xi1);
    const PacketComponentsAs<T> p2 = Parts(k, m.xi2);
    const T a1 = p1.Im, b1 = p1.Re, a2 = p2.Im, b2 = p2.Re;
    T sum = b1 * b1;
    sum = sum + a1 * a1;
    sum = sum + b2 * b2;
    sum = sum + a2 * a2;
    const T reals = b2 * b1;
    const T cross = reals + a2 * a1;
    return sum - T(2) * cross;
}

}  // namespace packet_formulas
