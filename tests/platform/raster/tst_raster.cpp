// SPDX-License-Identifier: GPL-3.0-or-later
#include <QList>
#include <QPoint>
#include <QSize>
#include <QTest>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/raster/raster.h"

using namespace raster;

namespace {

// Colours used by the drawing tests; any two distinct non-white colours would do.
constexpr TColor kInk = 0x102030;
constexpr TColor kOther = 0x405060;

// Pixels of the given colour, row by row.
QList<QPoint> PixelsOf(const TBitmap& bitmap, TColor color) {
    QList<QPoint> points;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixel(x, y) == color) points.append(QPoint(x, y));
    return points;
}

// Lists pixels of any colour but white, so a comparison with an expected list also proves that
// nothing else was touched. The colour itself is lost; tests that care about it use PixelsOf.
QList<QPoint> NonWhite(const TBitmap& bitmap) {
    QList<QPoint> points;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixel(x, y) != clWhite) points.append(QPoint(x, y));
    return points;
}

// Row by row, as PixelsOf lists them.
QList<QPoint> RowOrder(QList<QPoint> points) {
    // QList comparison depends on order, so lists written in drawing order must be sorted by y,
    // then x, before they can equal a bitmap scan.
    std::sort(points.begin(), points.end(),
              [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    return points;
}

// Points of [x1, x2) x [y1, y2), row by row.
QList<QPoint> RectPoints(int x1, int y1, int x2, int y2) {
    // An empty or inverted range gives an empty list, as neither loop body runs.
    QList<QPoint> points;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) points.append(QPoint(x, y));
    return points;
}

// Sets the pen square of a point pixel by pixel, dropping what lies outside.
void Stamp(TBitmap& bitmap, long long x, long long y, int width, TColor color) {
    // The square reaches w / 2 back and (w - 1) / 2 forward: width 1 covers offset 0, width 2
    // covers -1 to 0, and width 3 covers -1 to 1. Zero and negative widths count as 1. Positions
    // stay long long until the bounds check has passed, so the casts to int lose nothing.
    const int w = std::max(width, 1);
    for (long long py = y - w / 2; py <= y + (w - 1) / 2; ++py)
        for (long long px = x - w / 2; px <= x + (w - 1) / 2; ++px)
            if (px >= 0 && py >= 0 && px < bitmap.Width() && py < bitmap.Height())
                bitmap.SetPixel(int(px), int(py), color);
}

// A line described along its longer axis, the major one, so that one stepping loop serves all
// eight directions. Deltas are kept as sizes with separate signs, and minor never exceeds steps.
struct RefLine {
    bool xMajor;
    long long major0, minor0;
    int majorSign, minorSign;
    long long steps;  // |major delta|
    long long minor;  // |minor delta|
};

// The differences are taken in long long, because two int coordinates can lie up to 4294967295
// apart. Equal deltas count as x-major. For (2, 1) to (4, 7) the deltas are 2 and 6, so y is the
// major axis, with major0 = 1, minor0 = 2, steps = 6 and minor = 2.
RefLine Describe(int x0, int y0, int x1, int y1) {
    const long long dx = (long long)x1 - x0;
    const long long dy = (long long)y1 - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long dMajor = xMajor ? dx : dy;
    const long long dMinor = xMajor ? dy : dx;
    return RefLine{xMajor,
                   xMajor ? x0 : y0,
                   xMajor ? y0 : x0,
                   dMajor < 0 ? -1 : 1,
                   dMinor < 0 ? -1 : 1,
                   std::llabs(dMajor),
                   std::llabs(dMinor)};
}

// Turns the pair back into x and y; for a steep line the major position is the row.
void StampAt(TBitmap& bitmap, const RefLine& line, long long major, long long minor, int width, TColor color) {
    if (line.xMajor)
        Stamp(bitmap, major, minor, width, color);
    else
        Stamp(bitmap, minor, major, width, color);
}

// Every step of the line from its start, end excluded, with a Bresenham error term and
// no clipping at all: the pixels are dropped one by one when they fall outside.
void ReferenceLine(TBitmap& bitmap, int x0, int y0, int x1, int y1, int width, TColor color) {
    const RefLine line = Describe(x0, y0, x1, y1);
    long long major = line.major0;
    long long minor = line.minor0;
    // Starting at half of the threshold 2 * steps gives rounding to the nearest pixel. For (2, 1)
    // to (4, 7) the error runs 6, 10, 14; the 14 reaches 12, drops to 2 and moves x to 3, so the
    // third point is (3, 3).
    long long error = line.steps;  // 2 t |minor| + |major|, less 2 |major| per minor step
    // Stopping before t = steps leaves the end point out, and a line of zero length draws nothing.
    for (long long t = 0; t < line.steps; ++t) {
        StampAt(bitmap, line, major, minor, width, color);
        major += line.majorSign;
        error += 2 * line.minor;
        // One subtraction is enough, since minor <= steps means that a step adds at most 2 *
        // steps.
        if (error >= 2 * line.steps) {
            error -= 2 * line.steps;
            minor += line.minorSign;
        }
    }
}

// The same line for coordinates too far apart to step: only the major positions that
// can reach the bitmap are visited, each step's minor offset taken from the rounding
// rule t |minor| / |major| (halves away from the start) in 128-bit arithmetic.
void ReferenceLineNearBitmap(TBitmap& bitmap, int x0, int y0, int x1, int y1, int width, TColor color) {
    const RefLine line = Describe(x0, y0, x1, y1);
    const int w = std::max(width, 1);
    const long long extent = line.xMajor ? bitmap.Width() : bitmap.Height();
    // The margin of w on both sides takes in each centre whose pen square can reach the bitmap.
    // Going a little too far is harmless, because Stamp drops what lies outside.
    for (long long c = -w; c < extent + w; ++c) {
        // The step number at which the line stands on major position c. Going left from 10,
        // position 7 is step (7 - 10) * -1 = 3.
        const long long t = (c - line.major0) * line.majorSign;
        // Besides cutting the line at its two ends, this skips everything when steps is 0, so the
        // division below never has a zero divisor.
        if (t < 0 || t >= line.steps) continue;
        // Adding steps before dividing by 2 * steps rounds to the nearest offset. Both t and minor
        // can come close to 2^32, so the doubled product can need 65 bits and would overflow a
        // 64-bit integer.
        const unsigned __int128 numerator =
            (unsigned __int128)(2 * t) * (unsigned __int128)line.minor + (unsigned __int128)line.steps;
        const long long offset = (long long)(numerator / (2 * (unsigned __int128)line.steps));
        StampAt(bitmap, line, c, line.minor0 + line.minorSign * offset, width, color);
    }
}

// The pen has to be set before LineTo, which draws with whatever the canvas holds at that moment.
// The canvas keeps the pen and its position afterwards.
void DrawLine(TBitmap& bitmap, int x0, int y0, int x1, int y1, int width, TColor color) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.Pen.Color = color;
    canvas.Pen.Width = width;
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
}

