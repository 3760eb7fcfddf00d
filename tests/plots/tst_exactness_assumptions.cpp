// SPDX-License-Identifier: GPL-3.0-or-later
// Guards of what the rotation's error bound assumes (plots/EXACTNESS.md): round to
// nearest and gradual underflow on the thread that draws and on the frame worker, sine
// and cosine within one ulp, no fused multiply-add in the literal sums and the bound,
// and the row mapping's fault parity. Nothing in the program changes the first four; a
// platform, library or build setting that breaks one fails here.
#include <QtTest>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "compute/column_worker.h"
#include "plots/literal_sums.h"
#include "plots/plot_canvas.h"
#include "plots/rotation_bound.h"
#include "state/simulation_state.h"

namespace {

// Round to nearest, and neither flush-to-zero (a subnormal result kept) nor
// denormals-are-zero (a subnormal operand read as itself). The operands pass through
// volatile so that the compiler cannot fold the arithmetic.
struct Environment {
    bool toNearest = false;
    bool keepsSubnormalResults = false;
    bool readsSubnormalOperands = false;
};

Environment ThisThreadsEnvironment() {
    volatile double smallest = DBL_MIN;
    volatile double subnormal = DBL_TRUE_MIN;
    Environment e;
    e.toNearest = std::fegetround() == FE_TONEAREST;
    const double half = smallest / 2;
    e.keepsSubnormalResults = half != 0 && half * 2 == DBL_MIN;
    const double twice = subnormal * 2;
    e.readsSubnormalOperands = twice == 2 * DBL_TRUE_MIN;
    return e;
}

// The distance of y from the more precise reference, in units in the last place of y.
double UlpsFrom(double y, long double reference) {
    const double ulp = std::nextafter(std::fabs(y), INFINITY) - std::fabs(y);
    return static_cast<double>(std::fabs(static_cast<long double>(y) - reference) / ulp);
}

// A frame's inputs at columns 0..2 (columns 0..2) with the given terms.
wave_sums::SumInputs Inputs(double xZoom, double rightWallX, std::vector<double> k, std::vector<double> omega,
                            std::vector<double> amp, double time = 1) {
    wave_sums::SumInputs in;
    in.Geometry = {2, xZoom, rightWallX, 0, false};
    in.SimTime = time;
    in.WaveCount = static_cast<std::int32_t>(k.size());
    in.K = std::move(k);
    in.Omega = std::move(omega);
    in.Amp = std::move(amp);
    return in;
}

WaveColumnSums Sized(const wave_sums::SumInputs& in) {
    WaveColumnSums sums;
    sums.Re.assign(in.Geometry.Columns(), 0.0);
    sums.Im.assign(in.Geometry.Columns(), 0.0);
    return sums;
}

WaveColumnSums LiteralFree(const wave_sums::SumInputs& in) {
    wave_sums::FrameTerms terms;
    wave_sums::FreeTerms(in, terms);
    WaveColumnSums sums = Sized(in);
    wave_sums::LiteralFreeSums(in, terms, sums);
    return sums;
}

WaveColumnSums LiteralWall(const wave_sums::SumInputs& in) {
    wave_sums::FrameTerms terms;
    wave_sums::WallTerms(in, terms);
    WaveColumnSums sums = Sized(in);
    wave_sums::LiteralWallSums(in, terms, sums);
    return sums;
}

// Whether a * b + c rounds differently fused and unfused: the operands tell the two apart.
bool FusedDiffers(double a, double b, double c) {
    volatile double product = a * b;
    return std::fma(a, b, c) != product + c;
}

// The literal sums' cases whose unfused result is an exact 0 (see literalSumsUnfused).
enum class FusedCase { FreePhase, FreeSum, WallPhase, WallSum };

struct FusedProbe {
    bool fusedDiffers = false;  // whether the case's operands tell fused and unfused apart
    double value = 0;           // the literal sums' result: 0 unfused
};

FusedProbe Probe(FusedCase fusedCase) {
    const double amp = 1 + 0x1p-20;
    switch (fusedCase) {
        case FusedCase::FreePhase: {
            // x at column 2 is 1/3 rounded; w = k x rounded, t = 1: the phase w t - k x.
            const double x = Inputs(3, 0, {}, {}, {}).Geometry.FreeX(2);
            const double kx = 3 * x;
            return {FusedDiffers(-3, x, kx), LiteralFree(Inputs(3, 0, {3}, {kx}, {1})).Im[2]};
        }
        case FusedCase::FreeSum: {
            // A term at phase 1 and its negation.
            const double cosOne = LiteralFree(Inputs(1, 0, {0}, {1}, {1})).Re[1];
            return {FusedDiffers(amp, cosOne, -(amp * cosOne)),
                    LiteralFree(Inputs(1, 0, {0, 0}, {1, 1}, {-amp, amp})).Re[1]};
        }
        case FusedCase::WallPhase: {
            // theta = w t + k c with c = (2 div 4) / 1 - 0.3 = -0.3 and w t = k (-c): 0
            // unfused, whichever of the two products a fused form would keep exact.
            wave_sums::FrameTerms terms;
            wave_sums::WallTerms(Inputs(1, 0.3, {0.7}, {0.7}, {1}, 0.3), terms);
            return {FusedDiffers(0.7, -0.3, 0.7 * 0.3), terms.SinAmp.size() == 1 ? terms.SinAmp[0] : NAN};
        }
        case FusedCase::WallSum: {
            // At column 0 (offset -0.3), theta = 0.3 - 0.3 = 0 exactly: a term and its negation.
            const double sine = LiteralWall(Inputs(1, 0.3, {1}, {0.3}, {1})).Re[0];
            return {FusedDiffers(sine, amp, -(sine * amp)),
                    LiteralWall(Inputs(1, 0.3, {1, 1}, {0.3, 0.3}, {-amp, amp})).Re[0]};
        }
    }
    return {};
}

// Whether two doubles are the same bits, and a message that shows both in hex otherwise
// (QCOMPARE takes doubles within a relative 1e-12, or below 1e-12 of 0, as equal).
bool SameBits(double actual, double expected) {
    return std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected);
}

