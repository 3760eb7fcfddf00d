// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/raster/raster.h"
#include "plots/frame_curves.h"
#include "plots/packet_plots.h"
#include "state/simulation_state.h"
#include "tests/plots/literal_packet.h"
#include "tests/support/default_run.h"

Q_DECLARE_METATYPE(Curve)

using raster::TBitmap;
using raster::TColor;

namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 601;
constexpr int kWallColumn = kWidth * 9 / 10;  // 72
// Each drawing check must find at least this many curve points inside the bitmap.
constexpr int kMinInside = 15;

// The packet family, at the wall or free.
const CurveFamily& PacketFamily(bool wall) {
    PlotSwitches sw;
    sw.Discrete = false;
    sw.RightWall = wall;
    return FamilyFor(sw);
}

// One frame's curves as the run draws them, with a fresh cache.
void DrawFrame(int StepIndex, TBitmap& bitmap, const PlotSwitches& sw) {
    FrameCache cache;
    ComposeCurves(cache, SimulationState, StepIndex, bitmap, sw);
}

// A small plot, 80 x 601 pixels, 100 units of x a pixel: the packet starts at column
// 20, its density about 25 columns wide, and the wall stands at column 72; by t = 1000
// the packet has reached the wall.
void SetUpRun(double t) {
    fixture::SetDefaultParticle();
    fixture::SetPlot(kWidth, kHeight, 0.01);
    fixture::SetFrameTime(t);
}

// The curve's values at columns 0..PlotWidth, evaluated literally from the closed form.
std::vector<double> LiteralValues(bool wall, Curve curve) {
    std::vector<double> out;
    for (int i = 0; i <= SimulationState.PlotWidth; ++i)
        out.push_back(wall ? literal::WallPacketValue(curve, i) : literal::PacketValue(curve, i));
    return out;
}

PlotSwitches Only(Curve curve, bool wall) {
    PlotSwitches sw;
    sw.P = curve == Curve::P;
    sw.ImFi = curve == Curve::Im;
    sw.ReFi = curve == Curve::Re;
    sw.RightWall = wall;
    return sw;
}

using literal::Range;

Range MinMax(const std::vector<double>& v) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return {*lo, *hi};
}

// An extreme the program scanned against the literal one: equal up to rounding.
bool Near(double scanned, double literal) { return std::abs(scanned - literal) <= 1e-12 * std::abs(literal); }

// The row of a value before rounding: for P, range.hi is MaxP.
double RowBeforeRounding(Curve curve, double v, Range range) {
    return curve == Curve::P ? literal::DensityY(v, range.hi, kHeight) : literal::PartY(v, range, kHeight);
}

int ExpectedRow(Curve curve, double v, Range range) { return literal::Row(RowBeforeRounding(curve, v, range)); }

// The reference values are not the program's own doubles, so a row within this many
// rows of a half may round either way; either neighbour is then accepted.
constexpr double kRowMargin = 1e-6;

// Checks that the polyline passes (i, row of v_i) for columns 1..W-1 and that column 0
// is untouched; returns how many of those points lie inside the bitmap.
int CheckPolyline(const TBitmap& bitmap, Curve curve, const std::vector<double>& values, Range range) {
    const TColor colour = literal::CurveColour(curve);
    int inside = 0;
    for (int i = 1; i < kWidth; ++i) {
        const double y = RowBeforeRounding(curve, values[static_cast<std::size_t>(i)], range);
        const int rows[] = {literal::Row(y - kRowMargin), literal::Row(y + kRowMargin)};
        if (std::none_of(std::begin(rows), std::end(rows), [](int row) { return row >= 0 && row < kHeight; })) continue;
        ++inside;
        const bool drawn = std::any_of(std::begin(rows), std::end(rows), [&](int row) {
            return row >= 0 && row < kHeight && bitmap.Pixel(i, row) == colour;
        });
        if (!drawn) {
            qWarning("column %d: row %d not drawn", i, rows[0]);
            return -1;
        }
    }
    for (int y = 0; y < kHeight; ++y)
        if (bitmap.Pixel(0, y) != raster::clWhite) return -1;
    return inside;
}

// Pixels of column x in the given colour.
std::vector<int> RowsOf(const TBitmap& bitmap, int x, TColor color) {
    std::vector<int> rows;
    for (int y = 0; y < kHeight; ++y)
        if (bitmap.Pixel(x, y) == color) rows.push_back(y);
    return rows;
}

}  // namespace

class TestPacketPlots : public QObject {
    Q_OBJECT

private slots:
    void init() { SimulationState = TSimulationState{}; }

