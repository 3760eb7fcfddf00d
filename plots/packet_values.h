// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Closed-form values of the Gaussian packet, free and in front of the reflecting right
// wall (method of images). Pure functions of the per-call quantities below; no drawing.
// Positions are in units of x, columns in pixels (x = column / XZoom).
#include <type_traits>

#include "state/simulation_state.h"

// Quantities fixed for one call of a curve routine, taken from the simulation state.
// The component quantities (A, B, s, S, C, phi and the phase polynomial's coefficients)
// are computed only when a routine needs the components; otherwise they hold NaN and
// their arithmetic, with its possible faults, is never done.
// The quantities are of the number type T: double, or rtl::Checked to find the first
// fault of a curve's values (their formulas are in packet_formulas.h, sequenced in the
// order they are written).
template <class T>
struct PacketQuantitiesAs {
    // Copied from the state.
    T XZoom;
    T Velocity0;
    T SimTime;
    T Alpha;
    T Sigma;
    T K0;
    T RightWallX;

    int q;     // PlotWidth div 4
    T x0;      // q / XZoom: the packet centre at SimTime 0
    T c;       // x0 - RightWallX: that centre relative to the wall
    T Sigma2;  // Sigma * Sigma
    T Drift;   // Velocity0 * SimTime: the centre's travel so far

    bool HasComponents;
    T A;       // sqrt(pi / Sigma)
    T B;       // (Planck * SimTime) / (2 * Mass)
    T s;       // (Planck * SimTime) / ((2 * Mass) * Sigma), clamped to [-1, 1]
    T S;       // asin(s)
    T C;       // acos(Alpha / Sigma)
    T phi;     // C when S > 0, else 2 pi - C
    T QConst;  // ((4 * Alpha^2) * K0^2) * B
    T QSlope;  // (4 * K0) * Alpha^2
};

using PacketQuantities = PacketQuantitiesAs<double>;

// The per-call quantities from state; withComponents selects whether the component
// quantities are computed (the free density does not need them).
PacketQuantities MakePacketQuantities(const TSimulationState& state, bool withComponents);

// x of a column: column / XZoom.
double ColumnX(const PacketQuantities& k, int column);
// xi of a column, its position relative to the start centre: x - x0.
double ColumnXi(const PacketQuantities& k, int column);

// Free density at xi: with d = xi - v0 t and E_P = (d^2 Alpha) / (2 Sigma^2),
// 0 when E_P > 100, else exp(-E_P) pi / Sigma.
double PacketDensity(const PacketQuantities& k, double xi);

// The two components of the wave function at xi, both 0 when E(xi) > 100:
// E(xi) = ((xi - v0 t)^2 Alpha) / (4 Sigma^2),
// Q(xi) = ((4 Alpha^2 K0^2 B - xi^2 B) - 4 K0 Alpha^2 xi) / 4 / Sigma^2,
// Im = A exp(-E) sin(phi + Q), Re = A exp(-E) cos(phi + Q).
template <class T>
struct PacketComponentsAs {
    T Im;
    T Re;
};
using PacketComponents = PacketComponentsAs<double>;
PacketComponents PacketParts(const PacketQuantities& k, double xi);
double PacketIm(const PacketQuantities& k, double xi);
double PacketRe(const PacketQuantities& k, double xi);

// The packet at the wall, at position x: with u = x - RightWallX, all three are 0 when
// u > 0; otherwise, with the direct position xi1 = u - c and the mirror position
// xi2 = -u - c, Im = a1 - a2, Re = b1 - b2 and
// P = b1^2 + a1^2 + b2^2 + a2^2 - 2 (b2 b1 + a2 a1) (a = Im, b = Re of each position).
double WallPacketIm(const PacketQuantities& k, double x);
double WallPacketRe(const PacketQuantities& k, double x);
double WallPacketDensity(const PacketQuantities& k, double x);
