// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The contrast ratio of two colours as the Web Content Accessibility Guidelines define
// it: (L1 + 0.05) / (L2 + 0.05) of their relative luminances, the lighter one above;
// 1 for equal colours, 21 for black on white.
#include <QColor>
#include <algorithm>
#include <cmath>

namespace fixture {

inline double RelativeLuminance(const QColor& colour) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

inline double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace fixture
