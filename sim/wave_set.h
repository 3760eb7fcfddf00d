#pragma once
// The plane-wave set of the discrete representation: entries 1..WaveCount of
// WaveK, WaveOmega and WaveAmp in SimulationState, summed in entry order.
#include <cstdint>
#include <string>

// Stores entry n (1..MaxWaves) from its wave number k with the state's Planck, Mass,
// K0 and Alpha as they stand:
//   WaveK[n] = k, WaveOmega[n] = Planck*k^2/(2*Mass), WaveAmp[n] = exp(-((k-K0)^2*Alpha)).
void SetWaveEntry(int n, double k);

// Automatic sampling: entries 1..count equally spaced from K0 - 3/sqrt(Alpha) to
// K0 + 3/sqrt(Alpha) by repeated addition of dk = (6/sqrt(Alpha))/(count-1); one entry
// lies at K0. count <= 0 writes nothing.
void FillAutomaticWaves(int count);

// Box modes: Alpha := RightWallX - LeftWallX (the box length L), then entry n gets
// k = n*pi/L for n = 1..count.
void FillBoxModes(int count);

// What BuildWaveSet reads from the control panel.
struct WaveSetChoice {
    bool Discrete = false;     // "Discrete Representation"
    bool LeftWall = false;     // "Left Wall"
    bool Manual = false;       // "Manual Definition"
    std::string CountText;     // text of "Number of Plane Waves"
};

enum class WaveSetResult { Ready, TooMany };

// Fills the set at run start. Without the discrete representation nothing changes.
// Otherwise the count text is converted (EConvertError when it is not an integer);
// a count above MaxWaves leaves WaveCount and the entries as they were and gives
// TooMany; else WaveCount takes the count and the box modes (LeftWall) or the
// automatic sampling (not Manual) fill the entries, or a manual set stays.
WaveSetResult ChooseAndFillWaveSet(const WaveSetChoice& choice);

// Text of the message shown for a refused count.
inline constexpr const char* kTooManyWavesMessage = "Too many Plane waves";
