// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/packet_plots.h"

#include "platform/rtl/checked.h"
#include "plots/packet_formulas.h"

namespace f = packet_formulas;

namespace {

// Writes value(i) for columns 0..plotWidth into out, resized once before the loop.
template <class T, class ColumnValue>
void FillColumns(int plotWidth, std::vector<T>& out, ColumnValue value) {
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

template <class T>
void FreeColumns(const TSimulationState& state, Curve curve, std::vector<T>& out) {
    const PacketQuantitiesAs<T> k = f::MakeQuantities<T>(state, NeedsComponents(curve));
    const int w = state.PlotWidth;
    switch (curve) {
        case Curve::P: return FillColumns(w, out, [&k](int i) { return f::Density(k, f::ColumnXi(k, i)); });
        case Curve::Im: return FillColumns(w, out, [&k](int i) { return f::Im(k, f::ColumnXi(k, i)); });
        case Curve::Re: return FillColumns(w, out, [&k](int i) { return f::Re(k, f::ColumnXi(k, i)); });
    }
}

template <class T>
void WallColumns(const TSimulationState& state, Curve curve, std::vector<T>& out) {
    const PacketQuantitiesAs<T> k = f::MakeQuantities<T>(state, true);
    const int w = state.PlotWidth;
    switch (curve) {
        case Curve::P: return FillColumns(w, out, [&k](int i) { return f::WallDensity(k, f::ColumnX(k, i)); });
        case Curve::Im: return FillColumns(w, out, [&k](int i) { return f::WallIm(k, f::ColumnX(k, i)); });
        case Curve::Re: return FillColumns(w, out, [&k](int i) { return f::WallRe(k, f::ColumnX(k, i)); });
    }
}

}  // namespace

void PacketValues(FrameCache&, const TSimulationState& state, Curve curve, const PlotSwitches&,
                  std::vector<double>& out) {
    FreeColumns(state, curve, out);
}

void WallPacketValues(FrameCache&, const TSimulationState& state, Curve curve, const PlotSwitches&,
                      std::vector<double>& out) {
    WallColumns(state, curve, out);
}

void CheckPacketValues(FrameCache&, const TSimulationState& state, Curve curve, const PlotSwitches&) {
    std::vector<rtl::Checked> out;
    FreeColumns(state, curve, out);
}

void CheckWallPacketValues(FrameCache&, const TSimulationState& state, Curve curve, const PlotSwitches&) {
    std::vector<rtl::Checked> out;
    WallColumns(state, curve, out);
}
