// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/sum_faults.h"

int SumFaults::Of(Curve curve, int firstColumn) const {
    int flags = Always;
    // The terms' factors count only if the curve sums a column at or after firstColumn; with
    // LastSummed at -1 they never do.
    if (LastSummed[curve] >= firstColumn) flags |= Terms[curve];
    for (const Column& column : Columns)
        if (column.Index >= firstColumn) flags |= column.Flags[curve];
    return flags;
}

bool SumFaults::Empty() const { return Always == 0 && Terms == CurveFlags{} && Columns.empty(); }
