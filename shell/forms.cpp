// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/forms.h"

#include <cmath>
#include <utility>

#include "editor/k_editor.h"
#include "platform/forms/application.h"
#include "platform/forms/readable_number.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/rounding.h"
#include "state/simulation_state.h"

// Builds the windows and ties their controls to the run and to the k editor. Start runs the whole
// simulation inside its click handler, and that run serves events, so other handlers can be
// entered while it is still on the stack. A quit asked for meanwhile is therefore noted in
// pendingQuit_, the run is told to end, and Pc carries the quit out once StartCommand has returned
// or thrown. The editor's handlers pass the shared SimulationState and a freshly gathered set of
// window parts to the editor's functions.
TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;

namespace {

// Gathered anew at each call from the globals, which are null before CreateForms and after
// DestroyForms; a missing form gives null parts instead of a null dereference.
KEditorWindow EditorWindow() { return {Form3, Form1 ? Form1->Edit9 : nullptr, Form3 ? Form3->Marker : nullptr}; }

// What the plot window shows, for screen readers: the checked curves, and the time the
// run in progress or the last run reached.
std::string PlotDescription() {
    // Reads Form1's check boxes without a null test, so Form1 must exist whenever Form2 can be
    // asked for its description.
    const TSimulationState& s = SimulationState;
    std::string curves;
    const std::pair<TCheckBox*, const char*> kinds[] = {{Form1->CheckBox1, "the probability density P in red"},
                                                        {Form1->CheckBox2, "the imaginary part Im fi in green"},
                                                        {Form1->CheckBox3, "the real part Re fi in blue"}};
    for (const auto& [box, words] : kinds) {
        if (!box->Checked()) continue;
        curves += (curves.empty() ? "" : ", ") + std::string(words);
    }
    std::string text = "The wave function along x: " + (curves.empty() ? std::string("no curve") : curves) +
                       "; grey blocks are the walls.";
    // RunStarted is also set during a run, so the run in progress has to be tested first.
    if (RunInProgress())
        text += " Time reached: " + ReadableNumber(s.SimTime) + ".";
    else if (s.RunStarted)
        text += " The last run reached time " + ReadableNumber(s.SimTime) + ".";
    return text;
}

// A decimal default as the user's regional settings write it ("0,1" where the separator
// is a comma), so that the untouched panel converts to the same values everywhere.
std::string LocalDecimal(std::string text) {
    // Replaces each point and nothing else: with a comma as separator "0.04" becomes "0,04".
    for (char& c : text)
        if (c == '.') c = rtl::DecimalSeparator();
    return text;
}

}  // namespace

// ---- TForm1: the control panel ----

