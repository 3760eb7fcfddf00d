// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A curve's values as a step over its number type (platform/rtl/fpguard.h): with
// double the value function itself, with rtl::Checked the checked evaluation of its
// formulas, where the function has one.
#include <type_traits>
#include <vector>

#include "plots/plot_canvas.h"

using CheckedValuesFn = void (*)(FrameCache& cache, const TSimulationState& state, Curve curve,
                                 const PlotSwitches& switches);

// The checked evaluation of a value function's formulas; nullptr where there is none.
CheckedValuesFn CheckedValuesOf(CurveValuesFn values);

template <class T>
void ValuesStep(CurveValuesFn values, FrameCache& cache, const TSimulationState& state, Curve curve,
                const PlotSwitches& switches, std::vector<double>& out) {
    if constexpr (std::is_same_v<T, double>) {
        values(cache, state, curve, switches, out);
    } else if (const CheckedValuesFn checked = CheckedValuesOf(values)) {
        checked(cache, state, curve, switches);
    }
}
