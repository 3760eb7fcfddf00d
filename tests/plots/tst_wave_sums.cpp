// SPDX-License-Identifier: GPL-3.0-or-later
// The plane-wave sums: their values, the identity of the wall sum with a packet and its
// mirror image, the zero region beyond the walls, the per-frame cache, bit identity with
// a literal evaluation, the floating-point fault flags, and the first fault each curve's
// values step names, with status flags and without them.
#include <QtTest>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <iterator>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <string>

#include "platform/rtl/checked.h"
#include "platform/rtl/errors.h"
#include "platform/rtl/fpguard.h"
#include "plots/values_step.h"
#include "plots/wave_plots.h"
#include "plots/wave_sums.h"
#include "state/simulation_state.h"
#include "state/wave_set.h"
#include "tests/plots/literal_waves.h"
#include "tests/support/default_run.h"

namespace {

constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

enum class Family { Free, Wall };

// A run with the control panel's initial particle, walls placed as the Start command
// places them, and the set built as at run start (box modes when leftWall).
void SetUpRun(int plotWidth, double xZoom, int count, bool leftWall) {
    fixture::SetDefaultRun(plotWidth, 600, xZoom);
    const WaveSetChoice choice{true, leftWall, false, std::to_string(count)};
    QCOMPARE(ChooseAndFillWaveSet(SimulationState, choice), WaveSetResult::Ready);
}

// The cache the program's value functions keep the sums in; a fresh one for each test.
FrameCache g_cache;

std::vector<double> Values(Family family, Curve curve, bool leftWall) {
    PlotSwitches switches;
    switches.LeftWall = leftWall;
    std::vector<double> out;
    if (family == Family::Free)
        WavesValues(g_cache, SimulationState, curve, switches, out);
    else
        WallWavesValues(g_cache, SimulationState, curve, switches, out);
    return out;
}

double LiteralValue(Family family, Curve curve, int i, bool leftWall) {
    return family == Family::Free ? literal::WaveValue(curve, i) : literal::WallWaveValue(curve, i, leftWall);
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Compares the optimised values of a curve with its literal evaluation, bit for bit.
// Returns an empty string when they agree, else the first difference.
QString DifferenceFromLiteral(Family family, Curve curve, bool leftWall) {
    const std::vector<double> got = Values(family, curve, leftWall);
    const int columns = SimulationState.PlotWidth < 0 ? 0 : SimulationState.PlotWidth + 1;
    if (static_cast<int>(got.size()) != columns)
        return QString("%1 columns instead of %2").arg(got.size()).arg(columns);
    for (int i = 0; i < columns; ++i) {
        const double expected = LiteralValue(family, curve, i, leftWall);
        if (!SameBits(got[i], expected))
            return QString("curve %1 column %2: %3 instead of %4")
                .arg(int(curve))
                .arg(i)
                .arg(got[i], 0, 'g', 17)
                .arg(expected, 0, 'g', 17);
    }
    return {};
}

void VerifyAllCurvesLiteral(Family family, bool leftWall) {
    for (Curve curve : {Curve::P, Curve::Im, Curve::Re}) {
        const QString difference = DifferenceFromLiteral(family, curve, leftWall);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

int RightWallColumn() { return SimulationState.PlotWidth * 9 / 10; }

int LeftWallColumn() { return SimulationState.PlotWidth / 10; }

// The free sum moved to start at x0, evaluated independently with complex arithmetic:
// psi0(x) = sum A_j exp(i (w_j t - k_j (x - x0))).
std::complex<double> ShiftedFreeSum(double x, double x0) {
    const TSimulationState& s = SimulationState;
    std::complex<double> sum = 0;
    for (int j = 1; j <= s.WaveCount; ++j)
        sum += s.WaveAmp[j] * std::exp(std::complex<double>(0, s.WaveOmega[j] * s.SimTime - s.WaveK[j] * (x - x0)));
    return sum;
}

double AmplitudeSum() {
    double sum = 0;
    for (int j = 1; j <= SimulationState.WaveCount; ++j) sum += std::abs(SimulationState.WaveAmp[j]);
    return sum;
}

// A small random state at the edge of the double range: a few entries of extreme or
// non-finite values, any zoom, time and walls.
void SetUpExtremeState(std::mt19937_64& random) {
    static const double kValues[] = {0,     1,      -1,      0.5,   1e-300,   -1e-310,   1e150, -1e200,
                                     1e308, -1e308, DBL_MAX, 3e307, INFINITY, -INFINITY, NAN,   0x1p970};
    static const double kZooms[] = {1, 0.04, -3, 1e-307, 1e300, 0, NAN};
    static const double kTimes[] = {0, 1, -2.5, 1e300, DBL_MAX};
    const auto pick = [&](const auto& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)];
    };
    TSimulationState& s = SimulationState;
    const int width = std::uniform_int_distribution<int>(-1, 40)(random);
    fixture::SetDefaultRun(width, 100, pick(kZooms));
    s.SimTime = pick(kTimes);
    s.WaveCount = std::uniform_int_distribution<int>(1, 4)(random);
    for (int j = 1; j <= s.WaveCount; ++j) {
        s.WaveK[j] = pick(kValues);
        s.WaveOmega[j] = pick(kValues);
        s.WaveAmp[j] = pick(kValues);
    }
}

// The fault flags of a curve's literal evaluation, one curve at a time, at columns
// first..PlotWidth; the wall sum's routine forms its offset c once per call, whether or
// not it has a column.
int LiteralFaults(Family family, Curve curve, bool leftWall, int first) {
    const TSimulationState& s = SimulationState;
    std::feclearexcept(FE_ALL_EXCEPT);
    if (family == Family::Wall) {
        double c = (s.PlotWidth / 4) / s.XZoom - s.RightWallX;
        asm volatile("" : "+m"(c));
    }
    for (int i = first; i <= SimulationState.PlotWidth; ++i) {
        double v = LiteralValue(family, curve, i, leftWall);
        asm volatile("" : "+m"(v));
    }
    const int flags = std::fetestexcept(kFaultFlags);
    std::feclearexcept(FE_ALL_EXCEPT);
    return flags;
}

using ValuesFn = CurveValuesFn;

int ValuesFaults(ValuesFn values, Curve curve, bool leftWall) {
    PlotSwitches switches;
    switches.LeftWall = leftWall;
    std::vector<double> out;
    std::feclearexcept(FE_ALL_EXCEPT);
    values(g_cache, SimulationState, curve, switches, out);
    const int flags = std::fetestexcept(kFaultFlags);
    std::feclearexcept(FE_ALL_EXCEPT);
    return flags;
}

// The first fault of a curve's literal evaluation at columns first..PlotWidth, every
// operation checked in the order written (the wall sum's offset c first, formed once per
// call): its fault bit, 0 when none.
int LiteralFirstFault(Family family, Curve curve, bool leftWall, int first) {
    const TSimulationState& s = SimulationState;
    rtl::ClearCheckedFaults();
    if (family == Family::Wall) {
        const rtl::Checked x0 = rtl::Checked(s.PlotWidth / 4) / s.XZoom;
        const rtl::Checked c = x0 - s.RightWallX;
        static_cast<void>(c);
    }
    for (int i = first; i <= s.PlotWidth; ++i) {
        if (family == Family::Free)
            literal::WaveValue<rtl::Checked>(curve, i);
        else
            literal::WallWaveValue<rtl::Checked>(curve, i, leftWall);
    }
    const int bit = rtl::FirstCheckedFault();
    rtl::ClearCheckedFaults();
    return bit;
}

QString MessageOfFault(int bit) {
    if (bit == rtl::kFaultInvalid) return rtl::kInvalidOpMessage;
    if (bit == rtl::kFaultZeroDivide) return rtl::kZeroDivideMessage;
    if (bit == rtl::kFaultOverflow) return rtl::kOverflowMessage;
    return {};
}

// A pass that does no arithmetic of its own with the values.
struct ValuesAlone {
    void Start() {}
    void Column(int, double) {}
};

// The message a curve's values step over columns first..PlotWidth ends with under the
// run's fault guard (empty when none), the values alone: the step the program takes for
// a frame's values, with no pass arithmetic between its columns.
QString ValuesStepMessage(CurveValuesFn values, Curve curve, bool leftWall, int first) {
    PlotSwitches switches;
    switches.LeftWall = leftWall;
    std::vector<double> out;
    try {
        rtl::FpGuarded([&]<class T>(T) {
            ValuesStep<T>(values, g_cache, SimulationState, curve, switches, out, first, [] { return ValuesAlone{}; });
        });
    } catch (const rtl::Exception& e) {
        std::feclearexcept(FE_ALL_EXCEPT);
        return QString::fromStdString(e.Message());
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    return {};
}

// Changes applied between two evaluations in the cache test.
enum class Change { SimTime, EntryK, EntryOmega, EntryAmp, Count, Zoom, Width, RightWall, LeftWall, LeftSwitch };

}  // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Family)

class TestWaveSums : public QObject {
    Q_OBJECT

private slots:
    void init() { g_cache = FrameCache{}; }

    // A guard of the maths library, not a test of this program: the sums call sincos
    // where the literal formulas call sin and cos, and their values are bit-identical
    // only while the library's sincos gives the bits of sin and cos. No change to the
    // program can make this fail; a library that breaks the assumption does. The
    // separate calls go through volatile pointers so that the compiler cannot merge
    // them into sincos itself.
    void mathsLibraryGuardSincosEqualsSinAndCos() {
        double (*volatile sinFn)(double) = ::sin;
        double (*volatile cosFn)(double) = ::cos;
        std::mt19937_64 random(20240611);
        long mismatches = 0;
        long checked = 0;
        for (double range : {1.0, 10.0, 1e3, 1e6, 1e12, 1e300}) {
            std::uniform_real_distribution<double> argument(-range, range);
            for (int n = 0; n < 200000; ++n) {
                const double x = argument(random);
                double sinX;
                double cosX;
                sincos(x, &sinX, &cosX);
                if (!SameBits(sinX, sinFn(x)) || !SameBits(cosX, cosFn(x))) ++mismatches;
                ++checked;
            }
        }
        for (double x : {0.0, -0.0, 1e-310, M_PI, M_PI / 2, 1.5707963267948966, 3.141592653589793e15}) {
            double sinX;
            double cosX;
            sincos(x, &sinX, &cosX);
            if (!SameBits(sinX, sinFn(x)) || !SameBits(cosX, cosFn(x))) ++mismatches;
            ++checked;
        }
        QCOMPARE(checked, 1200007L);
        QCOMPARE(mismatches, 0L);
    }

    void oneEntryHasUnitDensity_data() {
        QTest::addColumn<double>("time");
        QTest::addRow("t = 0") << 0.0;
        QTest::addRow("t = 3.7") << 3.7;
        QTest::addRow("t = 2500") << 2500.0;
    }

    void oneEntryHasUnitDensity() {
        QFETCH(double, time);
        SetUpRun(1000, 0.04, 1, false);
        SimulationState.SimTime = time;
        const std::vector<double> p = Values(Family::Free, Curve::P, false);
        QCOMPARE(p.size(), std::size_t(1001));
        for (std::size_t i = 0; i < p.size(); ++i)
            QVERIFY2(std::abs(p[i] - 1) < 1e-14, qPrintable(QString("column %1: %2").arg(i).arg(p[i], 0, 'g', 17)));
    }

    void wallSumIsPacketMinusMirror_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("time");
        QTest::addRow("50 waves, t = 0") << 50 << 0.0;
        QTest::addRow("50 waves, t = 700") << 50 << 700.0;
        QTest::addRow("1000 waves, t = 2600") << 1000 << 2600.0;
    }

    // psi = (psi0(2R - x) - psi0(x)) / (2i) at every column inside the box.
    void wallSumIsPacketMinusMirror() {
        QFETCH(int, count);
        QFETCH(double, time);
        SetUpRun(1000, 0.04, count, false);
        TSimulationState& s = SimulationState;
        s.SimTime = time;
        const double x0 = (s.PlotWidth / 4) / s.XZoom;
        const double tolerance = 1e-11 * AmplitudeSum();
        const std::vector<double> re = Values(Family::Wall, Curve::Re, false);
        const std::vector<double> im = Values(Family::Wall, Curve::Im, false);
        const std::vector<double> p = Values(Family::Wall, Curve::P, false);
        double largest = 0;
        for (int i = 0; i <= RightWallColumn(); ++i) {
            const double x = i / s.XZoom;
            const std::complex<double> psi =
                (ShiftedFreeSum(2 * s.RightWallX - x, x0) - ShiftedFreeSum(x, x0)) / std::complex<double>(0, 2);
            QVERIFY2(std::abs(re[i] - psi.real()) < tolerance, qPrintable(QString("Re at column %1").arg(i)));
            QVERIFY2(std::abs(im[i] - psi.imag()) < tolerance, qPrintable(QString("Im at column %1").arg(i)));
            QVERIFY2(std::abs(p[i] - std::norm(psi)) < tolerance * AmplitudeSum(),
                     qPrintable(QString("P at column %1").arg(i)));
            largest = std::max(largest, std::abs(psi));
        }
        // The packet is really there: the comparison is not one of zeros.
        QVERIFY(largest > 0.01 * AmplitudeSum());
    }

    void zeroAtTheRightWallColumn_data() {
        QTest::addColumn<bool>("leftWall");
        QTest::addRow("right wall only") << false;
        QTest::addRow("box") << true;
    }

    void zeroAtTheRightWallColumn() {
        QFETCH(bool, leftWall);
        SetUpRun(1000, 0.04, 200, leftWall);
        SimulationState.SimTime = 900;
        const int wall = RightWallColumn();
        QCOMPARE(ColumnGeometry::Of(SimulationState, false).WallX(wall), SimulationState.RightWallX);
        for (Curve curve : {Curve::P, Curve::Im, Curve::Re}) {
            const std::vector<double> v = Values(Family::Wall, curve, leftWall);
            QCOMPARE(v[wall], 0.0);
            QVERIFY(v[wall - 1] != 0.0);
        }
    }

    // Beyond the right wall every curve is 0; on the wall column P and Im are summed
    // (and vanish with sin 0) while Re is 0 by the test x >= R.
    void rightOfTheRightWallIsZero() {
        SetUpRun(1000, 0.04, 100, false);
        SimulationState.SimTime = 3000;
        for (Curve curve : {Curve::P, Curve::Im, Curve::Re}) {
            const std::vector<double> v = Values(Family::Wall, curve, false);
            for (int i = RightWallColumn() + 1; i <= SimulationState.PlotWidth; ++i)
                QVERIFY2(SameBits(v[i], 0.0), qPrintable(QString("curve %1 column %2").arg(int(curve)).arg(i)));
            QVERIFY(v[RightWallColumn() - 1] != 0.0);
        }
        VerifyAllCurvesLiteral(Family::Wall, false);
    }

    // At the left-wall column the box modes vanish only up to rounding: P and Im are
    // summed there, Re is 0 by the test x <= L; left of it all three are 0.
    void leftWallColumnWithTheLeftWall() {
        SetUpRun(1000, 0.04, 300, true);
        SimulationState.SimTime = 5;
        const int wall = LeftWallColumn();
        QCOMPARE(ColumnGeometry::Of(SimulationState, false).WallX(wall), SimulationState.LeftWallX);
        const std::vector<double> p = Values(Family::Wall, Curve::P, true);
        const std::vector<double> im = Values(Family::Wall, Curve::Im, true);
        const std::vector<double> re = Values(Family::Wall, Curve::Re, true);
        QVERIFY(im[wall] != 0.0);
        QVERIFY(std::abs(im[wall]) < 1e-11);
        QVERIFY(p[wall] > 0.0);
        QVERIFY(SameBits(im[wall], literal::WallWaveValue(Curve::Im, wall, true)));
        QVERIFY(SameBits(re[wall], 0.0));
        QVERIFY(re[wall + 1] != 0.0);
        for (int i = 0; i < wall; ++i) {
            QVERIFY(SameBits(p[i], 0.0));
            QVERIFY(SameBits(im[i], 0.0));
            QVERIFY(SameBits(re[i], 0.0));
        }
        VerifyAllCurvesLiteral(Family::Wall, true);
    }

    // Without "Left Wall" the columns left of the left-wall column are summed like the rest.
    void leftWallColumnWithoutTheLeftWall() {
        SetUpRun(1000, 0.04, 300, true);
        SimulationState.SimTime = 5;
        const std::vector<double> re = Values(Family::Wall, Curve::Re, false);
        const std::vector<double> im = Values(Family::Wall, Curve::Im, false);
        QVERIFY(re[LeftWallColumn()] != 0.0);
        QVERIFY(re[LeftWallColumn() - 1] != 0.0);
        QVERIFY(im[LeftWallColumn() - 1] != 0.0);
        VerifyAllCurvesLiteral(Family::Wall, false);
    }

    void emptySetIsZero_data() {
        QTest::addColumn<int>("count");
        QTest::addRow("zero") << 0;
        QTest::addRow("negative") << -4;
    }

    void emptySetIsZero() {
        QFETCH(int, count);
        SetUpRun(600, 0.04, 20, false);
        SimulationState.WaveCount = count;
        SimulationState.SimTime = 10;
        for (Family family : {Family::Free, Family::Wall})
            for (Curve curve : {Curve::P, Curve::Im, Curve::Re}) {
                const std::vector<double> v = Values(family, curve, false);
                QCOMPARE(v.size(), std::size_t(601));
                for (double value : v) QVERIFY(SameBits(value, 0.0));
            }
    }

    // A count beyond the capacity is read as MaxWaves entries, never more.
    void countBeyondTheCapacityIsClamped() {
        SetUpRun(300, 0.04, 1000, false);
        SimulationState.SimTime = 20;
        std::vector<double> capacity[2];
        capacity[0] = Values(Family::Free, Curve::P, false);
        capacity[1] = Values(Family::Wall, Curve::P, false);
        SimulationState.WaveCount = 5000;
        QCOMPARE(Values(Family::Free, Curve::P, false), capacity[0]);
        QCOMPARE(Values(Family::Wall, Curve::P, false), capacity[1]);
    }

    void plotWidthEdges() {
        SetUpRun(0, 0.04, 10, false);
        QCOMPARE(Values(Family::Free, Curve::P, false).size(), std::size_t(1));
        QCOMPARE(Values(Family::Wall, Curve::Re, false).size(), std::size_t(1));
        VerifyAllCurvesLiteral(Family::Free, false);
        VerifyAllCurvesLiteral(Family::Wall, false);
        SimulationState.PlotWidth = -3;
        QVERIFY(Values(Family::Free, Curve::P, false).empty());
        QVERIFY(Values(Family::Wall, Curve::Im, false).empty());
    }

    void freshValuesAfterAChange_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("changesFree");
        QTest::addRow("SimTime") << Change::SimTime << true;
        QTest::addRow("an entry's k") << Change::EntryK << true;
        QTest::addRow("an entry's omega") << Change::EntryOmega << true;
        QTest::addRow("an entry's amplitude") << Change::EntryAmp << true;
        QTest::addRow("WaveCount") << Change::Count << true;
        QTest::addRow("XZoom") << Change::Zoom << true;
        QTest::addRow("PlotWidth") << Change::Width << true;
        QTest::addRow("RightWallX") << Change::RightWall << false;
        QTest::addRow("LeftWallX") << Change::LeftWall << false;
        QTest::addRow("Left Wall switch") << Change::LeftSwitch << false;
    }