TForm1::TForm1() : TForm("Korvane / Free Particle", 541, 331) {
    SetColor(raster::clOlive);
    Edit1 = new TEdit(this, LocalDecimal("0.1"), 16, 29, 33, 21);
    Label1 = new TLabel(this, "Parameters", 28, 10, 53, 13);
    Label2 = new TLabel(this, "Initial Velocity", 58, 58, 64, 13);
    Edit2 = new TEdit(this, "5", 14, 52, 35, 21);
    Edit3 = new TEdit(this, LocalDecimal("0.1"), 14, 76, 35, 21);
    Edit4 = new TEdit(this, "1", 14, 100, 35, 21);
    Edit5 = new TEdit(this, "0", 14, 124, 35, 21);
    Edit6 = new TEdit(this, "1", 16, 148, 35, 21);
    Label3 = new TLabel(this, "Constants", 178, 12, 47, 13);
    Edit7 = new TEdit(this, "100", 176, 30, 21, 21);
    Label4 = new TLabel(this, "Planck's", 200, 38, 40, 13);
    Label5 = new TLabel(this, "Mass", 58, 34, 25, 13);
    Label6 = new TLabel(this, "Initial Velocity Dispersion", 58, 82, 116, 13);
    Panel1 = new TPanel(this, "Start", 12, 198, 83, 31);
    Label7 = new TLabel(this, "Time Step", 58, 106, 48, 13);
    Label8 = new TLabel(this, "Number of Time Steps to Simulate (0 for Infinite)", 58, 130, 224, 13);
    Label9 = new TLabel(this, "Delay", 56, 152, 27, 13);
    CheckBox1 = new TCheckBox(this, "P", 256, 34, 47, 17);
    Label10 = new TLabel(this, "Plots", 278, 10, 23, 13);
    CheckBox2 = new TCheckBox(this, "Im fi", 256, 48, 53, 17);
    CheckBox3 = new TCheckBox(this, "Re fi", 256, 62, 47, 17);
    Edit8 = new TEdit(this, LocalDecimal("0.04"), 16, 174, 35, 21);
    Label11 = new TLabel(this, "X-Zoom", 54, 178, 37, 13);
    CheckBox4 = new TCheckBox(this, "Discrete Representation", 342, 8, 145, 17);
    Edit9 = new TEdit(this, "10", 342, 32, 29, 21);
    Label12 = new TLabel(this, "Number of Plane Waves", 376, 38, 116, 13);
    CheckBox5 = new TCheckBox(this, "Manual Definition", 344, 62, 103, 17);
    Button2 = new TButton(this, "Define", 342, 82, 45, 25);
    CheckBox6 = new TCheckBox(this, "Right Wall", 256, 80, 75, 17);
    Panel2 = new TPanel(this, "Quit", 12, 234, 83, 31);
    Button1 = new TButton(this, "Have a Look", 392, 82, 69, 25);
    CheckBox7 = new TCheckBox(this, "Left Wall", 256, 102, 77, 17);

    Edit1->AutoSelect = false;
    for (TPanel* panel : {Panel1, Panel2}) panel->SetCaptionStyle(TFontRole::Panel, raster::clYellow);
    Panel1->SetColor(raster::clGreen);
    Panel2->SetColor(raster::clRed);
    for (TCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox6}) box->SetChecked(true);
    // These four start disabled to match CheckBox4, which is not among the boxes checked above;
    // SetDiscreteControlsEnabled switches the same four.
    Edit9->SetEnabled(false);
    Label12->SetEnabled(false);
    CheckBox5->SetEnabled(false);
    Button2->SetEnabled(false);

    SetTabOrder({Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, CheckBox1, CheckBox2, CheckBox3, Edit8, CheckBox4,
                 Edit9, CheckBox5, Button2, CheckBox6, Button1, CheckBox7});
    // Each edit is named by the caption beside it.
    const std::pair<TLabel*, TEdit*> captions[] = {{Label5, Edit1}, {Label2, Edit2},  {Label6, Edit3},
                                                   {Label7, Edit4}, {Label8, Edit5},  {Label9, Edit6},
                                                   {Label4, Edit7}, {Label11, Edit8}, {Label12, Edit9}};
    for (const auto& [label, edit] : captions) label->SetFocusControl(edit);
    // The panels take no focus; these keys press them.
    Panel1->SetShortcut({VK_F5});
    Panel2->SetShortcut({'Q', ssCtrl});

    Panel1->OnClick = [this] { Pc(); };
    Panel2->OnClick = [this] { Panel2Click(); };
    CheckBox4->OnClick = [this] { CheckBox4Click(); };
    CheckBox7->OnClick = [this] { CheckBox7Click(); };
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };

    // Closing the control panel ends the program; during a run it first ends the run.
    OnCloseQuery = [this] { return CanClose(); };
    OnClose = [] { TerminateApplication(); };
}

ControlPanel TForm1::Panel() const {
    // Form2 is read at the time of the call: it is still null while this form's constructor runs,
    // so the result must not be built there and kept.
    return ControlPanel{Edit1,     Edit2,     Edit3,     Edit4,     Edit5,     Edit6,     Edit7,     Edit8, Edit9,
                        CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, Form2};
}

void TForm1::Pc() {
    // The run serves events, so a second press of Start can arrive inside the first; it is dropped
    // here.
    if (quitting_ || RunInProgress()) return;
    try {
        StartCommand(Panel());
    } catch (...) {
        // A failed run must honour a pending quit too; otherwise the request would linger and
        // close the program after some later Start.
        EndAsRequested();
        throw;
    }
    EndAsRequested();
}

bool TForm1::CanClose() {
    // Once quitting_ is set the closing is let through, both for ShakeAndClose's own Close and for
    // a title-bar click during the animation.
    if (quitting_ || !RunInProgress()) return true;
    RequestQuit(PendingQuit::CloseNow);
    return false;
}

void TForm1::RequestQuit(PendingQuit how) {
    // An immediate close outranks the animation: Shake followed by CloseNow gives CloseNow, and a
    // later Shake does not weaken it.
    if (pendingQuit_ != PendingQuit::CloseNow) pendingQuit_ = how;
    // Sets a flag and wakes the run without waiting for it; the quit itself follows in
    // EndAsRequested, after the run has unwound.
    RequestRunEnd();
}

void TForm1::EndAsRequested() {
    // Taken and cleared before acting, so that a handler entered during the closing finds no
    // request left to carry out again.
    const PendingQuit how = std::exchange(pendingQuit_, PendingQuit::None);
    if (how == PendingQuit::Shake) ShakeAndClose();
    if (how == PendingQuit::CloseNow) Close();
}

void TForm1::SetDiscreteControlsEnabled(bool enabled) {
    Edit9->SetEnabled(enabled);
    Label12->SetEnabled(enabled);
    CheckBox5->SetEnabled(enabled);
    Button2->SetEnabled(enabled);
}

void TForm1::CheckBox4Click() { SetDiscreteControlsEnabled(CheckBox4->Checked()); }

void TForm1::CheckBox7Click() {
    if (!CheckBox7->Checked()) return;
    CheckBox4->SetChecked(true);
    // Called directly so that the controls are enabled whether or not SetChecked raises OnClick.
    // Unchecking Left Wall leaves the discrete settings as they are.
    SetDiscreteControlsEnabled(true);
}

