// SPDX-License-Identifier: GPL-3.0-or-later
// Floating-point fault detection. All operands reach the arithmetic at run time
// (test data or volatile reads), so the compiler cannot fold the faults away.
#include <QTest>

#include <cfenv>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/rtl/errors.h"
#include "platform/rtl/fpguard.h"

namespace {

// Checks that sticky floating-point status flags become typed exceptions, whether the arithmetic
// runs inside rtl::FpGuarded or between a manual clear and raise. Table rows feed Evaluate through
// the guard, and ThrownFault turns the exception into a name that can be compared with the row.
// The flags belong to the thread and outlive the operation that set them, so init clears the fault
// flags before each test function and each data row.
volatile double g_zero = 0.0;
volatile double g_one = 1.0;

// One-operand operations ignore b, so their rows pass 0.0 for it. An unknown name aborts the run
// through qFatal, which does not return.
double Evaluate(const QString& operation, double a, double b) {
    if (operation == QLatin1String("div")) return a / b;
    if (operation == QLatin1String("mul")) return a * b;
    if (operation == QLatin1String("sub")) return a - b;
    if (operation == QLatin1String("sqrt")) return std::sqrt(a);
    if (operation == QLatin1String("asin")) return std::asin(a);
    if (operation == QLatin1String("acos")) return std::acos(a);
    if (operation == QLatin1String("exp")) return std::exp(a);
    qFatal("unknown operation");
}

// Name of the math error that f throws ("" when none); its message goes to *message.
template <class F>
QString ThrownFault(F&& f, QString* message = nullptr) {
    // Only rtl::EMathError and types derived from it are caught; another exception leaves this
    // function and fails the test.
    try {
        f();
    } catch (const rtl::EMathError& error) {
        if (message) *message = QString::fromStdString(error.Message());
        if (dynamic_cast<const rtl::EInvalidOp*>(&error)) return QStringLiteral("EInvalidOp");
        if (dynamic_cast<const rtl::EZeroDivide*>(&error)) return QStringLiteral("EZeroDivide");
        if (dynamic_cast<const rtl::EOverflow*>(&error)) return QStringLiteral("EOverflow");
        // Reached by a math error of none of the three kinds above. No row expects this name, so
        // such an error shows up as a mismatch.
        return QStringLiteral("EMathError");
    }
    // *message is not written on this path. The null string compares equal to the "" that
    // fault-free rows expect.
    return QString();
}

}  // namespace

class TstFpGuard : public QObject {
    Q_OBJECT

private slots:
    void init() { rtl::ClearFpFaults(); }

    void guardedOperation_data() {
        constexpr double kInf = std::numeric_limits<double>::infinity();
        QTest::addColumn<QString>("operation");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("Invalid floating point operation");
        const QString zeroDivide = QStringLiteral("Floating point division by zero");
        const QString overflow = QStringLiteral("Floating point overflow");
        // Zero over zero has no defined result and raises FE_INVALID; only a finite nonzero
        // numerator over zero raises FE_DIVBYZERO, as in the next two rows.
        QTest::addRow("0/0") << "div" << 0.0 << 0.0 << "EInvalidOp" << invalid;
        QTest::addRow("1/0") << "div" << 1.0 << 0.0 << "EZeroDivide" << zeroDivide;
        QTest::addRow("-1/0") << "div" << -1.0 << 0.0 << "EZeroDivide" << zeroDivide;
        // The product, 1e309, exceeds the largest double, about 1.8e308.
        QTest::addRow("1e308*10") << "mul" << 1e308 << 10.0 << "EOverflow" << overflow;
        QTest::addRow("inf-inf") << "sub" << kInf << kInf << "EInvalidOp" << invalid;
        QTest::addRow("sqrt(-1)") << "sqrt" << -1.0 << 0.0 << "EInvalidOp" << invalid;
        QTest::addRow("asin(2)") << "asin" << 2.0 << 0.0 << "EInvalidOp" << invalid;
        QTest::addRow("acos(-2)") << "acos" << -2.0 << 0.0 << "EInvalidOp" << invalid;
        // From here on the rows expect no error: underflow and inexact results are ordinary.
        // exp(-1000) is about 1e-435, below the smallest subnormal of about 4.9e-324, so it
        // becomes 0.
        QTest::addRow("exp(-1000) underflows") << "exp" << -1000.0 << 0.0 << ""
                                               << "";
        QTest::addRow("1e-300*1e-300 underflows") << "mul" << 1e-300 << 1e-300 << ""
                                                  << "";
        QTest::addRow("1/3 is inexact") << "div" << 1.0 << 3.0 << ""
                                        << "";
        QTest::addRow("exp(1)") << "exp" << 1.0 << 0.0 << ""
                                << "";
        QTest::addRow("asin(1)") << "asin" << 1.0 << 0.0 << ""
                                 << "";
    }

