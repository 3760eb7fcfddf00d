// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window system the program runs on. The program places and moves its windows
// (centring, Quit's shake, restoring the plot window), which X11 allows and native
// Wayland clients cannot do; on a Wayland session with Xwayland it therefore asks
// Qt for its xcb plugin, and natively on Wayland it leaves placement to the compositor.
#include <functional>
#include <optional>
#include <string>

// Reads an environment variable: its value, empty when it is unset.
using EnvironmentLookup = std::function<std::string(const char* name)>;

// The platform plugin the program asks Qt for, or none to leave Qt's own choice:
// - a non-empty QT_QPA_PLATFORM is the user's choice and is kept (none);
// - "xcb" when DISPLAY is set and xReachable() says its X server accepts a connection,
//   whatever the session type (on a Wayland session that server is Xwayland);
// - "wayland" when no X server is reachable and WAYLAND_DISPLAY is set;
// - none otherwise.
// xReachable is called only when DISPLAY is set and QT_QPA_PLATFORM is not.
std::optional<std::string> ChoosePlatformPlugin(const EnvironmentLookup& env, const std::function<bool()>& xReachable);

// Sets QT_QPA_PLATFORM to the plugin ChoosePlatformPlugin chooses from this process's
// environment, with window_system::XDisplayReachable as the probe (always false in a
// build without X11). Call it in main before the QApplication exists.
void SelectPlatformPlugin();
