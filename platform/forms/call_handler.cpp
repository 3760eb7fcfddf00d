// SPDX-License-Identifier: GPL-3.0-or-later
// The handler wrapper, shared by the Qt layer and the browser layer: an exception
// escaping a handler ends in the error box and goes no further.
#include <exception>

#include "platform/forms/box_calls.h"
#include "platform/forms/events.h"
#include "platform/rtl/errors.h"

namespace {
const char* const kUnexpectedErrorMessage = "An unexpected error occurred";
}

void CallHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const rtl::Exception& error) {
        ShowErrorBox(error.Message());
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
    } catch (...) {
        // Anything else thrown carries no message to show; it still goes no further
        // than the error box.
        ShowErrorBox(kUnexpectedErrorMessage);
    }
}

void RunIfSet(const TNotifyEvent& handler) {
    if (handler) CallHandler(handler);
}
