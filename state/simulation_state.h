// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one program-wide record of parameters, plot geometry, per-run quantities,
// curve scale extremes and the plane-wave set. Every field is zero at program start;
// only the GUI thread touches it.
#include <cstdint>

inline constexpr int MaxWaves = 1000;

struct TSimulationState {
    double RightWallX = 0;                // x of the right wall: (PlotWidth*9 div 10) / XZoom
    double LeftWallX = 0;                 // x of the left wall: (PlotWidth div 10) / XZoom
    double Velocity0 = 0;                 // v0, initial group velocity
    double MaxP = 0;                      // largest density of the first frame's scan
    double MinIm = 0;                     // smallest imaginary part of the first frame's scan
    double MinRe = 0;                     // smallest real part of the first frame's scan
    double MaxIm = 0;                     // largest imaginary part of the first frame's scan
    double MaxRe = 0;                     // largest real part of the first frame's scan
    double Alpha = 0;                     // packet width parameter Planck/(Mass*dv^2), or the box length
    double TimeStep = 0;                  // simulated time per frame
    double Sigma = 0;                     // sqrt(t^2 Planck^2/4/Mass + Alpha^2) of the current frame
    double VelocityDispersion = 0;        // dv
    double K0 = 0;                        // central wave number Mass*Velocity0/Planck
    double Planck = 0;                    // value of the reduced Planck constant in use
    double SimTime = 0;                   // simulated time of the current frame
    double XZoom = 0;                     // pixels per unit of x
    double Mass = 0;                      // particle mass
    std::int32_t WaveCount = 0;           // entries 1..WaveCount of the plane-wave set are in use
    std::int32_t DelayMs = 0;             // pause after each frame, milliseconds
    std::int32_t PlotWidth = 0;           // client width of the plot window at Start
    std::int32_t StepCount = 0;           // frames to show; 0 or less: no limit
    std::int32_t PlotHeight = 0;          // client height of the plot window at Start
    bool RunStarted = false;              // a run has set Alpha since program start
    double WaveK[MaxWaves + 1] = {};      // wave number of entry n (position 0 unused)
    double WaveOmega[MaxWaves + 1] = {};  // angular frequency of entry n
    double WaveAmp[MaxWaves + 1] = {};    // amplitude of entry n
};

// The single instance, alive from program start to its end.
extern TSimulationState SimulationState;
