// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/packet_plots.h"

#include "platform/rtl/checked.h"
#include "plots/checked_columns.h"
#include "plots/packet_formulas.h"

namespace f = packet_formulas;

namespace {

// Writes value(i) for columns 0..plotWidth into out, resized once before the loop.
template <class T, class ColumnValue>
void FillColumns(int plotWidth, std::vector<T>& out, ColumnValue value) {
    // Both ends count: a plotWidth of 400 means columns 0 to 400, so 401 values.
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

// Calls fill(value) with the curve's free-packet value at a column, value(i).
template <class T, class Fill>
void WithFreeColumnValue(const PacketQuantitiesAs<T>& k, Curve curve, Fill fill) {
    // The curve is chosen once and fill receives the matching formula as a callable, so the column
    // loop inside fill has no switch. The callable holds k by reference and must not outlive this
    // call.
    switch (curve) {
        // The free formulas take the distance from the start centre. With PlotWidth 400 and XZoom
        // 2, q is 100 and x0 is 50, so column 120 has x = 60 and xi = 10.
        case Curve::P: return fill([&k](int i) { return f::Density(k, f::ColumnXi(k, i)); });
        case Curve::Im: return fill([&k](int i) { return f::Im(k, f::ColumnXi(k, i)); });
        case Curve::Re: return fill([&k](int i) { return f::Re(k, f::ColumnXi(k, i)); });
    }
}

// The same for the packet at the wall.
template <class T, class Fill>
void WithWallColumnValue(const PacketQuantitiesAs<T>& k, Curve curve, Fill fill) {
    // The wall formulas take x itself, because they derive both positions from its distance to the
    // wall. With x0 = 50 and the wall at 80, c is -30; x = 60 gives u = -20, xi1 = 10 and xi2 =
    // 50.
    switch (curve) {
        case Curve::P: return fill([&k](int i) { return f::WallDensity(k, f::ColumnX(k, i)); });
        case Curve::Im: return fill([&k](int i) { return f::WallIm(k, f::ColumnX(k, i)); });
        case Curve::Re: return fill([&k](int i) { return f::WallRe(k, f::ColumnX(k, i)); });
    }
}

// The checked evaluation: the call's quantities, then the columns.
template <class WithColumnValue>
void CheckColumnsOf(const TSimulationState& state, bool withComponents, int first, CheckedColumns& out,
                    WithColumnValue withColumnValue) {
    PacketQuantitiesAs<rtl::Checked> k{};
    // Faults of the per-call quantities are kept in Before, apart from those of the columns, since
    // this arithmetic runs once ahead of them all.
    out.Before = CheckedFirstFault([&] { k = f::MakeQuantities<rtl::Checked>(state, withComponents); });
    withColumnValue(k, [&](auto value) { CheckColumns(state.PlotWidth, first, out, value); });
}

}  // namespace

void PacketValues(FrameCache&, const TSimulationState& state, Curve curve, const PlotSwitches&,
                  std::vector<double>& out) {
    const PacketQuantitiesAs<double> k = f::MakeQuantities<double>(state, NeedsComponents(curve));
    WithFreeColumnValue(k, curve, [&](auto value) { FillColumns(state.PlotWidth, out, value); });
}

void WallPacketValues(FrameCache&, const TSimulationState& state, Curve curve, const PlotSwitches&,
                      std::vector<double>& out) {
    // Components are needed even for P here: the wall density combines the direct and mirror Im
    // and Re, unlike the free density.
    const PacketQuantitiesAs<double> k = f::MakeQuantities<double>(state, true);
    WithWallColumnValue(k, curve, [&](auto value) { FillColumns(state.PlotWidth, out, value); });
}

void CheckPacketValues(FrameCache&, const TSimulationState& state, Curve curve, const PlotSwitches&, int first,
                       CheckedColumns& out) {
    // The component choice must match that of PacketValues; otherwise a density check could report
    // a fault from acos(Alpha / Sigma), which the double evaluation never performs.
    CheckColumnsOf(state, NeedsComponents(curve), first, out,
                   [curve](const auto& k, auto fill) { WithFreeColumnValue(k, curve, fill); });
}

void CheckWallPacketValues(FrameCache&, const TSimulationState& state, Curve curve, const PlotSwitches&, int first,
                           CheckedColumns& out) {
    CheckColumnsOf(state, true, first, out, [curve](const auto& k, auto fill) { WithWallColumnValue(k, curve, fill); });
}
