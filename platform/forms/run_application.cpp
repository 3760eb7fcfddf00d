// SPDX-License-Identifier: GPL-3.0-or-later
// The program's run on Qt Widgets: the platform plug-in, the application object and
// its identity, the services the windows rely on, and the event loop.
#include <QApplication>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/forms/accessibility.h"
#include "platform/forms/app_identity.h"
#include "platform/forms/application.h"
#include "platform/forms/platform_plugin.h"
#include "platform/forms/window_placement.h"
#include "platform/rtl/convert.h"

void TerminateApplication() { QCoreApplication::quit(); }

int RunApplication(int argc, char* argv[], void (*createForms)(), void (*destroyForms)()) {
    // On a Wayland session the windows are placed through Xwayland when it is there.
    SelectPlatformPlugin();
    // Without a window system Qt would abort with a list of plugins; one line says why.
    if (const std::optional<std::string> failure = PlatformStartFailure()) {
        std::fprintf(stderr, "free-particle: %s\n", failure->c_str());
        return 1;
    }
    // The program has no command line: Qt sees only the program's name, so none of its
    // own options (-platform, -reverse, -style, ...) applies; its environment variables
    // (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...) still do.
    static char programName[] = "free-particle";
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : programName, nullptr};
    QApplication app(qtArgc, qtArgv);
    SetApplicationIdentity();
    rtl::InitDecimalSeparatorFromLocale();
    InstallKeyboardLatch();
    InstallAccessibility();
    WatchUserInputForFront();
    // Form1 is the main window: closing it ends the program, whatever else is open.
    QApplication::setQuitOnLastWindowClosed(false);
    createForms();
    const int result = app.exec();
    destroyForms();
    return result;
}