// A frame's background: white, and grey blocks at the sides when asked for.
std::vector<TBlock> Background(int width, int height, bool left, bool right) {
    // Order matters: the grey blocks lie over the white one, so they must come later in the list.
    // At width 300 the right block covers columns 270 to 299 and the left one 0 to 29. Below width
    // 10 the left block is empty, because width / 10 is 0.
    std::vector<TBlock> blocks{{0, 0, width, height, clWhite}};
    if (right) blocks.push_back({width * 9 / 10, 0, width, height, clGray});
    if (left) blocks.push_back({0, 0, width / 10, height, clGray});
    return blocks;
}

// A polyline over every column with random rows, some far outside the bitmap.
void DrawRandomCurve(TBitmap& bitmap, std::mt19937& random, int penWidth, TColor color) {
    // Rows run from half a height above the bitmap to half a height below it, so segments often
    // cross the top and bottom edges.
    std::uniform_int_distribution<int> row(-bitmap.Height() / 2, bitmap.Height() * 3 / 2);
    std::uniform_int_distribution<int> jump(0, 9);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Pen.Color = color;
    canvas.Pen.Width = penWidth;
    int y = row(random);
    canvas.MoveTo(0, y);
    for (int x = 1; x <= bitmap.Width(); ++x) {
        // One point in ten jumps to a fresh row; the others move by -4 to +5 from the last one.
        y = jump(random) == 0 ? row(random) : y + jump(random) - 4;
        // Another one in ten goes to a point about a billion rows above the bitmap. y itself is
        // kept, so the curve comes back on the next column. The last x equals the width because a
        // line leaves out its end: stopping at width - 1 would leave the last column undrawn.
        canvas.LineTo(x, jump(random) == 0 ? INT_MIN / 2 : y);
    }
}

// A gentle polyline over every column around the middle row, shifted by phase.
void DrawWave(TBitmap& bitmap, int phase, TColor color) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.Pen.Color = color;
    canvas.Pen.Width = 1;
    // Stays within 8 rows of the middle. At height 80 that means rows 32 to 48, the band on which
    // changedAreaHoldsEveryChange bases its limit.
    const auto row = [&](int x) { return bitmap.Height() / 2 + (x + phase) % 17 - 8; };
    canvas.MoveTo(0, row(0));
    for (int x = 1; x <= bitmap.Width(); ++x) canvas.LineTo(x, row(x));
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
    // The sizes are compared first, so the pixel comparison runs only when both buffers hold the
    // same number of pixels.
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Bits(), a.Bits() + std::size_t(a.Width()) * a.Height(), b.Bits());
}

// Pixels in which two bitmaps of one size differ that no rectangle of the list holds.
QList<QPoint> UncoveredChanges(const TBitmap& a, const TBitmap& b, const std::vector<TRect>& rects) {
    QList<QPoint> uncovered;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            if (a.Pixel(x, y) == b.Pixel(x, y)) continue;
            // Rectangles are half-open like the drawing calls: a pixel at x2 or y2 is not held by
            // the rectangle.
            const bool held = std::any_of(rects.begin(), rects.end(), [&](const TRect& r) {
                return r.x1 <= x && x < r.x2 && r.y1 <= y && y < r.y2;
            });
            if (!held) uncovered.append(QPoint(x, y));
        }
    return uncovered;
}

}  // namespace

// Each slot builds its own bitmaps, so the tests do not depend on each other's order. Line drawing
// is checked twice over: against pixel lists worked out by hand, and against the slow reference
// lines above, which share no code with the canvas.
class TestRaster : public QObject {
    Q_OBJECT

private slots:
    void colourConstants_data();
    void colourConstants();
    void bitmapStartsWhite_data();
    void bitmapStartsWhite();
    void setSizeResetsToWhite();
    void bitsLayout();
    void lineExcludesEnd_data();
    void lineExcludesEnd();
    void zeroLengthLineDrawsNothing();
    void polylineDrawsJointsOnce();
    void fillRect_data();
    void fillRect();
    void fillRectEdges();
    void rectangle_data();
    void rectangle();
    void clippedLineMatchesReference_data();
    void clippedLineMatchesReference();
    void hugeLineMatchesReference_data();
    void hugeLineMatchesReference();
    void hugeLineKnownPixels_data();
    void hugeLineKnownPixels();
    void penWidthSquares_data();
    void penWidthSquares();
    void drawingOnEmptyBitmapIsHarmless();
    void rectangleWritesEachPixelOnce();
    void backgroundRepaintMatchesFullFill_data();
    void backgroundRepaintMatchesFullFill();
    void otherDrawingForcesFullBackground_data();
    void otherDrawingForcesFullBackground();
    void changedAreaHoldsEveryChange();
    void changedAreaOfDifferentBackgrounds();
    void copyTopLeft_data();
    void copyTopLeft();
};

void TestRaster::colourConstants_data() {
    QTest::addColumn<TColor>("color");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addRow("clBlack") << clBlack << 0 << 0 << 0;
    QTest::addRow("clWhite") << clWhite << 255 << 255 << 255;
    QTest::addRow("clRed") << clRed << 255 << 0 << 0;
    QTest::addRow("clGreen") << clGreen << 0 << 128 << 0;
    QTest::addRow("clBlue") << clBlue << 0 << 0 << 255;
    QTest::addRow("clGray") << clGray << 128 << 128 << 128;
    QTest::addRow("clOlive") << clOlive << 128 << 128 << 0;
    QTest::addRow("clMaroon") << clMaroon << 128 << 0 << 0;
    QTest::addRow("clYellow") << clYellow << 255 << 255 << 0;
}

