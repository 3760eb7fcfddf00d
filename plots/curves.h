// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The curves a frame can draw and the one table that says what each is made of: its
// check box, colour, scale and extremes. Every decision on a curve is a switch that
// names each curve and has no default, so a new curve is a compile error (-Werror=switch
// on the plots and sim libraries) wherever it has to be handled.
#include <array>
#include <cstddef>
#include <cstdlib>
#include <optional>

#include "platform/raster/raster.h"
#include "state/simulation_state.h"

enum class Curve {
    P,
    Im,
    Re,
#ifdef FP_TRIAL_CURVE
    Trial,  // a fourth curve for the build check that every decision on a curve names it
#endif
};

// Reached only with a value that is no Curve.
[[noreturn]] inline void NoSuchCurve() { std::abort(); }

// The drawing order P, Im, Re: the curve drawn after curve, none after the last.
constexpr std::optional<Curve> NextCurve(Curve curve) {
    switch (curve) {
        case Curve::P: return Curve::Im;
        case Curve::Im: return Curve::Re;
        case Curve::Re: return std::nullopt;
    }
    NoSuchCurve();
}

namespace curves_detail {
constexpr std::size_t CurveCount() {
    std::size_t n = 1;
    for (std::optional<Curve> c = NextCurve(Curve::P); c; c = NextCurve(*c)) ++n;
    return n;
}
}  // namespace curves_detail

// Every curve, in drawing order.
inline constexpr std::array<Curve, curves_detail::CurveCount()> kCurves = [] {
    std::array<Curve, curves_detail::CurveCount()> all{};
    std::optional<Curve> c = Curve::P;
    for (Curve& slot : all) {
        slot = *c;
        c = NextCurve(*c);
    }
    return all;
}();

// One T for each curve, reached by Curve. The members have no default initialisers, so
// that an initialiser list that leaves a curve out is an error
// (-Werror=missing-field-initializers); PerCurve<T>{} gives every curve T{}.
template <class T>
struct PerCurve {
    T P;
    T Im;
    T Re;
#ifdef FP_TRIAL_CURVE
    T Trial;
#endif

    static constexpr PerCurve Filled(const T& value) {
        PerCurve all{};
        for (Curve c : kCurves) all[c] = value;
        return all;
    }

    constexpr T& operator[](Curve curve) {
        switch (curve) {
            case Curve::P: return P;
            case Curve::Im: return Im;
            case Curve::Re: return Re;
#ifdef FP_TRIAL_CURVE
            case Curve::Trial: return Trial;
#endif
        }
        NoSuchCurve();
    }
    constexpr const T& operator[](Curve curve) const { return const_cast<PerCurve&>(*this)[curve]; }

    // Implicitly constexpr where T's comparison is (std::vector's is not in every C++ library).
    friend bool operator==(const PerCurve&, const PerCurve&) = default;
};

// How a curve's values map to rows: a density from 0 to MaxP, or a part of the wave
// function between its extremes.
enum class CurveScale { Density, Part };

struct PlotSwitches;

// What a curve is made of.
struct CurveTraits {
    bool PlotSwitches::*CheckBox;  // the check box that selects the curve
    raster::TColor Color;          // its pen
    CurveScale Scale;
    double TSimulationState::*Max;  // the extremes its first frame's scan fixes
    double TSimulationState::*Min;  // none for a density, which keeps only its maximum
};

// The control-panel check boxes a frame reads. The run reads them afresh for every
// frame; nothing can change them while a frame is being composed.
struct PlotSwitches {
    bool P = true;          // "P"
    bool ImFi = true;       // "Im fi"
    bool ReFi = true;       // "Re fi"
    bool RightWall = true;  // "Right Wall"
    bool LeftWall = false;  // "Left Wall"
    bool Discrete = false;  // "Discrete Representation"
};

// The curve table.
constexpr CurveTraits TraitsOf(Curve curve) {
    switch (curve) {
        case Curve::P: return {&PlotSwitches::P, raster::clRed, CurveScale::Density, &TSimulationState::MaxP, nullptr};
        case Curve::Im:
            return {&PlotSwitches::ImFi, raster::clGreen, CurveScale::Part, &TSimulationState::MaxIm,
                    &TSimulationState::MinIm};
        case Curve::Re:
            return {&PlotSwitches::ReFi, raster::clBlue, CurveScale::Part, &TSimulationState::MaxRe,
                    &TSimulationState::MinRe};
    }
    NoSuchCurve();
}

inline bool IsChecked(Curve curve, const PlotSwitches& switches) { return switches.*TraitsOf(curve).CheckBox; }

inline raster::TColor CurveColor(Curve curve) { return TraitsOf(curve).Color; }