QByteArray BitsMessage(double actual, double expected) {
    char text[80];
    std::snprintf(text, sizeof text, "%a, expected %a", actual, expected);
    return text;
}

#define COMPARE_BITS(actual, expected)                                                                       \
    do {                                                                                                     \
        const double actualValue = (actual);                                                                 \
        const double expectedValue = (expected);                                                             \
        QVERIFY2(SameBits(actualValue, expectedValue), BitsMessage(actualValue, expectedValue).constData()); \
    } while (false)

// The fault flags that mapping v to its row raises.
int MappingFaults(const RowMapping& rows, double v) {
    std::feclearexcept(FE_ALL_EXCEPT);
    rows.Row(v);
    const int flags = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    std::feclearexcept(FE_ALL_EXCEPT);
    return flags;
}

}  // namespace

Q_DECLARE_METATYPE(Curve)
Q_DECLARE_METATYPE(FusedCase)

class TestExactnessAssumptions : public QObject {
    Q_OBJECT

private slots:
    void environmentOnBothThreads() {
        Environment caller;
        Environment worker;
        FrameWorker().RunBoth([&] { caller = ThisThreadsEnvironment(); }, [&] { worker = ThisThreadsEnvironment(); });
        for (const Environment& e : {caller, worker}) {
            QVERIFY(e.toNearest);
            QVERIFY(e.keepsSubnormalResults);
            QVERIFY(e.readsSubnormalOperands);
        }
    }

    // glibc's sin and cos against the long double ones (64-bit significand), over the
    // phases the rotation accepts (up to 2^40) and at tiny ones.
    void sineAndCosineWithinOneUlp() {
        std::mt19937_64 random(20260101);
        std::uniform_real_distribution<double> unit(-1, 1);
        std::uniform_int_distribution<int> exponent(-30, 40);
        double worst = 0;
        for (int n = 0; n < 200000; ++n) {
            const double x = std::ldexp(unit(random), exponent(random));
            const long double lx = x;
            worst = std::max(worst, UlpsFrom(std::sin(x), std::sin(lx)));
            worst = std::max(worst, UlpsFrom(std::cos(x), std::cos(lx)));
        }
        QVERIFY2(worst <= 1, qPrintable(QString("%1 ulp").arg(worst)));
    }

