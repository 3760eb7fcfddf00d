// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include "platform/forms/accessibility.h"
#include "platform/forms/application.h"
#include "platform/forms/platform_plugin.h"
#include "platform/forms/window_placement.h"
#include "platform/rtl/convert.h"
#include "shell/app_identity.h"
#include "shell/forms.h"

int main(int argc, char* argv[]) {
    // On a Wayland session the windows are placed through Xwayland when it is there.
    SelectPlatformPlugin();
    QApplication app(argc, argv);
    SetApplicationIdentity();
    rtl::InitDecimalSeparatorFromLocale();
    InstallKeyboardLatch();
    InstallAccessibility();
    WatchUserInputForFront();
    // Form1 is the main window: closing it ends the program, whatever else is open.
    QApplication::setQuitOnLastWindowClosed(false);
    CreateForms();
    const int result = app.exec();
    DestroyForms();
    return result;
}
