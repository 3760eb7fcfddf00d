// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/packet_values.h"

#include "plots/packet_formulas.h"

namespace f = packet_formulas;

PacketQuantities MakePacketQuantities(const TSimulationState& state, bool withComponents) {
    return f::MakeQuantities<double>(state, withComponents);
}

double ColumnX(const PacketQuantities& k, int column) { return f::ColumnX(k, column); }

double ColumnXi(const PacketQuantities& k, int column) { return f::ColumnXi(k, column); }

// This exponent is twice that of the components, so the density cuts off nearer the centre: where
// E is 60, E_P is 120 and the result is 0 while PacketIm is still evaluated.
double PacketDensity(const PacketQuantities& k, double xi) { return f::Density(k, xi); }

PacketComponents PacketParts(const PacketQuantities& k, double xi) { return f::Parts(k, xi); }

// Needs quantities made with withComponents true; otherwise the NaN placeholders give NaN wherever
// E is not above 100.
double PacketIm(const PacketQuantities& k, double xi) { return f::Im(k, xi); }

double PacketRe(const PacketQuantities& k, double xi) { return f::Re(k, xi); }

double WallPacketIm(const PacketQuantities& k, double x) { return f::WallIm(k, x); }

double WallPacketRe(const PacketQuantities& k, double x) { return f::WallRe(k, x); }

double WallPacketDensity(const PacketQuantities& k, double x) { return f::WallDensity(k, x); }
