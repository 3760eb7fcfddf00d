// SPDX-License-Identifier: GPL-3.0-or-later
// The six plane-wave curve routines: what they draw, which extremes they write, and
// that they draw the rows of a literal evaluation.
#include <QtTest>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/rtl/errors.h"
#include "platform/rtl/fpguard.h"
#include "plots/frame_curves.h"
#include "plots/plot_canvas.h"
#include "plots/wave_plots.h"
#include "state/simulation_state.h"
#include "state/wave_set.h"
#include "tests/plots/literal_waves.h"
#include "tests/support/default_run.h"

namespace {

constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

struct RoutineInfo {
    Curve curve;
    bool wall;
};

RoutineInfo Info(int index) {
    static const RoutineInfo routines[] = {
        {Curve::P, false}, {Curve::Im, false}, {Curve::Re, false},
        {Curve::P, true},  {Curve::Im, true},  {Curve::Re, true},
    };
    return routines[index];
}

// The switches of the routine's family with only its curve checked.
PlotSwitches OnlyCurveOf(RoutineInfo info, PlotSwitches switches = {}) {
    for (Curve c : kCurves) switches.*TraitsOf(c).CheckBox = c == info.curve;
    switches.Discrete = true;
    switches.RightWall = info.wall;
    return switches;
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
void SetSentinelExtremes() { SetExtremes({-11, -12, 13, -14, 15}); }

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

// The curve's literal value at column i, for literal::Frame.
auto LiteralValueAt(bool wall, bool leftWall) {
    return [wall, leftWall](Curve curve, int i) {
        return wall ? literal::WallWaveValue(curve, i, leftWall) : literal::WaveValue(curve, i);
    };
}

// Inputs at the edge of the double range where one curve's arithmetic faults and
// another's does not; each is a run of two frames at the given times.
enum class Extreme {
    // Two waves of amplitude 1e308 nearly in phase: the real sum overflows at every
    // column, the imaginary one (about 1e301) nowhere.
    RealSumOverflows,
    // w = DBL_MAX, k = 2^970 / 499.5 on 1000 columns: at t = 1 only column 0's phase
    // w t - k x overflows (and its sine is invalid); column 0 is scanned, never drawn.
    ColumnZeroPhaseOverflows,
    // With both walls, 16 waves k_j = (j - 1/2) pi / (R - L), theta_j = 0 and
    // amplitudes (-1)^j 1.2e307: every real term has its full weight, with one sign, at
    // the left-wall column only, where the real sum overflows; the real part's routine
    // never sums that column, and the imaginary sum is 0.
    LeftWallColumnOverflows,
    // Column 0's phase as above, on the first frame (t = 1): the scan's step overflows,
    // then takes the sine and cosine of an infinity (invalid).
    FirstFramePhaseOverflows,
    // The same entry at t = -1 on the later frame: the phase of column 1000, which is
    // drawn, overflows, then its sine and cosine are invalid.
    LaterFramePhaseOverflows,
    // At the wall, k = 1e308 on 100 columns at zoom 1: k c overflows in every column's
    // theta, whose sine and cosine are then invalid, and so does (x - R) k.
    WallThetaOverflows,
    // At the wall with R = -DBL_MAX at zoom 1e-306: the offset c = 25e306 - R, which
    // every routine forms once per call, overflows; no column lies inside the box.
    WallOffsetOverflows,
};

struct ExtremeRun {
    double firstTime;
    double laterTime;
};

ExtremeRun SetUpExtreme(Extreme extreme) {
    TSimulationState& s = SimulationState;
    switch (extreme) {
        case Extreme::RealSumOverflows:
            fixture::SetDefaultRun(100, 200, 1);
            s.WaveCount = 2;
            for (int j = 1; j <= 2; ++j) {
                s.WaveK[j] = j * 1e-9;
                s.WaveOmega[j] = 0;
                s.WaveAmp[j] = 1e308;
            }
            return {0, 1};
        case Extreme::ColumnZeroPhaseOverflows:
            fixture::SetDefaultRun(1000, 200, 1);
            s.WaveCount = 1;
            s.WaveK[1] = 0x1p970 / 499.5;
            s.WaveOmega[1] = DBL_MAX;
            s.WaveAmp[1] = 1;
            return {0, 1};
        case Extreme::LeftWallColumnOverflows: {
            fixture::SetDefaultRun(20, 200, 1);
            const double c = (s.PlotWidth / 4) / s.XZoom - s.RightWallX;
            s.WaveCount = 16;
            for (int j = 1; j <= 16; ++j) {
                s.WaveK[j] = (j - 0.5) * std::numbers::pi / (s.RightWallX - s.LeftWallX);
                s.WaveOmega[j] = -(s.WaveK[j] * c);  // theta_j = w_j 1 + k_j c = 0
                s.WaveAmp[j] = (j % 2 == 0 ? 1 : -1) * 1.2e307;
            }
            return {1, 1};
        }
        case Extreme::FirstFramePhaseOverflows: SetUpExtreme(Extreme::ColumnZeroPhaseOverflows); return {1, 1};
        case Extreme::LaterFramePhaseOverflows: SetUpExtreme(Extreme::ColumnZeroPhaseOverflows); return {0, -1};
        case Extreme::WallThetaOverflows:
            fixture::SetDefaultRun(100, 200, 1);
            s.WaveCount = 1;
            s.WaveK[1] = 1e308;
            s.WaveOmega[1] = 0;
            s.WaveAmp[1] = 1;
            return {0, 1};
        case Extreme::WallOffsetOverflows:
            fixture::SetDefaultRun(100, 200, 1e-306);
            s.RightWallX = -DBL_MAX;
            s.WaveCount = 1;
            s.WaveK[1] = 1;
            s.WaveOmega[1] = 1;
            s.WaveAmp[1] = 1;
            return {0, 1};
    }
    return {};
}

// Draws a frame's curves as the run does, under its fault guard; the platform message
// it ends with, or an empty string.
QString GuardedFrameMessage(FrameCache& cache, int stepIndex, raster::TBitmap& bitmap, const PlotSwitches& switches) {
    try {
        ComposeCurves(cache, SimulationState, stepIndex, bitmap, switches);
    } catch (const rtl::Exception& e) {
        return QString::fromStdString(e.Message());
    }
    return {};
}

int PixelsOfColour(const raster::TBitmap& bitmap, raster::TColor color) {
    int count = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if ((bitmap.Pixel(x, y) & 0xFFFFFF) == color) ++count;
    return count;
}

}  // namespace

Q_DECLARE_METATYPE(Extreme)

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
        const PlotSwitches switches = OnlyCurveOf(info);
        FrameCache cache;
        std::feclearexcept(FE_ALL_EXCEPT);
        ComposeCurves(cache, SimulationState, 0, bitmap, switches);
        QCOMPARE(std::fetestexcept(kFaultFlags), 0);
        const int row = info.curve == Curve::P ? 0 : 50;  // round(101 / 2) = round(50.5) = 50
        const FlatLine line = CountFlatLine(bitmap, row, literal::CurveColour(info.curve));
        QCOMPARE(line.onRow, 199);
        QCOMPARE(line.elsewhere, 0);
        // A later frame maps with the extremes the scan found, again without a fault.
        std::feclearexcept(FE_ALL_EXCEPT);
        ComposeCurves(cache, SimulationState, 1, bitmap, switches);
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
        FrameCache cache;
        ComposeCurves(cache, SimulationState, 0, bitmap, OnlyCurveOf(info));
        double lo = 0;
        double hi = 0;
        for (int i = 0; i <= s.PlotWidth; ++i) {
            const double v =
                info.wall ? literal::WallWaveValue(info.curve, i, false) : literal::WaveValue(info.curve, i);
            if (i == 0 || v > hi) hi = v;
            if (i == 0 || v < lo) lo = v;
        }
        Extremes expected{-11, -12, 13, -14, 15};
        switch (info.curve) {
            case Curve::P: expected.MaxP = hi; break;
            case Curve::Im:
                expected.MinIm = lo;
                expected.MaxIm = hi;
                break;
            case Curve::Re:
                expected.MinRe = lo;
                expected.MaxRe = hi;
                break;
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
        FrameCache cache;
        ComposeCurves(cache, SimulationState, 3, bitmap, OnlyCurveOf(Info(routine)));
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
        const PlotSwitches switches = OnlyCurveOf({Curve::Im, wall});
        raster::TBitmap bitmap(400, 300);
        FrameCache cache;
        ComposeCurves(cache, SimulationState, 0, bitmap, switches);
        QVERIFY(ColouredPixelsOnRow(bitmap, 0) > 0);
        QVERIFY(ColouredPixelsOnRow(bitmap, 150) > 0);
        for (int y = 151; y < 300; ++y) QCOMPARE(ColouredPixelsOnRow(bitmap, y), 0);
        raster::TBitmap literalBitmap(400, 300);
        literal::Frame(0, literalBitmap, switches, LiteralValueAt(wall, false));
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
        FrameCache cache;
        raster::TBitmap bitmap(640, 480);
        raster::TBitmap literalBitmap(640, 480);
        for (int step = 0; step < 3; ++step) {
            SimulationState.SimTime = step * 700.0;
            const Extremes before = ExtremesOf(SimulationState);
            DrawPlotFrame(SimulationState, bitmap, switches);
            ComposeCurves(cache, SimulationState, step, bitmap, switches);
            const Extremes optimised = ExtremesOf(SimulationState);
            SetExtremes(before);
            DrawPlotFrame(SimulationState, literalBitmap, switches);
            literal::Frame(step, literalBitmap, switches, LiteralValueAt(wall, leftWall));
            QVERIFY(ExtremesOf(SimulationState) == optimised);
            QCOMPARE(DifferentPixels(bitmap, literalBitmap), 0);
            // The first frame's maximum lies on row 0: the frames compared are not empty.
            if (step == 0) QVERIFY(ColouredPixelsOnRow(bitmap, 0) > 0);
        }
    }

