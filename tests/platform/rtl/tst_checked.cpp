// SPDX-License-Identifier: GPL-3.0-or-later
// The checked number type and the guard of a step over its number type: each
// operation's fault, the first of several, and the plain results unchanged. The
// operands come from test data, so nothing is folded at compile time.
#include <QTest>

#include <cmath>
#include <limits>

#include "platform/rtl/checked.h"
#include "platform/rtl/errors.h"
#include "platform/rtl/fault_bits.h"
#include "platform/rtl/fpguard.h"

namespace {

// The non-finite operands of the data rows. The NaN is a quiet one, so by IEEE rules arithmetic
// passes it on without a new fault.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One operation over the number type T.
template <class T>
T Evaluate(const QString& op, T a, T b) {
    // The branches run on the same text for double and for rtl::Checked, which is what lets
    // eachOperation compare the two. Operations with one operand ignore b, and the comparisons
    // become 1 or 0 so that they too return a T.
    if (op == QLatin1String("+")) return a + b;
    if (op == QLatin1String("-")) return a - b;
    if (op == QLatin1String("*")) return a * b;
    if (op == QLatin1String("/")) return a / b;
    if (op == QLatin1String("sqrt")) return rtl::sqrt(a);
    if (op == QLatin1String("exp")) return rtl::exp(a);
    if (op == QLatin1String("sin")) return rtl::sin(a);
    if (op == QLatin1String("cos")) return rtl::cos(a);
    if (op == QLatin1String("asin")) return rtl::asin(a);
    if (op == QLatin1String("acos")) return rtl::acos(a);
    if (op == QLatin1String("<")) return a < b ? 1 : 0;
    if (op == QLatin1String(">")) return a > b ? 1 : 0;
    if (op == QLatin1String("<=")) return a <= b ? 1 : 0;
    if (op == QLatin1String(">=")) return a >= b ? 1 : 0;
    if (op == QLatin1String("==")) return a == b ? 1 : 0;
    // An operation name missing from the list aborts the run, so a misspelt data row cannot pass
    // unnoticed. As qFatal does not return, no value is needed after it.
    qFatal("unknown operation");
}

// Stricter than ==, which takes 0.0 and -0.0 as equal: the sign bit has to match as well, so
// sqrt(-0) must stay -0. Two NaNs count as the same, although == would call them different.
bool SameDouble(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// Message of the error f throws, "" when none.
template <class F>
QString Message(F&& f) {
    // Only EMathError is caught. An exception of another type leaves this helper and fails the
    // test instead of looking like "no error".
    try {
        f();
    } catch (const rtl::EMathError& error) {
        return QString::fromStdString(error.Message());
    }
    return QString();
}

const QString kInvalid = QStringLiteral("Invalid floating point operation");
const QString kZeroDivide = QStringLiteral("Floating point division by zero");
const QString kOverflow = QStringLiteral("Floating point overflow");

}  // namespace

// Two layers are tested. First single operations on rtl::Checked are compared with plain double
// and with the fault record, then whole steps run through rtl::FpGuarded, where the outcome is an
// error message or a plain result. The fault record lives outside the numbers and builds up from
// one operation to the next, so it has to be empty when a test starts.
class TstChecked : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so a fault recorded by one
    // row cannot show up in the next.
    void init() { rtl::ClearCheckedFaults(); }

