// SPDX-License-Identifier: GPL-3.0-or-later
// MoveTo, LineTo, FillRect and Rectangle on a small bitmap against a reference that
// sets pixels one by one from the pixel rules, with coordinates anywhere in the 32-bit
// range:
//  - a line steps its major axis (x when |dx| >= |dy|) one pixel at a time from its
//    start, and after t steps its minor axis has moved t*|minor|/|major| rounded to
//    the nearest pixel, halves away from the start; the end pixel is not set; each
//    stepped point sets the pen's square (offsets -(w/2) to (w-1)/2 on both axes);
//  - a filled rectangle covers [x1, x2) x [y1, y2); Rectangle draws that area's outer
//    ring of pixels in the pen colour and the rest in the brush colour.
// Lines of up to kMaxSteppedLine steps are stepped from their start with an integer
// error term. Longer ones are evaluated only at the major positions whose pen square
// can reach the bitmap, each with exact 128-bit arithmetic: pixels outside the bitmap
// are the only ones left out, so the pixels inside are the same.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/byte_reader.h"
#include "platform/raster/raster.h"

using raster::TColor;

namespace {

using i64 = long long;
using u128 = unsigned __int128;

constexpr i64 kMaxSteppedLine = 1 << 14;
constexpr int kMaxSide = 40;
constexpr int kMaxOperations = 48;

struct RefBitmap {
    int width;
    int height;
    std::vector<TColor> pixels;

    RefBitmap(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), raster::clWhite) {}

    void Set(i64 x, i64 y, TColor color) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[std::size_t(y) * width + std::size_t(x)] = color;
    }
    void Stamp(i64 x, i64 y, int penWidth, TColor color) {
        const int w = std::max(penWidth, 1);
        for (i64 dy = -(w / 2); dy <= (w - 1) / 2; ++dy)
            for (i64 dx = -(w / 2); dx <= (w - 1) / 2; ++dx) Set(x + dx, y + dy, color);
    }
};

struct Pen {
    TColor color = raster::clBlack;
    int width = 1;
    TColor brush = raster::clWhite;
    i64 x = 0;
    i64 y = 0;
};

struct Line {
    bool xMajor;
    i64 major0, minor0;
    i64 majorSign, minorSign;
    i64 steps;       // |major delta|
    i64 minorDelta;  // |minor delta|
};

Line Describe(i64 x0, i64 y0, i64 x1, i64 y1) {
    const i64 dx = x1 - x0;
    const i64 dy = y1 - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const i64 dMajor = xMajor ? dx : dy;
    const i64 dMinor = xMajor ? dy : dx;
    return {xMajor,
            xMajor ? x0 : y0,
            xMajor ? y0 : x0,
            dMajor < 0 ? -1 : 1,
            dMinor < 0 ? -1 : 1,
            std::llabs(dMajor),
            std::llabs(dMinor)};
}

void StampOnLine(RefBitmap& bitmap, const Line& line, i64 major, i64 minor, const Pen& pen) {
    if (line.xMajor)
        bitmap.Stamp(major, minor, pen.width, pen.color);
    else
        bitmap.Stamp(minor, major, pen.width, pen.color);
}

// Every step from the start, the minor axis carried when the doubled remainder of
// t*|minor|/|major| + 1/2 reaches a whole pixel.
void SteppedLine(RefBitmap& bitmap, const Line& line, const Pen& pen) {
    i64 major = line.major0;
    i64 minor = line.minor0;
    i64 twiceRemainder = line.steps;
    for (i64 t = 0; t < line.steps; ++t) {
        StampOnLine(bitmap, line, major, minor, pen);
        major += line.majorSign;
        twiceRemainder += 2 * line.minorDelta;
        if (twiceRemainder >= 2 * line.steps) {
            twiceRemainder -= 2 * line.steps;
            minor += line.minorSign;
        }
    }
}

// The steps whose major position lies within a pen width of the bitmap, each from the
// rounding rule: offset = floor((2 t |minor| + |major|) / (2 |major|)).
void VisibleStepsLine(RefBitmap& bitmap, const Line& line, const Pen& pen) {
    const i64 extent = line.xMajor ? bitmap.width : bitmap.height;
    const i64 w = std::max(pen.width, 1);
    for (i64 major = -w; major < extent + w; ++major) {
        const i64 t = (major - line.major0) * line.majorSign;
        if (t < 0 || t >= line.steps) continue;
        const u128 numerator = u128(2) * u128(t) * u128(line.minorDelta) + u128(line.steps);
        const i64 offset = i64(numerator / (u128(2) * u128(line.steps)));
        StampOnLine(bitmap, line, major, line.minor0 + line.minorSign * offset, pen);
    }
}

