// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The split of a frame's columns between the calling thread and the frame worker.
#include "compute/column_worker.h"

namespace wave_sums {

// Below this many column terms a second thread costs more than it saves.
constexpr long kMinTermsPerThreadSplit = 20000;

// Runs part(first, last) over [0, count): large jobs in two halves, the second on the
// frame worker. Returns the fault flags the worker raised (the caller's stay in its own
// flags). Each unit's arithmetic is the same whichever thread does it.
template <class Part>
inline int ForHalves(int count, long termCount, Part part) {
    const bool split =
        count >= 2 && static_cast<long>(count) * termCount >= kMinTermsPerThreadSplit && ColumnWorker::HasSecondCore();
    if (!split) {
        part(0, count);
        return 0;
    }
    const int mid = count / 2;
    return FrameWorker().RunBoth([&] { part(0, mid); }, [&] { part(mid, count); });
}

}  // namespace wave_sums
