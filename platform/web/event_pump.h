// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browser layer's event serving: the user events the page queued, handed to the
// windows, controls, key latch and boxes they are meant for.
#include "platform/forms/events.h"

// Serves every queued event; true when there was at least one.
bool ServePendingEvents();
// Waits, with the browser running, until the user does something. The windows'
// descriptions are brought up to date first: the program is idle, and what they describe
// (a run's end, the editor's set) holds still until the next event.
void WaitForUserInput();

// The key latch's side of key events (events.cpp).
void LatchKeyDown(int virtualKey);
void LatchKeyUp(int virtualKey);
void ReleaseAllKeys();
// The end of a Sleep or WaitForInput was asked for (WakeUp) since the last wait began.
bool WakeRequested();

// A box was answered (boxes.cpp).
void BoxAnswered(int box, int result);
