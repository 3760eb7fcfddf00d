// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Floating-point fault detection. IEEE arithmetic does not trap, so guarded code
// clears the status flags, does its work and then raises the error that matches
// a flag: invalid operation, division by zero or overflow (underflow and inexact
// are ignored). The flags are per thread.
#include <type_traits>
#include <utility>

namespace rtl {

// Clears FE_INVALID, FE_DIVBYZERO and FE_OVERFLOW.
void ClearFpFaults();

// Throws EInvalidOp, EZeroDivide or EOverflow (in this order of precedence) when the
// matching flag is set; otherwise does nothing. The flags are left as they are.
void RaiseFpFaults();

// Non-throwing form for worker threads: 0 when no fault flag is set, otherwise the
// fe* flag bits; RaiseFpFault(bits) throws the matching error on the caller's thread.
int TestFpFaults();
void RaiseFpFault(int bits);

// Makes a computed value observable: the compiler must have produced it in memory
// before the next statement, so a division cannot be moved past the flag test or
// dropped as unused.
template <class T>
inline T& Observe(T& value) {
    asm volatile("" : "+m"(value) : : "memory");
    return value;
}

// Runs f with the flags cleared, observes its result (if any) and raises any fault.
// A procedure without a result must leave its work in memory (the drawing routines do).
template <class F>
auto FpGuarded(F&& f) {
    ClearFpFaults();
    if constexpr (std::is_void_v<decltype(std::forward<F>(f)())>) {
        std::forward<F>(f)();
        asm volatile("" : : : "memory");
        RaiseFpFaults();
    } else {
        auto result = std::forward<F>(f)();
        Observe(result);
        RaiseFpFaults();
        return result;
    }
}

}  // namespace rtl
