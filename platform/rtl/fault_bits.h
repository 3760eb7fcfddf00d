// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bits that name the three reported faults: the status flags' own where the
// platform has them, else bits of our own.
#include <cfenv>

namespace rtl {

#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
inline constexpr int kFaultInvalid = FE_INVALID;
inline constexpr int kFaultZeroDivide = FE_DIVBYZERO;
inline constexpr int kFaultOverflow = FE_OVERFLOW;
#else
inline constexpr int kFaultInvalid = 1;
inline constexpr int kFaultZeroDivide = 2;
inline constexpr int kFaultOverflow = 4;
#endif
inline constexpr int kFaultBits = kFaultInvalid | kFaultZeroDivide | kFaultOverflow;

}  // namespace rtl
