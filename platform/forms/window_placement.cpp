// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/window_placement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/forms/events.h"
#include "platform/forms/window_system.h"

namespace {

// The window manager maps, maximises, raises and activates asynchronously. A box
// opened before the window's activation has reached the program belongs to the window
// that was active, and the window manager raises that window with its modal box over
// the form (seen under load). So the wait lasts until the window is active and on top
// of the program's windows, and the request is renewed, with the time of the user's
// input, while it is not. Without an X server only the maximised size is awaited.
void WaitUntilInFront(QWidget& window, QSize designClientSize, bool maximised,
                      const std::function<bool()>& abandonWait) {
    constexpr int kWaitMs = 2000;
    constexpr int kAskAgainMs = 400;
    constexpr int kPollMs = 10;
    const bool checkFront = window_system::StackingKnown();
    const auto abandoned = [&] { return abandonWait && abandonWait(); };
    const auto exposed = [&] { return window.windowHandle() && window.windowHandle()->isExposed(); };
    const auto inFront = [&] {
        return !checkFront || (window.isActiveWindow() && window_system::InFrontOfProgram(window));
    };
    QElapsedTimer timer;
    timer.start();
    qint64 askedAt = 0;
    while (timer.elapsed() < kWaitMs && !abandoned()) {
        if (exposed() && (!maximised || window.size() != designClientSize) && inFront()) break;
        if (checkFront && exposed() && timer.elapsed() - askedAt >= kAskAgainMs) {
            window_system::RequestFront(window);
            askedAt = timer.elapsed();
        }
        Sleep(kPollMs);
    }
    if (!abandoned()) QCoreApplication::processEvents();
}

// Native Wayland never reports a minimised window and lets no client restore one, so a
// visible window is hidden and shown again: mapped afresh, it comes back maximised.
void ShowMaximisedNatively(QWidget& window, QSize designClientSize, const std::function<bool()>& abandonWait) {
    if (window.isVisible()) window.hide();
    window.showMaximized();
    WaitUntilInFront(window, designClientSize, true, abandonWait);
}

// Without a window manager nothing answers a request to maximise: the window takes the
// screen's available area itself, as a window manager would have given it.
void FillScreenWithoutWindowManager(QWidget& window) {
    if (window_system::WindowManagerRuns()) return;
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen) window.setGeometry(screen->availableGeometry());
}

}  // namespace

bool WindowSystemPlacesWindows() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void WatchUserInputForFront() { window_system::WatchUserInput(); }

void MoveWindowFrame(QWidget& window, int left, int top) {
    if (WindowSystemPlacesWindows()) window.move(left, top);
}

void CentreWindowOnScreen(QWidget& window, QSize outerSize) {
    if (!WindowSystemPlacesWindows()) return;  // the compositor places new windows
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move(screen.x() + (screen.width() - outerSize.width()) / 2,
                screen.y() + (screen.height() - outerSize.height()) / 2);
}

void ShowInFront(QWidget& window) {
    window.show();
    if (!WindowSystemPlacesWindows()) return;  // the compositor stacks and focuses new windows
    window.raise();
    window.activateWindow();
}

void ShowMaximisedInFront(QWidget& window, QSize designClientSize, const std::function<bool()>& abandonWait) {
    if (!WindowSystemPlacesWindows()) return ShowMaximisedNatively(window, designClientSize, abandonWait);
    const bool restore = !window.isVisible() || window.isMinimized();
    // A window minimised while maximised comes back as it was. Qt would instead drop the
    // maximised state and set it again, and between the two the window manager shrinks
    // the window to its normal size, where the first frame could be drawn.
    const bool deiconified =
        window.isVisible() && window.isMinimized() && window.isMaximized() && window_system::Deiconify(window);
    if (restore && !deiconified) {
        window.showMaximized();
        FillScreenWithoutWindowManager(window);
    }
    window.raise();
    window.activateWindow();
    if (restore || window_system::StackingKnown()) WaitUntilInFront(window, designClientSize, restore, abandonWait);
}