void TestRaster::colourConstants() {
    QFETCH(TColor, color);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QCOMPARE(int(RedOf(color)), red);
    QCOMPARE(int(GreenOf(color)), green);
    QCOMPARE(int(BlueOf(color)), blue);
    // Fixes the packing as well as the channel readers: red in bits 16 to 23, green in 8 to 15,
    // blue in 0 to 7. For clGreen, 128 << 8 gives 0x008000.
    QCOMPARE(color, TColor(red << 16 | green << 8 | blue));
}

void TestRaster::bitmapStartsWhite_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("expectedWidth");
    QTest::addColumn<int>("expectedHeight");
    QTest::addRow("3x2") << 3 << 2 << 3 << 2;
    QTest::addRow("1x1") << 1 << 1 << 1 << 1;
    QTest::addRow("zero width") << 0 << 5 << 0 << 5;
    // A negative size becomes zero in that dimension alone; the other one is kept, so -4 by 3 is
    // reported as 0 by 3.
    QTest::addRow("negative width") << -4 << 3 << 0 << 3;
    QTest::addRow("negative height") << 6 << -1 << 6 << 0;
    QTest::addRow("both negative") << -1 << -7 << 0 << 0;
}

void TestRaster::bitmapStartsWhite() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, expectedWidth);
    QFETCH(int, expectedHeight);
    TBitmap bitmap(width, height);
    QCOMPARE(bitmap.Width(), expectedWidth);
    QCOMPARE(bitmap.Height(), expectedHeight);
    // Four bytes for each pixel and no padding at the end of a row. Code that indexes Bits() by y
    // * width + x relies on this.
    QCOMPARE(bitmap.BytesPerLine(), expectedWidth * 4);
    QCOMPARE(PixelsOf(bitmap, clWhite), RectPoints(0, 0, expectedWidth, expectedHeight));
    const int count = expectedWidth * expectedHeight;
    // Looks at the raw words, where the top byte must be FF too; PixelsOf above compares only what
    // Pixel returns.
    QVERIFY(std::all_of(bitmap.Bits(), bitmap.Bits() + count, [](std::uint32_t p) { return p == 0xFFFFFFFFu; }));
}

void TestRaster::setSizeResetsToWhite() {
    TBitmap bitmap(4, 3);
    bitmap.Canvas().Brush.Color = clRed;
    bitmap.Canvas().FillRect(0, 0, 4, 3);
    QCOMPARE(PixelsOf(bitmap, clRed).size(), 12);

    // A new size does not carry over the red pixels, not even those in the corner that both sizes
    // share.
    bitmap.SetSize(5, 2);
    QCOMPARE(bitmap.Width(), 5);
    QCOMPARE(bitmap.Height(), 2);
    QCOMPARE(PixelsOf(bitmap, clWhite), RectPoints(0, 0, 5, 2));

    // Setting the size the bitmap already has must wipe it as well, so SetSize cannot return early
    // when nothing changes.
    bitmap.Canvas().FillRect(0, 0, 5, 2);
    bitmap.SetSize(5, 2);
    QCOMPARE(PixelsOf(bitmap, clWhite), RectPoints(0, 0, 5, 2));

    bitmap.SetSize(-3, 2);
    QCOMPARE(bitmap.Width(), 0);
    QCOMPARE(NonWhite(bitmap), QList<QPoint>());
}

void TestRaster::bitsLayout() {
    TBitmap bitmap(4, 3);
    bitmap.SetPixel(2, 1, 0x123456);
    QCOMPARE(bitmap.Pixel(2, 1), TColor(0x123456));
    // Row 1, column 2 of a bitmap 4 wide is word 1 * 4 + 2 = 6. The stored word has FF in its top
    // byte, which Pixel leaves out of the colour it returns.
    QCOMPARE(bitmap.Bits()[1 * 4 + 2], 0xFF123456u);
    QCOMPARE(bitmap.BytesPerLine(), 16);

    bitmap.Canvas().Brush.Color = clRed;
    bitmap.Canvas().FillRect(0, 2, 1, 3);
    QCOMPARE(bitmap.Bits()[2 * 4 + 0], 0xFFFF0000u);
    QCOMPARE(bitmap.Pixel(0, 2), clRed);

    // Points outside are ignored and leave every pixel as it was.
    bitmap.SetPixel(-1, 0, clBlue);
    // Column 4 of row 0 would be word 4, the first pixel of row 1, so a check of the index alone
    // would let this through; x and y each need their own range check.
    bitmap.SetPixel(4, 0, clBlue);
    bitmap.SetPixel(0, -1, clBlue);
    bitmap.SetPixel(0, 3, clBlue);
    QCOMPARE(NonWhite(bitmap), QList<QPoint>({QPoint(2, 1), QPoint(0, 2)}));
    const std::uint32_t* bits = bitmap.Bits();
    // 12 pixels less the two that were set. This also shows that the ignored calls did not disturb
    // the raw words.
    QCOMPARE(std::count(bits, bits + 12, 0xFFFFFFFFu), 10);
}

