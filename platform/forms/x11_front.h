// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The X window manager's view of the program's windows, for bringing one to the front:
// the stacking order it announces and a request to activate a window as the user's last
// input asked. Only on an X server (the xcb platform); elsewhere nothing is known and
// nothing is sent.
#include <cstdint>

class QWidget;

namespace x11 {

// Whether the program runs on an X server.
bool Available();

// Starts recording the X timestamp of the user's key and mouse button events (once,
// after the QApplication exists).
void WatchUserInput();

// The X timestamp of the latest key or mouse button event the program received; 0
// before any.
std::uint32_t LastUserInputTime();

// Whether window lies above every other shown top-level window of the program in the
// window manager's stacking order (_NET_CLIENT_LIST_STACKING). True when that cannot
// be known: no X server, no such list, or the window not in it.
bool InFrontOfProgram(const QWidget& window);

// Asks the window manager to raise the window and give it the focus, on behalf of the
// user input at userTime (_NET_ACTIVE_WINDOW from an application, and a restack above
// its siblings).
void RequestFront(const QWidget& window, std::uint32_t userTime);

// Asks the window manager to show a minimised window again in the state it had, as a
// client does by mapping its iconic window. False when nothing was sent (no X server).
bool Deiconify(const QWidget& window);

}  // namespace x11
