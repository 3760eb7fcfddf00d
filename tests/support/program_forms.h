// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own windows in a GUI test: created and shown as at program start, and
// the Start panel clicked as a user does.
#include <QTest>

#include "platform/forms/application.h"
#include "shell/forms.h"

// Installs the key latch and creates the forms; true once the control panel is exposed.
inline bool ShowProgramForms() {
    InstallKeyboardLatch();
    CreateForms();
    return QTest::qWaitForWindowExposed(Form1);
}

// A left click on the Start panel.
inline void ClickStart() {
    QTest::mouseClick(Form1->Panel1, Qt::LeftButton);
}
