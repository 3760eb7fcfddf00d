// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/packet_plots.h"

#include "plots/packet_values.h"
#include "state/simulation_state.h"

namespace {

// Writes value(i) for columns 0..PlotWidth into out, resized once before the loop.
template <class ColumnValue>
void FillColumns(std::vector<double>& out, ColumnValue value) {
    const int n = ScanColumnCount();
    out.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = value(i);
}

}  // namespace

void PacketValues(Curve curve, const PlotSwitches&, std::vector<double>& out) {
    const PacketQuantities k = MakePacketQuantities(SimulationState, curve != Curve::P);
    switch (curve) {
        case Curve::P: return FillColumns(out, [&k](int i) { return PacketDensity(k, ColumnXi(k, i)); });
        case Curve::Im: return FillColumns(out, [&k](int i) { return PacketIm(k, ColumnXi(k, i)); });
        case Curve::Re: return FillColumns(out, [&k](int i) { return PacketRe(k, ColumnXi(k, i)); });
    }
}

void WallPacketValues(Curve curve, const PlotSwitches&, std::vector<double>& out) {
    const PacketQuantities k = MakePacketQuantities(SimulationState, true);
    switch (curve) {
        case Curve::P: return FillColumns(out, [&k](int i) { return WallPacketDensity(k, ColumnX(k, i)); });
        case Curve::Im: return FillColumns(out, [&k](int i) { return WallPacketIm(k, ColumnX(k, i)); });
        case Curve::Re: return FillColumns(out, [&k](int i) { return WallPacketRe(k, ColumnX(k, i)); });
    }
}