    // A curve meets only the faults of what its own routine computes: P both sums, Im
    // the imaginary and Re the real one, on a later frame only the drawn columns
    // 1..PlotWidth, and with the walls only the columns inside its own box. Each run is
    // that curve alone, as with only its check box set.
    void faultsOnlyFromWhatTheCurveComputes_data() {
        QTest::addColumn<Extreme>("extreme");
        QTest::addColumn<int>("routine");
        QTest::addColumn<QString>("message");  // empty: both frames are drawn
        const QString overflow = rtl::kOverflowMessage;
        QTest::addRow("real sum overflows: Im fi") << Extreme::RealSumOverflows << 1 << QString();
        QTest::addRow("real sum overflows: Re fi") << Extreme::RealSumOverflows << 2 << overflow;
        QTest::addRow("real sum overflows: P") << Extreme::RealSumOverflows << 0 << overflow;
        QTest::addRow("column 0's phase overflows: P") << Extreme::ColumnZeroPhaseOverflows << 0 << QString();
        QTest::addRow("column 0's phase overflows: Im fi") << Extreme::ColumnZeroPhaseOverflows << 1 << QString();
        QTest::addRow("column 0's phase overflows: Re fi") << Extreme::ColumnZeroPhaseOverflows << 2 << QString();
        QTest::addRow("left-wall column overflows: Re fi") << Extreme::LeftWallColumnOverflows << 5 << QString();
        QTest::addRow("left-wall column overflows: Im fi") << Extreme::LeftWallColumnOverflows << 4 << QString();
        QTest::addRow("left-wall column overflows: P") << Extreme::LeftWallColumnOverflows << 3 << overflow;
        // One step meets an overflow and then an invalid operation: the first is named.
        QTest::addRow("first frame's phase overflows: P") << Extreme::FirstFramePhaseOverflows << 0 << overflow;
        QTest::addRow("first frame's phase overflows: Im fi") << Extreme::FirstFramePhaseOverflows << 1 << overflow;
        QTest::addRow("first frame's phase overflows: Re fi") << Extreme::FirstFramePhaseOverflows << 2 << overflow;
        QTest::addRow("later frame's phase overflows: P") << Extreme::LaterFramePhaseOverflows << 0 << overflow;
        QTest::addRow("later frame's phase overflows: Im fi") << Extreme::LaterFramePhaseOverflows << 1 << overflow;
        QTest::addRow("later frame's phase overflows: Re fi") << Extreme::LaterFramePhaseOverflows << 2 << overflow;
        QTest::addRow("wall theta overflows: P") << Extreme::WallThetaOverflows << 3 << overflow;
        QTest::addRow("wall theta overflows: Im fi") << Extreme::WallThetaOverflows << 4 << overflow;
        QTest::addRow("wall theta overflows: Re fi") << Extreme::WallThetaOverflows << 5 << overflow;
        // The offset alone, with no column summed.
        QTest::addRow("wall offset overflows: P") << Extreme::WallOffsetOverflows << 3 << overflow;
        QTest::addRow("wall offset overflows: Im fi") << Extreme::WallOffsetOverflows << 4 << overflow;
        QTest::addRow("wall offset overflows: Re fi") << Extreme::WallOffsetOverflows << 5 << overflow;
    }
    void faultsOnlyFromWhatTheCurveComputes() {
        QFETCH(Extreme, extreme);
        QFETCH(int, routine);
        QFETCH(QString, message);
        const RoutineInfo info = Info(routine);
        const ExtremeRun run = SetUpExtreme(extreme);
        PlotSwitches switches = OnlyCurveOf(info);
        switches.LeftWall = extreme == Extreme::LeftWallColumnOverflows;
        FrameCache cache;
        const raster::TColor colour = literal::CurveColour(info.curve);
        QString ended;
        for (int step = 0; step < 2 && ended.isEmpty(); ++step) {
            SimulationState.SimTime = step == 0 ? run.firstTime : run.laterTime;
            raster::TBitmap bitmap(SimulationState.PlotWidth, SimulationState.PlotHeight);
            ended = GuardedFrameMessage(cache, step, bitmap, switches);
            if (ended.isEmpty()) QVERIFY2(PixelsOfColour(bitmap, colour) > 0, "nothing drawn");
        }
        QCOMPARE(ended, message);
        std::feclearexcept(FE_ALL_EXCEPT);
    }

