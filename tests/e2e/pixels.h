// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixel checks on screenshots: exact colours (the X server runs at 24 bits, so the
// program's colours arrive unchanged), counts and shares of a colour in a rectangle,
// and where a colour lies.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>

namespace e2e {

inline const QColor kWhite(255, 255, 255);
inline const QColor kGrey(128, 128, 128);
inline const QColor kRed(255, 0, 0);
inline const QColor kGreen(0, 128, 0);
inline const QColor kBlue(0, 0, 255);
inline const QColor kOlive(128, 128, 0);
inline const QColor kMaroon(128, 0, 0);
inline const QColor kYellow(255, 255, 0);

inline bool IsColour(QRgb pixel, const QColor& colour) {
    return qRed(pixel) == colour.red() && qGreen(pixel) == colour.green() && qBlue(pixel) == colour.blue();
}

inline bool PixelIs(const QImage& image, int x, int y, const QColor& colour) {
    return image.valid(x, y) && IsColour(image.pixel(x, y), colour);
}

// "r,g,b" of a pixel, for failure messages.
inline QByteArray PixelText(const QImage& image, int x, int y) {
    if (!image.valid(x, y)) return QByteArrayLiteral("outside");
    const QRgb p = image.pixel(x, y);
    return QByteArray::number(qRed(p)) + ',' + QByteArray::number(qGreen(p)) + ',' + QByteArray::number(qBlue(p));
}

// Number of pixels inside the rectangle (clipped to the image) for which test holds.
inline int CountWhere(const QImage& image, const QRect& rect, const std::function<bool(QRgb)>& test) {
    const QRect r = rect.intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (test(image.pixel(x, y))) ++count;
    return count;
}

// Number of pixels of the colour inside the rectangle (clipped to the image).
inline int CountColour(const QImage& image, const QRect& rect, const QColor& colour) {
    return CountWhere(image, rect, [&](QRgb pixel) { return IsColour(pixel, colour); });
}

// Share (0..1) of the rectangle's pixels that have the colour; 0 for an empty rectangle.
inline double ColourShare(const QImage& image, const QRect& rect, const QColor& colour) {
    const QRect r = rect.intersected(image.rect());
    if (r.isEmpty()) return 0;
    return double(CountColour(image, r, colour)) / (double(r.width()) * r.height());
}

// The pixel of the colour with the smallest row (then the smallest column).
inline std::optional<QPoint> TopmostPixel(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsColour(image.pixel(x, y), colour)) return QPoint(x, y);
    return std::nullopt;
}

// The columns from the first to the last that hold the colour; nullopt if none does.
inline std::optional<std::pair<int, int>> ColumnSpan(const QImage& image, const QColor& colour) {
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (!IsColour(image.pixel(x, y), colour)) continue;
            if (first < 0) first = x;
            last = x;
            break;
        }
    }
    if (first < 0) return std::nullopt;
    return std::make_pair(first, last);
}

}  // namespace e2e
