// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plane-wave set of the discrete representation: entries 1..WaveCount of
// WaveK, WaveOmega and WaveAmp in the simulation state, summed in entry order. The
// state is passed in; the caller owns it.
#include <cstdint>
#include <string>
#include <vector>

struct TSimulationState;

// One plane wave of the set.
struct WaveEntry {
    double K = 0;      // wave number
    double Omega = 0;  // angular frequency
    double Amp = 0;    // amplitude
};

// The entry rule for wave number k with s's Planck, Mass and K0 and the given alpha:
// K = k, Omega = Planck*k^2/(2*Mass), Amp = exp(-((k-K0)^2*alpha)).
WaveEntry WaveEntryOf(const TSimulationState& s, double k, double alpha);

// Writes entry n (1..MaxWaves) of s's set.
void StoreWaveEntry(TSimulationState& s, int n, const WaveEntry& entry);

// Automatic sampling, computed aside (element 0 is entry 1): count entries equally
// spaced from K0 - 3/sqrt(Alpha) to K0 + 3/sqrt(Alpha) by repeated addition of
// dk = (6/sqrt(Alpha))/(count-1); one entry lies at K0. count <= 0 gives none.
std::vector<WaveEntry> AutomaticWaves(const TSimulationState& s, int count);

// Box modes, computed aside (element 0 is entry 1): entry n has k = n*pi/L and is
// weighted with L in place of Alpha, L being the box length RightWallX - LeftWallX.
std::vector<WaveEntry> BoxModes(const TSimulationState& s, int count, double length);

// The control panel's choices that ChooseAndFillWaveSet reads: its three check boxes and
// the count's text.
struct WaveSetChoice {
    bool Discrete = false;  // "Discrete Representation"
    bool LeftWall = false;  // "Left Wall"
    bool Manual = false;    // "Manual Definition"
    std::string CountText;  // text of "Number of Plane Waves"
};

enum class WaveSetResult { Ready, TooMany };

// Fills s's set at run start. Without the discrete representation nothing changes.
// Otherwise the count text is converted (EConvertError when it is not an integer);
// a count above MaxWaves leaves WaveCount and the entries as they were and gives
// TooMany; else WaveCount takes the count and the box modes (LeftWall, which also set
// Alpha := L) or the automatic sampling (not Manual) fill the entries, or a manual set
// stays. A build is computed aside and committed only when all of its arithmetic
// finished without a fault; a fault raises its error and leaves WaveCount, the entries
// and Alpha as they were.
WaveSetResult ChooseAndFillWaveSet(TSimulationState& s, const WaveSetChoice& choice);

// Text of the message shown for a refused count.
inline constexpr const char* kTooManyWavesMessage = "Too many Plane waves";
