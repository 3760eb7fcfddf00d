// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt-free drawing: colours, a 32-bit pixel buffer and a canvas with the pixel rules
// the plots rely on. Lines exclude their end pixel; rectangles include their left and
// top edges and exclude their right and bottom ones; everything is clipped to the
// bitmap before it is stepped, so far-away coordinates cost nothing.
#include <cstdint>
#include <span>
#include <vector>

namespace raster {

// 0x00RRGGBB.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x800000;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clRed = 0xFF0000;
inline constexpr TColor clYellow = 0xFFFF00;
inline constexpr TColor clBlue = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr std::uint8_t RedOf(TColor c) { return (c >> 16) & 0xFF; }
inline constexpr std::uint8_t GreenOf(TColor c) { return (c >> 8) & 0xFF; }
inline constexpr std::uint8_t BlueOf(TColor c) { return c & 0xFF; }

struct TPen {
    TColor Color = clBlack;
    int Width = 1;  // a square of Width x Width pixels is set for each stepped point
};

struct TBrush {
    TColor Color = clWhite;
};

class TBitmap;

// A solid block of a background: [x1, x2) x [y1, y2) in one colour.
struct TBlock {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    TColor color = clWhite;
    bool operator==(const TBlock&) const = default;
};

// A rectangle of pixels [x1, x2) x [y1, y2).
struct TRect {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool operator==(const TRect&) const = default;
};

class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

    TPen Pen;
    TBrush Brush;

    void MoveTo(int x, int y);
    // Draws from the pen position to (x, y), excluding (x, y); the pen moves there.
    void LineTo(int x, int y);
    // Fills [x1, x2) x [y1, y2) with the brush colour.
    void FillRect(int x1, int y1, int x2, int y2);
    // The outline of [x1, x2) x [y1, y2) in the pen colour, the inside in the brush
    // colour; every pixel is written once.
    void Rectangle(int x1, int y1, int x2, int y2);
    // Fills the blocks in order, each as FillRect would (clipped to the bitmap). When
    // the bitmap already holds exactly these blocks with nothing but lines drawn over
    // them since, only the cells the lines reached are filled again: the pixels are
    // the same as after a full fill, for a fraction of the memory traffic.
    void PaintBackground(std::span<const TBlock> blocks);

    int PenX() const { return penX_; }
    int PenY() const { return penY_; }

private:
    void Plot(std::int64_t x, std::int64_t y);
    void Fill(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, TColor color);
    TBitmap& bitmap_;
    int penX_ = 0;
    int penY_ = 0;
};

class TBitmap {
public:
    TBitmap(int width = 0, int height = 0);
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    void SetSize(int width, int height);  // content becomes white
    int Width() const { return width_; }
    int Height() const { return height_; }

    TColor Pixel(int x, int y) const;  // colour at (x, y); must lie inside
    void SetPixel(int x, int y, TColor color);

    // Rows of 32-bit pixels 0xFFRRGGBB, top to bottom, Width() pixels a row; suitable
    // for QImage::Format_RGB32 without copying. Writing through the non-const pointer
    // is allowed; asking for it makes the next PaintBackground a full one.
    const std::uint32_t* Bits() const { return pixels_.data(); }
    std::uint32_t* Bits() {
        backgroundKept_ = false;
        return pixels_.data();
    }
    int BytesPerLine() const { return width_ * 4; }

    TCanvas& Canvas() { return canvas_; }

    // Lines leave ink; the bitmap keeps, for each cell of kInkCellWidth columns, the
    // rows that lines have reached since the last PaintBackground.
    static constexpr int kInkCellWidth = 16;

    // Rectangles that hold every pixel in which the two bitmaps can differ, for
    // repainting a window that showed one of them with the other. When both hold the
    // same background (same size and blocks, only lines over it) these are the cells
    // either's lines reached, grouped into bands of columns; otherwise the whole area
    // of both. Empty when both are empty.
    friend std::vector<TRect> ChangedArea(const TBitmap& before, const TBitmap& after);

private:
    friend class TCanvas;

    struct InkSpan {
        int top;
        int bottom;  // empty when top >= bottom
    };

    void AddInk(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    void ForgetInk();
    InkSpan CellInk(std::size_t cell) const { return ink_[cell]; }
    bool HoldsBackground(std::span<const TBlock> blocks) const;
    std::uint32_t* Pixels() { return pixels_.data(); }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    // The blocks of the last PaintBackground, valid while backgroundKept_: nothing but
    // lines has been drawn since (their rows are in ink_).
    std::vector<TBlock> background_;
    bool backgroundKept_ = false;
    std::vector<InkSpan> ink_;
    TCanvas canvas_{*this};
};

std::vector<TRect> ChangedArea(const TBitmap& before, const TBitmap& after);

// Copies the pixels where the two bitmaps overlap when their top-left corners meet,
// from source into target.
void CopyTopLeft(const TBitmap& source, TBitmap& target);

}  // namespace raster