void ReferenceLineTo(RefBitmap& bitmap, Pen& pen, i64 x, i64 y) {
    const Line line = Describe(pen.x, pen.y, x, y);
    pen.x = x;
    pen.y = y;
    if (line.steps > kMaxSteppedLine) {
        VisibleStepsLine(bitmap, line, pen);
        return;
    }
    // Both forms of the reference must agree wherever stepping is affordable.
    RefBitmap other = bitmap;
    SteppedLine(bitmap, line, pen);
    VisibleStepsLine(other, line, pen);
    if (other.pixels != bitmap.pixels) {
        std::fprintf(stderr, "fuzz_raster: the two reference line forms disagree\n");
        std::abort();
    }
}

// Pixels of [x1, x2) x [y1, y2), visited over the bitmap only; ring pixels in the ring
// colour, the others in the inside colour.
void ReferenceRectangle(RefBitmap& bitmap, i64 x1, i64 y1, i64 x2, i64 y2, TColor ring, TColor inside) {
    for (i64 y = 0; y < bitmap.height; ++y)
        for (i64 x = 0; x < bitmap.width; ++x) {
            if (x < x1 || x >= x2 || y < y1 || y >= y2) continue;
            const bool onRing = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
            bitmap.Set(x, y, onRing ? ring : inside);
        }
}

constexpr TColor kColors[] = {raster::clRed,   raster::clGreen, raster::clBlue, raster::clGray,
                              raster::clBlack, raster::clWhite, 0x123456,       raster::clOlive};

TColor ColorOf(std::uint8_t byte) { return kColors[byte % std::size(kColors)]; }

// A coordinate near the bitmap, anywhere in the 32-bit range, or at an extreme.
std::int32_t Coordinate(ByteReader& in, int extent) {
    const std::uint8_t mode = in.Byte() % 4;
    switch (mode) {
        case 0: return static_cast<std::int8_t>(in.Byte());
        case 1: return in.Int32();
        case 2: {
            const std::int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1, -1,
                                             0,         extent,        extent - 1};
            return extremes[in.Byte() % std::size(extremes)];
        }
        default: return static_cast<std::int32_t>(static_cast<std::int16_t>((in.Byte() << 8) | in.Byte())) * 4099;
    }
}

std::string g_log;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_raster: %s\n%s", what, g_log.c_str());
    std::abort();
}

void Log(const char* name, i64 a, i64 b, i64 c = 0, i64 d = 0) {
    char line[160];
    std::snprintf(line, sizeof line, "  %s %lld %lld %lld %lld\n", name, a, b, c, d);
    g_log += line;
}

}  // namespace

// Bytes 0-1: bitmap width and height (0..40). Then operations: one byte chooses
// MoveTo, LineTo (twice as likely), FillRect, Rectangle or a pen/brush change, and
// the bytes after it give its coordinates or colours.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    const int width = in.Byte() % (kMaxSide + 1);
    const int height = in.Byte() % (kMaxSide + 1);
    raster::TBitmap bitmap(width, height);
    raster::TCanvas& canvas = bitmap.Canvas();
    RefBitmap reference(width, height);
    Pen pen;
    canvas.Pen.Color = pen.color;
    canvas.Pen.Width = pen.width;
    canvas.Brush.Color = pen.brush;
    g_log = "bitmap " + std::to_string(width) + " x " + std::to_string(height) + "\n";

    for (int n = 0; n < kMaxOperations && !in.AtEnd(); ++n) {
        const std::uint8_t op = in.Byte() % 6;
        if (op == 5) {
            pen.color = ColorOf(in.Byte());
            pen.brush = ColorOf(in.Byte());
            pen.width = 1 + in.Byte() % 3;
            canvas.Pen.Color = pen.color;
            canvas.Brush.Color = pen.brush;
            canvas.Pen.Width = pen.width;
            Log("style", pen.color, pen.brush, pen.width);
            continue;
        }
        const std::int32_t x1 = Coordinate(in, width);
        const std::int32_t y1 = Coordinate(in, height);
        if (op == 0) {
            Log("MoveTo", x1, y1);
            canvas.MoveTo(x1, y1);
            pen.x = x1;
            pen.y = y1;
        } else if (op <= 2) {
            Log("LineTo", x1, y1);
            canvas.LineTo(x1, y1);
            ReferenceLineTo(reference, pen, x1, y1);
        } else {
            const std::int32_t x2 = Coordinate(in, width);
            const std::int32_t y2 = Coordinate(in, height);
            if (op == 3) {
                Log("FillRect", x1, y1, x2, y2);
                canvas.FillRect(x1, y1, x2, y2);
                ReferenceRectangle(reference, x1, y1, x2, y2, pen.brush, pen.brush);
            } else {
                Log("Rectangle", x1, y1, x2, y2);
                canvas.Rectangle(x1, y1, x2, y2);
                ReferenceRectangle(reference, x1, y1, x2, y2, pen.color, pen.brush);
            }
        }
        if (canvas.PenX() != pen.x || canvas.PenY() != pen.y) Fail("pen position differs");
    }

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (bitmap.Pixel(x, y) != reference.pixels[std::size_t(y) * width + std::size_t(x)]) {
                char where[64];
                std::snprintf(where, sizeof where, "pixel (%d, %d) differs", x, y);
                Fail(where);
            }
    return 0;
}
