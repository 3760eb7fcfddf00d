// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A double whose every operation is checked for the three faults the program reports:
// invalid operation (a NaN made from operands that are not NaN, and an ordered
// comparison with a NaN), division by zero (a finite non-zero value divided by zero)
// and overflow (an infinity made from finite operands). The results are the plain
// IEEE results; the faults go to a per-thread record that keeps the first one met
// and, like the status flags, every kind met since the record was cleared.
//
// Formulas written as templates over their number type are evaluated once with double
// for speed and, when a fault must be named (or there are no status flags to tell
// whether one happened), once more with Checked: the first fault is the first in the
// order the formula's operations are sequenced.
#include <cmath>

#include "platform/rtl/fault_bits.h"

namespace rtl {

// This thread's record: the kinds met (fault bits, 0 when none) and the first one.
int CheckedFaults();
int FirstCheckedFault();
void ClearCheckedFaults();
void NoteCheckedFault(int bit);

class Checked {
public:
    constexpr Checked() = default;
    constexpr Checked(double value) : value_(value) {}  // NOLINT: mixes with double freely

    constexpr double Value() const { return value_; }

    friend Checked operator+(Checked a, Checked b) { return Arithmetic(a.value_ + b.value_, a.value_, b.value_); }
    friend Checked operator-(Checked a, Checked b) { return Arithmetic(a.value_ - b.value_, a.value_, b.value_); }
    friend Checked operator*(Checked a, Checked b) { return Arithmetic(a.value_ * b.value_, a.value_, b.value_); }
    friend Checked operator/(Checked a, Checked b) {
        const double r = a.value_ / b.value_;
        if (b.value_ == 0 && std::isfinite(a.value_) && a.value_ != 0) {
            NoteCheckedFault(kFaultZeroDivide);
            return r;
        }
        return Arithmetic(r, a.value_, b.value_);
    }
    friend Checked operator-(Checked a) { return -a.value_; }

    Checked& operator+=(Checked b) { return *this = *this + b; }
    Checked& operator-=(Checked b) { return *this = *this - b; }
    Checked& operator*=(Checked b) { return *this = *this * b; }
    Checked& operator/=(Checked b) { return *this = *this / b; }

    // Ordered comparisons signal invalid on a NaN; equality does not.
    friend bool operator<(Checked a, Checked b) { return Ordered(a, b) && a.value_ < b.value_; }
    friend bool operator>(Checked a, Checked b) { return Ordered(a, b) && a.value_ > b.value_; }
    friend bool operator<=(Checked a, Checked b) { return Ordered(a, b) && a.value_ <= b.value_; }
    friend bool operator>=(Checked a, Checked b) { return Ordered(a, b) && a.value_ >= b.value_; }
    friend bool operator==(Checked a, Checked b) { return a.value_ == b.value_; }

    // One-argument functions: a NaN from a non-NaN argument is invalid (sqrt of a
    // negative value, sin or cos of an infinity, asin or acos beyond 1), an infinity
    // from a finite argument an overflow (exp).
    static Checked Function(double result, double argument) { return Arithmetic(result, argument, 0); }

private:
    static Checked Arithmetic(double r, double a, double b) {
        if (std::isnan(r)) {
            if (!std::isnan(a) && !std::isnan(b)) NoteCheckedFault(kFaultInvalid);
        } else if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) {
            NoteCheckedFault(kFaultOverflow);
        }
        return r;
    }
    static bool Ordered(Checked a, Checked b) {
        if (!std::isnan(a.value_) && !std::isnan(b.value_)) return true;
        NoteCheckedFault(kFaultInvalid);
        return false;
    }

    double value_ = 0;
};

// The functions the formulas use, for double and Checked alike (found by argument-
// dependent lookup for Checked; these forward for double).
inline Checked sqrt(Checked x) { return Checked::Function(std::sqrt(x.Value()), x.Value()); }
inline Checked exp(Checked x) { return Checked::Function(std::exp(x.Value()), x.Value()); }
inline Checked sin(Checked x) { return Checked::Function(std::sin(x.Value()), x.Value()); }
inline Checked cos(Checked x) { return Checked::Function(std::cos(x.Value()), x.Value()); }
inline Checked asin(Checked x) { return Checked::Function(std::asin(x.Value()), x.Value()); }
inline Checked acos(Checked x) { return Checked::Function(std::acos(x.Value()), x.Value()); }
inline Checked fabs(Checked x) { return std::fabs(x.Value()); }

inline double sqrt(double x) { return std::sqrt(x); }
inline double exp(double x) { return std::exp(x); }
inline double sin(double x) { return std::sin(x); }
inline double cos(double x) { return std::cos(x); }
inline double asin(double x) { return std::asin(x); }
inline double acos(double x) { return std::acos(x); }
inline double fabs(double x) { return std::fabs(x); }

// The plain value of either number type.
inline double ValueOf(double x) { return x; }
inline double ValueOf(Checked x) { return x.Value(); }

}  // namespace rtl
