// SPDX-License-Identifier: GPL-3.0-or-later
// The program's message and question boxes and the error box, as alert dialogs of the
// page over a backdrop that keeps the pointer from the windows. A box serves events
// until it is answered, as a modal dialog's own loop does.
#include <map>

#include "platform/forms/box_calls.h"
#include "platform/rtl/errors.h"
#include "platform/web/event_pump.h"
#include "platform/web/form.h"
#include "platform/web/page_calls.h"

namespace {

std::map<int, TModalResult>& Answers() {
    static std::map<int, TModalResult> answers;
    return answers;
}

TModalResult ResultOf(int result) {
    switch (result) {
        case 1: return TModalResult::mrOk;
        case 2: return TModalResult::mrYes;
        case 3: return TModalResult::mrNo;
        default: return TModalResult::mrNone;
    }
}

TModalResult RunBox(page::TBoxKind kind, const std::string& text, const std::string& title) {
    const int box = page::OpenBox(kind, title, text);
    // The windows lose the keyboard to the box: keys held count as up from now on.
    ReleaseAllKeys();
    while (!Answers().contains(box)) {
        ServePendingEvents();
        if (Answers().contains(box)) break;
        WaitForUserInput();
    }
    const TModalResult result = Answers()[box];
    Answers().erase(box);
    page::CloseBox(box);
    // The box leaves the screen before the program goes on (a run's next frame may take
    // a while to compute).
    page::WaitForPageEvent(0);
    return result;
}

}  // namespace

void BoxAnswered(int box, int result) { Answers()[box] = ResultOf(result); }

// The desktop's boxes are titled with the executable's name.
std::string ApplicationTitle() { return "free-particle"; }

void ShowMessage(const std::string& text) { RunBox(page::TBoxKind::Plain, text, ApplicationTitle()); }

void ShowErrorBox(const std::string& message) {
    RunBox(page::TBoxKind::Error, rtl::ErrorBoxText(message), ApplicationTitle());
}

TModalResult AskYesNo(const std::string& text) { return RunBox(page::TBoxKind::Question, text, "Confirm"); }
