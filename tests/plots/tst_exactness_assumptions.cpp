// SPDX-License-Identifier: GPL-3.0-or-later
// Guards of the floating-point environment that the rotation's error bound assumes
// (plots/EXACTNESS.md): round to nearest and gradual underflow on the thread that draws
// and on the frame worker, and sine and cosine within one ulp. Nothing in the program
// changes these; a platform, library or build setting that breaks one fails here.
#include <QtTest>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <random>

#include "compute/column_worker.h"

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

}  // namespace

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
};

QTEST_APPLESS_MAIN(TestExactnessAssumptions)
#include "tst_exactness_assumptions.moc"