// The expected points stand in drawing order, from the start towards the end, and lineExcludesEnd
// sorts them before comparing.
void TestRaster::lineExcludesEnd_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QList<QPoint>>("expected");
    QTest::addRow("horizontal right") << QPoint(2, 3) << QPoint(6, 3) << QList<QPoint>{{2, 3}, {3, 3}, {4, 3}, {5, 3}};
    QTest::addRow("horizontal left") << QPoint(6, 3) << QPoint(2, 3) << QList<QPoint>{{6, 3}, {5, 3}, {4, 3}, {3, 3}};
    QTest::addRow("vertical down") << QPoint(4, 1) << QPoint(4, 5) << QList<QPoint>{{4, 1}, {4, 2}, {4, 3}, {4, 4}};
    QTest::addRow("vertical up") << QPoint(4, 5) << QPoint(4, 1) << QList<QPoint>{{4, 5}, {4, 4}, {4, 3}, {4, 2}};
    QTest::addRow("diagonal") << QPoint(1, 1) << QPoint(5, 5) << QList<QPoint>{{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    QTest::addRow("diagonal up left") << QPoint(5, 5) << QPoint(1, 1) << QList<QPoint>{{5, 5}, {4, 4}, {3, 3}, {2, 2}};
    QTest::addRow("anti-diagonal") << QPoint(1, 6) << QPoint(4, 3) << QList<QPoint>{{1, 6}, {2, 5}, {3, 4}};
    // The column offset is t * 2 / 6 rounded: 0, 0.33, 0.67, 1, 1.33 and 1.67 become 0, 0, 1, 1, 1
    // and 2, added to the starting column 2.
    QTest::addRow("steep") << QPoint(2, 1) << QPoint(4, 7)
                           << QList<QPoint>{{2, 1}, {2, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 6}};
    // The steep case with both directions reversed. Offsets are counted from the start point, so
    // the steps come at the same t as going down.
    QTest::addRow("steep up left") << QPoint(6, 8) << QPoint(4, 2)
                                   << QList<QPoint>{{6, 8}, {6, 7}, {5, 6}, {5, 5}, {5, 4}, {4, 3}};
    QTest::addRow("shallow") << QPoint(1, 2) << QPoint(7, 4)
                             << QList<QPoint>{{1, 2}, {2, 2}, {3, 3}, {4, 3}, {5, 3}, {6, 4}};
    QTest::addRow("single step") << QPoint(3, 3) << QPoint(4, 4) << QList<QPoint>{{3, 3}};
}

void TestRaster::lineExcludesEnd() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QList<QPoint>, expected);
    TBitmap bitmap(10, 10);
    DrawLine(bitmap, from.x(), from.y(), to.x(), to.y(), 1, kInk);
    QCOMPARE(PixelsOf(bitmap, kInk), RowOrder(expected));
    QCOMPARE(bitmap.Pixel(to.x(), to.y()), clWhite);
    // The pen moves to the end point although that pixel stays white. The next LineTo starts there
    // and paints it, which is how a polyline gets its joints.
    QCOMPARE(bitmap.Canvas().PenX(), to.x());
    QCOMPARE(bitmap.Canvas().PenY(), to.y());
}

void TestRaster::zeroLengthLineDrawsNothing() {
    TBitmap bitmap(6, 6);
    DrawLine(bitmap, 3, 2, 3, 2, 1, kInk);
    // A wide pen makes no dot either: without a step there is no position at which the square is
    // put down.
    DrawLine(bitmap, 1, 1, 1, 1, 3, kInk);
    QCOMPARE(NonWhite(bitmap), QList<QPoint>());
    QCOMPARE(bitmap.Canvas().PenX(), 1);
    QCOMPARE(bitmap.Canvas().PenY(), 1);
}

void TestRaster::polylineDrawsJointsOnce() {
    TBitmap bitmap(10, 10);
    TCanvas& canvas = bitmap.Canvas();
    canvas.MoveTo(1, 1);
    QCOMPARE(NonWhite(bitmap), QList<QPoint>());
    canvas.Pen.Color = kInk;
    canvas.LineTo(5, 1);
    QCOMPARE(bitmap.Pixel(5, 1), clWhite);
    // The change of colour between the two lines shows which of them paints the joint (5, 1); with
    // one colour, painting it twice would go unnoticed.
    canvas.Pen.Color = kOther;
    canvas.LineTo(5, 6);

    // The joint belongs to the second line only; the last end point stays unset.
    QCOMPARE(PixelsOf(bitmap, kInk), RectPoints(1, 1, 5, 2));
    // Five pixels, rows 1 to 5 of column 5. With the four of the first line they make the 9
    // checked below.
    QCOMPARE(PixelsOf(bitmap, kOther), RectPoints(5, 1, 6, 6));
    QCOMPARE(bitmap.Pixel(5, 6), clWhite);
    QCOMPARE(NonWhite(bitmap).size(), 9);
}

// The count is worked out by hand for a bitmap of 10 by 8, so it also guards the inside test that
// fillRect applies to each pixel.
void TestRaster::fillRect_data() {
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("y1");
    QTest::addColumn<int>("x2");
    QTest::addColumn<int>("y2");
    QTest::addColumn<int>("count");
    QTest::addRow("inside") << 2 << 1 << 5 << 4 << 9;
    QTest::addRow("single pixel") << 3 << 3 << 4 << 4 << 1;
    QTest::addRow("whole bitmap") << 0 << 0 << 10 << 8 << 80;
    // Only columns 0 to 1 and rows 0 to 2 remain after clipping, 2 * 3 = 6 pixels.
    QTest::addRow("over left and top") << -3 << -2 << 2 << 3 << 6;
    QTest::addRow("over right and bottom") << 8 << 6 << 20 << 20 << 4;
    QTest::addRow("covering") << -100 << -100 << 100 << 100 << 80;
    // The width of this rectangle does not fit in an int, so the corners have to be clipped before
    // any size is computed.
    QTest::addRow("int range") << INT_MIN << INT_MIN << INT_MAX << INT_MAX << 80;
    QTest::addRow("left of bitmap") << -5 << 0 << 0 << 8 << 0;
    QTest::addRow("right of bitmap") << 10 << 0 << 15 << 8 << 0;
    QTest::addRow("above bitmap") << 0 << -4 << 10 << 0 << 0;
    QTest::addRow("below bitmap") << 0 << 8 << 10 << 12 << 0;
    QTest::addRow("zero width") << 4 << 2 << 4 << 6 << 0;
    QTest::addRow("zero height") << 1 << 5 << 9 << 5 << 0;
    // Swapped corners are not put in order; the rectangle counts as empty.
    QTest::addRow("inverted") << 6 << 5 << 2 << 1 << 0;
    QTest::addRow("inverted int range") << INT_MAX << INT_MAX << INT_MIN << INT_MIN << 0;
}

