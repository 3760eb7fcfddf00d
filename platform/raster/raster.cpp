// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/raster/raster.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace raster {

namespace {

using i64 = std::int64_t;
using u128 = unsigned __int128;

constexpr std::uint32_t kOpaque = 0xFF000000u;

// [x1, x2) x [y1, y2) cut to a width x height area; empty when nothing is left.
struct Clipped {
    i64 left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
};

Clipped Clip(i64 x1, i64 y1, i64 x2, i64 y2, i64 width, i64 height) {
    return {std::max<i64>(x1, 0), std::max<i64>(y1, 0), std::min<i64>(x2, width), std::min<i64>(y2, height)};
}

// Fills [x1, x2) x [y1, y2) of a width-pixel-wide buffer of height rows, cut to it; an
// empty or inverted range draws nothing.
void FillClipped(std::uint32_t* bits, int width, int height, i64 x1, i64 y1, i64 x2, i64 y2, TColor color) {
    const Clipped c = Clip(x1, y1, x2, y2, width, height);
    if (c.Empty()) return;
    const std::uint32_t value = kOpaque | color;
    for (i64 y = c.top; y < c.bottom; ++y) {
        std::uint32_t* row = bits + static_cast<std::size_t>(y) * width;
        std::fill(row + c.left, row + c.right, value);
    }
}

// One axis of a line being stepped: the coordinate at step t is start + sign * offset(t).
struct Axis {
    i64 start;
    i64 sign;   // -1 or +1
    i64 delta;  // |end - start|
};

Axis MakeAxis(int from, int to) {
    const i64 d = i64(to) - i64(from);
    return Axis{from, d < 0 ? -1 : 1, d < 0 ? -d : d};
}

// Offset of the minor axis at step t: t * minor / major rounded to nearest, halves
// away from the start. 128-bit because 2 * t * minor reaches 2^65.
i64 MinorOffset(i64 t, i64 minor, i64 major) {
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
StepRange OffsetBounds(const Axis& axis, i64 lo, i64 hi) {
    if (axis.sign > 0) return {lo - axis.start, hi - axis.start};
    return {axis.start - hi, axis.start - lo};
}

// Smallest t in [first, last] with pred(t), for pred false then true; last + 1 if none.
template <typename Pred>
i64 FirstTrue(i64 first, i64 last, Pred pred) {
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
StepRange ClipSteps(const Axis& major, const Axis& minor, StepRange majorBounds, StepRange minorBounds) {
    const StepRange majorOffsets = OffsetBounds(major, majorBounds.first, majorBounds.last);
    const StepRange minorOffsets = OffsetBounds(minor, minorBounds.first, minorBounds.last);
    i64 first = std::max<i64>(majorOffsets.first, 0);
    i64 last = std::min<i64>(majorOffsets.last, major.delta - 1);
    if (first > last) return {first, last};
    const auto offsetAt = [&](i64 t) { return MinorOffset(t, minor.delta, major.delta); };
    first = FirstTrue(first, last, [&](i64 t) { return offsetAt(t) >= minorOffsets.first; });
    last = FirstTrue(first, last, [&](i64 t) { return offsetAt(t) > minorOffsets.last; }) - 1;
    return {first, last};
}

// The pen squares of a line's visible steps first..last, cut to a width x height
// area: the points move monotonically along both axes, so the first and last bound them.
Clipped LineInk(const Axis& major, const Axis& minor, bool xMajor, StepRange steps, i64 firstOffset, i64 penWidth,
                i64 width, i64 height) {
    const i64 lastOffset = MinorOffset(steps.last, minor.delta, major.delta);
    const i64 a1 = major.start + major.sign * steps.first;
    const i64 a2 = major.start + major.sign * steps.last;
    const i64 b1 = minor.start + minor.sign * firstOffset;
    const i64 b2 = minor.start + minor.sign * lastOffset;
    const i64 x1 = xMajor ? std::min(a1, a2) : std::min(b1, b2);
    const i64 x2 = xMajor ? std::max(a1, a2) : std::max(b1, b2);
    const i64 y1 = xMajor ? std::min(b1, b2) : std::min(a1, a2);
    const i64 y2 = xMajor ? std::max(b1, b2) : std::max(a1, a2);
    return Clip(x1 - penWidth / 2, y1 - penWidth / 2, x2 + (penWidth - 1) / 2 + 1, y2 + (penWidth - 1) / 2 + 1, width,
                height);
}

}  // namespace

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

void TBitmap::SetSize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kOpaque | clWhite);
    background_.clear();
    backgroundKept_ = false;
    ink_.assign(static_cast<std::size_t>((width_ + kInkCellWidth - 1) / kInkCellWidth), InkSpan{0, 0});
}

