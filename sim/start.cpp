// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/application.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/fpguard.h"
#include "sim/run.h"
#include "state/simulation_state.h"

namespace {

// Converts the panel's eight parameter texts, storing each field as soon as its own
// conversion succeeded ("X-Zoom" before "Planck's").
void ConvertParameters(const ControlPanel& panel) {
    // A text that fails to convert ends the sequence there: a bad Edit4 leaves the three fields
    // before it new and the rest old.
    TSimulationState& s = SimulationState;
    s.Mass = rtl::StrToFloat(panel.Edit1->Text());
    s.Velocity0 = rtl::StrToFloat(panel.Edit2->Text());
    s.VelocityDispersion = rtl::StrToFloat(panel.Edit3->Text());
    s.TimeStep = rtl::StrToFloat(panel.Edit4->Text());
    s.StepCount = rtl::StrToInt(panel.Edit5->Text());
    s.DelayMs = rtl::StrToInt(panel.Edit6->Text());
    s.XZoom = rtl::StrToFloat(panel.Edit8->Text());
    s.Planck = rtl::StrToFloat(panel.Edit7->Text());
}

}  // namespace

void PlaceWalls() {
    TSimulationState& s = SimulationState;
    // The product and the division by 10 are integer operations, truncated before XZoom divides:
    // width 805 gives 724 here and 80 for the left wall.
    const double right = rtl::FpGuarded([&]<class T>(T) { return T(s.PlotWidth * 9 / 10) / s.XZoom; });
    const double left = rtl::FpGuarded([&]<class T>(T) { return T(s.PlotWidth / 10) / s.XZoom; });
    // Stored only after both guarded divisions, so a fault in either changes neither wall.
    s.RightWallX = right;
    s.LeftWallX = left;
}

void StartCommand(const ControlPanel& panel) {
    if (RunInProgress()) return;
    RunInProgressScope inProgress;
    TSimulationState& s = SimulationState;
    panel.Form2->ShowMaximised(RunEndRequested);
    if (RunEndRequested()) return;
    ConvertParameters(panel);
    // Read after the show, so the size is the maximised one, and before PlaceWalls, which uses the
    // width.
    s.PlotWidth = panel.Form2->ClientWidth();
    s.PlotHeight = panel.Form2->ClientHeight();
    PlaceWalls();
    // RunSimulation divides by this product to get Alpha. A refusal comes after the new parameters
    // and walls are stored, so they stay.
    if (rtl::FpGuarded([&]<class T>(T) { return T(s.Mass) * s.VelocityDispersion; }) == 0) {
        ShowMessage(kZeroMassDispersionMessage);
        return;
    }
    s.SimTime = 0;
    RunSimulation(s.SimTime, panel);
    panel.Form2->SetCaption(kAfterRunCaption);
}