void TestRaster::fillRect() {
    QFETCH(int, x1);
    QFETCH(int, y1);
    QFETCH(int, x2);
    QFETCH(int, y2);
    QFETCH(int, count);
    TBitmap bitmap(10, 8);
    // A pen colour unlike the brush would show up if FillRect drew an outline.
    bitmap.Canvas().Pen.Color = kOther;
    bitmap.Canvas().Brush.Color = kInk;
    bitmap.Canvas().FillRect(x1, y1, x2, y2);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const bool inside = x1 <= x && x < x2 && y1 <= y && y < y2;
            QCOMPARE(bitmap.Pixel(x, y), inside ? kInk : clWhite);
        }
    QCOMPARE(PixelsOf(bitmap, kInk).size(), count);
}

void TestRaster::fillRectEdges() {
    TBitmap bitmap(10, 8);
    bitmap.Canvas().Brush.Color = kInk;
    bitmap.Canvas().FillRect(2, 1, 5, 4);
    QCOMPARE(bitmap.Pixel(2, 1), kInk);     // left and top edges are in
    QCOMPARE(bitmap.Pixel(4, 3), kInk);     // last column and row inside
    QCOMPARE(bitmap.Pixel(5, 1), clWhite);  // right edge is out
    QCOMPARE(bitmap.Pixel(2, 4), clWhite);  // bottom edge is out
    QCOMPARE(bitmap.Pixel(1, 1), clWhite);
    QCOMPARE(bitmap.Pixel(2, 0), clWhite);
}

// The last two columns are the visible pixels of the outline and of the inside on a bitmap of 10
// by 8; together they make the visible part of the rectangle.
void TestRaster::rectangle_data() {
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("y1");
    QTest::addColumn<int>("x2");
    QTest::addColumn<int>("y2");
    QTest::addColumn<int>("outline");
    QTest::addColumn<int>("inside");
    // 5 by 4 is 20 pixels, the inside is 3 by 2 = 6, and 14 remain for the outline.
    QTest::addRow("inside") << 1 << 1 << 6 << 5 << 14 << 6;
    QTest::addRow("3x3") << 2 << 2 << 5 << 5 << 8 << 1;
    // Two columns are both outline, so there is no inside to fill.
    QTest::addRow("2 wide") << 2 << 2 << 4 << 6 << 8 << 0;
    QTest::addRow("1 pixel") << 4 << 4 << 5 << 5 << 1 << 0;
    // The visible part is 4 by 4 = 16. The left and top sides lie outside, so the inside shows
    // columns and rows 0 to 2, which is 9 pixels, and the outline keeps 7. Clipping must not draw
    // a new edge along the border of the bitmap.
    QTest::addRow("over left and top") << -2 << -2 << 4 << 4 << 7 << 9;
    QTest::addRow("outline outside") << -1 << -1 << 11 << 9 << 0 << 80;
    QTest::addRow("int range") << INT_MIN << INT_MIN << INT_MAX << INT_MAX << 0 << 80;
    QTest::addRow("right of bitmap") << 12 << 0 << 20 << 8 << 0 << 0;
    QTest::addRow("zero width") << 3 << 1 << 3 << 6 << 0 << 0;
    QTest::addRow("inverted") << 6 << 5 << 1 << 1 << 0 << 0;
}

void TestRaster::rectangle() {
    QFETCH(int, x1);
    QFETCH(int, y1);
    QFETCH(int, x2);
    QFETCH(int, y2);
    QFETCH(int, outline);
    QFETCH(int, inside);
    TBitmap bitmap(10, 8);
    bitmap.Canvas().Pen.Color = kInk;
    bitmap.Canvas().Brush.Color = kOther;
    bitmap.Canvas().Rectangle(x1, y1, x2, y2);
    // Takes long long so that moving the corners by one in the interior test below cannot overflow
    // at the ends of the int range.
    const auto within = [](long long v, long long lo, long long hi) { return lo <= v && v < hi; };
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const bool inRect = within(x, x1, x2) && within(y, y1, y2);
            const bool interior = within(x, x1 + 1LL, x2 - 1LL) && within(y, y1 + 1LL, y2 - 1LL);
            // The interior is asked first because its pixels also pass inRect.
            QCOMPARE(bitmap.Pixel(x, y), interior ? kOther : inRect ? kInk : clWhite);
        }
    QCOMPARE(PixelsOf(bitmap, kInk).size(), outline);
    QCOMPARE(PixelsOf(bitmap, kOther).size(), inside);
}

void TestRaster::clippedLineMatchesReference_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("width");
    struct Case {
        const char* name;
        QPoint from, to;
    };
    // The bitmap is 64 by 48, so each case meets its edges in a different way. The lines just
    // outside depend on the width: at row 48, width 1 shows nothing, but width 2 reaches back to
    // row 47. At column -1, width 2 covers -2 to -1 and stays hidden, while width 3 reaches column
    // 0.
    const Case cases[] = {
        {"through shallow", {-50, -30}, {150, 90}},
        {"through shallow reversed", {150, 90}, {-50, -30}},
        {"through steep", {10, -100}, {40, 120}},
        {"through steep up left", {70, 130}, {-20, -60}},
        {"enters left", {-37, 5}, {20, 44}},
        {"leaves bottom right", {30, 20}, {100, 71}},
        {"leaves top", {12, 40}, {33, -77}},
        {"passes top left corner", {-20, 10}, {10, -21}},
        {"touches top left corner", {-10, 10}, {10, -10}},
        {"right of bitmap", {70, -5}, {90, 60}},
        {"along bottom row", {-5, 47}, {80, 47}},
        {"just below bottom row", {-5, 48}, {80, 48}},
        {"just left of left column", {-1, -5}, {-1, 60}},
        {"inside", {3, 4}, {60, 29}},
    };
    // Each case runs with three widths, 42 rows in all; the width in the name keeps the row names
    // apart.
    for (const Case& c : cases)
        for (int width : {1, 2, 3}) QTest::addRow("%s, width %d", c.name, width) << c.from << c.to << width;
}

void TestRaster::clippedLineMatchesReference() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, width);
    TBitmap drawn(64, 48);
    DrawLine(drawn, from.x(), from.y(), to.x(), to.y(), width, kInk);
    TBitmap expected(64, 48);
    // Walking each step is affordable here, as the longest of these lines has a few hundred of
    // them. The clipped line must hit the same pixels as the unclipped one, so clipping may not
    // restart the rounding at the edge.
    ReferenceLine(expected, from.x(), from.y(), to.x(), to.y(), width, kInk);
    QCOMPARE(NonWhite(drawn), NonWhite(expected));
}

