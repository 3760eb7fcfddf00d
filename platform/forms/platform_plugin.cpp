// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/platform_plugin.h"

#include <cstdlib>

#include "platform/forms/window_system.h"

std::optional<std::string> ChoosePlatformPlugin(const EnvironmentLookup& env, const std::function<bool()>& xReachable) {
    if (!env("QT_QPA_PLATFORM").empty()) return std::nullopt;
    if (!env("DISPLAY").empty() && xReachable()) return "xcb";
    if (!env("WAYLAND_DISPLAY").empty()) return "wayland";
    return std::nullopt;
}

void SelectPlatformPlugin() {
    const auto env = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    if (const std::optional<std::string> plugin = ChoosePlatformPlugin(env, window_system::XDisplayReachable))
        setenv("QT_QPA_PLATFORM", plugin->c_str(), 1);
}
