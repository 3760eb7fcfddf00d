// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/values_step.h"

#include "plots/packet_plots.h"

CheckedValuesFn CheckedValuesOf(CurveValuesFn values) {
    if (values == PacketValues) return CheckPacketValues;
    if (values == WallPacketValues) return CheckWallPacketValues;
    return nullptr;
}
