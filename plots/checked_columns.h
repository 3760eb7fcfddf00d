// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A curve's values evaluated with every operation checked, column by column, so that the
// first fault of a pass can be found in the routine's own order: what the routine forms
// before its columns, then the pass's start (the draw pass's range), then at each column
// its value and the pass's arithmetic on that value (the scan's comparisons, the draw's
// row), as a routine stopped at its first faulting operation would meet them.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/rtl/checked.h"

struct CheckedColumns {
    int Before = 0;               // the first fault of what is formed before the columns
    std::vector<int> FirstFault;  // per column 0..PlotWidth, 0 where none or not formed
    std::vector<double> Values;   // the values, 0 where not formed
};

// The first fault f() meets with every operation checked (0 when none); this thread's
// record is left clear.
template <class F>
int CheckedFirstFault(F&& f) {
    rtl::ClearCheckedFaults();
    f();
    const int first = rtl::FirstCheckedFault();
    rtl::ClearCheckedFaults();
    return first;
}

// Evaluates value(i), an rtl::Checked, at columns first..plotWidth into out.
template <class ColumnValue>
void CheckColumns(int plotWidth, int first, CheckedColumns& out, ColumnValue value) {
    const std::size_t columns = plotWidth < 0 ? 0 : static_cast<std::size_t>(plotWidth) + 1;
    out.FirstFault.assign(columns, 0);
    out.Values.assign(columns, 0.0);
    for (int i = std::max(first, 0); i <= plotWidth; ++i) {
        rtl::Checked v;
        out.FirstFault[static_cast<std::size_t>(i)] = CheckedFirstFault([&] { v = value(i); });
        out.Values[static_cast<std::size_t>(i)] = v.Value();
    }
}

// Notes in this thread's record the first fault of a pass over columns first..PlotWidth
// whose values meet a fault: the fault before the columns, or pass.Start()'s, or at the
// first column where either its value or pass.Column(i, value) faults. Nothing when no
// value faults: the pass's own step then finds its faults.
template <class Pass>
void NoteFirstFaultOfPass(const CheckedColumns& columns, int first, Pass pass) {
    const std::size_t from = std::min(static_cast<std::size_t>(std::max(first, 0)), columns.FirstFault.size());
    const bool valueFaults =
        std::any_of(columns.FirstFault.begin() + from, columns.FirstFault.end(), [](int f) { return f != 0; });
    if (columns.Before != 0) {
        rtl::NoteCheckedFault(columns.Before);
        return;
    }
    if (!valueFaults) return;
    pass.Start();
    for (std::size_t i = from; i < columns.FirstFault.size() && rtl::FirstCheckedFault() == 0; ++i) {
        if (columns.FirstFault[i] != 0) {
            rtl::NoteCheckedFault(columns.FirstFault[i]);
            return;
        }
        pass.Column(static_cast<int>(i), columns.Values[i]);
    }
}
