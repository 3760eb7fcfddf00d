// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's background on the bitmap at the two screen sizes: a full clear (every
// pixel written, as on a run's first frame or after a wall was switched) against the
// clear of only what the last frame's curves reached, each followed by three curves of
// a moving packet; and the area a window repaints between two such frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/raster/raster.h"

namespace {

struct Screen {
    int width;
    int height;
};

constexpr Screen kScreens[] = {{1920, 1061}, {3840, 2141}};

std::vector<raster::TBlock> Background(Screen s) {
    return {{0, 0, s.width, s.height, raster::clWhite}, {s.width * 9 / 10, 0, s.width, s.height, raster::clGray}};
}

// A packet-like polyline: flat on the middle row, a wave of height amplitude around centre.
void DrawPacket(raster::TBitmap& bitmap, raster::TColor color, double centre, double amplitude) {
    raster::TCanvas& canvas = bitmap.Canvas();
    canvas.Pen.Color = color;
    const double h = bitmap.Height();
    const auto row = [&](int x) {
        const double d = (x - centre) / (bitmap.Width() / 40.0);
        return static_cast<int>(h / 2 - amplitude * h / 2 * std::exp(-d * d) * std::cos(d * 8));
    };
    canvas.MoveTo(1, row(1));
    for (int x = 2; x <= bitmap.Width(); ++x) canvas.LineTo(x, row(x));
}

void DrawFrame(raster::TBitmap& bitmap, int frame) {
    const double centre = bitmap.Width() * (0.2 + 0.0005 * (frame % 1000));
    DrawPacket(bitmap, raster::clRed, centre, 0.9);
    DrawPacket(bitmap, raster::clGreen, centre + 3, 0.7);
    DrawPacket(bitmap, raster::clBlue, centre + 6, 0.7);
}

// keep: the bitmap keeps its background from frame to frame, so only ink is cleared.
void BM_Frame(benchmark::State& state, bool keep) {
    const Screen screen = kScreens[state.range(0)];
    const std::vector<raster::TBlock> blocks = Background(screen);
    raster::TBitmap bitmap(screen.width, screen.height);
    int frame = 0;
    for (auto _ : state) {
        if (!keep) benchmark::DoNotOptimize(bitmap.Bits());  // forgets the background
        bitmap.Canvas().PaintBackground(blocks);
        DrawFrame(bitmap, frame++);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(screen.width) + "x" + std::to_string(screen.height));
}

void BM_ChangedArea(benchmark::State& state) {
    const Screen screen = kScreens[state.range(0)];
    const std::vector<raster::TBlock> blocks = Background(screen);
    raster::TBitmap frames[2] = {raster::TBitmap(screen.width, screen.height),
                                 raster::TBitmap(screen.width, screen.height)};
    for (int i = 0; i < 2; ++i) {
        frames[i].Canvas().PaintBackground(blocks);
        DrawFrame(frames[i], i * 7);
    }
    long long pixels = 0;
    for (auto _ : state) {
        const std::vector<raster::TRect> area = raster::ChangedArea(frames[0], frames[1]);
        pixels = 0;
        for (const raster::TRect& r : area) pixels += static_cast<long long>(r.x2 - r.x1) * (r.y2 - r.y1);
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["share_of_window"] =
        static_cast<double>(pixels) / (static_cast<double>(screen.width) * screen.height);
    state.SetLabel(std::to_string(screen.width) + "x" + std::to_string(screen.height));
}

}  // namespace

BENCHMARK_CAPTURE(BM_Frame, full_clear, false)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, ink_clear, true)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangedArea)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
