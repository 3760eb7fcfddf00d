// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plane-wave set's formulas, written once over their number type: double to build
// a set, rtl::Checked to find the first fault of a build (platform/rtl/fpguard.h). The
// operations are sequenced in the order the formulas are written.
#include <numbers>
#include <vector>

#include "platform/rtl/checked.h"
#include "state/simulation_state.h"

template <class T>
struct WaveEntryAs {
    T K;
    T Omega;
    T Amp;
};

// K = k, Omega = Planck*k^2/(2*Mass), Amp = exp(-((k-K0)^2*alpha)).
template <class T>
WaveEntryAs<T> WaveEntryFor(const TSimulationState& s, T k, T alpha) {
    using rtl::exp;
    const T d = k - s.K0;
    const T energy = T(s.Planck) * (k * k);
    const T twiceMass = T(2) * s.Mass;
    const T omega = energy / twiceMass;
    const T amp = exp(-((d * d) * alpha));
    return {k, omega, amp};
}

// count entries from K0 - 3/sqrt(Alpha) in steps of (6/sqrt(Alpha))/(count-1).
template <class T>
std::vector<WaveEntryAs<T>> AutomaticWavesAs(const TSimulationState& s, int count) {
    using rtl::sqrt;
    std::vector<WaveEntryAs<T>> entries;
    T dk = 0;
    T k = s.K0;
    if (count > 1) {
        dk = (T(6) / sqrt(T(s.Alpha))) / (count - 1);
        k = T(s.K0) - T(3) / sqrt(T(s.Alpha)) - dk;
    }
    for (int n = 1; n <= count; ++n) {
        k = k + dk;
        entries.push_back(WaveEntryFor<T>(s, k, s.Alpha));
    }
    return entries;
}

// Entry n has k = n*pi/L and is weighted with L.
template <class T>
std::vector<WaveEntryAs<T>> BoxModesAs(const TSimulationState& s, int count, T length) {
    std::vector<WaveEntryAs<T>> entries;
    for (int n = 1; n <= count; ++n) entries.push_back(WaveEntryFor<T>(s, T(n) * std::numbers::pi / length, length));
    return entries;
}

// A build computed aside: the entries and the Alpha it sets (L for the box modes).
template <class T>
struct WaveBuildAs {
    T Alpha;
    std::vector<WaveEntryAs<T>> Entries;
};

template <class T>
WaveBuildAs<T> BuildWavesAs(const TSimulationState& s, int count, bool boxModes) {
    if (!boxModes) return {s.Alpha, AutomaticWavesAs<T>(s, count)};
    const T length = T(s.RightWallX) - s.LeftWallX;
    return {length, BoxModesAs<T>(s, count, length)};
}
