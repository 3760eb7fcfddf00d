#include "platform/raster/raster.h"

#include <algorithm>
#include <cstddef>

namespace raster {

namespace {

using i64 = std::int64_t;
using u128 = unsigned __int128;

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Fills [x1, x2) x [y1, y2), cut to the bitmap; an empty or inverted range draws nothing.
void FillClipped(TBitmap& bitmap, i64 x1, i64 y1, i64 x2, i64 y2, TColor color)
{
    const i64 left = std::max<i64>(x1, 0);
    const i64 top = std::max<i64>(y1, 0);
    const i64 right = std::min<i64>(x2, bitmap.Width());
    const i64 bottom = std::min<i64>(y2, bitmap.Height());
    if (left >= right || top >= bottom)
        return;
    const std::uint32_t value = kOpaque | color;
    std::uint32_t* bits = bitmap.Bits();
    for (i64 y = top; y < bottom; ++y) {
        std::uint32_t* row = bits + static_cast<std::size_t>(y) * bitmap.Width();
        std::fill(row + left, row + right, value);
    }
}

// One axis of a line being stepped: the coordinate at step t is start + sign * offset(t).
struct Axis {
    i64 start;
    i64 sign;   // -1 or +1
    i64 delta;  // |end - start|
};

Axis MakeAxis(int from, int to)
{
    const i64 d = i64(to) - i64(from);
    return Axis{from, d < 0 ? -1 : 1, d < 0 ? -d : d};
}

// Offset of the minor axis at step t: t * minor / major rounded to nearest, halves
// away from the start. 128-bit because 2 * t * minor reaches 2^65.
i64 MinorOffset(i64 t, i64 minor, i64 major)
{
    const u128 numerator = u128(2) * u128(t) * u128(minor) + u128(major);
    return i64(numerator / (u128(2) * u128(major)));
}

// Steps t (inclusive range) where start + sign * offset lies in [lo, hi], given offset
// nondecreasing in t; first > last when there are none.
struct StepRange {
    i64 first;
    i64 last;
};

// Offsets an axis may take so that its coordinate lies in [lo, hi].
StepRange OffsetBounds(const Axis& axis, i64 lo, i64 hi)
{
    if (axis.sign > 0)
        return {lo - axis.start, hi - axis.start};
    return {axis.start - hi, axis.start - lo};
}

// Smallest t in [first, last] with pred(t), for pred false then true; last + 1 if none.
template <typename Pred>
i64 FirstTrue(i64 first, i64 last, Pred pred)
{
    i64 lo = first;
    i64 hi = last + 1;
    while (lo < hi) {
        const i64 mid = lo + (hi - lo) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The steps of a line whose major axis has n steps that keep both coordinates in
// their bounds. The major coordinate moves by one per step, so its bounds are solved
// directly; the minor offset is monotonic, so its bounds are found by bisection.
StepRange ClipSteps(const Axis& major, const Axis& minor, StepRange majorBounds,
                    StepRange minorBounds)
{
    const StepRange majorOffsets = OffsetBounds(major, majorBounds.first, majorBounds.last);
    const StepRange minorOffsets = OffsetBounds(minor, minorBounds.first, minorBounds.last);
    i64 first = std::max<i64>(majorOffsets.first, 0);
    i64 last = std::min<i64>(majorOffsets.last, major.delta - 1);
    if (first > last)
        return {first, last};
    const auto offsetAt = [&](i64 t) { return MinorOffset(t, minor.delta, major.delta); };
    first = FirstTrue(first, last, [&](i64 t) { return offsetAt(t) >= minorOffsets.first; });
    last = FirstTrue(first, last, [&](i64 t) { return offsetAt(t) > minorOffsets.last; }) - 1;
    return {first, last};
}

}  // namespace

TBitmap::TBitmap(int width, int height)
{
    SetSize(width, height);
}

void TBitmap::SetSize(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                   kOpaque | clWhite);
}

TColor TBitmap::Pixel(int x, int y) const
{
    return pixels_[static_cast<std::size_t>(y) * width_ + x] & ~kOpaque;
}

void TBitmap::SetPixel(int x, int y, TColor color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = kOpaque | color;
}

void TCanvas::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

// Sets the pen's square around (x, y): offsets -(w / 2) to (w - 1) / 2 on each axis.
void TCanvas::Plot(std::int64_t x, std::int64_t y)
{
    const i64 w = std::max(Pen.Width, 1);
    FillClipped(bitmap_, x - w / 2, y - w / 2, x + (w - 1) / 2 + 1, y + (w - 1) / 2 + 1,
                Pen.Color);
}

void TCanvas::LineTo(int x, int y)
{
    const Axis ax = MakeAxis(penX_, x);
    const Axis ay = MakeAxis(penY_, y);
    MoveTo(x, y);
    if (bitmap_.Width() == 0 || bitmap_.Height() == 0)
        return;
    const bool xMajor = ax.delta >= ay.delta;
    const Axis& major = xMajor ? ax : ay;
    const Axis& minor = xMajor ? ay : ax;
    if (major.delta == 0)
        return;

    // A point outside the bitmap still shows when its pen square reaches inside.
    const i64 w = std::max(Pen.Width, 1);
    const StepRange xBounds{-((w - 1) / 2), i64(bitmap_.Width()) - 1 + w / 2};
    const StepRange yBounds{-((w - 1) / 2), i64(bitmap_.Height()) - 1 + w / 2};
    const StepRange steps = ClipSteps(major, minor, xMajor ? xBounds : yBounds,
                                      xMajor ? yBounds : xBounds);
    if (steps.first > steps.last)
        return;

    // Incremental form of MinorOffset from the first visible step on: the remainder of
    // (2 t minor + major) / (2 major) grows by 2 minor per step and carries at most once.
    const u128 start = u128(2) * u128(steps.first) * u128(minor.delta) + u128(major.delta);
    const i64 denominator = 2 * major.delta;
    i64 offset = i64(start / u128(denominator));
    i64 remainder = i64(start % u128(denominator));
    for (i64 t = steps.first; t <= steps.last; ++t) {
        const i64 a = major.start + major.sign * t;
        const i64 b = minor.start + minor.sign * offset;
        Plot(xMajor ? a : b, xMajor ? b : a);
        remainder += 2 * minor.delta;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++offset;
        }
    }
}

void TCanvas::FillRect(int x1, int y1, int x2, int y2)
{
    FillClipped(bitmap_, x1, y1, x2, y2, Brush.Color);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    FillClipped(bitmap_, x1, y1, x2, y2, Pen.Color);
    FillClipped(bitmap_, i64(x1) + 1, i64(y1) + 1, i64(x2) - 1, i64(y2) - 1, Brush.Color);
}

}  // namespace raster
