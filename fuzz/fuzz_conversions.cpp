// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal and integer conversions against the reference parse, under both decimal
// separators: the same texts accepted, the same value (bit for bit), the exact message
// for a rejected text, and the caller's floating-point status flags left as they were.
#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/reference_conversions.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/errors.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text, char separator) {
    std::fprintf(stderr, "fuzz_conversions: %s for text \"%s\" (%zu bytes), separator '%c'\n", what, text.c_str(),
                 text.size(), separator);
    std::abort();
}

// Runs convert with the status flags set to a pattern of the input's choosing and
// checks that the pattern survives; returns the value, or the message of the error.
template <class T, class Convert>
std::optional<T> Converted(Convert convert, const std::string& text, char separator, int flags, std::string& message) {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(flags);
    std::optional<T> value;
    try {
        value = convert(text);
    } catch (const rtl::EConvertError& e) {
        message = e.Message();
    }
    if (std::fetestexcept(FE_ALL_EXCEPT) != flags) Fail("status flags changed by a conversion", text, separator);
    return value;
}

void CheckDecimal(const std::string& text, char separator, int flags) {
    std::string message;
    const std::optional<double> actual = Converted<double>(rtl::StrToFloat, text, separator, flags, message);
    const std::optional<double> expected = reference::ParseDecimal(text, separator);
    if (actual.has_value() != expected.has_value())
        Fail(expected ? "decimal text rejected" : "decimal text accepted", text, separator);
    if (expected && std::bit_cast<std::uint64_t>(*actual) != std::bit_cast<std::uint64_t>(*expected))
        Fail("decimal value differs", text, separator);
    if (!expected && message != reference::FloatMessage(text)) Fail("decimal message differs", text, separator);
}

void CheckInteger(const std::string& text, char separator, int flags) {
    std::string message;
    const std::optional<std::int32_t> actual = Converted<std::int32_t>(rtl::StrToInt, text, separator, flags, message);
    const std::optional<std::int32_t> expected = reference::ParseInteger(text);
    if (actual.has_value() != expected.has_value())
        Fail(expected ? "integer text rejected" : "integer text accepted", text, separator);
    if (expected && *actual != *expected) Fail("integer value differs", text, separator);
    if (!expected && message != reference::IntegerMessage(text)) Fail("integer message differs", text, separator);
}

}  // namespace

// Byte 0: bit 0 chooses the decimal separator (',' or '.'), bits 1-3 the status flags
// raised before each conversion. The rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char separator = (data[0] & 1) ? ',' : '.';
    const int flags =
        ((data[0] & 2) ? FE_INVALID : 0) | ((data[0] & 4) ? FE_DIVBYZERO : 0) | ((data[0] & 8) ? FE_OVERFLOW : 0);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    rtl::SetDecimalSeparator(separator);
    CheckDecimal(text, separator, flags);
    CheckInteger(text, separator, flags);
    std::feclearexcept(FE_ALL_EXCEPT);
    return 0;
}
