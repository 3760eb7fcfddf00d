// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of a default run for tests and benchmarks: the control panel's initial
// particle with the run quantities the Start command derives from it, a plot with the
// walls where the Start command places them, Sigma as the time loop sets it, and the
// curve scale extremes saved and restored.
#include <cmath>

#include "state/simulation_state.h"

namespace fixture {

// Sets the particle's parameters and derives Alpha and K0 from them as a run does.
inline void SetParticle(double mass, double velocity0, double velocityDispersion, double planck) {
    TSimulationState& s = SimulationState;
    s.Mass = mass;
    s.Velocity0 = velocity0;
    s.VelocityDispersion = velocityDispersion;
    s.Planck = planck;
    s.Alpha = s.Planck / ((s.Mass * s.VelocityDispersion) * s.VelocityDispersion);
    s.K0 = (s.Mass * s.Velocity0) / s.Planck;
}

// The control panel's initial particle: Mass 0.1, v0 5, dv 0.1, Planck 100; this gives
// K0 0.005 exactly and Alpha 99999.99999999997 (not 100000: 0.1 is inexact).
inline void SetDefaultParticle() { SetParticle(0.1, 5, 0.1, 100); }

// A plot of width x height pixels at xZoom pixels per unit of x, with both walls.
inline void SetPlot(int width, int height, double xZoom) {
    TSimulationState& s = SimulationState;
    s.PlotWidth = width;
    s.PlotHeight = height;
    s.XZoom = xZoom;
    s.RightWallX = ((s.PlotWidth * 9) / 10) / s.XZoom;
    s.LeftWallX = (s.PlotWidth / 10) / s.XZoom;
}

// A fresh state with the default particle on the given plot, at time 0.
inline void SetDefaultRun(int width, int height, double xZoom) {
    SimulationState = TSimulationState{};
    SetDefaultParticle();
    SetPlot(width, height, xZoom);
}

// The continuous packet's width at time t: sqrt(t^2 Planck^2/4/Mass + Alpha^2).
inline double SigmaAt(double t) {
    const TSimulationState& s = SimulationState;
    return std::sqrt(t * t * ((s.Planck * s.Planck) / 4 / s.Mass) + s.Alpha * s.Alpha);
}

// The frame time of a continuous run: SimTime and its Sigma.
inline void SetFrameTime(double t) {
    SimulationState.SimTime = t;
    SimulationState.Sigma = SigmaAt(t);
}

// The curve scale extremes that a run's first frame scans.
struct Extremes {
    double MaxP, MinIm, MaxIm, MinRe, MaxRe;
    bool operator==(const Extremes&) const = default;
};

inline Extremes ExtremesOf(const TSimulationState& s) { return {s.MaxP, s.MinIm, s.MaxIm, s.MinRe, s.MaxRe}; }

inline void SetExtremes(const Extremes& e) {
    TSimulationState& s = SimulationState;
    s.MaxP = e.MaxP;
    s.MinIm = e.MinIm;
    s.MaxIm = e.MaxIm;
    s.MinRe = e.MinRe;
    s.MaxRe = e.MaxRe;
}

}  // namespace fixture
