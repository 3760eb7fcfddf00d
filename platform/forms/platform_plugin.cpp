// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/platform_plugin.h"

#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

std::optional<std::string> ChoosePlatformPlugin(const EnvironmentLookup& env, const std::function<bool()>& xReachable) {
    if (!env("QT_QPA_PLATFORM").empty()) return std::nullopt;
    if (!env("DISPLAY").empty() && xReachable()) return "xcb";
    if (!env("WAYLAND_DISPLAY").empty()) return "wayland";
    return std::nullopt;
}

// Opening a real connection answers what a check for the socket cannot: whether the
// display name parses, the server runs and accepts this client's authorisation. libxcb
// is what Qt's xcb plugin connects with, so it is there wherever that plugin is.
bool XDisplayReachable() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

void SelectPlatformPlugin() {
    const auto env = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    if (const std::optional<std::string> plugin = ChoosePlatformPlugin(env, XDisplayReachable))
        setenv("QT_QPA_PLATFORM", plugin->c_str(), 1);
}

bool WindowSystemPlacesWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