void TestRaster::hugeLineMatchesReference_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("width");
    struct Case {
        const char* name;
        QPoint from, to;
    };
    // Deltas here go beyond the int range: the steep case has 4000000001 steps. Differences taken
    // in int would overflow, and walking the line step by step would take far too long.
    const Case cases[] = {
        {"to row 1e9", {5, -1}, {5, 1000000000}},
        {"slanted to row 1e9", {10, 0}, {30, 1000000000}},
        {"from row -1e9", {-700, -1000000000}, {40, 20}},
        {"-2e9 to 2e9", {-2000000000, 3}, {2000000000, 7}},
        {"steep across int range", {-2000000000, -2000000000}, {2000000000, 2000000001}},
        {"corners of int range", {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN + 40}},
        {"back from far right", {2000000000, 20}, {-5, 25}},
        {"far outside", {INT_MIN, INT_MIN}, {INT_MAX, -1000}},
    };
    for (const Case& c : cases)
        for (int width : {1, 2, 3}) QTest::addRow("%s, width %d", c.name, width) << c.from << c.to << width;
}

void TestRaster::hugeLineMatchesReference() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, width);
    TBitmap drawn(64, 48);
    DrawLine(drawn, from.x(), from.y(), to.x(), to.y(), width, kInk);
    TBitmap expected(64, 48);
    // Visits only the positions near the bitmap, at most extent + 2 * w of them, where
    // ReferenceLine would need up to four billion steps.
    ReferenceLineNearBitmap(expected, from.x(), from.y(), to.x(), to.y(), width, kInk);
    QCOMPARE(NonWhite(drawn), NonWhite(expected));
    // The pen must hold the end as it was given, not the point at which the line was clipped;
    // otherwise the next segment would start with a wrong slope.
    QCOMPARE(drawn.Canvas().PenX(), to.x());
    QCOMPARE(drawn.Canvas().PenY(), to.y());
}

void TestRaster::hugeLineKnownPixels_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QList<QPoint>>("expected");
    QTest::addRow("to row 1e9") << QPoint(5, -1) << QPoint(5, 1000000000) << RectPoints(5, 0, 6, 48);
    // At column 0 the line has made 2000000000 of its 4000000000 steps, so the row offset is 2 of
    // 4 and the row is 3 + 2 = 5. The next change of row is hundreds of millions of columns away.
    QTest::addRow("-2e9 to 2e9") << QPoint(-2000000000, 3) << QPoint(2000000000, 7) << RectPoints(0, 5, 64, 6);
    QList<QPoint> diagonal;
    for (int i = 0; i < 48; ++i) diagonal.append(QPoint(i, i));
    QTest::addRow("diagonal to 1e9") << QPoint(0, 0) << QPoint(1000000000, 1000000000) << diagonal;
    // Row 0 is reached at a column whose step rounds down, row 1 at the same column.
    QList<QPoint> shifted{{0, 0}};
    // Row 1 is step 2000000001 of 4000000001, with an exact offset just below 2000000000.5. It
    // rounds down to 2000000000, which is column 0 again; from there on each row moves one column
    // right. Arithmetic with too little precision would round this the other way.
    for (int i = 0; i < 47; ++i) shifted.append(QPoint(i, i + 1));
    QTest::addRow("steep across int range")
        << QPoint(-2000000000, -2000000000) << QPoint(2000000000, 2000000001) << shifted;
}

void TestRaster::hugeLineKnownPixels() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QList<QPoint>, expected);
    TBitmap bitmap(64, 48);
    DrawLine(bitmap, from.x(), from.y(), to.x(), to.y(), 1, kInk);
    QCOMPARE(NonWhite(bitmap), RowOrder(expected));
}

void TestRaster::penWidthSquares_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QPoint>>("expected");
    // A line one step to the right paints its start only, so each row built with it shows a single
    // pen square.
    const QPoint right(1, 0);
    QTest::addRow("width 1") << QPoint(3, 3) << QPoint(3, 3) + right << 1 << RectPoints(3, 3, 4, 4);
    // An even width has no centre pixel; the extra column and row go to the left and top, so the
    // square around (3, 3) starts at (2, 2).
    QTest::addRow("width 2") << QPoint(3, 3) << QPoint(3, 3) + right << 2 << RectPoints(2, 2, 4, 4);
    QTest::addRow("width 3") << QPoint(3, 3) << QPoint(3, 3) + right << 3 << RectPoints(2, 2, 5, 5);
    QTest::addRow("width 0") << QPoint(3, 3) << QPoint(3, 3) + right << 0 << RectPoints(3, 3, 4, 4);
    QTest::addRow("negative width") << QPoint(3, 3) << QPoint(3, 3) + right << -4 << RectPoints(3, 3, 4, 4);
    QTest::addRow("width 3 at corner") << QPoint(0, 0) << QPoint(1, 0) << 3 << RectPoints(0, 0, 2, 2);
    // The start is outside, but its square covers columns -2 to 0, so column 0 must be painted. A
    // line cannot be dropped just because its centre misses the bitmap.
    QTest::addRow("width 3 left of bitmap") << QPoint(-1, 3) << QPoint(0, 3) << 3 << RectPoints(0, 2, 1, 5);
    QTest::addRow("width 3 two left of bitmap") << QPoint(-2, 3) << QPoint(-1, 3) << 3 << QList<QPoint>();
    QTest::addRow("width 2 left of bitmap") << QPoint(-1, 3) << QPoint(0, 3) << 2 << QList<QPoint>();
    // Column 8 is the first outside a bitmap 8 wide; width 2 reaches back to column 7. On the left
    // side the same width reaches nothing, as the row above shows.
    QTest::addRow("width 2 right of bitmap") << QPoint(8, 3) << QPoint(9, 3) << 2 << RectPoints(7, 2, 8, 4);
    QTest::addRow("width 3 below bitmap") << QPoint(4, 6) << QPoint(5, 6) << 3 << RectPoints(3, 5, 6, 6);
    // Centres at rows 1 to 3 with squares reaching one row up cover rows 0 to 3. The square widens
    // the line along its direction too, not only across it.
    QTest::addRow("width 2 vertical") << QPoint(3, 1) << QPoint(3, 4) << 2 << RectPoints(2, 0, 4, 4);
    QTest::addRow("width 3 horizontal") << QPoint(1, 2) << QPoint(5, 2) << 3 << RectPoints(0, 1, 6, 4);
}

