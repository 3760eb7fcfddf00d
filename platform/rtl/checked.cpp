// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/checked.h"

namespace rtl {

namespace {

thread_local int t_faults = 0;
thread_local int t_first = 0;

}  // namespace

int CheckedFaults() { return t_faults; }
int FirstCheckedFault() { return t_first; }

void ClearCheckedFaults() {
    t_faults = 0;
    t_first = 0;
}

void NoteCheckedFault(int bit) {
    // Zero marks an empty record, so only the first bit sticks: noting 4, then 1, leaves t_first
    // at 4 and t_faults at 5.
    if (t_first == 0) t_first = bit;
    t_faults |= bit;
}

}  // namespace rtl
