// SPDX-License-Identifier: GPL-3.0-or-later
// The plot frame and the scan-and-draw convention shared by every curve routine.
#include <QTest>

#include <bit>
#include <limits>
#include <vector>

#include "platform/raster/raster.h"
#include "platform/rtl/errors.h"
#include "platform/rtl/fpguard.h"
#include "plots/frame_curves.h"
#include "plots/pass_formulas.h"
#include "plots/plot_canvas.h"
#include "state/simulation_state.h"
#include "tests/support/default_run.h"

using raster::TBitmap;

namespace {

// A value function over a fixed table of column values.
std::vector<double> g_values;
// The family templates take plain functions, which cannot capture, so the table travels through
// g_values. A test fills it before composing a frame, with one entry per column from 0 to
// PlotWidth inclusive. The table outlives the test, so each user sets its own.
void TableValues(FrameCache&, const TSimulationState&, Curve, const PlotSwitches&, std::vector<double>& out) {
    out = g_values;
}

// A value function with one column computed from run-time operands, so that its fault
// is really raised: numerator / denominator in column 2.
double g_numerator = 1;
// With both operands left at 1 the quotient is an ordinary 1.0. They are globals that init() does
// not reset, so a test using FaultingValues assigns both first.
double g_denominator = 1;
// Yields four columns, which fits PlotWidth = 3. The fault sits after two good values and before
// the smallest one, so a scan that stored its extremes as it went would already have changed them
// when the fault is met.
void FaultingValues(FrameCache&, const TSimulationState&, Curve, const PlotSwitches&, std::vector<double>& out) {
    double faulting = g_numerator / g_denominator;
    rtl::Observe(faulting);
    out = {1.0, 2.0, faulting, -3.0};
}

// Sets only the two boxes that decide whether Im and Re share a value range; the other switches
// keep their defaults.
PlotSwitches Switches(bool im, bool re) {
    PlotSwitches sw;
    sw.ImFi = im;
    sw.ReFi = re;
    return sw;
}

// Only the curve's check box set.
PlotSwitches Only(Curve curve) {
    // CheckBox is a pointer to member, so one loop sets the box of the wanted curve and clears
    // those of the others. Switches that belong to no curve, such as the walls, stay at their
    // defaults.
    PlotSwitches sw;
    for (Curve c : kCurves) sw.*TraitsOf(c).CheckBox = c == curve;
    return sw;
}

// A family whose every curve takes its values from values.
template <CurveValuesFn values>
const CurveFamily kFamilyOf{
    {CurveRoutineOf<Curve::P, values>, CurveRoutineOf<Curve::Im, values>, CurveRoutineOf<Curve::Re, values>}, values};

// A frame of the run's own path with the given values.
template <CurveValuesFn values>
void Frame(int StepIndex, TBitmap& bitmap, const PlotSwitches& sw, FrameCache& cache) {
    // Works on the global SimulationState, so a scan made here leaves its extremes where the tests
    // read them. StepIndex decides whether a scan happens: 0 scans and then draws, a later index
    // draws with the stored extremes.
    ComposeCurves(cache, SimulationState, StepIndex, bitmap, sw, kFamilyOf<values>);
}
template <CurveValuesFn values>
void FirstFrame(TBitmap& bitmap, const PlotSwitches& sw) {
    // A fresh cache for each call, so nothing kept for an earlier frame can reach this one.
    FrameCache cache;
    Frame<values>(0, bitmap, sw, cache);
}

// The row of a density or of an Im value, as a draw pass maps it.
int DensityRow(double p, double maxP, int height) {
    // A local state keeps the mapping independent of the global one; only the maximum and the
    // height are set, since a density is measured from zero.
    TSimulationState s;
    s.MaxP = maxP;
    s.PlotHeight = height;
    return RowMapping(s, Curve::P, Only(Curve::P)).Row(p);
}
// Only the Im box is checked, so the mapping uses the Im range alone and MinRe and MaxRe need no
// values.
int PartRow(double v, PartRange range, int height) {
    TSimulationState s;
    s.MinIm = range.lo;
    s.MaxIm = range.hi;
    s.PlotHeight = height;
    return RowMapping(s, Curve::Im, Only(Curve::Im)).Row(v);
}

}  // namespace