void TestRaster::penWidthSquares() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, width);
    QFETCH(QList<QPoint>, expected);
    TBitmap bitmap(8, 6);
    DrawLine(bitmap, from.x(), from.y(), to.x(), to.y(), width, kInk);
    QCOMPARE(NonWhite(bitmap), expected);
}

void TestRaster::drawingOnEmptyBitmapIsHarmless() {
    TBitmap bitmap(0, 0);
    TCanvas& canvas = bitmap.Canvas();
    canvas.MoveTo(-5, -5);
    canvas.LineTo(10, 10);
    canvas.FillRect(0, 0, 10, 10);
    canvas.Rectangle(0, 0, 10, 10);
    bitmap.SetPixel(0, 0, kInk);
    // The pen position follows MoveTo and LineTo even when there is no pixel to draw on.
    QCOMPARE(canvas.PenX(), 10);
    QCOMPARE(canvas.PenY(), 10);
    QCOMPARE(bitmap.Width(), 0);
    QCOMPARE(bitmap.Height(), 0);
}

// The outline and the inside are written once each: pixels written earlier under the
// inside keep nothing of the outline's colour, even with both colours differing.
void TestRaster::rectangleWritesEachPixelOnce() {
    TBitmap bitmap(6, 5);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Pen.Color = kInk;
    canvas.Brush.Color = kOther;
    canvas.Rectangle(0, 0, 6, 5);
    QCOMPARE(PixelsOf(bitmap, kOther), RectPoints(1, 1, 5, 4));
    // 30 pixels less the 12 inside leave 18 for the outline.
    QCOMPARE(PixelsOf(bitmap, kInk).size(), 6 * 5 - 4 * 3);
    canvas.Brush.Color = kInk;
    canvas.Rectangle(0, 0, 6, 5);
    QCOMPARE(PixelsOf(bitmap, kInk).size(), 6 * 5);
}

// Frames of moving curves over a background that sometimes changes: repainting only
// what the last frame's lines reached gives the pixels of a full fill every time.
void TestRaster::backgroundRepaintMatchesFullFill_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("penWidth");
    QTest::addRow("plot") << 203 << 61 << 1;
    QTest::addRow("narrow") << 5 << 40 << 1;
    QTest::addRow("cell multiple") << 64 << 33 << 1;
    QTest::addRow("wide pen") << 97 << 50 << 3;
}

void TestRaster::backgroundRepaintMatchesFullFill() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, penWidth);
    TBitmap kept(width, height);
    std::mt19937 random(7);
    for (int frame = 0; frame < 12; ++frame) {
        // Frames 3 and 8 have no side blocks at all; the left block is there in the other even
        // frames. The block list therefore differs between neighbouring frames, and areas must
        // turn from grey to white and back.
        const bool walls = frame % 5 != 3;
        const std::vector<TBlock> blocks = Background(width, height, walls && frame % 2 == 0, walls);
        // The kept bitmap still shows the curves of the previous frame, so whatever
        // PaintBackground fails to cover stays visible in the comparison with the fresh one.
        kept.Canvas().PaintBackground(blocks);
        TBitmap fresh(width, height);
        for (const TBlock& b : blocks) {
            fresh.Canvas().Brush.Color = b.color;
            fresh.Canvas().FillRect(b.x1, b.y1, b.x2, b.y2);
        }
        QVERIFY2(SamePixels(kept, fresh), qPrintable(QStringLiteral("background of frame %1").arg(frame)));
        // A copy of the generator lets both bitmaps draw the same curves: it is put back before
        // the second round, and after that round it has moved on as if only one had been drawn.
        const std::mt19937 state = random;
        for (TColor color : {clRed, clGreen, clBlue}) DrawRandomCurve(kept, random, penWidth, color);
        random = state;
        for (TColor color : {clRed, clGreen, clBlue}) DrawRandomCurve(fresh, random, penWidth, color);
        QVERIFY2(SamePixels(kept, fresh), qPrintable(QStringLiteral("curves of frame %1").arg(frame)));
    }
}

// Drawing other than lines between two backgrounds is not tracked: the next
// background is painted in full and wipes it out.
void TestRaster::otherDrawingForcesFullBackground_data() {
    QTest::addColumn<int>("kind");
    QTest::addRow("SetPixel") << 0;
    QTest::addRow("FillRect") << 1;
    QTest::addRow("Rectangle") << 2;
    QTest::addRow("Bits") << 3;
}

void TestRaster::otherDrawingForcesFullBackground() {
    QFETCH(int, kind);
    TBitmap bitmap(40, 30);
    // Pixel (20, 15), used below, lies in the white part: the grey blocks cover columns 0 to 3 and
    // 36 to 39.
    const std::vector<TBlock> blocks = Background(40, 30, true, true);
    bitmap.Canvas().PaintBackground(blocks);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Pen.Color = kInk;
    canvas.Brush.Color = kInk;
    // Each way changes the same single pixel. The 1 by 1 rectangle is all outline and takes the
    // pen colour, so pen and brush are both set to kInk.
    switch (kind) {
        case 0: bitmap.SetPixel(20, 15, kInk); break;
        case 1: canvas.FillRect(20, 15, 21, 16); break;
        case 2: canvas.Rectangle(20, 15, 21, 16); break;
        case 3: bitmap.Bits()[15 * 40 + 20] = 0xFF000000u | kInk; break;
    }
    QCOMPARE(bitmap.Pixel(20, 15), kInk);
    // The block list is the same as before, so the bitmap has to remember the other drawing;
    // comparing the lists alone would leave the pixel in place.
    canvas.PaintBackground(blocks);
    QCOMPARE(bitmap.Pixel(20, 15), clWhite);
    QVERIFY(PixelsOf(bitmap, kInk).isEmpty());
}

