// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Start command and the time loop. Both run on the GUI thread inside the Start
// panel's click handler; during a run the event loop is served only inside Sleep, the
// key queries, the pause and the message boxes, never while a frame is composed.
#include <functional>

#include "platform/forms/forms.h"

// The controls of the control panel and the plot window that a run reads and drives.
struct ControlPanel {
    TEdit* Edit1 = nullptr;          // "Mass"
    TEdit* Edit2 = nullptr;          // "Initial Velocity"
    TEdit* Edit3 = nullptr;          // "Initial Velocity Dispersion"
    TEdit* Edit4 = nullptr;          // "Time Step"
    TEdit* Edit5 = nullptr;          // "Number of Time Steps to Simulate (0 for Infinite)"
    TEdit* Edit6 = nullptr;          // "Delay"
    TEdit* Edit7 = nullptr;          // "Planck's"
    TEdit* Edit8 = nullptr;          // "X-Zoom"
    TEdit* Edit9 = nullptr;          // "Number of Plane Waves"
    TCheckBox* CheckBox1 = nullptr;  // "P"
    TCheckBox* CheckBox2 = nullptr;  // "Im fi"
    TCheckBox* CheckBox3 = nullptr;  // "Re fi"
    TCheckBox* CheckBox4 = nullptr;  // "Discrete Representation"
    TCheckBox* CheckBox5 = nullptr;  // "Manual Definition"
    TCheckBox* CheckBox6 = nullptr;  // "Right Wall"
    TCheckBox* CheckBox7 = nullptr;  // "Left Wall"
    TForm* Form2 = nullptr;          // the plot window
};

inline constexpr const char* kRunningCaption = "<Esc> to exit";
inline constexpr const char* kPausedCaption = "Simulation paused, press <Space> to continue";
inline constexpr const char* kAfterRunCaption = "<Space Bar> to continue; <Back Space> to quit";
inline constexpr const char* kContinueQuestion = "Continue with simulation ?";
inline constexpr const char* kZeroMassDispersionMessage = "m*Delta v = 0!";

// The Start command: shows the plot window maximised, converts the panel's texts into
// SimulationState (Mass, Velocity0, VelocityDispersion, TimeStep, StepCount, DelayMs,
// XZoom, Planck, each stored right after its conversion), takes PlotWidth/PlotHeight
// from the plot window, places the walls at (PlotWidth*9 div 10)/XZoom and
// (PlotWidth div 10)/XZoom, refuses Mass*VelocityDispersion = 0 with a message, and
// runs the animation from SimTime 0. A run that returns normally leaves the caption
// kAfterRunCaption. Errors propagate to the caller's error box.
// The command is "in progress" from its first step to its end, the maximised show's
// wait for the window system included: a Start that arrives meanwhile is ignored, and
// RequestRunEnd() ends the command wherever it is (no run starts after the wait).
void StartCommand(const ControlPanel& panel);

// One run from startTime (which the run advances frame by frame; the Start command
// passes SimulationState.SimTime). Run start: Alpha = Planck/((Mass*dv)*dv),
// n0 = round(startTime/TimeStep), startTime -= TimeStep, Alpha^2, the spreading
// coefficient (Planck*Planck)/4/Mass, K0 = (Mass*Velocity0)/Planck. Each frame advances
// SimTime by TimeStep, draws the frame (Sigma = sqrt(t*t*coefficient + Alpha^2) in the
// continuous representation), copies it to the plot window and reads the keys.
void RunSimulation(double& startTime, const ControlPanel& panel);

// Wall positions from PlotWidth and XZoom: RightWallX = (PlotWidth*9 div 10)/XZoom,
// LeftWallX = (PlotWidth div 10)/XZoom. A zero XZoom raises the division fault and
// leaves both as they were.
void PlaceWalls();

// Called after each frame has been copied to the plot window (tests, instrumentation).
using FrameObserver = std::function<void(int StepIndex)>;
void SetFrameObserver(FrameObserver observer);

// True from the first step of a Start command (or of a run called on its own) to its end.
bool RunInProgress();
// Ends the Start command or run in progress at its next event-serving point, as
// Backspace would; the run's picture stays and the plot window is closed. Nothing
// happens when none is in progress.
void RequestRunEnd();
// True once RequestRunEnd() was called for the Start command or run in progress.
bool RunEndRequested();

// Marks a Start command or run in progress for as long as it lives, and gives the run's
// keys to it. Scopes nest: only the outermost one marks, clears a pending end request
// at its beginning, and releases the keys at its end.
class RunInProgressScope {
public:
    RunInProgressScope();
    ~RunInProgressScope();
    RunInProgressScope(const RunInProgressScope&) = delete;
    RunInProgressScope& operator=(const RunInProgressScope&) = delete;

private:
    bool outermost_;
};
