// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's windows go and which one is in front: centring, moving, showing
// in front and showing maximised, with the window manager's answers awaited. The
// program places its windows itself on every platform but native Wayland, where the
// compositor does. GUI thread only.
#include <QSize>
#include <functional>

class QWidget;

// True when the program can place and activate its own windows: every platform but
// native Wayland. Valid once the QApplication exists.
bool WindowSystemPlacesWindows();

// Starts recording the user's input, on whose behalf a window is brought to the front
// (once, after the QApplication exists).
void WatchUserInputForFront();

// Moves the window's outer frame to (left, top) on the screen; nothing where the
// window system places the windows itself.
void MoveWindowFrame(QWidget& window, int left, int top);
// Centres an outer frame of the given size on the primary screen; nothing where the
// window system places the windows itself.
void CentreWindowOnScreen(QWidget& window, QSize outerSize);
// Makes the window visible and brings it to the front (where the window system lets a
// program do that).
void ShowInFront(QWidget& window);
// Shows the window maximised, or only brings it to the front if it is visible and not
// minimised (a minimised window is restored maximised), and waits (at most about 2 s)
// until the window system has shown it with a size other than its design client size,
// so that the client size read afterwards is the maximised one, and on an X server also
// until it is active and above the program's other windows. On an X server without a
// window manager the window takes the screen's available area itself. The wait serves events; it
// stops early as soon as abandonWait() holds. On native Wayland, where a minimised
// state is never reported, a visible window is hidden and shown maximised again.
void ShowMaximisedInFront(QWidget& window, QSize designClientSize, const std::function<bool()>& abandonWait);
