// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window system the program runs on. The program places and moves its windows
// (centring, Quit's shake, restoring the plot window), which X11 allows and native
// Wayland clients cannot do; on a Wayland session with Xwayland it therefore asks
// Qt for its xcb plugin, and natively on Wayland it leaves placement to the compositor.
// Where no window system answers, the program says so in one line and ends, before
// Qt would abort.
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

// Whether the display servers can be reached: an X server at DISPLAY, a Wayland
// compositor at WAYLAND_DISPLAY (or Qt's default "wayland-0"). A probe that cannot
// know (a build without X11) says nothing, and that plugin is left to Qt.
struct DisplayProbes {
    std::function<std::optional<bool>()> xReachable;
    std::function<bool()> waylandReachable;
};

// Why no platform plugin can start, as one line for the user that names the cause and
// the variable to set; none when one can. It looks at the plugins QT_QPA_PLATFORM
// names (a ';'-separated list, each with optional ':'-options; unset: xcb, Qt's
// default here): "xcb" needs a reachable X server, "wayland…" a reachable compositor;
// any other plugin (offscreen, minimal, eglfs, …) is taken to start.
std::optional<std::string> PlatformStartFailure(const EnvironmentLookup& env, const DisplayProbes& probes);

// Sets QT_QPA_PLATFORM to the plugin ChoosePlatformPlugin chooses from this process's
// environment, with window_system::XDisplayReachable as the probe (always false in a
// build without X11). Call it in main before the QApplication exists.
void SelectPlatformPlugin();

// After SelectPlatformPlugin: why no platform can start in this process's environment
// (PlatformStartFailure with the real probes), none when one can.
std::optional<std::string> PlatformStartFailure();
