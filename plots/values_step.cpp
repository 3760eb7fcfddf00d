// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/values_step.h"

#include "plots/packet_plots.h"
#include "plots/wave_plots.h"

// The lookup goes by function address, so a value function gets checked evaluation only through
// its own line here.
CheckedValuesFn CheckedValuesOf(CurveValuesFn values) {
    if (values == PacketValues) return CheckPacketValues;
    if (values == WallPacketValues) return CheckWallPacketValues;
    if (values == WavesValues) return CheckWavesValues;
    if (values == WavesDrawValues) return CheckWavesDrawValues;
    if (values == WallWavesValues) return CheckWallWavesValues;
    if (values == WallWavesDrawValues) return CheckWallWavesDrawValues;
    // On nullptr, ValuesStep's checked branch skips pass() too and notes no fault.
    return nullptr;
}
