// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/events.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <map>

#include "platform/forms/boxes.h"

// ---- cursor ----

namespace {
TCursor g_cursor = TCursor::crDefault;
}

void SetScreenCursor(TCursor cursor) {
    if (cursor == g_cursor) return;
    if (g_cursor != TCursor::crDefault) QApplication::restoreOverrideCursor();
    if (cursor != TCursor::crDefault) QApplication::setOverrideCursor(Qt::CrossCursor);
    g_cursor = cursor;
}

TCursor ScreenCursor() { return g_cursor; }

// ---- keyboard latch ----

namespace {

struct KeyLatch {
    bool down = false;
    bool pressed = false;
};

std::map<int, KeyLatch>& Latches() {
    static std::map<int, KeyLatch> latches;
    return latches;
}

bool g_runKeysCaptured = false;

void ReleaseAllKeys() {
    for (auto& entry : Latches()) entry.second.down = false;
}

int VirtualKeyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_P: return VK_P;
        case Qt::Key_F1: return VK_F1;
        default: return 0;
    }
}

// Sees every key event of the application before the focused widget does.
class KeyLatchFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        // A window that loses the focus (to a message box, to another program, or
        // because it was hidden) gets no key releases any more, and may even have them
        // dropped: keys count as up from then on.
        if (type == QEvent::WindowDeactivate || type == QEvent::ApplicationDeactivate) ReleaseAllKeys();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QObject::eventFilter(watched, event);
        // A key event reaches the filter again for each parent it propagates to;
        // latching it more than once changes nothing.
        auto* key = static_cast<QKeyEvent*>(event);
        const int vk = VirtualKeyOf(key->key());
        if (vk == 0 || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
        KeyLatch& latch = Latches()[vk];
        if (type == QEvent::KeyRelease) {
            // A release always counts, also in a box: the key is up again.
            if (!key->isAutoRepeat()) latch.down = false;
        } else if (QApplication::activeModalWidget() == nullptr) {
            latch.down = true;
            latch.pressed = true;
        }
        if (QApplication::activeModalWidget() != nullptr) return QObject::eventFilter(watched, event);
        return g_runKeysCaptured;
    }
};

}  // namespace

void InstallKeyboardLatch() {
    static KeyLatchFilter* filter = nullptr;
    if (filter) return;
    filter = new KeyLatchFilter;
    qApp->installEventFilter(filter);
}

std::int16_t GetAsyncKeyState(int virtualKey) {
    QCoreApplication::processEvents();
    KeyLatch& latch = Latches()[virtualKey];
    std::int16_t state = 0;
    if (latch.down) state = static_cast<std::int16_t>(state | 0x8000);
    if (latch.pressed) state = static_cast<std::int16_t>(state | 1);
    latch.pressed = false;
    return state;
}

void SetRunKeysCaptured(bool captured) { g_runKeysCaptured = captured; }

void ResetKeyboardLatch() { Latches().clear(); }

// ---- waiting ----

namespace {
QPointer<QEventLoop> g_waitLoop;
bool g_wakeRequested = false;
}  // namespace

void Sleep(int ms) {
    g_wakeRequested = false;
    QCoreApplication::processEvents();
    if (ms <= 0 || g_wakeRequested) return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    g_waitLoop = &loop;
    loop.exec();
    g_waitLoop = nullptr;
}

void WaitForInput() {
    g_wakeRequested = false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void WakeUp() {
    g_wakeRequested = true;
    if (g_waitLoop) g_waitLoop->quit();
}
