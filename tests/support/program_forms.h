// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own windows in a GUI test: created and shown as at program start, and
// the Start panel clicked as a user does.
#include <QString>
#include <QTest>
#include <utility>
#include <vector>

#include "platform/forms/accessibility.h"
#include "platform/forms/application.h"
#include "shell/forms.h"

// Installs the key latch and the screen readers' interfaces as main does, and creates
// the forms; true once the control panel is exposed.
inline bool ShowProgramForms() {
    InstallKeyboardLatch();
    InstallAccessibility();
    CreateForms();
    return QTest::qWaitForWindowExposed(Form1);
}

// A left click on the Start panel.
inline void ClickStart() { QTest::mouseClick(Form1->Panel1, Qt::LeftButton); }

// The windows and the controls by their form names ("Form3.Button1" for the editor's).
inline std::vector<std::pair<QString, QWidget*>> NamedWidgets() {
    TForm1* f = Form1;
    return {{"Form1", Form1},
            {"Form2", Form2},
            {"Form3", Form3},
            {"Edit1", f->Edit1},
            {"Label1", f->Label1},
            {"Label2", f->Label2},
            {"Edit2", f->Edit2},
            {"Edit3", f->Edit3},
            {"Edit4", f->Edit4},
            {"Edit5", f->Edit5},
            {"Edit6", f->Edit6},
            {"Label3", f->Label3},
            {"Edit7", f->Edit7},
            {"Label4", f->Label4},
            {"Label5", f->Label5},
            {"Label6", f->Label6},
            {"Panel1", f->Panel1},
            {"Label7", f->Label7},
            {"Label8", f->Label8},
            {"Label9", f->Label9},
            {"CheckBox1", f->CheckBox1},
            {"Label10", f->Label10},
            {"CheckBox2", f->CheckBox2},
            {"CheckBox3", f->CheckBox3},
            {"Edit8", f->Edit8},
            {"Label11", f->Label11},
            {"CheckBox4", f->CheckBox4},
            {"Edit9", f->Edit9},
            {"Label12", f->Label12},
            {"CheckBox5", f->CheckBox5},
            {"Button2", f->Button2},
            {"CheckBox6", f->CheckBox6},
            {"Panel2", f->Panel2},
            {"Button1", f->Button1},
            {"CheckBox7", f->CheckBox7},
            {"Form3.Button1", Form3->Button1}};
}

inline QWidget* Widget(const QString& name) {
    for (const auto& [widgetName, widget] : NamedWidgets())
        if (widgetName == name) return widget;
    qFatal("no widget named %s", qPrintable(name));
}
