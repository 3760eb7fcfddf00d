// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/fpguard.h"

#include <cfenv>

#include "platform/rtl/errors.h"

namespace rtl {

namespace {

constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Keeps the compiler from moving memory accesses across a flag operation. The
// guarded values themselves are made observable by Observe() at the call site.
inline void CompilerBarrier() {
    asm volatile("" : : : "memory");
}

}  // namespace

void ClearFpFaults() {
    CompilerBarrier();
    std::feclearexcept(kFaultFlags);
    CompilerBarrier();
}

int TestFpFaults() {
    CompilerBarrier();
    const int bits = std::fetestexcept(kFaultFlags);
    CompilerBarrier();
    return bits;
}

void RaiseFpFault(int bits) {
    if (bits & FE_INVALID) {
        throw EInvalidOp();
    }
    if (bits & FE_DIVBYZERO) {
        throw EZeroDivide();
    }
    if (bits & FE_OVERFLOW) {
        throw EOverflow();
    }
}

void RaiseFpFaults() {
    RaiseFpFault(TestFpFaults());
}

}  // namespace rtl
