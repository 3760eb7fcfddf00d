// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/errors.h"

namespace rtl {

EInvalidOp::EInvalidOp() : EMathError(kInvalidOpMessage) {}
EZeroDivide::EZeroDivide() : EMathError(kZeroDivideMessage) {}
EOverflow::EOverflow() : EMathError(kOverflowMessage) {}

std::string InvalidFloatMessage(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}

std::string InvalidIntegerMessage(const std::string& text) { return "'" + text + "' is not a valid integer value"; }

std::string ErrorBoxText(const std::string& message) {
    // Characters compare as unsigned bytes, so letters, digits and any byte of a
    // UTF-8 sequence get the full stop, while '!', ')' or '.' itself do not.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

}  // namespace rtl
