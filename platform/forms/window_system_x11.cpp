// SPDX-License-Identifier: GPL-3.0-or-later
// The window system on an X server, through libxcb: the connection Qt's xcb platform
// already uses, and a connection of its own for the probe before Qt starts.
#include "platform/forms/window_system.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputEvent>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <QtGui/qguiapplication_platform.h>
#include <vector>
#include <xcb/xcb.h>

namespace window_system {

namespace {

std::uint32_t g_lastUserInput = 0;

// Sees every event of the application; keeps the time of the user's presses and
// releases (the window system's own, not those a program sends itself).
class UserInputWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
                if (event->spontaneous())
                    g_lastUserInput = static_cast<std::uint32_t>(static_cast<QInputEvent*>(event)->timestamp());
                break;
            default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Owned(T* reply) {
    return Reply<T>(reply, &std::free);
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const auto reply = Owned(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window) {
    const auto reply = Owned(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    return reply ? reply->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

// The window manager's clients from bottom to top; empty when it announces none.
std::vector<xcb_window_t> StackingOrder(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t list = Atom(c, "_NET_CLIENT_LIST_STACKING");
    if (list == XCB_ATOM_NONE || root == XCB_WINDOW_NONE) return {};
    const auto reply =
        Owned(xcb_get_property_reply(c, xcb_get_property(c, 0, root, list, XCB_ATOM_WINDOW, 0, 1 << 16), nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_WINDOW) return {};
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return std::vector<xcb_window_t>(ids, ids + xcb_get_property_value_length(reply.get()) / sizeof(xcb_window_t));
}

}  // namespace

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

bool XProbeAvailable() { return true; }

// An EWMH window manager names a check window on the root window, and the check window
// names itself the same way; a stale property left by a window manager that ended
// names a window that no longer has it.
bool WindowManagerRuns() {
    xcb_connection_t* c = Connection();
    if (!c) return true;
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE) return false;
    const auto checkWindow = [&](xcb_window_t window) -> xcb_window_t {
        const auto reply =
            Owned(xcb_get_property_reply(c, xcb_get_property(c, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (!reply || reply->format != 32 || reply->type != XCB_ATOM_WINDOW ||
            xcb_get_property_value_length(reply.get()) < 4)
            return XCB_WINDOW_NONE;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    };
    const xcb_setup_t* setup = xcb_get_setup(c);
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it)) {
        const xcb_window_t named = checkWindow(it.data->root);
        if (named != XCB_WINDOW_NONE && checkWindow(named) == named) return true;
    }
    return false;
}

bool StackingKnown() { return Connection() != nullptr; }

void WatchUserInput() {
    static UserInputWatch* watch = nullptr;
    if (watch) return;
    watch = new UserInputWatch;
    qApp->installEventFilter(watch);
}

bool InFrontOfProgram(const QWidget& window) {
    xcb_connection_t* c = Connection();
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    if (!c || id == XCB_WINDOW_NONE) return true;
    const std::vector<xcb_window_t> order = StackingOrder(c, RootOf(c, id));
    const auto self = std::find(order.begin(), order.end(), id);
    if (self == order.end()) return true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.begin(), windows.end(), [&](const QWidget* other) {
        if (other == &window || !other->isVisible() || other->internalWinId() == 0) return false;
        return std::find(self + 1, order.end(), static_cast<xcb_window_t>(other->internalWinId())) != order.end();
    });
}

void RequestFront(const QWidget& window) {
    xcb_connection_t* c = Connection();
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    if (!c || id == XCB_WINDOW_NONE) return;
    const QWidget* active = QApplication::activeWindow();
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = Atom(c, "_NET_ACTIVE_WINDOW");
    request.data.data32[0] = 1;  // the request comes from an application
    request.data.data32[1] = g_lastUserInput;
    request.data.data32[2] = active ? static_cast<std::uint32_t>(active->internalWinId()) : 0;
    xcb_send_event(c, 0, RootOf(c, id), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
}

bool Deiconify(const QWidget& window) {
    xcb_connection_t* c = Connection();
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    if (!c || id == XCB_WINDOW_NONE) return false;
    xcb_map_window(c, id);
    xcb_flush(c);
    return true;
}

}  // namespace window_system
