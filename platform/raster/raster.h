#pragma once
// Qt-free drawing: colours, a 32-bit pixel buffer and a canvas with the pixel rules
// the plots rely on. Lines exclude their end pixel; rectangles include their left and
// top edges and exclude their right and bottom ones; everything is clipped to the
// bitmap before it is stepped, so far-away coordinates cost nothing.
#include <cstdint>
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

inline constexpr std::uint8_t Red(TColor c) { return (c >> 16) & 0xFF; }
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
    // The outline of [x1, x2) x [y1, y2) in the pen colour, the inside in the brush colour.
    void Rectangle(int x1, int y1, int x2, int y2);

    int PenX() const { return penX_; }
    int PenY() const { return penY_; }

private:
    void Plot(std::int64_t x, std::int64_t y);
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
    // for QImage::Format_RGB32 without copying.
    const std::uint32_t* Bits() const { return pixels_.data(); }
    std::uint32_t* Bits() { return pixels_.data(); }
    int BytesPerLine() const { return width_ * 4; }

    TCanvas& Canvas() { return canvas_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    TCanvas canvas_{*this};
};

}  // namespace raster
