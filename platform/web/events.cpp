// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor, the key latch and the waits of the browser layer.
//
// The program keeps its synchronous loops (the run, the pause, the boxes), as on the
// desktop. A wait gives control back to the browser through the page's one
// asynchronous call, with emscripten's ASYNCIFY saving and restoring the program's
// stack around it, so the tab repaints and takes input while the run sleeps. The other
// way, turning the run into callbacks the browser calls, would have changed sim/.
#include <map>

#include "platform/forms/events.h"
#include "platform/web/event_pump.h"
#include "platform/web/form.h"
#include "platform/web/page_calls.h"

// ---- cursor ----

namespace {
TCursor g_cursor = TCursor::crDefault;
}

void SetScreenCursor(TCursor cursor) {
    if (cursor == g_cursor) return;
    g_cursor = cursor;
    page::SetCrossCursor(cursor == TCursor::crCross);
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

bool g_wakeRequested = false;

}  // namespace

// Keys typed into a box never get here: the page keeps them for the box.
void LatchKeyDown(int virtualKey) {
    KeyLatch& latch = Latches()[virtualKey];
    latch.down = true;
    latch.pressed = true;
}

void LatchKeyUp(int virtualKey) { Latches()[virtualKey].down = false; }

void ReleaseAllKeys() {
    for (auto& entry : Latches()) entry.second.down = false;
}

// The page's listeners are the latch; nothing to install.
void InstallKeyboardLatch() {}

std::int16_t GetAsyncKeyState(int virtualKey) {
    ServePendingEvents();
    KeyLatch& latch = Latches()[virtualKey];
    std::int16_t state = 0;
    if (latch.down) state = static_cast<std::int16_t>(state | 0x8000);
    if (latch.pressed) state = static_cast<std::int16_t>(state | 1);
    latch.pressed = false;
    return state;
}

void SetRunKeysCaptured(bool captured) { page::SetRunKeysCaptured(captured); }

void ResetKeyboardLatch() { Latches().clear(); }

// ---- waiting ----

bool WakeRequested() { return g_wakeRequested; }

// Even a delay of 0 lets the browser run once: the frame just presented is painted and
// input reaches the page.
void Sleep(int ms) {
    g_wakeRequested = false;
    ServePendingEvents();
    if (ms <= 0 || g_wakeRequested) {
        page::WaitForPageEvent(0);
        ServePendingEvents();
        return;
    }
    const double deadline = page::Now() + ms;
    while (!g_wakeRequested) {
        const double left = deadline - page::Now();
        if (left <= 0) break;
        page::WaitForPageEvent(static_cast<int>(left + 0.999));
        ServePendingEvents();
    }
}

void WaitForInput() {
    g_wakeRequested = false;
    if (ServePendingEvents() || g_wakeRequested) return;
    WaitForUserInput();
    ServePendingEvents();
}

void WakeUp() { g_wakeRequested = true; }
