// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Error classes of the run-time library. Every error that an event handler does not
// handle itself reaches the error box (platform/forms) and shows its message.
#include <stdexcept>
#include <string>

namespace rtl {

// Base of all errors the program reports to the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message), message_(message) {}
    // The whole message. what() ends at the first NUL byte, which a text pasted into an
    // edit field may hold; the message quotes that text in full.
    std::string Message() const { return message_; }

private:
    std::string message_;
};

// A text that does not convert to a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Floating-point faults. Underflow and inexact results are never errors.
class EMathError : public Exception {
public:
    using Exception::Exception;
};
class EInvalidOp : public EMathError {
public:
    EInvalidOp();
};
class EZeroDivide : public EMathError {
public:
    EZeroDivide();
};
class EOverflow : public EMathError {
public:
    EOverflow();
};

// Message texts, verbatim.
inline constexpr const char* kInvalidOpMessage = "Invalid floating point operation";
inline constexpr const char* kZeroDivideMessage = "Floating point division by zero";
inline constexpr const char* kOverflowMessage = "Floating point overflow";

// "'<text>' is not a valid floating point value" / "... integer value".
std::string InvalidFloatMessage(const std::string& text);
std::string InvalidIntegerMessage(const std::string& text);

// The error box's text: the message, with a full stop added when its last
// character sorts after '.'.
std::string ErrorBoxText(const std::string& message);

}  // namespace rtl
