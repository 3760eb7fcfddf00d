// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A frame's two plane-wave sums at every column, with how far they may lie from the
// literal sums and the fault flags their computation raised.
#include <functional>
#include <vector>

#include "plots/sum_faults.h"

struct ColumnSum {
    double Re = 0;
    double Im = 0;
};

// The real and imaginary sums at columns 0..PlotWidth (both empty when PlotWidth < 0).
struct WaveColumnSums {
    std::vector<double> Re;
    std::vector<double> Im;
    // Whether Re and Im are the literal sums themselves (then ErrorBound is 0).
    bool Literal = true;
    // |Re[i] - literal Re_i| and |Im[i] - literal Im_i| are at most this, at every column.
    double ErrorBound = 0;
    // The literal sums at column i (0..PlotWidth), for the inputs these sums were made for.
    std::function<ColumnSum(int)> LiteralAt;
    // The fault flags of the literal computation, by curve and column.
    SumFaults Faults;
};
