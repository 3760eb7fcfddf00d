// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The floating-point fault flags (invalid, division by zero, overflow) of a frame's
// plane-wave sums, kept by what raised them. The sums are computed once per frame for
// all three curves, but each curve's routine forms only part of them: P both sums, Im
// the imaginary and Re the real one; a scan pass columns 0..PlotWidth, a draw pass
// 1..PlotWidth; at the walls each curve only the columns inside its own box. A curve
// raises the faults of that part alone. Without status flags nothing is recorded (see wave_sums.h).
#include <vector>

#include "platform/rtl/fpguard.h"
#include "plots/curves.h"

// Fault flags per curve.
using CurveFlags = PerCurve<int>;

struct SumFaults {
    // Arithmetic every curve's routine does once per frame (the wall sum's offset).
    int Always = 0;
    // The per-frame factors of the terms, which a curve's routine forms when it sums at
    // least one column of its range: per curve, and the last column each curve sums
    // (-1 when none).
    CurveFlags Terms{};
    CurveFlags LastSummed = CurveFlags::Filled(-1);
    // The columns whose computation raised a fault (in any order), with the flags each
    // curve's routine raises there (its box test and, inside its box, its sums).
    struct Column {
        int Index = 0;
        CurveFlags Flags{};
    };
    std::vector<Column> Columns;

    // The flags curve raises over columns firstColumn..PlotWidth.
    int Of(Curve curve, int firstColumn) const;
    // Whether nothing raised a fault.
    bool Empty() const;
};

// The fault flags f() raises on this thread, with the flags cleared before and after.
// f must leave its work in memory (rtl::Observe).
template <class F>
int FaultsOf(F&& f) {
    rtl::ClearFpFaults();
    f();
    asm volatile("" : : : "memory");
    const int flags = rtl::TestFpFaults();
    rtl::ClearFpFaults();
    return flags;
}

inline CurveFlags SameForAll(int flags) { return CurveFlags::Filled(flags); }

// The flags of the sums a curve forms (P both, Im the imaginary, Re the real one),
// given those of each sum alone.
inline int PartFlagsOf(Curve curve, int realFlags, int imaginaryFlags) {
    switch (curve) {
        case Curve::P: return realFlags | imaginaryFlags;
        case Curve::Im: return imaginaryFlags;
        case Curve::Re: return realFlags;
    }
    NoSuchCurve();
}

// Flags of a computation that forms both sums, given those of each sum alone.
inline CurveFlags FromParts(int realFlags, int imaginaryFlags) {
    CurveFlags flags{};
    for (Curve curve : kCurves) flags[curve] = PartFlagsOf(curve, realFlags, imaginaryFlags);
    return flags;
}