QuitOffset QuitAnimationOffset(int n) {
    // The factor is 2 pi / 10, so ten steps make one circle of radius 15 and fifty make five. Step
    // 1 gives (12, 9), from 12.14 and 8.82; step 10 gives (15, 0).
    const long double a = n * 0.6283185307179586477L;
    return {rtl::RoundToInt32(static_cast<double>(std::cos(a) * 15)),
            rtl::RoundToInt32(static_cast<double>(std::sin(a) * 15))};
}

void TForm1::Panel2Click() {
    if (quitting_) return;
    if (RunInProgress()) {
        // The run's loop is still on the stack beneath this handler, so the animation has to wait
        // until it ends.
        RequestQuit(PendingQuit::Shake);
        return;
    }
    ShakeAndClose();
}

void TForm1::ShakeAndClose() {
    // Set before the first Sleep, so that events arriving during the animation can neither start a
    // run nor begin a second animation.
    quitting_ = true;
    // Offsets are added to this starting position, not to the previous one, so the moves do not
    // accumulate.
    const int t0 = Top();
    const int l0 = Left();
    // Closed by its title bar meanwhile, the panel is gone and the program ending.
    for (int n = 1; n <= 50 && Visible(); ++n) {
        const QuitOffset offset = QuitAnimationOffset(n);
        SetTop(t0 + offset.top);
        SetLeft(l0 + offset.left);
        // The pauses shrink from 49 ms to 0, so the circling speeds up; together they take 1225
        // ms.
        Sleep(50 - n);
    }
    if (Visible()) Close();
}

void TForm1::Button1Click() { EditorHaveALook(SimulationState, EditorWindow()); }

void TForm1::Button2Click() { EditorDefine(SimulationState, EditorWindow()); }

// ---- TForm2: the plot window ----

TForm2::TForm2() : TForm("<Esc> to exit", 808, 580) {
    // Derives the client area from an outer frame of 808 by 580 with its corner at (-4, -4): one
    // border in from the left, one border and the caption down from the top, and smaller by both
    // borders and the caption.
    SetClientBounds(-4 + kFrameBorder, -4 + kFrameBorder + kCaptionHeight, 808 - 2 * kFrameBorder,
                    580 - 2 * kFrameBorder - kCaptionHeight);
    // Closing the plot window during a run ends the run as Backspace does.
    OnClose = [] { RequestRunEnd(); };
    // Stored as a function, so the text follows the check boxes and the time reached at the moment
    // it is asked for.
    AccessibleDescription = PlotDescription;
}

// ---- TForm3: the k-distribution editor ----

TForm3::TForm3() : TForm("Define k-distribution ", 544, 375) {
    Button1 = new TButton(this, "OK", 240, 274, 75, 25);
    Marker = new TKeyboardMarker(this);
    // Captures this form, as the description below does; the destructor has to clear both.
    Marker->Describe = [this](int x, int) { return EditorPointText(SimulationState, *this, x); };
    Marker->SetAccessibleDescription("Enter or Space adds a plane wave here; the arrow keys move the marker.");
    Marker->WatchArrowsOn(Button1);
    SetTabOrder({Button1, Marker});
    AccessibleDescription = [this] { return EditorDescription(SimulationState, *this); };
    SetMouseTracking(true);
    OnMouseDown = [this](TMouseButton button, TShiftState shift, int x, int y) { FormMouseDown(button, shift, x, y); };
    OnMouseMove = [this](TShiftState shift, int x, int y) { FormMouseMove(shift, x, y); };
    Button1->OnMouseMove = [this](TShiftState shift, int x, int y) { Button1MouseMove(shift, x, y); };
    Button1->OnClick = [this] { Button1Click(); };
}

// The window's destruction hides it and its controls, and a screen reader told of
// that asks for the marker's name and the window's description: from here on neither
// may be worked out from this form, whose parts are going.
TForm3::~TForm3() {
    Marker->Describe = nullptr;
    AccessibleDescription = nullptr;
}

void TForm3::FormMouseDown(TMouseButton, TShiftState, int x, int y) {
    EditorMouseDown(SimulationState, EditorWindow(), x, y);
}

void TForm3::FormMouseMove(TShiftState, int, int) { EditorMouseMove(); }

void TForm3::Button1MouseMove(TShiftState, int, int) { EditorOkMouseMove(); }

void TForm3::Button1Click() { EditorOk(EditorWindow()); }

// ---- program start ----

void CreateForms() {
    // The globals are assigned one by one, Form1 first, because Form2's description reads it.
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form1->CentreOnScreen();
    Form3->CentreOnScreen();
    Form1->Show();
    Form1->Edit1->SetFocus();
}

void DestroyForms() {
    // Reverse order of creation: Form1 must outlive Form2, whose description may be asked for
    // while it is being destroyed and dereferences Form1.
    delete Form3;
    delete Form2;
    delete Form1;
    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
}
