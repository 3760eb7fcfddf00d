// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/packet_plots.h"

#include "plots/packet_values.h"

namespace {

// Writes value(i) for columns 0..plotWidth into out, resized once before the loop.
template <class ColumnValue>
void FillColumns(int plotWidth, std::vector<double>& out, ColumnValue value) {
    const int n = ColumnCount(plotWidth);
    out.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = value(i);
}

// Whether the curve's free-packet values need the packet's component quantities: the
// density does not.
bool NeedsComponents(Curve curve) {
    switch (curve) {
        case Curve::P: return false;
        case Curve::Im:
        case Curve::Re: return true;
    }
    NoSuchCurve();
}

}  // namespace

void PacketValues(FrameCache&, const TSimulationState& state, Curve curve, const PlotSwitches&,
                  std::vector<double>& out) {
    const PacketQuantities k = MakePacketQuantities(state, NeedsComponents(curve));
    const int w = state.PlotWidth;
    switch (curve) {
        case Curve::P: return FillColumns(w, out, [&k](int i) { return PacketDensity(k, ColumnXi(k, i)); });
        case Curve::Im: return FillColumns(w, out, [&k](int i) { return PacketIm(k, ColumnXi(k, i)); });
        case Curve::Re: return FillColumns(w, out, [&k](int i) { return PacketRe(k, ColumnXi(k, i)); });
    }
}

void WallPacketValues(FrameCache&, const TSimulationState& state, Curve curve, const PlotSwitches&,
                      std::vector<double>& out) {
    const PacketQuantities k = MakePacketQuantities(state, true);
    const int w = state.PlotWidth;
    switch (curve) {
        case Curve::P: return FillColumns(w, out, [&k](int i) { return WallPacketDensity(k, ColumnX(k, i)); });
        case Curve::Im: return FillColumns(w, out, [&k](int i) { return WallPacketIm(k, ColumnX(k, i)); });
        case Curve::Re: return FillColumns(w, out, [&k](int i) { return WallPacketRe(k, ColumnX(k, i)); });
    }
}
