// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/frame_curves.h"

#include "platform/rtl/fpguard.h"
#include "plots/packet_plots.h"
#include "plots/pass_formulas.h"
#include "plots/values_step.h"
#include "plots/wave_plots.h"

namespace {

// Routines are matched to curves by position alone, so each list must keep the order P, Im, Re;
// two swapped entries would still compile but run one curve's routine in place of another's.
const CurveFamily kPacket{{PlotPacketP, PlotPacketIm, PlotPacketRe}, PacketValues};
const CurveFamily kWallPacket{{PlotWallPacketP, PlotWallPacketIm, PlotWallPacketRe}, WallPacketValues};
const CurveFamily kWaves{{PlotWavesP, PlotWavesIm, PlotWavesRe}, WavesValues};
const CurveFamily kWallWaves{{PlotWallWavesP, PlotWallWavesIm, PlotWallWavesRe}, WallWavesValues};

// Every arithmetic step of a frame is guarded: a fault raises the platform's error.
template <class F>
auto Guarded(F&& f) {
    return rtl::FpGuarded(std::forward<F>(f));
}

void ScanCheckedCurves(FrameCache& cache, TSimulationState& s, const PlotSwitches& sw, const CurveFamily& family) {
    for (Curve curve : kCurves) {
        if (!IsChecked(curve, sw)) continue;
        std::vector<double>& v = cache.Values[curve];
        Guarded([&]<class T>(T) {
            ValuesStep<T>(family.ScanValues, cache, s, curve, sw, v, kFirstScannedColumn,
                          [] { return ScanComparisons<rtl::Checked>(); });
        });
        // A guarded step of its own: a fault in the values above ends the frame before this curve
        // is scanned, though curves earlier in the loop have been scanned by then.
        Guarded([&]<class T>(T) { ScanStep<T>(s, curve, v); });
    }
}

}  // namespace

const CurveFamily& FamilyFor(const PlotSwitches& sw) {
    // With Discrete set and RightWall clear this gives kWaves; with both clear, kPacket.
    if (sw.Discrete) return sw.RightWall ? kWallWaves : kWaves;
    return sw.RightWall ? kWallPacket : kPacket;
}

void ComposeCurves(FrameCache& cache, TSimulationState& s, int StepIndex, raster::TBitmap& bitmap,
                   const PlotSwitches& sw) {
    ComposeCurves(cache, s, StepIndex, bitmap, sw, FamilyFor(sw));
}

void ComposeCurves(FrameCache& cache, TSimulationState& s, int StepIndex, raster::TBitmap& bitmap,
                   const PlotSwitches& sw, const CurveFamily& family) {
    // The scan loop has to finish before the draw loop starts, so the two cannot be merged; at any
    // other StepIndex the routines run with no scan here.
    if (StepIndex == 0) ScanCheckedCurves(cache, s, sw, family);
    for (Curve curve : kCurves)
        if (IsChecked(curve, sw)) Guarded([&] { family.Routines[curve](cache, s, StepIndex, bitmap, sw); });
}
