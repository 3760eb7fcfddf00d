// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Floating-point fault detection. IEEE arithmetic does not trap, so guarded code
// clears the status flags, does its work and then raises the error that matches
// a flag: invalid operation, division by zero or overflow (underflow and inexact
// are ignored). The flags are per thread.
//
// A step written over its number type (a callable taking a double or an rtl::Checked
// value, see checked.h) names its first fault: when the flags show a fault, the step
// is evaluated once more with every operation checked, and the error of the first
// fault in the order of its operations is raised.
//
// Built with FP_FAULT_FLAGS=0 (a platform without status flags, such as WebAssembly)
// the flags are this thread's record of checked operations: a step over its number
// type is first evaluated checked, which decides whether it faults at all, and then
// with double. Guarded code that is not written over its number type detects nothing
// in that build.
#include <type_traits>
#include <utility>

#include "platform/rtl/checked.h"

#ifndef FP_FAULT_FLAGS
#define FP_FAULT_FLAGS 1
#endif

namespace rtl {

// Whether this build reads the processor's status flags.
inline constexpr bool kHasFaultFlags = FP_FAULT_FLAGS != 0;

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

// Evaluates step with every operation checked and returns the first fault's bit (0
// when none); the checked record is cleared before.
template <class Step>
int FirstFaultOf(Step& step) {
    ClearCheckedFaults();
    if constexpr (std::is_void_v<decltype(step(Checked{}))>) {
        step(Checked{});
    } else {
        auto checked = step(Checked{});
        Observe(checked);
    }
    const int first = FirstCheckedFault();
    ClearCheckedFaults();
    return first;
}

// Raises the first fault of a step whose evaluation left the fault bits set: the
// checked evaluation's, which also orders faults of one kind against the faults of
// another that a step's parts meet in between (a column's value, then its row); the
// flags' own where the step has no checked form.
template <class Step>
void RaiseFirstFault(Step& step, int bits) {
    const int first = FirstFaultOf(step);
    RaiseFpFault(first != 0 ? first : bits);
}

// Runs f with the flags cleared, observes its result (if any) and raises any fault.
// A procedure without a result must leave its work in memory (the drawing routines do).
// f is either a callable without arguments or a step over its number type, called as
// f(double) and, to name or find its first fault, f(rtl::Checked).
template <class F>
auto FpGuarded(F&& f) {
    if constexpr (std::is_invocable_v<F&>) {
        ClearFpFaults();
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            asm volatile("" : : : "memory");
            RaiseFpFaults();
        } else {
            auto result = f();
            Observe(result);
            RaiseFpFaults();
            return result;
        }
    } else if constexpr (kHasFaultFlags) {
        ClearFpFaults();
        if constexpr (std::is_void_v<decltype(f(0.0))>) {
            f(0.0);
            asm volatile("" : : : "memory");
            if (const int bits = TestFpFaults()) RaiseFirstFault(f, bits);
        } else {
            auto result = f(0.0);
            Observe(result);
            if (const int bits = TestFpFaults()) RaiseFirstFault(f, bits);
            return result;
        }
    } else {
        if (const int first = FirstFaultOf(f)) RaiseFpFault(first);
        ClearFpFaults();
        return f(0.0);
    }
}

}  // namespace rtl
