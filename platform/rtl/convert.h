// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text-to-number conversions with the rules the control panel relies on.
#include <cstdint>
#include <string>

namespace rtl {

// The decimal separator of the user's regional settings ('.' until set).
char DecimalSeparator();
void SetDecimalSeparator(char separator);
// Reads the separator from the C library's current locale (after setlocale(LC_ALL, "")).
void InitDecimalSeparatorFromLocale();

// Decimal conversion: leading and trailing blanks skipped; optional sign; digits with
// at most one decimal separator (DecimalSeparator()); optional exponent (E or e,
// optional sign, digits). No thousands separators. Empty text, any other character,
// or a value beyond the range of a double throws EConvertError with
// InvalidFloatMessage(text).
double StrToFloat(const std::string& text);

// Integer conversion: leading blanks skipped; optional sign; decimal digits, or a
// hexadecimal number introduced by "$", "x", "X", "0x" or "0X" (digits in either
// case); nothing may follow the digits; the value must fit a 32-bit signed integer.
// Otherwise throws EConvertError with InvalidIntegerMessage(text).
std::int32_t StrToInt(const std::string& text);

// Decimal text of an integer.
std::string IntToStr(std::int64_t value);

}  // namespace rtl
