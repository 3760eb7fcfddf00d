// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Without status flags (FP_FAULT_FLAGS=0) nothing tells whether a frame's plane-wave
// arithmetic faulted, and evaluating every curve's formulas checked on every frame
// would cost as much as the literal sums themselves. This screen tells from the frame's
// inputs and its sums alone, in time linear in the columns and entries, whether a
// curve's literal values over columns first..PlotWidth may meet a fault. It errs only
// one way: false means the literal evaluation meets none; true sends the curve to the
// checked evaluation (wave_formulas.h), which decides.
//
// Why false is safe, with every input finite, XZoom not 0 and every x_i finite (else
// true): the operands of each phase, of the wall's theta_j and of (x_i - R) k_j are then
// finite, so a fault there (an overflow, or inf - inf, or inf * 0 after one) leaves a
// phase that is not finite, whose sine and cosine are NaN, and the NaN reaches the sum;
// a finite phase gives a sine and a cosine in [-1, 1], whose products with A_j or with
// s_j cannot overflow; a running sum that overflows stays infinite or becomes NaN, as
// it gains only finite terms or NaN; P = Re^2 + Im^2 overflows only to infinity. So a
// column whose literal evaluation faults has a value that is not finite. The sums are
// the literal ones, or rotated ones where the rotation applies (rotated_sums.cpp):
// every phase then lies within 2^40 and the amplitudes sum to at most 1e150, so the
// literal evaluation cannot fault at all, and the rotated values are finite. x_i is
// monotone in i, so its end columns tell whether any x_i overflows, and the wall sum's
// offset c, formed once per call even with no column, is tested on its own.
#include "plots/column_sums.h"
#include "state/simulation_state.h"

bool FreeValuesMayFault(const TSimulationState& state, Curve curve, const WaveColumnSums& sums, int first);
bool WallValuesMayFault(const TSimulationState& state, bool leftWall, Curve curve, const WaveColumnSums& sums,
                        int first);