    // The fault column holds the single bit the operation must record, or 0 for none. For
    // one-operand operations b is a 0.0 that is not read.
    void eachOperation_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<int>("fault");
        const int invalid = rtl::kFaultInvalid, zero = rtl::kFaultZeroDivide, overflow = rtl::kFaultOverflow;
        QTest::addRow("1+2") << "+" << 1.0 << 2.0 << 0;
        // The sum would be 3.4e308, above the largest double of about 1.8e308, so it becomes
        // infinity. In the next row infinity is already an operand and the result is exact, hence
        // no overflow.
        QTest::addRow("max+max") << "+" << 1.7e308 << 1.7e308 << overflow;
        QTest::addRow("inf+1") << "+" << kInf << 1.0 << 0;
        QTest::addRow("inf+-inf") << "+" << kInf << -kInf << invalid;
        QTest::addRow("nan+1") << "+" << kNaN << 1.0 << 0;
        QTest::addRow("max-(-max)") << "-" << 1.7e308 << -1.7e308 << overflow;
        QTest::addRow("inf-inf") << "-" << kInf << kInf << invalid;
        QTest::addRow("1e200*1e200") << "*" << 1e200 << 1e200 << overflow;
        // The true product 1e-400 rounds to 0, and underflow is not recorded as a fault.
        QTest::addRow("1e-200*1e-200 underflows") << "*" << 1e-200 << 1e-200 << 0;
        QTest::addRow("0*inf") << "*" << 0.0 << kInf << invalid;
        QTest::addRow("inf*2") << "*" << kInf << 2.0 << 0;
        QTest::addRow("1/0") << "/" << 1.0 << 0.0 << zero;
        QTest::addRow("-1/-0") << "/" << -1.0 << -0.0 << zero;
        // Zero over zero has no meaningful value and counts as invalid. Division by zero is kept
        // for a finite, nonzero dividend, so inf/0 and nan/0 record nothing.
        QTest::addRow("0/0") << "/" << 0.0 << 0.0 << invalid;
        QTest::addRow("inf/0") << "/" << kInf << 0.0 << 0;
        QTest::addRow("inf/inf") << "/" << kInf << kInf << invalid;
        QTest::addRow("1e308/1e-10") << "/" << 1e308 << 1e-10 << overflow;
        QTest::addRow("1/inf") << "/" << 1.0 << kInf << 0;
        QTest::addRow("nan/0") << "/" << kNaN << 0.0 << 0;
        QTest::addRow("sqrt(-1)") << "sqrt" << -1.0 << 0.0 << invalid;
        QTest::addRow("sqrt(-0)") << "sqrt" << -0.0 << 0.0 << 0;
        // exp(710) is about 2.2e308 and does not fit a double, while exp(709), about 8.2e307,
        // does. The two rows enclose the limit.
        QTest::addRow("exp(710)") << "exp" << 710.0 << 0.0 << overflow;
        QTest::addRow("exp(709)") << "exp" << 709.0 << 0.0 << 0;
        QTest::addRow("exp(-inf)") << "exp" << -kInf << 0.0 << 0;
        QTest::addRow("exp(inf)") << "exp" << kInf << 0.0 << 0;
        QTest::addRow("sin(inf)") << "sin" << kInf << 0.0 << invalid;
        QTest::addRow("cos(-inf)") << "cos" << -kInf << 0.0 << invalid;
        QTest::addRow("sin(1e300)") << "sin" << 1e300 << 0.0 << 0;
        QTest::addRow("asin(1.5)") << "asin" << 1.5 << 0.0 << invalid;
        QTest::addRow("acos(-1)") << "acos" << -1.0 << 0.0 << 0;
        // Ordering comparisons with a NaN are invalid operations in IEEE arithmetic even though
        // they simply yield false. Equality is quiet, as the last row checks.
        QTest::addRow("nan<1") << "<" << kNaN << 1.0 << invalid;
        QTest::addRow("1>nan") << ">" << 1.0 << kNaN << invalid;
        QTest::addRow("nan<=nan") << "<=" << kNaN << kNaN << invalid;
        QTest::addRow("inf>=1") << ">=" << kInf << 1.0 << 0;
        QTest::addRow("nan==nan is quiet") << "==" << kNaN << kNaN << 0;
    }

    // Each operation gives the plain result and records exactly its own fault.
    void eachOperation() {
        QFETCH(QString, op);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(int, fault);
        const double plain = Evaluate<double>(op, a, b);
        const rtl::Checked checked = Evaluate<rtl::Checked>(op, a, b);
        QVERIFY(SameDouble(checked.Value(), plain));
        // After one operation the first fault and the set of all faults must be the same value, so
        // an extra bit beside the expected one fails here too.
        QCOMPARE(rtl::FirstCheckedFault(), fault);
        QCOMPARE(rtl::CheckedFaults(), fault);
    }

    // The record keeps the first fault and every kind met, until cleared.
    void firstFaultIsKept() {
        const rtl::Checked big = 1e308;
        // 2e308 does not fit and becomes infinity. The next line subtracts infinity from itself,
        // which gives NaN and a second, different fault.
        const rtl::Checked sum = big + big;   // overflow
        const rtl::Checked none = sum - sum;  // invalid
        QVERIFY(std::isnan(none.Value()));
        QCOMPARE(rtl::FirstCheckedFault(), rtl::kFaultOverflow);
        QCOMPARE(rtl::CheckedFaults(), rtl::kFaultOverflow | rtl::kFaultInvalid);
        rtl::ClearCheckedFaults();
        QCOMPARE(rtl::FirstCheckedFault(), 0);
        QCOMPARE(rtl::CheckedFaults(), 0);
    }

    // A step with several faults raises its first one's error, with the flags and
    // without them; a step with one kind or none is as before.
    void guardedStepNamesTheFirstFault_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("message");
        // Here x - lo and hi - lo are both 3.36e308 and overflow to infinity, and inf/inf is then
        // invalid. The message must name the overflow that came first.
        QTest::addRow("overflow, then inf/inf") << "row" << 1.68e308 << kOverflow;
        QTest::addRow("division by zero, then inf-inf") << "pole" << 0.0 << kZeroDivide;
        QTest::addRow("invalid, then overflow") << "root" << -1.0 << kInvalid;
        // The offset 1e300 + 1.68e308 still fits, but the width overflows. A finite number over
        // infinity is 0 without a further fault.
        QTest::addRow("overflow alone") << "row" << 1e300 << kOverflow;
        QTest::addRow("no fault") << "pole" << 2.0 << "";
    }
    void guardedStepNamesTheFirstFault() {
        QFETCH(QString, step);
        QFETCH(double, x);
        QFETCH(QString, message);
        const double lo = -1.68e308;
        // Stays -1 unless FpGuarded returns normally, since an exception skips the assignment.
        double kept = -1;
        // The unnamed parameter only carries the number type T, its value is not used. Every
        // intermediate has to be a T: a plain double in between would hide its fault from the
        // checked type.
        auto formula = [&]<class T>(T) -> T {
            if (step == QLatin1String("row")) {  // a draw row's arithmetic: (x - lo) / (hi - lo)
                const T offset = T(x) - lo;
                const T width = T(1.68e308) - lo;
                return offset / width;
            }
            if (step == QLatin1String("pole")) {  // 1/x, then inf - inf
                const T pole = T(1) / x;
                return pole - pole;
            }
            const T root = rtl::sqrt(T(x));  // sqrt(-1), then 1e300 * 1e300
            return root + T(1e300) * 1e300;
        };
        QCOMPARE(Message([&] { kept = rtl::FpGuarded(formula); }), message);
        // The 0.0 selects T = double, so the guarded result is compared with the unguarded one.
        // For x = 2 that is 0.5 - 0.5 = 0, which differs from the initial -1.
        if (message.isEmpty()) QCOMPARE(kept, formula(0.0));
        // The guard must leave an empty record behind, whether it raised an error or returned.
        QCOMPARE(rtl::FirstCheckedFault(), 0);
    }

    // A step over its number type that returns nothing is guarded as well.
    void guardedProcedure() {
        double stored = 0;
        // A test function is running, so its name is not null and the divisor is 0.0. Getting it
        // from a call keeps the division from being worked out at compile time.
        const double zero = QTest::currentTestFunction() ? 0.0 : 1.0;
        auto store = [&]<class T>(T) {
            const T value = T(1) / zero;
            // Only the double instantiation writes to stored, so a run over another number type
            // leaves the result alone.
            if constexpr (std::is_same_v<T, double>) stored = value;
        };
        QCOMPARE(Message([&] { rtl::FpGuarded(store); }), kZeroDivide);
        auto good = [&]<class T>(T) {
            const T value = T(2) / 4;
            if constexpr (std::is_same_v<T, double>) stored = value;
        };
        // Called without Message, so an error left over from the failed step before it would
        // escape and fail the test. The 0.5 from 2/4 shows that the double version really ran.
        rtl::FpGuarded(good);
        QCOMPARE(stored, 0.5);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TstChecked)
#include "tst_checked.moc"
