// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard focus as a user sees it on screenshots: the highlight a control shows
// with the focus, measured against the same control without it, and the contrast of
// the highlight's outline against the background around the control.
#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <optional>
#include <vector>

#include "tests/support/contrast.h"

namespace e2e {

struct FocusHighlight {
    QRect bounds;            // of the pixels that differ
    int changed = 0;         // pixels that differ
    bool closed = false;     // every row and column of the bounds has a changed pixel
    int outlinePixels = 0;   // the outermost changed pixel of each row and column
    double minContrast = 0;  // least contrast of an outline pixel against the background
    double medianContrast = 0;
};

// Compares the area of two screenshots, the control focused in one and not in the
// other. The outline is where the highlight meets what lies around it.
inline FocusHighlight MeasureFocusHighlight(const QImage& focused, const QImage& unfocused, const QRect& area,
                                            const QColor& background) {
    FocusHighlight h;
    const QRect r = area.intersected(focused.rect()).intersected(unfocused.rect());
    const auto differs = [&](int x, int y) { return focused.pixel(x, y) != unfocused.pixel(x, y); };
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (differs(x, y)) {
                ++h.changed;
                h.bounds |= QRect(x, y, 1, 1);
            }
    if (h.changed == 0) return h;
    std::vector<QPoint> outline;
    bool closed = true;
    const QRect b = h.bounds;
    for (int y = b.top(); y <= b.bottom(); ++y) {
        int first = -1, last = -1;
        for (int x = b.left(); x <= b.right(); ++x)
            if (differs(x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0)
            closed = false;
        else
            outline.insert(outline.end(), {QPoint(first, y), QPoint(last, y)});
    }
    for (int x = b.left(); x <= b.right(); ++x) {
        int first = -1, last = -1;
        for (int y = b.top(); y <= b.bottom(); ++y)
            if (differs(x, y)) {
                if (first < 0) first = y;
                last = y;
            }
        if (first < 0)
            closed = false;
        else
            outline.insert(outline.end(), {QPoint(x, first), QPoint(x, last)});
    }
    std::sort(outline.begin(), outline.end(),
              [](QPoint a, QPoint c) { return a.y() != c.y() ? a.y() < c.y() : a.x() < c.x(); });
    outline.erase(std::unique(outline.begin(), outline.end()), outline.end());
    std::vector<double> ratios;
    for (const QPoint p : outline) ratios.push_back(fixture::ContrastRatio(QColor(focused.pixel(p)), background));
    std::sort(ratios.begin(), ratios.end());
    h.closed = closed;
    h.outlinePixels = static_cast<int>(outline.size());
    h.minContrast = ratios.front();
    h.medianContrast = ratios[ratios.size() / 2];
    return h;
}

// A ring of the given colour and width at least minSize large: the rectangle whose
// every pixel within `width` of its edge has the colour; the first found, scanning
// rows from the top.
inline std::optional<QRect> FindRing(const QImage& image, QRgb colour, int width, QSize minSize) {
    const auto is = [&](int x, int y) {
        return image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    };
    const auto run = [&](int x, int y, int dx, int dy) {
        int n = 0;
        while (is(x + n * dx, y + n * dy)) ++n;
        return n;
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!is(x, y) || is(x - 1, y) || is(x, y - 1)) continue;
            const int w = run(x, y, 1, 0);
            const int h = run(x, y, 0, 1);
            if (w < minSize.width() || h < minSize.height()) continue;
            const QRect ring(x, y, w, h);
            bool whole = true;
            for (int yy = ring.top(); whole && yy <= ring.bottom(); ++yy)
                for (int xx = ring.left(); whole && xx <= ring.right(); ++xx) {
                    const bool edge = xx < ring.left() + width || xx > ring.right() - width ||
                                      yy < ring.top() + width || yy > ring.bottom() - width;
                    if (edge && !is(xx, yy)) whole = false;
                }
            if (whole) return ring;
        }
    return std::nullopt;
}

}  // namespace e2e