// Records lines' pixels in [x1, x2) x [y1, y2), a non-empty area inside the bitmap.
void TBitmap::AddInk(i64 x1, i64 y1, i64 x2, i64 y2) {
    for (i64 cell = x1 / kInkCellWidth; cell <= (x2 - 1) / kInkCellWidth; ++cell) {
        InkSpan& span = ink_[static_cast<std::size_t>(cell)];
        if (span.top >= span.bottom)
            span = {int(y1), int(y2)};
        else
            span = {std::min(span.top, int(y1)), std::max(span.bottom, int(y2))};
    }
}

void TBitmap::ForgetInk() { std::fill(ink_.begin(), ink_.end(), InkSpan{0, 0}); }

bool TBitmap::HoldsBackground(std::span<const TBlock> blocks) const {
    return backgroundKept_ && std::equal(background_.begin(), background_.end(), blocks.begin(), blocks.end());
}

std::vector<TRect> ChangedArea(const TBitmap& before, const TBitmap& after) {
    const bool sameBackground = before.width_ == after.width_ && before.height_ == after.height_ &&
                                before.backgroundKept_ && after.backgroundKept_ &&
                                before.background_ == after.background_;
    if (!sameBackground) {
        const int width = std::max(before.width_, after.width_);
        const int height = std::max(before.height_, after.height_);
        if (width == 0 || height == 0) return {};
        return {TRect{0, 0, width, height}};
    }
    // Bands of a few cells keep the rectangles few, so the window system gets few
    // pieces, while still leaving out most of the unchanged background.
    constexpr std::size_t kBandCells = 8;
    const std::size_t cells = after.ink_.size();
    std::vector<TRect> rects;
    for (std::size_t band = 0; band < cells; band += kBandCells) {
        int top = INT_MAX;
        int bottom = INT_MIN;
        for (std::size_t cell = band; cell < std::min(band + kBandCells, cells); ++cell)
            for (const TBitmap* bitmap : {&before, &after}) {
                const TBitmap::InkSpan span = bitmap->CellInk(cell);
                if (span.top >= span.bottom) continue;
                top = std::min(top, span.top);
                bottom = std::max(bottom, span.bottom);
            }
        if (top < bottom) {
            const int left = int(band) * TBitmap::kInkCellWidth;
            const int right = std::min(int(band + kBandCells) * TBitmap::kInkCellWidth, after.width_);
            rects.push_back(TRect{left, top, right, bottom});
        }
    }
    return rects;
}

TColor TBitmap::Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x] & ~kOpaque; }

void TBitmap::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    backgroundKept_ = false;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = kOpaque | color;
}

void TCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

// Sets the pen's square around (x, y): offsets -(w / 2) to (w - 1) / 2 on each axis.
void TCanvas::Plot(std::int64_t x, std::int64_t y) {
    const i64 w = std::max(Pen.Width, 1);
    FillClipped(bitmap_.Pixels(), bitmap_.Width(), bitmap_.Height(), x - w / 2, y - w / 2, x + (w - 1) / 2 + 1,
                y + (w - 1) / 2 + 1, Pen.Color);
}

