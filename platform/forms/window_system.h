// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window system tells and does for the window placement, behind one interface.
// On an X server (a build with X11 support, window_system_x11.cpp) it reads the window
// manager's stacking order and asks it to bring a window to the front as the user's
// last input asked; elsewhere, and in a build without X11 (window_system_none.cpp),
// nothing is known and nothing is sent, as on native Wayland.
class QWidget;

namespace window_system {

// True when a connection to the X server named by DISPLAY can be opened now (the
// platform-plugin choice asks this before the QApplication exists).
bool XDisplayReachable();
// Whether XDisplayReachable can tell (false in a build without X11).
bool XProbeAvailable();

// Whether the program runs on an X server, whose window manager's stacking order
// can be read.
bool StackingKnown();

// Starts recording the time of the user's key and mouse button events, which a
// request to bring a window to the front carries (once, after the QApplication exists).
void WatchUserInput();

// Whether window lies above every other shown top-level window of the program in the
// window manager's stacking order (_NET_CLIENT_LIST_STACKING). True when that cannot
// be known: no X server, no such list, or the window not in it.
bool InFrontOfProgram(const QWidget& window);

// Asks the window manager to raise the window and give it the focus, on behalf of the
// user's latest input (_NET_ACTIVE_WINDOW from an application, and a restack above
// its siblings).
void RequestFront(const QWidget& window);

// Whether a window manager runs that answers requests such as maximising a window
// (one that announces itself by _NET_SUPPORTING_WM_CHECK on an X server). True where
// the program is not on an X server: there the platform does.
bool WindowManagerRuns();

// Asks the window manager to show a minimised window again in the state it had, as a
// client does by mapping its iconic window. False when nothing was sent (no X server).
bool Deiconify(const QWidget& window);

}  // namespace window_system
