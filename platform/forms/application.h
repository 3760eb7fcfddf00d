// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Application-wide services for the layers above (editor, sim, shell): the program's
// run, the handler wrapper, the cursor, the key latch and Sleep (events.h), and the
// message, question and error boxes (box_calls.h). Files inside platform/forms include
// the unit they use, never this header.
#include "platform/forms/box_calls.h"
#include "platform/forms/events.h"

// Ends the program's event loop (the control panel's OnClose).
void TerminateApplication();
// The program: sets up the toolkit, calls createForms, serves events until
// TerminateApplication, calls destroyForms, and returns the exit status. argc/argv are
// the program's own (the program takes no options).
int RunApplication(int argc, char* argv[], void (*createForms)(), void (*destroyForms)());
