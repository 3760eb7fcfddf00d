// SPDX-License-Identifier: GPL-3.0-or-later
// The window system of a build without X11 support: nothing is known of the stacking
// order and nothing is sent, so the placement behaves as on native Wayland.
#include "platform/forms/window_system.h"

namespace window_system {

bool XDisplayReachable() { return false; }

bool XProbeAvailable() { return false; }

bool StackingKnown() { return false; }

void WatchUserInput() {}

bool InFrontOfProgram(const QWidget&) { return true; }

void RequestFront(const QWidget&) {}

bool WindowManagerRuns() { return true; }

bool Deiconify(const QWidget&) { return false; }

}  // namespace window_system