    // The sums are kept between calls only while nothing they depend on changes.
    void freshValuesAfterAChange() {
        QFETCH(Change, change);
        QFETCH(bool, changesFree);
        SetUpRun(400, 0.05, 40, false);
        TSimulationState& s = SimulationState;
        s.SimTime = 120;
        bool leftWall = true;
        std::vector<double> before[2][3];
        for (Curve curve : {Curve::P, Curve::Im, Curve::Re}) {
            before[0][int(curve)] = Values(Family::Free, curve, leftWall);
            before[1][int(curve)] = Values(Family::Wall, curve, leftWall);
        }
        switch (change) {
            case Change::SimTime: s.SimTime += 1; break;
            case Change::EntryK: s.WaveK[17] *= 1.5; break;
            case Change::EntryOmega: s.WaveOmega[20] += 0.5; break;
            case Change::EntryAmp: s.WaveAmp[21] = 3; break;
            case Change::Count: s.WaveCount = 25; break;
            case Change::Zoom: s.XZoom = 0.07; break;
            case Change::Width: s.PlotWidth = 420; break;
            case Change::RightWall: s.RightWallX -= 100; break;
            case Change::LeftWall: s.LeftWallX += 1000; break;
            case Change::LeftSwitch: leftWall = false; break;
        }
        for (Family family : {Family::Free, Family::Wall}) {
            VerifyAllCurvesLiteral(family, leftWall);
            if (family == Family::Free && !changesFree) continue;
            const int f = family == Family::Free ? 0 : 1;
            QVERIFY2(Values(family, Curve::P, leftWall) != before[f][int(Curve::P)], "the change changes nothing");
        }
    }

