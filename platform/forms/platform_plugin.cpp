// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/platform_plugin.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/forms/window_system.h"

namespace {

// Settles which Qt platform plugin the program asks for and, when none can start, builds the
// one-line reason. Both decisions read variables through an injected lookup and reach display
// servers through injected probes, so their logic touches no global state itself. The overloads
// without parameters bind them to the real environment and probes. SelectPlatformPlugin has to run
// first, because it writes QT_QPA_PLATFORM and the failure check then reads that value back as the
// requested list.
std::string ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
}

// The plugin names of a QT_QPA_PLATFORM value, without their options.
std::vector<std::string> PluginNames(const std::string& value) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // With "wayland;xcb:gl" (14 characters) the first pass takes 0 to 7 and the second starts at
    // 8, where no further ';' clamps end to 14; start then becomes 15 and the loop ends. Empty
    // entries are dropped.
    while (start <= value.size()) {
        const std::size_t end = std::min(value.find(';', start), value.size());
        const std::string entry = value.substr(start, end - start);
        const std::string name = entry.substr(0, entry.find(':'));
        if (!name.empty()) names.push_back(name);
        start = end + 1;
    }
    return names;
}

// A prefix match, so variants such as "wayland-egl" count too.
bool IsWayland(const std::string& plugin) { return plugin.rfind("wayland", 0) == 0; }

// The display a plugin needs, and why it cannot have it; empty when it can start.
std::string WhyPluginCannotStart(const std::string& plugin, const EnvironmentLookup& env, const DisplayProbes& probes) {
    if (plugin == "xcb") {
        const std::string display = env("DISPLAY");
        if (display.empty()) return "DISPLAY is not set";
        const std::optional<bool> reachable = probes.xReachable();
        // An empty optional means the probe cannot tell, so it counts as no obstacle and Qt finds
        // out for itself.
        if (!reachable || *reachable) return "";
        return "no X server answers at DISPLAY=" + display;
    }
    if (IsWayland(plugin)) {
        if (probes.waylandReachable()) return "";
        const std::string socket = env("WAYLAND_DISPLAY");
        return socket.empty() ? "no Wayland compositor at wayland-0 (WAYLAND_DISPLAY is not set)"
                              : "no Wayland compositor answers at WAYLAND_DISPLAY=" + socket;
    }
    return "";
}

// Whether a compositor accepts a connection on the socket libwayland would use:
// WAYLAND_DISPLAY (an absolute path, or a name in XDG_RUNTIME_DIR), "wayland-0" when
// unset; a socket handed over in WAYLAND_SOCKET is taken as reachable.
bool WaylandCompositorReachable() {
    if (!ProcessEnvironment("WAYLAND_SOCKET").empty()) return true;
    std::string name = ProcessEnvironment("WAYLAND_DISPLAY");
    if (name.empty()) name = "wayland-0";
    std::string path = name;
    if (name.front() != '/') {
        const std::string runtimeDir = ProcessEnvironment("XDG_RUNTIME_DIR");
        if (runtimeDir.empty()) return false;
        path = runtimeDir + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating NUL, since the copy below takes size() + 1
    // bytes.
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A socket file can outlive its compositor, so only an accepted connection counts.
    const bool reachable = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return reachable;
}

}  // namespace

std::optional<std::string> ChoosePlatformPlugin(const EnvironmentLookup& env, const std::function<bool()>& xReachable) {
    if (!env("QT_QPA_PLATFORM").empty()) return std::nullopt;
    // The order of the operands keeps the probe from running when DISPLAY is empty.
    if (!env("DISPLAY").empty() && xReachable()) return "xcb";
    // The compositor is not probed here; PlatformStartFailure does that afterwards.
    if (!env("WAYLAND_DISPLAY").empty()) return "wayland";
    return std::nullopt;
}

std::optional<std::string> PlatformStartFailure(const EnvironmentLookup& env, const DisplayProbes& probes) {
    const std::string requested = env("QT_QPA_PLATFORM");
    const std::vector<std::string> plugins =
        requested.empty() ? std::vector<std::string>{"xcb"} : PluginNames(requested);
    if (plugins.empty()) return std::nullopt;  // only separators: Qt's default applies
    std::string causes;
    bool needsX = false;
    bool needsWayland = false;
    for (const std::string& plugin : plugins) {
        const std::string cause = WhyPluginCannotStart(plugin, env, probes);
        // One plugin that can start is enough, so causes gathered from earlier entries are
        // discarded.
        if (cause.empty()) return std::nullopt;
        // "wayland;wayland-egl" gives the same cause twice, and it is reported once.
        if (causes.find(cause) == std::string::npos) causes += (causes.empty() ? "" : ", and ") + cause;
        needsWayland = needsWayland || IsWayland(plugin);
        // Only xcb and the wayland plugins ever yield a cause, so a failed plugin that is not
        // wayland is xcb.
        needsX = needsX || !IsWayland(plugin);
    }
    if (requested.empty() && env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty())
        causes = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    // Unset, QT_QPA_PLATFORM leaves both window systems open to the user.
    std::string advice = "set DISPLAY to a running X server or WAYLAND_DISPLAY to a running Wayland compositor";
    // A list such as "xcb;wayland" sets both flags, so neither override applies and the advice
    // keeps naming both variables.
    if (!requested.empty() && !needsWayland) advice = "set DISPLAY to a running X server";
    if (!requested.empty() && !needsX) advice = "set WAYLAND_DISPLAY to a running Wayland compositor";
    return "cannot open a window: " + causes + "; " + advice;
}

void SelectPlatformPlugin() {
    // A plugin is chosen only while QT_QPA_PLATFORM is unset or empty, so the overwrite replaces
    // no user's choice.
    if (const std::optional<std::string> plugin =
            ChoosePlatformPlugin(ProcessEnvironment, window_system::XDisplayReachable))
        setenv("QT_QPA_PLATFORM", plugin->c_str(), 1);
}

std::optional<std::string> PlatformStartFailure() {
    // Without a usable X probe, XDisplayReachable's false would read as a dead server; nullopt
    // keeps the two apart.
    const DisplayProbes probes{[] {
                                   return window_system::XProbeAvailable()
                                              ? std::optional<bool>(window_system::XDisplayReachable())
                                              : std::nullopt;
                               },
                               WaylandCompositorReachable};
    return PlatformStartFailure(ProcessEnvironment, probes);
}
