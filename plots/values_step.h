// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A curve's values as a step over its number type (platform/rtl/fpguard.h): with
// double the value function itself, with rtl::Checked the checked evaluation of its
// formulas, where the function has one, in the order of the pass that takes the values.
#include <type_traits>
#include <vector>

#include "plots/checked_columns.h"
#include "plots/plot_canvas.h"

// The checked evaluation of a value function's formulas at columns first..PlotWidth.
using CheckedValuesFn = void (*)(FrameCache& cache, const TSimulationState& state, Curve curve,
                                 const PlotSwitches& switches, int first, CheckedColumns& out);

// The checked evaluation of a value function's formulas; nullptr where there is none.
CheckedValuesFn CheckedValuesOf(CurveValuesFn values);

// The values of a pass over columns first..PlotWidth; pass() makes the pass's checked
// arithmetic (see checked_columns.h), so that when the values fault, the first fault is
// the first the routine meets, taking each column's value and its use in turn.
template <class T, class MakePass>
void ValuesStep(CurveValuesFn values, FrameCache& cache, const TSimulationState& state, Curve curve,
                const PlotSwitches& switches, std::vector<double>& out, int first, MakePass pass) {
    if constexpr (std::is_same_v<T, double>) {
        values(cache, state, curve, switches, out);
    } else if (const CheckedValuesFn checked = CheckedValuesOf(values)) {
        CheckedColumns columns;
        checked(cache, state, curve, switches, first, columns);
        NoteFirstFaultOfPass(columns, first, pass());
    }
}