    void bitIdenticalToLiteral_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("boxModes");
        QTest::addColumn<double>("time");
        QTest::addRow("1000 waves, t = 0") << 1000 << 1000 << false << 0.0;
        QTest::addRow("1000 waves, t = 0.25") << 1000 << 1000 << false << 0.25;
        QTest::addRow("1000 waves, t = 777") << 1000 << 1000 << false << 777.0;
        QTest::addRow("1000 waves, t = 123456.5") << 1000 << 1000 << false << 123456.5;
        QTest::addRow("1000 box modes, t = 4321") << 1000 << 1000 << true << 4321.0;
        QTest::addRow("1920 columns, 1000 waves") << 1920 << 1000 << false << 1500.0;
        QTest::addRow("7 waves, odd width") << 201 << 7 << false << 33.0;
    }

    void bitIdenticalToLiteral() {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(bool, boxModes);
        QFETCH(double, time);
        SetUpRun(width, 0.04, count, boxModes);
        SimulationState.SimTime = time;
        VerifyAllCurvesLiteral(Family::Free, false);
        VerifyAllCurvesLiteral(Family::Wall, false);
        VerifyAllCurvesLiteral(Family::Wall, true);
    }

    void noFaultFlagsFromOrdinarySums() {
        SetUpRun(1000, 0.04, 1000, false);
        SimulationState.SimTime = 50;
        std::feclearexcept(FE_ALL_EXCEPT);
        Values(Family::Free, Curve::P, false);
        Values(Family::Wall, Curve::P, true);
        QCOMPARE(std::fetestexcept(kFaultFlags), 0);
    }

    void faultFlagsReachTheCaller_data() {
        QTest::addColumn<double>("time");
        QTest::addRow("faults left of the centre") << 1.0;
        QTest::addRow("faults right of the centre") << -1.0;
    }

    // The phase w t - k x overflows on one side of the centre only, so with a large set
    // split over two threads only one of them meets the fault. Either way the caller's
    // flags show it, and a cached result shows it again.
    void faultFlagsReachTheCaller() {
        if (!rtl::kHasFaultFlags) QSKIP("the sums keep a record of status flags only where there are flags");
        QFETCH(double, time);
        SetUpRun(1000, 1000, 0, false);
        TSimulationState& s = SimulationState;
        s.WaveCount = 200;
        for (int j = 1; j <= s.WaveCount; ++j) {
            s.WaveK[j] = 1.7e308;
            s.WaveOmega[j] = 1.7e308;
            s.WaveAmp[j] = 1;
        }
        s.SimTime = time;
        std::feclearexcept(FE_ALL_EXCEPT);
        const std::vector<double> p = Values(Family::Free, Curve::P, false);
        QVERIFY(std::fetestexcept(FE_OVERFLOW));
        QVERIFY(std::isnan(time > 0 ? p[0] : p[1000]));
        QVERIFY(!std::isnan(p[500]));
        std::feclearexcept(FE_ALL_EXCEPT);
        Values(Family::Free, Curve::Im, false);
        QVERIFY(std::fetestexcept(FE_OVERFLOW));
    }

    // Flags the caller had raised before a computation stay raised after it.
    void callerFlagsSurviveAComputation() {
        SetUpRun(500, 0.04, 30, false);
        SimulationState.SimTime = 2;
        std::feclearexcept(FE_ALL_EXCEPT);
        std::feraiseexcept(FE_DIVBYZERO);
        Values(Family::Free, Curve::Re, false);
        QCOMPARE(std::fetestexcept(kFaultFlags), FE_DIVBYZERO);
        std::feclearexcept(FE_ALL_EXCEPT);
    }

    // On random states at the edge of the double range, each curve raises exactly the
    // faults of its own literal evaluation: over columns 0..PlotWidth for the scan
    // pass's values, 1..PlotWidth for a later frame's draw values, although the sums of
    // all three curves are computed once and shared.
    void eachCurveRaisesItsOwnLiteralFaults_data() {
        QTest::addColumn<Family>("family");
        QTest::addColumn<bool>("leftWall");
        QTest::addRow("free") << Family::Free << false;
        QTest::addRow("right wall") << Family::Wall << false;
        QTest::addRow("both walls") << Family::Wall << true;
    }
    void eachCurveRaisesItsOwnLiteralFaults() {
        if (!rtl::kHasFaultFlags) QSKIP("the sums keep a record of status flags only where there are flags");
        QFETCH(Family, family);
        QFETCH(bool, leftWall);
        std::mt19937_64 random(7 + static_cast<int>(family) * 2 + leftWall);
        const ValuesFn scanValues = family == Family::Free ? WavesValues : WallWavesValues;
        const ValuesFn drawValues = family == Family::Free ? WavesDrawValues : WallWavesDrawValues;
        int faulting = 0;
        for (int n = 0; n < 3000; ++n) {
            SetUpExtremeState(random);
            for (Curve curve : {Curve::P, Curve::Im, Curve::Re}) {
                const int scanExpected = LiteralFaults(family, curve, leftWall, 0);
                const int drawExpected = LiteralFaults(family, curve, leftWall, 1);
                const int scanGot = ValuesFaults(scanValues, curve, leftWall);
                const int drawGot = ValuesFaults(drawValues, curve, leftWall);
                if (scanGot != scanExpected || drawGot != drawExpected) {
                    const TSimulationState& s = SimulationState;
                    QString where = QString("state %1 curve %2, width %3 zoom %4 t %5: flags %6 %7 instead of %8 %9")
                                        .arg(n)
                                        .arg(int(curve))
                                        .arg(s.PlotWidth)
                                        .arg(s.XZoom)
                                        .arg(s.SimTime)
                                        .arg(scanGot)
                                        .arg(drawGot)
                                        .arg(scanExpected)
                                        .arg(drawExpected);
                    for (int j = 1; j <= s.WaveCount; ++j)
                        where += QString(" [%1 %2 %3]").arg(s.WaveK[j]).arg(s.WaveOmega[j]).arg(s.WaveAmp[j]);
                    QFAIL(qPrintable(where));
                }
                faulting += scanExpected != 0;
            }
        }
        QVERIFY(faulting > 100);  // the states do reach the faults
    }

    // On random states at the edge of the double range, each curve's values step, under
    // the run's guard, ends with the message of the first fault of the curve's own literal
    // evaluation (none when it meets none): over columns 0..PlotWidth for the scan pass,
    // 1..PlotWidth for a later frame's draw pass. With status flags and without them
    // alike (FP_FAULT_FLAGS=OFF); the checked reference meets a fault exactly where the
    // processor's flags show one, and of a kind they show.
    void eachCurveNamesItsFirstLiteralFault_data() { eachCurveRaisesItsOwnLiteralFaults_data(); }
    void eachCurveNamesItsFirstLiteralFault() {
        QFETCH(Family, family);
        QFETCH(bool, leftWall);
        std::mt19937_64 random(11 + static_cast<int>(family) * 2 + leftWall);
        const CurveValuesFn scanValues = family == Family::Free ? WavesValues : WallWavesValues;
        const CurveValuesFn drawValues = family == Family::Free ? WavesDrawValues : WallWavesDrawValues;
        int faulting = 0;
        int severalKinds = 0;
        for (int n = 0; n < 3000; ++n) {
            SetUpExtremeState(random);
            for (Curve curve : {Curve::P, Curve::Im, Curve::Re}) {
                for (const int first : {kFirstScannedColumn, kFirstDrawnColumn}) {
                    const int kinds = LiteralFaults(family, curve, leftWall, first);
                    const int bit = LiteralFirstFault(family, curve, leftWall, first);
                    QVERIFY2((bit == 0) == (kinds == 0) && (bit & ~kinds) == 0,
                             qPrintable(QString("state %1: checked %2, flags %3").arg(n).arg(bit).arg(kinds)));
                    const QString got = ValuesStepMessage(first == 0 ? scanValues : drawValues, curve, leftWall, first);
                    const QString expected = MessageOfFault(bit);
                    if (got != expected) {
                        const TSimulationState& s = SimulationState;
                        QString where =
                            QString("state %1 curve %2 from column %3, width %4 zoom %5 t %6: '%7', not '%8'")
                                .arg(n)
                                .arg(int(curve))
                                .arg(first)
                                .arg(s.PlotWidth)
                                .arg(s.XZoom)
                                .arg(s.SimTime)
                                .arg(got, expected);
                        for (int j = 1; j <= s.WaveCount; ++j)
                            where += QString(" [%1 %2 %3]").arg(s.WaveK[j]).arg(s.WaveOmega[j]).arg(s.WaveAmp[j]);
                        QFAIL(qPrintable(where));
                    }
                    faulting += bit != 0;
                    severalKinds += (kinds & (kinds - 1)) != 0;
                }
            }
        }
        // The states do reach the faults, and steps that meet more than one kind.
        QVERIFY(faulting > 100);
        QVERIFY(severalKinds > 100);
    }
};

QTEST_APPLESS_MAIN(TestWaveSums)
#include "tst_wave_sums.moc"
