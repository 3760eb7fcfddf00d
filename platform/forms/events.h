// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Application-wide event services: the handler wrapper, the event handler types, the
// application cursor, the keyboard latch behind GetAsyncKeyState, and Sleep. GUI
// thread only.
#include <cstdint>
#include <functional>

using TNotifyEvent = std::function<void()>;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
// Shift, Alt and Ctrl held during a mouse event (a set of ss* bits).
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4;
using TMouseEvent = std::function<void(TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TShiftState shift, int x, int y)>;

// Runs an event handler. An exception escaping it is reported in the error box
// (error icon, OK, the message with a full stop added when its last character sorts
// after '.'; an exception that carries no message gives "An unexpected error
// occurred.") and goes no further. Every handler of the program is called through here.
void CallHandler(const std::function<void()>& handler);
// CallHandler(handler) when a handler is set.
void RunIfSet(const TNotifyEvent& handler);

// Application cursor: while it is not crDefault it shows over every window.
enum class TCursor { crDefault, crCross };
void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();

// Virtual key codes of the run's keys.
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_P = 0x50;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F5 = 0x74;

// A key with modifiers that presses a control from any window (F5, Ctrl+Q): Key is a
// virtual key code, or a capital letter or digit as its character.
struct TShortCut {
    int Key = 0;
    TShiftState Shift = 0;
};

// Installs the application-wide key latch (once, after the toolkit is set up).
void InstallKeyboardLatch();
// Serves pending events, then reads the key's latch: bit 0x8000 when the key is down
// now, bit 1 when it was pressed since the previous query of that key; the "pressed"
// indication is reset. Keys typed into a message box do not latch.
std::int16_t GetAsyncKeyState(int virtualKey);
// While set, the run's keys are kept from the focused control (they belong to the run).
void SetRunKeysCaptured(bool captured);
// Forgets every latched key (tests).
void ResetKeyboardLatch();

// Serves events until ms milliseconds have passed (a negative delay is no delay);
// returns early when WakeUp() is called.
void Sleep(int ms);
// Blocks until at least one event has been served or WakeUp() is called.
void WaitForInput();
// Ends a Sleep or WaitForInput in progress.
void WakeUp();
