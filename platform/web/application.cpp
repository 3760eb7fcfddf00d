// SPDX-License-Identifier: GPL-3.0-or-later
// The program in the page: the forms, then the events the page queues, until the
// control panel closes; then the page shows that the program has ended.
#include "platform/forms/application.h"

#include "platform/rtl/convert.h"
#include "platform/web/event_pump.h"
#include "platform/web/page_calls.h"

namespace {
bool g_terminated = false;
}

void TerminateApplication() {
    g_terminated = true;
    WakeUp();
}

int RunApplication(int, char*[], void (*createForms)(), void (*destroyForms)()) {
    // The user's regional settings are the browser's language, as the desktop's are the
    // locale's.
    rtl::SetDecimalSeparator(page::DecimalSeparator());
    createForms();
    page::SetReady();
    while (!g_terminated) {
        if (ServePendingEvents()) continue;
        WaitForUserInput();
    }
    destroyForms();
    page::ShowEnded();
    return 0;
}
