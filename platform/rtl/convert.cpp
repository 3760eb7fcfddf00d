// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/convert.h"

#include <atomic>
#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string_view>

#include "platform/rtl/errors.h"

namespace rtl {

namespace {

std::atomic<char> g_decimalSeparator{'.'};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsSign(char c) { return c == '+' || c == '-'; }

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Value of c as a digit in base 10 or 16 (either case), or -1.
int DigitValue(char c, int base) {
    if (IsDecimalDigit(c)) {
        return c - '0';
    }
    if (base == 16) {
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    }
    return -1;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Copies the digits at text[pos...] into out; returns how many there were.
std::size_t CopyDigits(std::string_view text, std::size_t& pos, std::string& out) {
    const std::size_t start = pos;
    while (pos < text.size() && IsDecimalDigit(text[pos])) out += text[pos++];
    return pos - start;
}

// Checks a trimmed decimal number against the accepted syntax and returns it
// spelled for the "C" locale (separator replaced by '.'), or nothing.
std::optional<std::string> NormalizeDecimal(std::string_view text, char separator) {
    std::string out;
    std::size_t pos = 0;
    if (pos < text.size() && IsSign(text[pos])) out += text[pos++];

    std::size_t mantissaDigits = CopyDigits(text, pos, out);
    if (pos < text.size() && text[pos] == separator) {
        out += '.';
        ++pos;
        mantissaDigits += CopyDigits(text, pos, out);
    }
    if (mantissaDigits == 0) return std::nullopt;

    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        out += 'e';
        ++pos;
        if (pos < text.size() && IsSign(text[pos])) out += text[pos++];
        if (CopyDigits(text, pos, out) == 0) return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
    return out;
}

locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

// Converts a normalized number independently of the process's locale. The
// floating-point status flags are left as they were: a conversion is never an
// arithmetic fault of the caller's computation.
double ConvertCLocale(const std::string& normalized) {
    std::fexcept_t savedFlags;
    std::fegetexceptflag(&savedFlags, FE_ALL_EXCEPT);
    const double value = strtod_l(normalized.c_str(), nullptr, CLocale());
    std::fesetexceptflag(&savedFlags, FE_ALL_EXCEPT);
    return value;
}

// Parses text as an int32 by the integer conversion rules; nothing when rejected.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;

    bool negative = false;
    if (pos < text.size() && IsSign(text[pos])) negative = text[pos++] == '-';

    int base = 10;
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        base = 16;
        pos += 1;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos == text.size()) return std::nullopt;  // no digits

    // The magnitude is bounded by the limit at every step, so it never overflows.
    const std::int64_t limit = negative ? std::int64_t{2147483648} : std::int64_t{2147483647};
    std::int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = DigitValue(text[pos], base);
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

char DecimalSeparator() { return g_decimalSeparator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char separator) { g_decimalSeparator.store(separator, std::memory_order_relaxed); }

void InitDecimalSeparatorFromLocale() {
    // A separator longer than one byte (a multi-byte character) cannot be matched
    // byte by byte; '.' is used then, as when the locale gives none.
    const std::lconv* conventions = std::localeconv();
    const char* point = conventions != nullptr ? conventions->decimal_point : nullptr;
    const bool singleByte = point != nullptr && point[0] != '\0' && point[1] == '\0';
    SetDecimalSeparator(singleByte ? point[0] : '.');
}

double StrToFloat(const std::string& text) {
    const std::optional<std::string> normalized = NormalizeDecimal(TrimBlanks(text), DecimalSeparator());
    if (normalized) {
        const double value = ConvertCLocale(*normalized);
        if (!std::isinf(value)) return value;
    }
    throw EConvertError(InvalidFloatMessage(text));
}

std::int32_t StrToInt(const std::string& text) {
    if (const std::optional<std::int32_t> value = ParseInt32(text)) return *value;
    throw EConvertError(InvalidIntegerMessage(text));
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

}  // namespace rtl