// Two frames drawn one after the other on two bitmaps, as a window shows them in
// turn: every pixel in which the shown frame and the next differ is in the area.
void TestRaster::changedAreaHoldsEveryChange() {
    const int width = 300;
    const int height = 80;
    TBitmap frames[2] = {TBitmap(width, height), TBitmap(width, height)};
    const std::vector<TBlock> blocks = Background(width, height, false, true);
    std::mt19937 random(11);
    std::size_t smallest = std::size_t(width) * height;
    for (int frame = 0; frame < 8; ++frame) {
        // The two bitmaps take turns: next still holds the frame before the shown one until
        // PaintBackground clears it. The changed area therefore has to cover the lines of both
        // bitmaps, old ones to remove and new ones to add.
        TBitmap& next = frames[frame % 2];
        const TBitmap& shown = frames[1 - frame % 2];
        next.Canvas().PaintBackground(blocks);
        if (frame == 5)
            DrawRandomCurve(next, random, 1, clRed);
        else
            DrawWave(next, 5 * frame, frame % 3 == 0 ? clGreen : clBlue);
        const std::vector<TRect> area = ChangedArea(shown, next);
        QCOMPARE(UncoveredChanges(shown, next, area), QList<QPoint>());
        std::size_t pixels = 0;
        for (const TRect& r : area) {
            // Each rectangle must hold at least one pixel and lie inside the bitmap, so a caller
            // can copy it without clipping.
            QVERIFY(0 <= r.x1 && r.x1 < r.x2 && r.x2 <= width);
            QVERIFY(0 <= r.y1 && r.y1 < r.y2 && r.y2 <= height);
            pixels += std::size_t(r.x2 - r.x1) * (r.y2 - r.y1);
        }
        // Frame 0 is left out because the shown bitmap has no background yet, and frames 5 and 6
        // because one of the pair holds the random curve. The waves stay within 17 rows, so 18
        // rows of full width is a limit that a whole-bitmap answer of 80 rows would break.
        if (frame > 0 && frame != 5 && frame != 6) smallest = std::min(smallest, pixels);
    }
    // Once both hold the same background, gentle curves change a band around the middle.
    QVERIFY2(smallest <= std::size_t(width) * 18, qPrintable(QString::number(smallest)));

    TBitmap a(width, height);
    TBitmap b(width, height);
    a.Canvas().PaintBackground(blocks);
    b.Canvas().PaintBackground(blocks);
    QVERIFY(ChangedArea(a, b).empty());
    a.Canvas().Pen.Color = kInk;
    // Paints the single pixel (40, 10). The area may be wider than the change: the expected
    // rectangle takes in columns 0 to 127, but only the one row.
    a.Canvas().MoveTo(40, 10);
    a.Canvas().LineTo(41, 10);
    QCOMPARE(ChangedArea(a, b), (std::vector<TRect>{{0, 10, 128, 11}}));
}

// Different sizes or backgrounds, or drawing that is not tracked: the whole area.
void TestRaster::changedAreaOfDifferentBackgrounds() {
    TBitmap a(30, 20);
    TBitmap b(30, 20);
    const std::vector<TRect> whole{{0, 0, 30, 20}};
    QCOMPARE(ChangedArea(a, b), whole);  // neither painted a background yet
    a.Canvas().PaintBackground(Background(30, 20, false, true));
    // The lists differ only by the left block, 3 columns wide, yet the whole bitmap is expected:
    // backgrounds are compared as a whole and not block by block.
    b.Canvas().PaintBackground(Background(30, 20, true, true));
    QCOMPARE(ChangedArea(a, b), whole);
    b.Canvas().PaintBackground(Background(30, 20, false, true));
    QVERIFY(ChangedArea(a, b).empty());
    // One pixel set outside the line drawing makes the extent of the change unknown, so the answer
    // goes back to the whole bitmap.
    b.SetPixel(3, 3, kInk);
    QCOMPARE(ChangedArea(a, b), whole);
    TBitmap c(25, 40);
    c.Canvas().PaintBackground(Background(25, 40, false, true));
    // For differing sizes the area spans the larger of each dimension: 30 from the first bitmap
    // and 40 from the second.
    QCOMPARE(ChangedArea(a, c), (std::vector<TRect>{{0, 0, 30, 40}}));
    QVERIFY(ChangedArea(TBitmap(0, 5), TBitmap(0, 0)).empty());
}

void TestRaster::copyTopLeft_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addRow("same size") << QSize(7, 5) << QSize(7, 5);
    // One of the sizes is larger in both directions here; the mixed row below needs width and
    // height limited separately.
    QTest::addRow("source larger") << QSize(9, 8) << QSize(4, 3);
    QTest::addRow("source smaller") << QSize(3, 2) << QSize(6, 5);
    QTest::addRow("wider, shorter") << QSize(10, 2) << QSize(4, 6);
    QTest::addRow("empty source") << QSize(0, 0) << QSize(3, 3);
    QTest::addRow("empty target") << QSize(4, 4) << QSize(0, 2);
}

// The overlap of the top-left corners takes the source's pixels; the rest of the
// target keeps its own.
void TestRaster::copyTopLeft() {
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    TBitmap from(source.width(), source.height());
    // The colour encodes the position, so a shifted or transposed copy fails: (3, 2) becomes
    // 0x000203. Red stays 0 in these colours, so none of them can equal kOther.
    for (int y = 0; y < from.Height(); ++y)
        for (int x = 0; x < from.Width(); ++x) from.SetPixel(x, y, TColor(y << 8 | x));
    TBitmap to(target.width(), target.height());
    to.Canvas().Brush.Color = kOther;
    to.Canvas().FillRect(0, 0, to.Width(), to.Height());

    CopyTopLeft(from, to);
    for (int y = 0; y < to.Height(); ++y)
        for (int x = 0; x < to.Width(); ++x) {
            const bool inside = x < from.Width() && y < from.Height();
            QCOMPARE(to.Pixel(x, y), inside ? TColor(y << 8 | x) : kOther);
        }
}

// Starts the tests without any application object; they draw into memory and need no event loop or
// display.
QTEST_APPLESS_MAIN(TestRaster)
#include "tst_raster.moc"
