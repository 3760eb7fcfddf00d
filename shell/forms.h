// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's three windows: the control panel Form1, the plot window Form2 and the
// k-distribution editor Form3, each created once at start and alive until the end.
#include "platform/forms/forms.h"
#include "sim/run.h"

class TForm1 : public TForm {
public:
    TForm1();

    // Controls, in their declaration order.
    TEdit* Edit1;
    TLabel* Label1;
    TLabel* Label2;
    TEdit* Edit2;
    TEdit* Edit3;
    TEdit* Edit4;
    TEdit* Edit5;
    TEdit* Edit6;
    TLabel* Label3;
    TEdit* Edit7;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TPanel* Panel1;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TCheckBox* CheckBox1;
    TLabel* Label10;
    TCheckBox* CheckBox2;
    TCheckBox* CheckBox3;
    TEdit* Edit8;
    TLabel* Label11;
    TCheckBox* CheckBox4;
    TEdit* Edit9;
    TLabel* Label12;
    TCheckBox* CheckBox5;
    TButton* Button2;
    TCheckBox* CheckBox6;
    TPanel* Panel2;
    TButton* Button1;
    TCheckBox* CheckBox7;

    // Event handlers.
    void Button1Click();    // "Have a Look"
    void Pc();              // "Start"
    void CheckBox4Click();  // "Discrete Representation": enables its four controls
    void Button2Click();    // "Define"
    void Panel2Click();     // "Quit"
    void CheckBox7Click();  // "Left Wall": checks "Discrete Representation"

    // What the Start command and the run read and drive.
    ControlPanel Panel() const;

private:
    // How the program is to end once the Start command in progress has ended.
    enum class PendingQuit { None, Shake, CloseNow };

    void SetDiscreteControlsEnabled(bool enabled);
    // Closing the control panel: refused while a Start command is in progress, which
    // is ended first and the panel then closed at once.
    bool CanClose();
    // Ends the Start command in progress; the program then ends as asked.
    void RequestQuit(PendingQuit how);
    void EndAsRequested();
    // The Quit animation, then the closing; runs once.
    void ShakeAndClose();

    bool quitting_ = false;  // the Quit animation has begun; Start and Quit are ignored
    PendingQuit pendingQuit_ = PendingQuit::None;
};

class TForm2 : public TForm {
public:
    TForm2();
};

class TForm3 : public TForm {
public:
    TForm3();
    ~TForm3() override;
    TButton* Button1;  // "OK"
    // Arrow keys, then Enter or Space: a press where the mouse would press.
    TKeyboardMarker* Marker;

    void FormMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void FormMouseMove(TShiftState shift, int x, int y);
    void Button1MouseMove(TShiftState shift, int x, int y);
    void Button1Click();
};

extern TForm1* Form1;
extern TForm2* Form2;
extern TForm3* Form3;

// Program start: creates Form1 (the main window), Form2 and Form3 hidden, and shows
// Form1 centred on the screen. The caller then runs the event loop.
void CreateForms();
// Destroys the three windows (program end; tests).
void DestroyForms();

// Moves of the Quit animation: offsets (left, top) of step n = 1..50 from the start.
struct QuitOffset {
    int left;
    int top;
};
QuitOffset QuitAnimationOffset(int n);
