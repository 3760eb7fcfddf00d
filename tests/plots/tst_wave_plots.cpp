// SPDX-License-Identifier: GPL-3.0-or-later
// The six plane-wave curve routines: what they draw, which extremes they write, and
// that they draw the rows of a literal evaluation.
#include <QtTest>

#include <cfenv>
#include <cmath>
#include <string>

#include "plots/plot_canvas.h"
#include "plots/wave_plots.h"
#include "state/simulation_state.h"
#include "state/wave_set.h"
#include "tests/plots/literal_waves.h"
#include "tests/support/default_run.h"

namespace {

constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

using Routine = CurveRoutine;

struct RoutineInfo {
    Routine routine;
    Curve curve;
    bool wall;
};

RoutineInfo Info(int index) {
    static const RoutineInfo routines[] = {
        {PlotWavesP, Curve::P, false},         {PlotWavesIm, Curve::Im, false},
        {PlotWavesRe, Curve::Re, false},       {PlotWallWavesP, Curve::P, true},
        {PlotWallWavesIm, Curve::Im, true},    {PlotWallWavesRe, Curve::Re, true},
    };
    return routines[index];
}

// A run with the control panel's initial particle on a plot at zoom 0.04, and the set
// built as at run start (box modes when leftWall).
void SetUpRun(int plotWidth, int plotHeight, int count, bool leftWall) {
    fixture::SetDefaultRun(plotWidth, plotHeight, 0.04);
    const WaveSetChoice choice{true, leftWall, false, std::to_string(count)};
    QCOMPARE(ChooseAndFillWaveSet(SimulationState, choice), WaveSetResult::Ready);
}

using fixture::Extremes;
using fixture::ExtremesOf;
using fixture::SetExtremes;

// Extremes set to values no scan of these sets produces.
void SetSentinelExtremes() {
    SetExtremes({-11, -12, 13, -14, 15});
}

// Columns 1..PlotWidth - 1 where the given row has the colour, and whether any other
// pixel differs from white.
struct FlatLine {
    int onRow = 0;
    int elsewhere = 0;
};
FlatLine CountFlatLine(const raster::TBitmap& bitmap, int row, raster::TColor color) {
    FlatLine line;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const raster::TColor pixel = bitmap.Pixel(x, y) & 0xFFFFFF;
            if (y == row && x >= 1 && pixel == color)
                ++line.onRow;
            else if (pixel != raster::clWhite)
                ++line.elsewhere;
        }
    return line;
}

int DifferentPixels(const raster::TBitmap& a, const raster::TBitmap& b) {
    int different = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) ++different;
    return different;
}

int ColouredPixelsOnRow(const raster::TBitmap& bitmap, int row) {
    int count = 0;
    for (int x = 0; x < bitmap.Width(); ++x)
        if ((bitmap.Pixel(x, row) & 0xFFFFFF) != raster::clWhite) ++count;
    return count;
}

// The curve's literal value at column i, for literal::Plot.
auto LiteralValueAt(bool wall, bool leftWall) {
    return [wall, leftWall](Curve curve, int i) {
        return wall ? literal::WallWaveValue(curve, i, leftWall) : literal::WaveValue(curve, i);
    };
}

}  // namespace

class TestWavePlots : public QObject {
    Q_OBJECT

    // One row per curve routine.
    static void AddRoutineRows() {
        QTest::addColumn<int>("routine");
        QTest::addRow("PlotWavesP") << 0;
        QTest::addRow("PlotWavesIm") << 1;
        QTest::addRow("PlotWavesRe") << 2;
        QTest::addRow("PlotWallWavesP") << 3;
        QTest::addRow("PlotWallWavesIm") << 4;
        QTest::addRow("PlotWallWavesRe") << 5;
    }

private slots:
    // An empty set: P along row 0, Im and Re flat on the middle row, and no fault.
    void emptySetDrawsFlatLines_data() { AddRoutineRows(); }
    void emptySetDrawsFlatLines() {
        QFETCH(int, routine);
        const RoutineInfo info = Info(routine);
        SetUpRun(200, 101, 0, false);
        raster::TBitmap bitmap(200, 101);
        PlotSwitches switches;
        std::feclearexcept(FE_ALL_EXCEPT);
        info.routine(SimulationState, 0, bitmap, switches);
        QCOMPARE(std::fetestexcept(kFaultFlags), 0);
        const int row = info.curve == Curve::P ? 0 : 50;  // round(101 / 2) = round(50.5) = 50
        const FlatLine line = CountFlatLine(bitmap, row, literal::CurveColour(info.curve));
        QCOMPARE(line.onRow, 199);
        QCOMPARE(line.elsewhere, 0);
        // A later frame maps with the extremes the scan found, again without a fault.
        std::feclearexcept(FE_ALL_EXCEPT);
        info.routine(SimulationState, 1, bitmap, switches);
        QCOMPARE(std::fetestexcept(kFaultFlags), 0);
        QCOMPARE(CountFlatLine(bitmap, row, literal::CurveColour(info.curve)).elsewhere, 0);
    }

