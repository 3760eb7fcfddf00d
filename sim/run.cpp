// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/run.h"

#include <cmath>
#include <cstdint>

#include "platform/forms/application.h"
#include "platform/rtl/fpguard.h"
#include "platform/rtl/rounding.h"
#include "plots/frame_curves.h"
#include "plots/plot_canvas.h"
#include "state/simulation_state.h"
#include "state/wave_set.h"

namespace {

// The control-panel check box that selects the curve.
TCheckBox* CheckBoxOf(const ControlPanel& panel, Curve curve) {
    switch (curve) {
        case Curve::P: return panel.CheckBox1;
        case Curve::Im: return panel.CheckBox2;
        case Curve::Re: return panel.CheckBox3;
    }
    NoSuchCurve();
}

PlotSwitches ReadSwitches(const ControlPanel& panel) {
    PlotSwitches sw;
    for (Curve curve : kCurves) sw.*TraitsOf(curve).CheckBox = CheckBoxOf(panel, curve)->Checked();
    sw.Discrete = panel.CheckBox4->Checked();
    sw.RightWall = panel.CheckBox6->Checked();
    sw.LeftWall = panel.CheckBox7->Checked();
    return sw;
}

bool g_running = false;
bool g_endRequested = false;
FrameObserver g_frameObserver;

bool IsPressed(int virtualKey) { return GetAsyncKeyState(virtualKey) != 0; }

// Every arithmetic step of a run is guarded: a fault raises the platform's error.
template <class F>
auto Guarded(F&& f) {
    return rtl::FpGuarded(std::forward<F>(f));
}

// Fills the plane-wave set; false when the run may not go on.
bool BuildWaveSet(TSimulationState& s, const ControlPanel& panel) {
    const WaveSetChoice choice{panel.CheckBox4->Checked(), panel.CheckBox7->Checked(), panel.CheckBox5->Checked(),
                               panel.Edit9->Text()};
    if (Guarded([&] { return ChooseAndFillWaveSet(s, choice); }) == WaveSetResult::TooMany) {
        ShowMessage(kTooManyWavesMessage);
        return false;
    }
    return true;
}

// Composes one frame on the bitmap: the frame and walls, Sigma in the continuous
// representation, then the checked curves in the order P, Im, Re.
void ComposeFrame(FrameCache& cache, TSimulationState& s, int StepIndex, raster::TBitmap& bitmap,
                  const PlotSwitches& sw, double spreading, double alpha2) {
    DrawPlotFrame(s, bitmap, sw);
    if (!sw.Discrete)
        s.Sigma = Guarded([&]<class T>(T) { return rtl::sqrt(T(s.SimTime) * s.SimTime * spreading + alpha2); });
    ComposeCurves(cache, s, StepIndex, bitmap, sw);
}

// The run's pause: waits until Space reads as pressed after the first 100 ms.
void Pause(const ControlPanel& panel) {
    panel.Form2->SetCaption(kPausedCaption);
    GetAsyncKeyState(VK_SPACE);
    Sleep(100);
    while (!IsPressed(VK_SPACE) && !RunEndRequested()) WaitForInput();
    GetAsyncKeyState(VK_SPACE);
    Sleep(100);
    panel.Form2->SetCaption(kRunningCaption);
}

// Asks whether to go on; false (the plot window closed) when the answer is No.
bool AskToContinue(const ControlPanel& panel) {
    if (AskYesNo(kContinueQuestion) != TModalResult::mrNo) return true;
    panel.Form2->Close();
    return false;
}

// The keyboard after a frame; false when the run ends here.
bool HandleKeys(int StepIndex, const ControlPanel& panel) {
    if (StepIndex == 0) return AskToContinue(panel);
    if (IsPressed(VK_BACK)) {
        panel.Form2->Close();
        return false;
    }
    if (IsPressed(VK_ESCAPE) && !AskToContinue(panel)) return false;
    if (IsPressed(VK_SPACE) || IsPressed(VK_F1) || IsPressed(VK_P)) Pause(panel);
    return true;
}

}  // namespace

bool RunInProgress() { return g_running; }

void SetFrameObserver(FrameObserver observer) { g_frameObserver = std::move(observer); }

void RequestRunEnd() {
    if (!g_running) return;
    g_endRequested = true;
    WakeUp();
}

bool RunEndRequested() { return g_endRequested; }

RunInProgressScope::RunInProgressScope() : outermost_(!g_running) {
    if (!outermost_) return;
    g_running = true;
    g_endRequested = false;
    SetRunKeysCaptured(true);
}

RunInProgressScope::~RunInProgressScope() {
    if (!outermost_) return;
    SetRunKeysCaptured(false);
    g_running = false;
    g_endRequested = false;
}

void RunSimulation(double& startTime, const ControlPanel& panel) {
    RunInProgressScope inProgress;
    TSimulationState& s = SimulationState;
    s.Alpha =
        Guarded([&]<class T>(T) { return T(s.Planck) / ((T(s.Mass) * s.VelocityDispersion) * s.VelocityDispersion); });
    s.RunStarted = true;
    const std::int64_t n0 = rtl::RoundToInt32(Guarded([&]<class T>(T) { return T(startTime) / s.TimeStep; }));
    startTime = Guarded([&]<class T>(T) { return T(startTime) - s.TimeStep; });
    const double alpha2 = Guarded([&]<class T>(T) { return T(s.Alpha) * s.Alpha; });
    const double spreading = Guarded([&]<class T>(T) { return (T(s.Planck) * s.Planck) / 4 / s.Mass; });
    s.K0 = Guarded([&]<class T>(T) { return (T(s.Mass) * s.Velocity0) / s.Planck; });
    for (int key : {VK_ESCAPE, VK_BACK, VK_SPACE, VK_P, VK_F1}) GetAsyncKeyState(key);
    panel.Form2->SetCaption(kRunningCaption);
    const std::int64_t endCount = static_cast<std::int64_t>(s.StepCount) + n0;
    // The run's off-screen bitmaps; the plot window keeps the last frame shown.
    TFormFrames frames(*panel.Form2, panel.Form2->ClientWidth(), panel.Form2->ClientHeight());
    if (!BuildWaveSet(s, panel)) return;
    // What the run's frames keep between them besides the state (the plane-wave sums).
    FrameCache cache;

    std::int64_t n = n0;
    // An end requested while the run was being prepared (the key queries serve events)
    // comes before the first frame and its question.
    while (!RunEndRequested() && (n < endCount || s.StepCount < 1)) {
        n = n + 1;
        const int stepIndex = static_cast<int>(n - 1);
        startTime = Guarded([&]<class T>(T) { return T(startTime) + s.TimeStep; });
        ComposeFrame(cache, s, stepIndex, frames.Bitmap(), ReadSwitches(panel), spreading, alpha2);
        frames.Present();
        if (g_frameObserver) g_frameObserver(stepIndex);
        if (!HandleKeys(stepIndex, panel)) return;
        if (RunEndRequested()) break;
        Sleep(s.DelayMs);
    }
    if (RunEndRequested()) panel.Form2->Close();
}