    // No fused multiply-add in the literal sums: each case sums terms whose unfused
    // result is an exact 0 and whose fused result is not. The phase w t - k x is 0 when
    // w t is the rounded k x (and its sine then 0); a term followed by its own negation
    // sums to 0 (a fused second product would keep the first one's rounding error).
    void literalSumsUnfused_data() {
        QTest::addColumn<FusedCase>("fusedCase");
        QTest::addRow("free phase") << FusedCase::FreePhase;
        QTest::addRow("free sum") << FusedCase::FreeSum;
        QTest::addRow("wall phase") << FusedCase::WallPhase;
        QTest::addRow("wall sum") << FusedCase::WallSum;
    }

    void literalSumsUnfused() {
        QFETCH(FusedCase, fusedCase);
        const FusedProbe probe = Probe(fusedCase);
        QVERIFY(probe.fusedDiffers);
        COMPARE_BITS(probe.value, 0.0);
    }

    // No fused multiply-add in the bound: a term followed by its negation adds nothing to
    // the bound's sums unfused, so the bound is that of two terms of weight 0. Fused, the
    // second product keeps the first one's rounding error (the product of each weight
    // here with the term's factor is inexact).
    void errorBoundUnfused_data() {
        QTest::addColumn<double>("weight");
        for (const double weight : {1 / 3.0, 0.7, 12345.678, 1e-3 * M_PI}) QTest::addRow("%g", weight) << weight;
    }

    void errorBoundUnfused() {
        QFETCH(double, weight);
        const std::vector<double> k{0.37, 0.37};
        wave_sums::TermScales zero(2);
        zero.Phase = {1234.567, 1234.567};
        zero.Step = {-0.0123, -0.0123};
        wave_sums::TermScales canceling = zero;
        canceling.Weight = {-weight, weight};
        COMPARE_BITS(wave_sums::RotationErrorBound(canceling, k), wave_sums::RotationErrorBound(zero, k));
    }

    // The row mapping's fault parity: where the draw pass keeps a value, every value within
    // its error maps with the same fault flags, so the literal value's mapping cannot
    // raise a fault that the drawn one does not. Each row has a value v that maps without
    // a fault and a value within error of it whose mapping overflows, except the last.
    void rowMappingFaultParity_data() {
        QTest::addColumn<Curve>("curve");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("error");
        // h v is exact and below DBL_MAX, h (v + error) is not; the row is 0.
        const double v = DBL_MAX / 0x1p30 * (1 - 0x1p-50);
        QTest::addRow("P: the product overflows") << Curve::P << (1 << 30) << 0.0 << v << v << v * 0x1p-45;
        // v - lo is DBL_MAX, v + error - lo overflows; with h = 1 nothing else does.
        QTest::addRow("Im: the difference overflows")
            << Curve::Im << 1 << -DBL_MAX / 2 << DBL_MAX / 2 * (1 - 0x1p-20) << DBL_MAX / 2 << 0x1p972;
        // A range of 2^-1000: the quotient is DBL_MAX (1 - 2^-30) for v.
        const double w = DBL_MAX * 0x1p-1000 * (1 - 0x1p-30);
        QTest::addRow("Im: the quotient overflows") << Curve::Im << 2 << 0.0 << 0x1p-1000 << w << w * 0x1p-29;
        QTest::addRow("ordinary") << Curve::Im << 600 << -2.0 << 3.0 << 0.25 << 1e-14;
    }

    void rowMappingFaultParity() {
        QFETCH(Curve, curve);
        QFETCH(int, height);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(double, v);
        QFETCH(double, error);
        TSimulationState state;
        state.PlotHeight = height;
        state.MaxP = hi;
        state.MinIm = lo;
        state.MaxIm = hi;
        PlotSwitches switches;
        switches.ReFi = false;
        const RowMapping rows(state, curve, switches);
        QCOMPARE(MappingFaults(rows, v), 0);
        std::fenv_t environment;
        std::feholdexcept(&environment);
        const bool mayChange = rows.MayChangeRow(v, error);
        std::fesetenv(&environment);
        // The ends of the values within error of v (rounded toward v).
        const double below = std::nextafter(v - error, v);
        const double above = std::nextafter(v + error, v);
        QVERIFY(std::fabs(v - below) <= error && std::fabs(above - v) <= error);
        const bool overflows = MappingFaults(rows, below) != 0 || MappingFaults(rows, above) != 0;
        QCOMPARE(mayChange, overflows);
    }
};

QTEST_APPLESS_MAIN(TestExactnessAssumptions)
#include "tst_exactness_assumptions.moc"