    // First frame: each routine alone scans its extremes and draws through every row.
    void drawsEachCurve_data() {
        QTest::addColumn<bool>("wall");
        QTest::addColumn<Curve>("curve");
        QTest::addColumn<double>("t");
        for (Curve curve : {Curve::P, Curve::Im, Curve::Re}) {
            const char* name = curve == Curve::P ? "P" : curve == Curve::Im ? "Im" : "Re";
            QTest::addRow("free %s, start", name) << false << curve << 0.0;
            QTest::addRow("free %s, drifted", name) << false << curve << 200.0;
            QTest::addRow("wall %s, start", name) << true << curve << 0.0;
            QTest::addRow("wall %s, at the wall", name) << true << curve << 1000.0;
        }
    }
    void drawsEachCurve() {
        QFETCH(bool, wall);
        QFETCH(Curve, curve);
        QFETCH(double, t);
        SetUpRun(t);
        TBitmap bitmap(kWidth, kHeight);
        DrawFrame(0, bitmap, Only(curve, wall));

        const std::vector<double> values = LiteralValues(wall, curve);
        const Range range = MinMax(values);
        const TSimulationState& s = SimulationState;
        switch (curve) {
            case Curve::P: QVERIFY(Near(s.MaxP, range.hi)); break;
            case Curve::Im: QVERIFY(Near(s.MinIm, range.lo) && Near(s.MaxIm, range.hi)); break;
            case Curve::Re: QVERIFY(Near(s.MinRe, range.lo) && Near(s.MaxRe, range.hi)); break;
        }
        QVERIFY(range.hi > 0);
        const int inside = CheckPolyline(bitmap, curve, values, range);
        QVERIFY(inside >= kMinInside);
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y)
                QVERIFY(bitmap.Pixel(x, y) == raster::clWhite || bitmap.Pixel(x, y) == literal::CurveColour(curve));
    }

    // Im and Re share one range when both check boxes are set, else each has its own,
    // whatever the other pair holds.
    void partRange_data() {
        QTest::addColumn<bool>("wall");
        QTest::addColumn<Curve>("curve");
        QTest::addColumn<bool>("otherChecked");
        QTest::addColumn<bool>("otherScanned");  // else stale extremes of an earlier run
        for (bool wall : {false, true}) {
            const char* family = wall ? "wall" : "free";
            QTest::addRow("%s Im, shared with scanned Re", family) << wall << Curve::Im << true << true;
            QTest::addRow("%s Im, shared with stale Re", family) << wall << Curve::Im << true << false;
            QTest::addRow("%s Im, own range", family) << wall << Curve::Im << false << false;
            if (!wall) QTest::addRow("free Re, shared with scanned Im") << wall << Curve::Re << true << true;
            QTest::addRow("%s Re, shared with stale Im", family) << wall << Curve::Re << true << false;
            QTest::addRow("%s Re, own range", family) << wall << Curve::Re << false << false;
        }
    }
    void partRange() {
        QFETCH(bool, wall);
        QFETCH(Curve, curve);
        QFETCH(bool, otherChecked);
        QFETCH(bool, otherScanned);
        SetUpRun(wall ? 1000.0 : 0.0);
        TSimulationState& s = SimulationState;
        const Curve other = curve == Curve::Im ? Curve::Re : Curve::Im;
        double& otherMin = other == Curve::Im ? s.MinIm : s.MinRe;
        double& otherMax = other == Curve::Im ? s.MaxIm : s.MaxRe;
        PlotSwitches sw = Only(curve, wall);
        (other == Curve::Im ? sw.ImFi : sw.ReFi) = otherChecked;
        if (otherScanned) {
            const Range scanned = MinMax(LiteralValues(wall, other));
            otherMin = scanned.lo;
            otherMax = scanned.hi;
        } else {
            otherMin = -0.02;
            otherMax = 0.03;
        }
        const Range otherRange{otherMin, otherMax};

        // The curve's own extremes from a first frame where only it is checked, then a
        // later frame's routine with the other check box as the case has it.
        FrameCache cache;
        TBitmap first(kWidth, kHeight);
        ComposeCurves(cache, SimulationState, 0, first, Only(curve, wall));
        otherMin = otherRange.lo;
        otherMax = otherRange.hi;
        TBitmap bitmap(kWidth, kHeight);
        PacketFamily(wall).Routines[curve](cache, SimulationState, 1, bitmap, sw);

        QVERIFY(otherMin == otherRange.lo && otherMax == otherRange.hi);
        const std::vector<double> values = LiteralValues(wall, curve);
        const Range own = MinMax(values);
        const Range shared{std::min(own.lo, otherRange.lo), std::max(own.hi, otherRange.hi)};
        const Range used = otherChecked ? shared : own;
        const Range unused = otherChecked ? own : shared;
        bool distinguishes = false;
        for (int i = 1; i < kWidth; ++i)
            if (ExpectedRow(curve, values[i], used) != ExpectedRow(curve, values[i], unused)) distinguishes = true;
        QVERIFY(distinguishes);
        QVERIFY(CheckPolyline(bitmap, curve, values, used) >= kMinInside);
    }

    // A later frame draws with the extremes as they stand and never changes them.
    void laterFrameKeepsExtremes_data() {
        QTest::addColumn<bool>("wall");
        QTest::addColumn<Curve>("curve");
        for (bool wall : {false, true})
            for (Curve curve : {Curve::P, Curve::Im, Curve::Re})
                QTest::addRow("%s %s", wall ? "wall" : "free",
                              curve == Curve::P    ? "P"
                              : curve == Curve::Im ? "Im"
                                                   : "Re")
                    << wall << curve;
    }
    void laterFrameKeepsExtremes() {
        QFETCH(bool, wall);
        QFETCH(Curve, curve);
        SetUpRun(wall ? 1000.0 : 200.0);
        TSimulationState& s = SimulationState;
        s.MaxP = 2e-5;
        s.MinIm = -0.004;
        s.MaxIm = 0.005;
        s.MinRe = -0.006;
        s.MaxRe = 0.003;
        const TSimulationState before = s;
        PlotSwitches sw = Only(curve, wall);
        TBitmap bitmap(kWidth, kHeight);
        DrawFrame(3, bitmap, sw);

        QVERIFY(s.MaxP == before.MaxP && s.MinIm == before.MinIm && s.MaxIm == before.MaxIm);
        QVERIFY(s.MinRe == before.MinRe && s.MaxRe == before.MaxRe);
        const Range range = curve == Curve::P    ? Range{0, before.MaxP}
                            : curve == Curve::Im ? Range{before.MinIm, before.MaxIm}
                                                 : Range{before.MinRe, before.MaxRe};
        const int inside = CheckPolyline(bitmap, curve, LiteralValues(wall, curve), range);
        QVERIFY2(inside >= kMinInside, qPrintable(QString::number(inside)));
    }

    // Right of the wall the values are 0: the density runs along row PlotHeight, outside
    // the bitmap, and each part along the row of 0 in its range.
    void flatRightOfWall_data() {
        QTest::addColumn<Curve>("curve");
        QTest::addRow("P") << Curve::P;
        QTest::addRow("Im") << Curve::Im;
        QTest::addRow("Re") << Curve::Re;
    }
    void flatRightOfWall() {
        QFETCH(Curve, curve);
        SetUpRun(1000);
        TBitmap bitmap(kWidth, kHeight);
        DrawFrame(0, bitmap, Only(curve, true));
        const TColor color = literal::CurveColour(curve);
        QVERIFY(!RowsOf(bitmap, kWallColumn - 2, color).empty());
        const TSimulationState& s = SimulationState;
        for (int x = kWallColumn + 1; x < kWidth; ++x) {
            const std::vector<int> rows = RowsOf(bitmap, x, color);
            if (curve == Curve::P) {
                QVERIFY(rows.empty());
                continue;
            }
            const Range range = curve == Curve::Im ? Range{s.MinIm, s.MaxIm} : Range{s.MinRe, s.MaxRe};
            QVERIFY(range.lo < 0 && range.hi > 0);
            const int zeroRow = literal::PartRow(0.0, range, kHeight);
            QVERIFY(zeroRow > 0 && zeroRow < kHeight / 2);
            QCOMPARE(rows, std::vector<int>{zeroRow});
        }
    }

    // A run's frames drawn on one bitmap, where each frame clears only what the last
    // one drew, have the pixels of the same frames drawn on fresh bitmaps; the walls
    // change on some frames.
    void framesOnOneBitmapMatchFreshBitmaps_data() {
        QTest::addColumn<bool>("wall");
        QTest::addRow("free packet") << false;
        QTest::addRow("packet at the wall") << true;
    }
    void framesOnOneBitmapMatchFreshBitmaps() {
        QFETCH(bool, wall);
        SetUpRun(0);
        FrameCache cache;
        TBitmap first(kWidth, kHeight);
        PlotSwitches firstSwitches;
        firstSwitches.RightWall = wall;
        ComposeCurves(cache, SimulationState, 0, first, firstSwitches);
        TBitmap kept(kWidth, kHeight);
        for (int step = 1; step <= 12; ++step) {
            SetUpRun(step * 90.0);
            PlotSwitches sw;
            sw.RightWall = wall || step % 4 == 1;
            sw.LeftWall = step % 3 == 2;
            TBitmap fresh(kWidth, kHeight);
            for (TBitmap* bitmap : {&kept, &fresh}) {
                DrawPlotFrame(SimulationState, *bitmap, sw);
                ComposeCurves(cache, SimulationState, step, *bitmap, sw, PacketFamily(wall));
            }
            int curvePixels = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    if (kept.Pixel(x, y) != fresh.Pixel(x, y))
                        QFAIL(qPrintable(QString("frame %1, pixel (%2, %3)").arg(step).arg(x).arg(y)));
                    const TColor c = fresh.Pixel(x, y);
                    if (c != raster::clWhite && c != raster::clGray) ++curvePixels;
                }
            QVERIFY(curvePixels >= kMinInside);
        }
    }
};

QTEST_APPLESS_MAIN(TestPacketPlots)
#include "tst_packet_plots.moc"