// Qt Test runs each private slot as a test, once per row when a slot of the same name ending in
// _data supplies a table. The tests share the global state, so none may rely on what another left
// there.
class TestPlotCanvas : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so each row
    // starts from default extremes and sizes.
    void init() {
        SimulationState = TSimulationState{};
        rtl::ClearFpFaults();  // as the run's guard leaves them before every curve routine
    }

    // Each wall covers a tenth of the width, with fractions cut off. For 1023 columns the left
    // block is 102 wide, columns 0 to 101, and the right one starts at 920, from 920.7. The uneven
    // width is there to pin that rounding.
    void frameAndWallBlocks_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("firstRightGrey");  // -1: none
        QTest::addColumn<int>("lastLeftGrey");    // -1: none
        QTest::addRow("1000 both") << 1000 << true << true << 900 << 99;
        QTest::addRow("1023 both") << 1023 << true << true << 920 << 101;
        QTest::addRow("1000 right only") << 1000 << true << false << 900 << -1;
        QTest::addRow("1023 left only") << 1023 << false << true << -1 << 101;
        QTest::addRow("no walls") << 1000 << false << false << -1 << -1;
    }
    void frameAndWallBlocks() {
        QFETCH(int, width);
        QFETCH(bool, right);
        QFETCH(bool, left);
        QFETCH(int, firstRightGrey);
        QFETCH(int, lastLeftGrey);
        SimulationState.PlotWidth = width;
        SimulationState.PlotHeight = 7;
        TBitmap bitmap(width, 7);
        bitmap.Canvas().Pen.Color = raster::clRed;
        bitmap.Canvas().MoveTo(0, 3);
        // The line crosses the full width on row 3, one of the rows checked below, so the test
        // passes only if the frame paints over old content.
        bitmap.Canvas().LineTo(width, 3);  // leftovers of an earlier frame
        PlotSwitches sw;
        sw.RightWall = right;
        sw.LeftWall = left;
        DrawPlotFrame(SimulationState, bitmap, sw);
        for (int x = 0; x < width; ++x) {
            // The two -1 markers need different handling: x <= -1 is false for every column, while
            // x >= -1 would be true for every column and so needs the explicit sign test.
            const bool grey = (firstRightGrey >= 0 && x >= firstRightGrey) || x <= lastLeftGrey;
            // The top, middle and bottom rows stand for the full height of 7.
            for (int y : {0, 3, 6}) {
                if (bitmap.Pixel(x, y) != (grey ? raster::clGray : raster::clWhite))
                    QFAIL(qPrintable(QString("pixel (%1, %2)").arg(x).arg(y)));
            }
        }
    }

    // Density rows run downwards from the maximum at 0 to zero at PlotHeight. An exact half goes
    // to the even row: 300.5 gives 300 and 301.5 gives 302. A zero maximum would mean 0/0, so it
    // has a fixed row instead, and a quotient too large for a double ends at the lowest int.
    void densityRows_data() {
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("maxP");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("row");
        QTest::addRow("max on row 0") << 2.5 << 2.5 << 600 << 0;
        QTest::addRow("zero on row PlotHeight") << 0.0 << 2.5 << 600 << 600;
        QTest::addRow("half, odd height ties to even") << 0.5 << 1.0 << 601 << 300;  // 300.5
        QTest::addRow("tie up to even") << 0.5 << 1.0 << 603 << 302;                 // 301.5
        QTest::addRow("empty range on row 0") << 0.0 << 0.0 << 600 << 0;
        QTest::addRow("far above is clamped") << 1e300 << 1e-300 << 600 << INT32_MIN;
    }
    void densityRows() {
        QFETCH(double, p);
        QFETCH(double, maxP);
        QFETCH(int, height);
        // QTEST compares the computed value with the expected one in the named column of the
        // current row.
        QTEST(DensityRow(p, maxP, height), "row");
    }

    // Im and Re use the upper half for their range: hi lies on row 0 and lo on half the height.
    // With range -1 to 1 and height 600, zero is halfway up, at 150, and -3 lies one full range
    // below lo, at 300 + 300 = 600. If lo equals hi there is nothing to divide by, and every value
    // takes the row of lo.
    void partRows_data() {
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("row");
        QTest::addRow("hi on row 0") << 3.0 << -1.0 << 3.0 << 600 << 0;
        QTest::addRow("lo on the middle row") << -1.0 << -1.0 << 3.0 << 600 << 300;
        QTest::addRow("lo, odd height") << -1.0 << -1.0 << 3.0 << 601 << 300;  // round(300.5)
        QTest::addRow("zero at a quarter") << 0.0 << -1.0 << 1.0 << 600 << 150;
        QTest::addRow("below lo falls in the lower half") << -3.0 << -1.0 << 1.0 << 600 << 600;
        QTest::addRow("empty range on the row of lo") << 5.0 << 2.0 << 2.0 << 601 << 300;
    }
    void partRows() {
        QFETCH(double, v);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(int, height);
        QTEST(PartRow(v, PartRange{lo, hi}, height), "row");
    }

    void scanKeepsEqualValuesAndWritesOnlyItsOwnExtremes() {
        TSimulationState& s = SimulationState;
        // Marker values in the fields that an Im scan must leave alone; they differ from each
        // other and from the scanned values, so a write to the wrong field shows.
        s.MaxP = 11;
        s.MinRe = 12;
        s.MaxRe = 13;
        // Both extremes occur twice and signed zeros are mixed in; repeats must not disturb the
        // result.
        ScanCurve(SimulationState, Curve::Im, std::vector<double>{-0.0, 2.0, 0.0, 2.0, -1.0, -1.0});
        QCOMPARE(s.MaxIm, 2.0);
        QCOMPARE(s.MinIm, -1.0);
        QCOMPARE(s.MaxP, 11.0);
        QCOMPARE(s.MinRe, 12.0);
        QCOMPARE(s.MaxRe, 13.0);
        // Column 0 initialises; a later +0 does not replace a -0 maximum.
        ScanCurve(SimulationState, Curve::P, std::vector<double>{-0.0, 0.0});
        // Since -0.0 == 0.0, an ordinary comparison could not tell which zero was kept; only the
        // sign bit can. It stays set because 0.0 is not greater than -0.0.
        QVERIFY(std::signbit(s.MaxP));
    }

    // A first-frame scan whose values fault writes no extreme; the guard raises the
    // fault's error.
    void faultingScanKeepsThePreviousExtremes_data() {
        QTest::addColumn<int>("curve");
        QTest::addColumn<double>("numerator");
        QTest::addColumn<double>("denominator");
        QTest::addColumn<QString>("message");
        // The three quotients each raise a different fault: 0/0 is invalid, 1/0 divides by zero,
        // and 1e308 / 1e-10 would be 1e318, beyond the largest double of about 1.8e308.
        const struct {
            const char* name;
            double numerator;
            double denominator;
            const char* message;
        } faults[] = {{"0/0", 0.0, 0.0, rtl::kInvalidOpMessage},
                      {"1/0", 1.0, 0.0, rtl::kZeroDivideMessage},
                      {"overflow", 1e308, 1e-10, rtl::kOverflowMessage}};
        // Every fault is paired with every curve because each curve stores its extremes in
        // different fields.
        for (const auto& fault : faults)
            for (Curve curve : kCurves)
                QTest::addRow("%s, curve %d", fault.name, int(curve))
                    << int(curve) << fault.numerator << fault.denominator << fault.message;
    }
    void faultingScanKeepsThePreviousExtremes() {
        QFETCH(int, curve);
        QFETCH(double, numerator);
        QFETCH(double, denominator);
        QFETCH(QString, message);
        TSimulationState& s = SimulationState;
        s.PlotWidth = 3;
        s.PlotHeight = 10;
        // Five distinct values in the order MaxP, MinIm, MaxIm, MinRe, MaxRe, so a changed or
        // swapped field is noticed.
        const fixture::Extremes before{5, -6, 7, -8, 9};
        fixture::SetExtremes(before);
        g_numerator = numerator;
        g_denominator = denominator;
        TBitmap bitmap(4, 10);
        // Stays empty if nothing is thrown, in which case the message comparison below fails.
        QString raised;
        try {
            FirstFrame<FaultingValues>(bitmap, Only(Curve(curve)));
        } catch (const rtl::EMathError& error) {
            raised = QString::fromStdString(error.Message());
        }
        QCOMPARE(raised, message);
        QVERIFY(fixture::ExtremesOf(s) == before);
    }

    // The same values without the fault are committed.
    void scanWithoutAFaultCommits() {
        TSimulationState& s = SimulationState;
        s.PlotWidth = 3;
        // 4 / 2 makes the columns 1, 2, 2, -3, so the Re range becomes -3 to 2 while the P and Im
        // extremes keep their earlier values.
        g_numerator = 4;
        g_denominator = 2;
        fixture::SetExtremes({5, -6, 7, -8, 9});
        TBitmap bitmap(4, 10);
        FirstFrame<FaultingValues>(bitmap, Only(Curve::Re));
        QCOMPARE(s.MinRe, -3.0);
        QCOMPARE(s.MaxRe, 2.0);
        QCOMPARE(s.MaxP, 5.0);
        QCOMPARE(s.MinIm, -6.0);
        QCOMPARE(s.MaxIm, 7.0);
    }

    // A scan or draw step raises the error of the first fault its arithmetic meets, in
    // the order its formulas are written, with the status flags and without them.
    void passesNameTheirFirstFault_data() {
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<bool>("draw");
        QTest::addColumn<int>("curve");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<bool>("severalKinds");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("Invalid floating point operation");
        const QString overflow = QStringLiteral("Floating point overflow");
        // Column 1 gives 1.6e308 + 1.6e308 for both differences, so both become infinite and their
        // quotient is invalid as well. Two kinds of fault are raised, and the overflow must be
        // named because it comes first.
        QTest::addRow("draw: v - lo and hi - lo overflow, then inf/inf")
            << true << int(Curve::Im) << -1.6e308 << 1.6e308 << QList<double>{0, 1.6e308, -1e308} << true << overflow;
        // Here v equals lo, so v - lo is 0 and zero over infinity is a valid 0; the range is the
        // only thing that overflows.
        QTest::addRow("draw: hi - lo overflows alone") << true << int(Curve::Re) << -1.6e308 << 1.6e308
                                                       << QList<double>{0, -1.6e308, -1.6e308} << false << overflow;
        // Both differences are 2e307 and fit, but 2e307 times the height of 10 is 2e308, which
        // does not.
        QTest::addRow("draw: (v - lo) * h overflows alone")
            << true << int(Curve::Im) << -1e307 << 1e307 << QList<double>{0, 1e307, 0} << false << overflow;
        QTest::addRow("draw: P of a tiny maximum overflows")
            << true << int(Curve::P) << 0.0 << 1e-310 << QList<double>{0, 1e300, 0} << false << overflow;
        QTest::addRow("draw: in range") << true << int(Curve::Im) << -1.0 << 1.0 << QList<double>{0, 0.5, -1} << false
                                        << "";
        // An ordered comparison with a NaN raises the invalid fault, so the scan reports it
        // although it does no arithmetic on the value.
        QTest::addRow("scan: NaN compared")
            << false << int(Curve::Im) << 0.0 << 0.0 << QList<double>{1, kNaN, 2} << false << invalid;
        QTest::addRow("scan: finite") << false << int(Curve::Re) << 0.0 << 0.0 << QList<double>{1, -1e308, 2} << false
                                      << "";
    }
    void passesNameTheirFirstFault() {
        QFETCH(bool, draw);
        QFETCH(int, curve);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(QList<double>, values);
        QFETCH(bool, severalKinds);
        QFETCH(QString, message);
        TSimulationState& s = SimulationState;
        // Columns run from 0 to PlotWidth inclusive, so the width is one less than the number of
        // values. Drawing starts at column 1, which is why the draw rows put their faulting value
        // there or later.
        s.PlotWidth = static_cast<int>(values.size()) - 1;
        s.PlotHeight = 10;
        // The same lo and hi go to every curve, so a row's range holds whichever curve it names.
        fixture::SetExtremes({hi, lo, hi, lo, hi});
        const std::vector<double> columns(values.begin(), values.end());
        TBitmap bitmap(s.PlotWidth + 1, s.PlotHeight);
        // The argument serves only to choose the number type T. That lets the same step run
        // directly on plain doubles and also be handed to the guard, which picks the type for its
        // own calls.
        auto step = [&]<class T>(T) {
            if (draw)
                DrawStep<T>(s, Curve(curve), columns, Switches(true, false), bitmap);
            else
                ScanStep<T>(s, Curve(curve), columns);
        };
        if (rtl::kHasFaultFlags) {  // the plain pass's flags: more than one kind where the order matters
            // Flags are sticky, so they are cleared before the plain pass to count only its
            // faults, and cleared again afterwards so that the guarded run starts without them.
            rtl::ClearFpFaults();
            step(0.0);
            const int kinds = std::popcount(static_cast<unsigned>(rtl::TestFpFaults()));
            rtl::ClearFpFaults();
            // Checks the table itself: a row meant to test the order of faults must really raise
            // more than one kind, and a row with no message must raise none.
            QCOMPARE(kinds > 1, severalKinds);
            QCOMPARE(kinds == 0, message.isEmpty());
        }
        QString raised;
        try {
            rtl::FpGuarded(step);
        } catch (const rtl::EMathError& error) {
            raised = QString::fromStdString(error.Message());
        }
        // For the rows without a fault raised is a null string and message an empty one; QString
        // treats the two as equal.
        QCOMPARE(raised, message);
    }

    // With both boxes checked the range is the union: the lower of -1 and -3 and the higher of 4
    // and 2, so -3 to 4 for either curve. Each curve has one end of that range, so neither own
    // range can pass for the shared one.
    void imAndReShareOneRangeOnlyWhenBothAreChecked_data() {
        QTest::addColumn<bool>("im");
        QTest::addColumn<bool>("re");
        QTest::addColumn<int>("curve");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addRow("both, Im") << true << true << int(Curve::Im) << -3.0 << 4.0;
        QTest::addRow("both, Re") << true << true << int(Curve::Re) << -3.0 << 4.0;
        QTest::addRow("Im alone") << true << false << int(Curve::Im) << -1.0 << 4.0;
        QTest::addRow("Re alone") << false << true << int(Curve::Re) << -3.0 << 2.0;
    }
    void imAndReShareOneRangeOnlyWhenBothAreChecked() {
        QFETCH(bool, im);
        QFETCH(bool, re);
        QFETCH(int, curve);
        TSimulationState& s = SimulationState;
        s.MinIm = -1;
        s.MaxIm = 4;
        s.MinRe = -3;
        s.MaxRe = 2;
        const PartRange range = PartRangeOf(SimulationState, Curve(curve), Switches(im, re));
        QTEST(range.lo, "lo");
        QTEST(range.hi, "hi");
    }

    void drawPassIsOnePolylineFromColumnOne() {
        TSimulationState& s = SimulationState;
        s.PlotWidth = 6;
        s.PlotHeight = 10;
        g_values = {100.0, 1.0, 0.5, 1.0, 0.0, 0.5, 1.0};  // column 0 is scanned, never drawn
        TBitmap bitmap(7, 10);                             // one column wider than the plot, to see the last end point
        FrameCache cache;
        Frame<TableValues>(0, bitmap, Only(Curve::P), cache);
        QCOMPARE(s.MaxP, 100.0);  // from column 0
        // A later frame draws with the extremes as they stand, without scanning.
        s.MaxP = 1;
        bitmap.SetSize(7, 10);
        Frame<TableValues>(1, bitmap, Only(Curve::P), cache);
        QCOMPARE(s.MaxP, 1.0);  // StepIndex 1 never scans
        // Points (1,0) (2,5) (3,0) (4,10) (5,5) (6,0); the last end point is not set.
        QCOMPARE(bitmap.Pixel(1, 0), raster::clRed);
        QCOMPARE(bitmap.Pixel(2, 5), raster::clRed);
        QCOMPARE(bitmap.Pixel(3, 0), raster::clRed);
        QCOMPARE(bitmap.Pixel(5, 5), raster::clRed);
        QCOMPARE(bitmap.Pixel(6, 0), raster::clWhite);
        for (int y = 0; y < 10; ++y) QCOMPARE(bitmap.Pixel(0, y), raster::clWhite);
    }

    // Width 0 still has column 0, which is scanned, but no column 1 to draw from. A negative width
    // has no columns at all, so the old extremes must survive.
    void nothingIsDrawnOrScannedForNonPositiveWidths_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scans");
        QTest::addRow("0") << 0 << true;
        QTest::addRow("-3") << -3 << false;
    }
    void nothingIsDrawnOrScannedForNonPositiveWidths() {
        QFETCH(int, width);
        QFETCH(bool, scans);
        TSimulationState& s = SimulationState;
        s.PlotWidth = width;
        s.PlotHeight = 4;
        // 9 differs from the table's single value of 2, which shows whether a scan took place.
        s.MinRe = s.MaxRe = 9;
        g_values = width < 0 ? std::vector<double>{} : std::vector<double>{2.0};
        TBitmap bitmap(4, 4);
        FirstFrame<TableValues>(bitmap, Only(Curve::Re));
        QCOMPARE(s.MaxRe, scans ? 2.0 : 9.0);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y) QCOMPARE(bitmap.Pixel(x, y), raster::clWhite);
    }
};

// Generates a main that runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestPlotCanvas)
#include "tst_plot_canvas.moc"
