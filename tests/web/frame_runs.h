// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The runs whose frames the browser build must draw exactly as the desktop build does:
// every family, free, at the wall and in the box, automatic and hand-picked sets,
// extreme and subnormal inputs, the fault rows, and later frames of long runs, at a few
// plot sizes up to a maximised full-HD window.
#include <cfloat>
#include <vector>

#include "tests/plots/standard_runs.h"

namespace frame_runs {

using standard_runs::Family;

// The control panel's fields that a run's numbers come from.
struct Inputs {
    double Mass = 0.1;
    double Velocity0 = 5;
    double VelocityDispersion = 0.1;
    double Planck = 100;
    double TimeStep = 1;
    double XZoom = 0.04;
    int Waves = 0;  // "Number of Plane Waves" (discrete families); 0: hand-picked count below
};

// A plane wave of a set made in the editor.
struct Entry {
    double K, Omega, Amp;
};

struct Run {
    const char* Name;
    Family Kind;
    int Width;
    int Height;
    Inputs In;
    int HandPicked = 0;           // waves picked by hand (HandPickedWaves)
    int LastStep = 0;             // frames 0..LastStep are composed, as the time loop does
    std::vector<int> Shown;       // the frames whose pixels are compared
    std::vector<Entry> Set = {};  // a set made in the editor, run with "Manual Definition"
};

// Two waves of amplitude 1e308 nearly in phase: the real sum overflows at every column.
inline std::vector<Entry> RealSumOverflows() { return {{1e-9, 0, 1e308}, {2e-9, 0, 1e308}}; }

inline std::vector<Run> Runs() {
    constexpr double kSubnormal = 4.9406564584124654e-324 * 1000;  // 1000 smallest steps
    return {
        {"packet-free", Family::Packet, 1920, 1080, {}, 0, 1000, {0, 1, 2, 500, 1000}},
        {"packet-wall", Family::WallPacket, 1920, 1080, {}, 0, 1000, {0, 1, 300, 1000}},
        {"packet-wall-4k", Family::WallPacket, 3840, 2141, {}, 0, 2, {0, 2}},
        {"packet-small", Family::Packet, 321, 157, {.Velocity0 = -3, .XZoom = 0.5}, 0, 40, {0, 7, 40}},
        {"waves-free-200", Family::Waves, 1920, 1080, {.Waves = 200}, 0, 300, {0, 1, 300}},
        {"waves-wall-1000", Family::WallWaves, 1920, 1080, {.Waves = 1000}, 0, 1000, {0, 1, 999, 1000}},
        {"box-modes-200", Family::BoxWaves, 1280, 720, {.Waves = 200}, 0, 500, {0, 1, 500}},
        {"box-modes-10", Family::BoxWaves, 800, 600, {.Waves = 10}, 0, 1000, {0, 1000}},
        {"hand-picked-37", Family::HandPickedWaves, 1920, 1080, {}, 37, 1000, {0, 1, 2, 3, 1000}},
        {"hand-picked-1", Family::HandPickedWaves, 640, 480, {}, 1, 200, {0, 200}},
        // Extreme and subnormal inputs.
        {"packet-huge-zoom", Family::WallPacket, 1024, 768, {.XZoom = 1e6}, 0, 3, {0, 3}},
        {"packet-tiny-zoom", Family::Packet, 1024, 768, {.XZoom = 1e-300}, 0, 3, {0, 3}},
        {"packet-subnormal-step", Family::WallPacket, 1024, 768, {.TimeStep = kSubnormal}, 0, 5, {0, 5}},
        {"packet-subnormal-v0", Family::Packet, 1024, 768, {.Velocity0 = kSubnormal}, 0, 5, {0, 5}},
        {"packet-large-time", Family::WallPacket, 1024, 768, {.TimeStep = 1e15}, 0, 4, {0, 1, 4}},
        {"waves-subnormal-step", Family::WallWaves, 1024, 768, {.TimeStep = kSubnormal, .Waves = 50}, 0, 5, {0, 5}},
        {"waves-large-time", Family::WallWaves, 1024, 768, {.TimeStep = 1e12, .Waves = 50}, 0, 4, {0, 1, 4}},
        {"waves-huge-zoom", Family::BoxWaves, 1024, 768, {.XZoom = 1e6, .Waves = 30}, 0, 3, {0, 3}},
        {"waves-fast", Family::Waves, 1024, 768, {.Velocity0 = 1e6, .Waves = 100}, 0, 5, {0, 5}},
        {"packet-negative-zoom", Family::Packet, 800, 600, {.XZoom = -0.04}, 0, 2, {0}},
        {"waves-huge-time-step", Family::Waves, 800, 600, {.TimeStep = 1e305, .Waves = 20}, 0, 3, {0, 1}},
        // Inputs where a formula faults: the run ends with the first fault's error.
        {"fault-zero-zoom", Family::WallPacket, 800, 600, {.XZoom = 0}, 0, 2, {0}},
        {"fault-negative-mass", Family::Packet, 800, 600, {.Mass = -0.1}, 0, 3, {0}},
        {"fault-zero-planck", Family::WallPacket, 800, 600, {.Planck = 0}, 0, 2, {0}},
        {"fault-negative-planck", Family::WallPacket, 800, 600, {.Planck = -100}, 0, 2, {0}},
        {"fault-tiny-mass", Family::Packet, 800, 600, {.Mass = 1e-300}, 0, 2, {0}},
        {"fault-huge-velocity", Family::WallPacket, 800, 600, {.Velocity0 = 1e300}, 0, 2, {0}},
        {"fault-subnormal-dispersion", Family::Packet, 800, 600, {.VelocityDispersion = kSubnormal}, 0, 2, {0}},
        {"fault-waves-huge-velocity", Family::WallWaves, 800, 600, {.Velocity0 = 1e300, .Waves = 20}, 0, 2, {0}},
        {"fault-box-tiny-zoom", Family::BoxWaves, 800, 600, {.XZoom = 1e-320, .Waves = 20}, 0, 2, {0}},
        {"fault-waves-negative-mass", Family::WallWaves, 800, 600, {.Mass = -0.1, .Waves = 20}, 0, 2, {0}},
        {"refused-zero-mass", Family::WallPacket, 800, 600, {.Mass = 0}, 0, 2, {0}},
        {"refused-too-many-waves", Family::WallWaves, 800, 600, {.Waves = 1001}, 0, 2, {0}},
        {"fault-zero-time-step", Family::WallPacket, 800, 600, {.TimeStep = 0}, 0, 2, {0}},
        {"fault-first-frame-scan",
         Family::Packet,
         800,
         600,
         {.Mass = 1, .VelocityDispersion = 1, .Planck = 1e-200, .XZoom = 1e308},
         0,
         1,
         {0}},
        {"fault-box-amplitudes",
         Family::BoxWaves,
         800,
         600,
         {.XZoom = -640 / 2.8361531611754231e7, .Waves = 2},
         0,
         1,
         {0}},
        // The plane-wave sums' own faults.
        {"fault-sum-real-overflows", Family::HandPickedWaves, 100, 200, {.XZoom = 1}, 0, 1, {0}, RealSumOverflows()},
        {"fault-sum-column-zero-phase",
         Family::HandPickedWaves,
         1000,
         200,
         {.XZoom = 1},
         0,
         1,
         {0, 1},
         {{0x1p970 / 499.5, DBL_MAX, 1}}},
    };
}

}  // namespace frame_runs
