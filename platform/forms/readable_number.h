// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers in the form a screen reader is to read them.
#include <string>

// A number as a screen reader is to read it: six significant digits.
std::string ReadableNumber(double value);
