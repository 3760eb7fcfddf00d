// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reference parses of the control panel's texts, written from the conversion rules and
// independent of the program's own parser:
//  - decimal: leading and trailing blanks (space, tab) skipped; optional sign; digits
//    with at most one decimal separator, at least one digit in all; optional exponent
//    (E or e, optional sign, at least one digit); nothing else; a value beyond the
//    range of a double is rejected, one below the smallest double becomes zero;
//  - integer: leading blanks skipped; optional sign; decimal digits, or hexadecimal
//    digits (either case) after "$", "x", "X", "0x" or "0X"; nothing after the digits;
//    the value must fit a 32-bit signed integer.
// The decimal value is read with std::from_chars (correctly rounded), not strtod.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace reference {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return 10 + (c - 'a');
    if (c >= 'A' && c <= 'F') return 10 + (c - 'A');
    return -1;
}

// A decimal text taken apart by the rules.
struct DecimalParts {
    bool negative = false;
    std::string integerDigits;
    std::string fractionDigits;
    bool exponentNegative = false;
    std::string exponentDigits;
};

// Splits text by the decimal syntax; nothing when it breaks a rule.
inline std::optional<DecimalParts> SplitDecimal(std::string_view text, char separator) {
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && IsBlank(text[first])) ++first;
    while (end > first && IsBlank(text[end - 1])) --end;
    const std::string_view body = text.substr(first, end - first);

    DecimalParts parts;
    std::size_t i = 0;
    auto digitsInto = [&](std::string& out) {
        while (i < body.size() && IsDigit(body[i])) out += body[i++];
    };
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) parts.negative = body[i++] == '-';
    digitsInto(parts.integerDigits);
    if (i < body.size() && body[i] == separator) {
        ++i;
        digitsInto(parts.fractionDigits);
    }
    if (parts.integerDigits.empty() && parts.fractionDigits.empty()) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) parts.exponentNegative = body[i++] == '-';
        digitsInto(parts.exponentDigits);
        if (parts.exponentDigits.empty()) return std::nullopt;
    }
    if (i != body.size()) return std::nullopt;
    return parts;
}

// Decimal exponent of the leading significant digit (the value lies in
// [10^e, 10^(e+1))), saturated far beyond the range of a double. Zero digits: nothing.
inline std::optional<long long> LeadingExponent(const DecimalParts& parts) {
    const std::string digits = parts.integerDigits + parts.fractionDigits;
    const std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) return std::nullopt;
    long long exponent = 0;
    for (char c : parts.exponentDigits) {
        exponent = exponent * 10 + (c - '0');
        if (exponent > 1'000'000'000LL) break;
    }
    if (parts.exponentNegative) exponent = -exponent;
    return exponent + static_cast<long long>(parts.integerDigits.size()) - static_cast<long long>(lead) - 1;
}

// The decimal conversion; nothing when the text is rejected.
inline std::optional<double> ParseDecimal(std::string_view text, char separator) {
    const std::optional<DecimalParts> parts = SplitDecimal(text, separator);
    if (!parts) return std::nullopt;
    std::string spelled = (parts->integerDigits.empty() ? "0" : parts->integerDigits) + ".";
    spelled += parts->fractionDigits.empty() ? "0" : parts->fractionDigits;
    if (!parts->exponentDigits.empty())
        spelled += std::string("e") + (parts->exponentNegative ? "-" : "") + parts->exponentDigits;

    double magnitude = 0;
    const auto [end, error] = std::from_chars(spelled.data(), spelled.data() + spelled.size(), magnitude);
    if (end != spelled.data() + spelled.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Out of range either way: too large is rejected, too small is zero.
        const std::optional<long long> exponent = LeadingExponent(*parts);
        if (exponent && *exponent >= 0) return std::nullopt;
        magnitude = 0;
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    return parts->negative ? -magnitude : magnitude;
}

// The integer conversion; nothing when the text is rejected.
inline std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    int base = 10;
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        i += 2;
    } else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) {
        base = 16;
        i += 1;
    }
    if (i == text.size()) return std::nullopt;

    // Saturates well above the 32-bit range, so a long text cannot wrap around.
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = base == 16 ? HexDigit(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (digit < 0) return std::nullopt;
        magnitude = std::min(magnitude * base + digit, 1LL << 40);
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The messages of a rejected text, without the error box's full stop.
inline std::string FloatMessage(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}
inline std::string IntegerMessage(const std::string& text) { return "'" + text + "' is not a valid integer value"; }

}  // namespace reference
