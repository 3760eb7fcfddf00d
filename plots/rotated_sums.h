// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plane-wave sums by phase rotation (see wave_sums.h and phase_rotation.h).
#include "plots/literal_sums.h"

namespace wave_sums {

// The sums by rotation into sums (sized beforehand), with their error bound, and the
// fault flags the frame worker raised in workerFaults. False, with nothing to rely on
// in sums, where the rotation does not apply.
bool RotatedFreeSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums, int& workerFaults);
bool RotatedWallSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums, int& workerFaults);

}  // namespace wave_sums