void TCanvas::LineTo(int x, int y) {
    const Axis ax = MakeAxis(penX_, x);
    const Axis ay = MakeAxis(penY_, y);
    MoveTo(x, y);
    if (bitmap_.Width() == 0 || bitmap_.Height() == 0) return;
    const bool xMajor = ax.delta >= ay.delta;
    const Axis& major = xMajor ? ax : ay;
    const Axis& minor = xMajor ? ay : ax;
    if (major.delta == 0) return;

    // A point outside the bitmap still shows when its pen square reaches inside.
    const i64 w = std::max(Pen.Width, 1);
    const StepRange xBounds{-((w - 1) / 2), i64(bitmap_.Width()) - 1 + w / 2};
    const StepRange yBounds{-((w - 1) / 2), i64(bitmap_.Height()) - 1 + w / 2};
    const StepRange steps = ClipSteps(major, minor, xMajor ? xBounds : yBounds, xMajor ? yBounds : xBounds);
    if (steps.first > steps.last) return;

    // Incremental form of MinorOffset from the first visible step on: the remainder of
    // (2 t minor + major) / (2 major) grows by 2 minor per step and carries at most once.
    const u128 start = u128(2) * u128(steps.first) * u128(minor.delta) + u128(major.delta);
    const i64 denominator = 2 * major.delta;
    i64 offset = i64(start / u128(denominator));
    i64 remainder = i64(start % u128(denominator));
    const Clipped ink = LineInk(major, minor, xMajor, steps, offset, w, bitmap_.Width(), bitmap_.Height());
    if (!ink.Empty()) bitmap_.AddInk(ink.left, ink.top, ink.right, ink.bottom);
    // A 1-pixel pen's visible steps all lie inside the bitmap: they are set directly.
    std::uint32_t* const bits = bitmap_.Pixels();
    const std::uint32_t value = kOpaque | Pen.Color;
    for (i64 t = steps.first; t <= steps.last; ++t) {
        const i64 a = major.start + major.sign * t;
        const i64 b = minor.start + minor.sign * offset;
        const i64 x = xMajor ? a : b;
        const i64 y = xMajor ? b : a;
        if (w == 1)
            bits[static_cast<std::size_t>(y) * bitmap_.Width() + static_cast<std::size_t>(x)] = value;
        else
            Plot(x, y);
        remainder += 2 * minor.delta;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++offset;
        }
    }
}

void TCanvas::Fill(i64 x1, i64 y1, i64 x2, i64 y2, TColor color) {
    FillClipped(bitmap_.Pixels(), bitmap_.Width(), bitmap_.Height(), x1, y1, x2, y2, color);
}

void TCanvas::FillRect(int x1, int y1, int x2, int y2) {
    bitmap_.backgroundKept_ = false;
    Fill(x1, y1, x2, y2, Brush.Color);
}

// The outline is the rectangle less its inside: the top and bottom rows and the left
// and right columns between them.
void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    bitmap_.backgroundKept_ = false;
    const i64 left = x1, top = y1, right = x2, bottom = y2;
    const bool hasInside = left + 1 < right - 1 && top + 1 < bottom - 1;
    if (Pen.Color == Brush.Color || !hasInside) {
        Fill(left, top, right, bottom, hasInside ? Brush.Color : Pen.Color);
        return;
    }
    Fill(left, top, right, top + 1, Pen.Color);
    Fill(left, top + 1, left + 1, bottom - 1, Pen.Color);
    Fill(left + 1, top + 1, right - 1, bottom - 1, Brush.Color);
    Fill(right - 1, top + 1, right, bottom - 1, Pen.Color);
    Fill(left, bottom - 1, right, bottom, Pen.Color);
}

void TCanvas::PaintBackground(std::span<const TBlock> blocks) {
    TBitmap& bitmap = bitmap_;
    if (bitmap.HoldsBackground(blocks)) {
        for (std::size_t cell = 0; cell < bitmap.ink_.size(); ++cell) {
            const TBitmap::InkSpan span = bitmap.CellInk(cell);
            if (span.top >= span.bottom) continue;
            const i64 left = i64(cell) * TBitmap::kInkCellWidth;
            const i64 right = left + TBitmap::kInkCellWidth;
            for (const TBlock& block : blocks)
                Fill(std::max<i64>(block.x1, left), std::max<i64>(block.y1, span.top), std::min<i64>(block.x2, right),
                     std::min<i64>(block.y2, span.bottom), block.color);
        }
    } else {
        for (const TBlock& block : blocks) Fill(block.x1, block.y1, block.x2, block.y2, block.color);
        bitmap.background_.assign(blocks.begin(), blocks.end());
    }
    bitmap.backgroundKept_ = true;
    bitmap.ForgetInk();
}

void CopyTopLeft(const TBitmap& source, TBitmap& target) {
    const int width = std::min(source.Width(), target.Width());
    const int height = std::min(source.Height(), target.Height());
    for (int row = 0; row < height; ++row)
        std::copy_n(source.Bits() + static_cast<std::size_t>(row) * source.Width(), width,
                    target.Bits() + static_cast<std::size_t>(row) * target.Width());
}

}  // namespace raster