    void guardedOperation() {
        QFETCH(QString, operation);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QString actualMessage;
        const QString actualFault =
            ThrownFault([&] { rtl::FpGuarded([&] { return Evaluate(operation, a, b); }); }, &actualMessage);
        QCOMPARE(actualFault, fault);
        QCOMPARE(actualMessage, message);
    }

    void guardedValueIsReturned() {
        const double a = g_one;
        const double b = 4.0 * g_one;
        QCOMPARE(rtl::FpGuarded([&] { return a / b; }), 0.25);
        // The guard hands back whatever type the callable returns, here an int.
        QCOMPARE(rtl::FpGuarded([] { return 42; }), 42);
    }

    void guardedProcedureStoresAndRaises() {
        double stored = 0;
        rtl::FpGuarded([&] { stored = g_one / (4.0 * g_one); });
        QCOMPARE(stored, 0.25);
        // The fault is raised after the callable has finished, so the assignment has already
        // happened and stored holds the NaN checked below.
        QVERIFY_THROWS_EXCEPTION(rtl::EInvalidOp, rtl::FpGuarded([&] { stored = g_zero / g_zero; }));
        QVERIFY(std::isnan(stored));
    }

    void unusedButObservedDivisionIsCaught() {
        const double numerator = g_one;
        const double denominator = g_zero;
        rtl::ClearFpFaults();
        double quotient = numerator / denominator;  // used only through Observe
        // Without a use of the quotient the compiler could drop the division, and no flag would be
        // set for RaiseFpFaults to find.
        rtl::Observe(quotient);
        QVERIFY_THROWS_EXCEPTION(rtl::EZeroDivide, rtl::RaiseFpFaults());
    }

    void faultPrecedence_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("fault");
        // When several flags are set one error is thrown, chosen in the order invalid, division by
        // zero, overflow.
        QTest::addRow("all three") << (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) << "EInvalidOp";
        QTest::addRow("invalid and overflow") << (FE_INVALID | FE_OVERFLOW) << "EInvalidOp";
        QTest::addRow("division and overflow") << (FE_DIVBYZERO | FE_OVERFLOW) << "EZeroDivide";
        QTest::addRow("overflow and inexact") << (FE_OVERFLOW | FE_INEXACT) << "EOverflow";
        QTest::addRow("underflow and inexact") << (FE_UNDERFLOW | FE_INEXACT) << "";
        QTest::addRow("none") << 0 << "";
    }

    void faultPrecedence() {
        QFETCH(int, flags);
        QFETCH(QString, fault);
        // First the mask is passed as an argument, then the same flags are set in the thread's
        // real status, so both entry points must pick the same error.
        QCOMPARE(ThrownFault([&] { rtl::RaiseFpFault(flags); }), fault);
        std::feraiseexcept(flags);
        QCOMPARE(ThrownFault([] { rtl::RaiseFpFaults(); }), fault);
        // Raising the error does not reset the flags, so they are cleared here.
        rtl::ClearFpFaults();
    }

    void flagsAreTestedClearedAndKept() {
        std::feraiseexcept(FE_DIVBYZERO | FE_UNDERFLOW);
        // The equality is exact: FE_UNDERFLOW is also set but must be left out of the result.
        QCOMPARE(rtl::TestFpFaults(), FE_DIVBYZERO);
        // Raising the error leaves the flags as they are.
        QVERIFY_THROWS_EXCEPTION(rtl::EZeroDivide, rtl::RaiseFpFaults());
        QCOMPARE(rtl::TestFpFaults(), FE_DIVBYZERO);
        rtl::ClearFpFaults();
        QCOMPARE(rtl::TestFpFaults(), 0);
        QVERIFY(std::fetestexcept(FE_UNDERFLOW) != 0);  // not a fault flag, not cleared
        // ClearFpFaults leaves this flag set, so it is removed by hand to keep it from later tests
        // on this thread.
        std::feclearexcept(FE_UNDERFLOW);
    }

    void workerThreadReportsItsFault() {
        int workerFaults = 0;
        std::thread worker([&] {
            // A new thread starts with a copy of its creator's floating-point environment, so
            // inherited faults are cleared before the division.
            rtl::ClearFpFaults();
            double quotient = g_one / g_zero;
            rtl::Observe(quotient);
            // The mask is carried out as a plain int because an exception leaving a std::thread
            // function would terminate the program. It may be read only after join, and the main
            // thread then raises the error from it.
            workerFaults = rtl::TestFpFaults();
        });
        worker.join();
        QCOMPARE(rtl::TestFpFaults(), 0);  // the flags are the worker's own
        QCOMPARE(workerFaults, FE_DIVBYZERO);
        QVERIFY_THROWS_EXCEPTION(rtl::EZeroDivide, rtl::RaiseFpFault(workerFaults));
    }
};

QTEST_APPLESS_MAIN(TstFpGuard)
#include "tst_fpguard.moc"
