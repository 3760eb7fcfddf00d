// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/sum_faults.h"

int SumFaults::Of(Curve curve, int firstColumn) const {
    const int c = static_cast<int>(curve);
    int flags = Always;
    if (LastSummed[c] >= firstColumn) flags |= Terms[c];
    for (const Column& column : Columns)
        if (column.Index >= firstColumn) flags |= column.Flags[c];
    return flags;
}

bool SumFaults::Empty() const {
    return Always == 0 && Terms == CurveFlags{} && Columns.empty();
}