    // The scan of the first frame writes the routine's own extremes and no others.
    void scanWritesOnlyItsOwnExtremes_data() { AddRoutineRows(); }
    void scanWritesOnlyItsOwnExtremes() {
        QFETCH(int, routine);
        const RoutineInfo info = Info(routine);
        SetUpRun(300, 200, 60, false);
        SetSentinelExtremes();
        const TSimulationState& s = SimulationState;
        raster::TBitmap bitmap(300, 200);
        PlotSwitches switches;
        info.routine(SimulationState, 0, bitmap, switches);
        double lo = 0;
        double hi = 0;
        for (int i = 0; i <= s.PlotWidth; ++i) {
            const double v = info.wall ? literal::WallWaveValue(info.curve, i, false) : literal::WaveValue(info.curve, i);
            if (i == 0 || v > hi) hi = v;
            if (i == 0 || v < lo) lo = v;
        }
        Extremes expected{-11, -12, 13, -14, 15};
        switch (info.curve) {
            case Curve::P: expected.MaxP = hi; break;
            case Curve::Im: expected.MinIm = lo; expected.MaxIm = hi; break;
            case Curve::Re: expected.MinRe = lo; expected.MaxRe = hi; break;
        }
        QVERIFY(ExtremesOf(s) == expected);
        QVERIFY(hi > lo);
    }

    // On a later frame nothing is scanned.
    void laterFramesKeepTheExtremes_data() { AddRoutineRows(); }
    void laterFramesKeepTheExtremes() {
        QFETCH(int, routine);
        SetUpRun(300, 200, 60, false);
        SetSentinelExtremes();
        raster::TBitmap bitmap(300, 200);
        Info(routine).routine(SimulationState, 3, bitmap, PlotSwitches{});
        QVERIFY(ExtremesOf(SimulationState) == Extremes({-11, -12, 13, -14, 15}));
    }

    void imAloneUsesItsOwnRange_data() {
        QTest::addColumn<bool>("wall");
        QTest::addRow("free") << false;
        QTest::addRow("wall") << true;
    }

    // With "Re fi" unchecked the Im curve spans row 0 to the middle row on its own
    // extremes, whatever the real-part extremes hold.
    void imAloneUsesItsOwnRange() {
        QFETCH(bool, wall);
        SetUpRun(400, 300, 80, false);
        SimulationState.MinRe = -1000;
        SimulationState.MaxRe = 1000;
        PlotSwitches switches;
        switches.ReFi = false;
        raster::TBitmap bitmap(400, 300);
        (wall ? PlotWallWavesIm : PlotWavesIm)(SimulationState, 0, bitmap, switches);
        QVERIFY(ColouredPixelsOnRow(bitmap, 0) > 0);
        QVERIFY(ColouredPixelsOnRow(bitmap, 150) > 0);
        for (int y = 151; y < 300; ++y) QCOMPARE(ColouredPixelsOnRow(bitmap, y), 0);
        raster::TBitmap literalBitmap(400, 300);
        literal::Plot(Curve::Im, 0, literalBitmap, switches, LiteralValueAt(wall, false));
        QCOMPARE(DifferentPixels(bitmap, literalBitmap), 0);
    }

    void framesMatchTheLiteralRows_data() {
        QTest::addColumn<bool>("wall");
        QTest::addColumn<bool>("leftWall");
        QTest::addColumn<int>("count");
        QTest::addRow("free, 1000 waves") << false << false << 1000;
        QTest::addRow("wall, 1000 waves") << true << false << 1000;
        QTest::addRow("box, 1000 modes") << true << true << 1000;
        QTest::addRow("free, 3 waves") << false << false << 3;
    }

    // Three frames of P, Im and Re, the first with its scans, drawn by the routines and
    // by a literal evaluation: the same pixels.
    void framesMatchTheLiteralRows() {
        QFETCH(bool, wall);
        QFETCH(bool, leftWall);
        QFETCH(int, count);
        SetUpRun(640, 480, count, leftWall);
        PlotSwitches switches;
        switches.RightWall = wall;
        switches.LeftWall = leftWall;
        switches.Discrete = true;
        const Routine routines[] = {wall ? PlotWallWavesP : PlotWavesP, wall ? PlotWallWavesIm : PlotWavesIm,
                                    wall ? PlotWallWavesRe : PlotWavesRe};
        raster::TBitmap bitmap(640, 480);
        raster::TBitmap literalBitmap(640, 480);
        for (int step = 0; step < 3; ++step) {
            SimulationState.SimTime = step * 700.0;
            const Extremes before = ExtremesOf(SimulationState);
            DrawPlotFrame(SimulationState, bitmap, switches);
            for (Routine routine : routines) routine(SimulationState, step, bitmap, switches);
            const Extremes optimised = ExtremesOf(SimulationState);
            SetExtremes(before);
            DrawPlotFrame(SimulationState, literalBitmap, switches);
            for (Curve curve : {Curve::P, Curve::Im, Curve::Re})
                literal::Plot(curve, step, literalBitmap, switches, LiteralValueAt(wall, leftWall));
            QVERIFY(ExtremesOf(SimulationState) == optimised);
            QCOMPARE(DifferentPixels(bitmap, literalBitmap), 0);
            // The first frame's maximum lies on row 0: the frames compared are not empty.
            if (step == 0) QVERIFY(ColouredPixelsOnRow(bitmap, 0) > 0);
        }
    }
};

QTEST_APPLESS_MAIN(TestWavePlots)
#include "tst_wave_plots.moc"
