// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/readable_number.h"

#include <cstdio>

// Formats with %.6g, so 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
std::string ReadableNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}
