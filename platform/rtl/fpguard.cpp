// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/fpguard.h"

#include <cfenv>

#include "platform/rtl/errors.h"
#include "platform/rtl/fault_bits.h"

namespace rtl {

#if FP_FAULT_FLAGS

namespace {

// Keeps the compiler from moving memory accesses across a flag operation. The
// guarded values themselves are made observable by Observe() at the call site.
inline void CompilerBarrier() { asm volatile("" : : : "memory"); }

}  // namespace

void ClearFpFaults() {
    CompilerBarrier();
    std::feclearexcept(kFaultBits);
    CompilerBarrier();
}

int TestFpFaults() {
    CompilerBarrier();
    const int bits = std::fetestexcept(kFaultBits);
    CompilerBarrier();
    return bits;
}

#else

// Without status flags, the flags are the kinds of fault the checked operations met.
void ClearFpFaults() { ClearCheckedFaults(); }

int TestFpFaults() { return CheckedFaults(); }

#endif

void RaiseFpFault(int bits) {
    if (bits & kFaultInvalid) {
        throw EInvalidOp();
    }
    if (bits & kFaultZeroDivide) {
        throw EZeroDivide();
    }
    if (bits & kFaultOverflow) {
        throw EOverflow();
    }
}

void RaiseFpFaults() { RaiseFpFault(TestFpFaults()); }

}  // namespace rtl