    // A later frame's routine takes each column's value and then its row, so a row that
    // overflows at column 1 comes before a value that is invalid at a later column. At
    // zoom -1 the columns 0..90 lie right of R = -90 and are outside the real part's box
    // (value 0); a NaN LeftWallX makes the left-wall test of columns 91..100 invalid. The
    // first frame's extremes +-1.7e308 make the row of 0 overflow: (0 - lo) * h.
    void laterFrameRowBeforeALaterValue() {
        fixture::SetDefaultRun(100, 200, -1);
        TSimulationState& s = SimulationState;
        s.LeftWallX = NAN;
        s.WaveCount = 1;
        s.WaveK[1] = 1;
        s.WaveOmega[1] = 0;
        s.WaveAmp[1] = 1;
        s.MinRe = -1.7e308;
        s.MaxRe = 1.7e308;
        PlotSwitches switches = OnlyCurveOf({Curve::Re, true});
        switches.LeftWall = true;
        FrameCache cache;
        raster::TBitmap bitmap(s.PlotWidth, s.PlotHeight);
        QCOMPARE(GuardedFrameMessage(cache, 1, bitmap, switches), QString(rtl::kOverflowMessage));
        std::feclearexcept(FE_ALL_EXCEPT);
    }
};

QTEST_APPLESS_MAIN(TestWavePlots)
#include "tst_wave_plots.moc"
