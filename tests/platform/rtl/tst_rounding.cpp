// SPDX-License-Identifier: GPL-3.0-or-later
// Rounding of reals to pixel rows and columns.
#include <QTest>

#include <cmath>
#include <limits>

#include "platform/rtl/fpguard.h"
#include "platform/rtl/rounding.h"

namespace {
// Checks rounding to the nearest whole number with halves going to the even neighbour.
// rtl::RoundHalfEven stays in double and so keeps values too large for an int, while
// rtl::RoundToInt32 also clamps to the int range and gives 0 for NaN. Each row of the second also
// requires that no fault flag is left set.
constexpr int kInt32Max = std::numeric_limits<int>::max();
constexpr int kInt32Min = std::numeric_limits<int>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

class TstRounding : public QObject {
    Q_OBJECT

private slots:
    void roundHalfEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::addRow("0.5") << 0.5 << 0.0;
        QTest::addRow("1.5") << 1.5 << 2.0;
        QTest::addRow("2.5") << 2.5 << 2.0;
        QTest::addRow("-0.5") << -0.5 << 0.0;
        QTest::addRow("-1.5") << -1.5 << -2.0;
        QTest::addRow("-2.5") << -2.5 << -2.0;
        QTest::addRow("300.5") << 300.5 << 300.0;
        QTest::addRow("301.5") << 301.5 << 302.0;
        // The largest double below 0.5. Adding 0.5 and taking the floor would give 1, because the
        // sum itself rounds up to 1.0.
        QTest::addRow("below a half") << 0.49999999999999994 << 0.0;
        QTest::addRow("1.4") << 1.4 << 1.0;
        QTest::addRow("1.6") << 1.6 << 2.0;
        QTest::addRow("-1.6") << -1.6 << -2.0;
        // This is 2^52 + 1. Doubles this large have no fraction bits, and adding 0.5 would land on
        // the even neighbour ending in 498.
        QTest::addRow("already whole, beyond 2^52") << 4503599627370497.0 << 4503599627370497.0;
        QTest::addRow("huge") << 1e300 << 1e300;
    }

    void roundHalfEven() {
        QFETCH(double, value);
        QFETCH(double, expected);
        // QCOMPARE on doubles allows a small relative error, which would hide an off-by-one in the
        // 2^52 row, hence the plain == below.
        const double actual = rtl::RoundHalfEven(value);
        // Exact comparison; -0 equals 0 here, which is what a pixel index needs.
        QVERIFY2(actual == expected,
                 qPrintable(QStringLiteral("%1 != %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }

    void roundToInt32_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::addRow("half to even, down") << 2.5 << 2;
        QTest::addRow("half to even, up") << 3.5 << 4;
        QTest::addRow("negative half") << -2.5 << -2;
        QTest::addRow("-0.5") << -0.5 << 0;
        QTest::addRow("largest") << 2147483647.4 << kInt32Max;
        // The tie goes to the even 2147483648, one more than an int holds, so the result is
        // clamped. The tie at 2147483646.5 goes down and fits.
        QTest::addRow("half above largest") << 2147483647.5 << kInt32Max;
        QTest::addRow("half below largest") << 2147483646.5 << 2147483646;
        QTest::addRow("smallest") << -2147483648.0 << kInt32Min;
        // The tie goes to the even -2147483648, which is exactly the smallest int.
        QTest::addRow("half below smallest") << -2147483648.5 << kInt32Min;
        QTest::addRow("1e12") << 1e12 << kInt32Max;
        QTest::addRow("-1e12") << -1e12 << kInt32Min;
        QTest::addRow("infinity") << kInf << kInt32Max;
        QTest::addRow("minus infinity") << -kInf << kInt32Min;
        // NaN compares false with both limits, so range checks alone would not stop it from
        // reaching the conversion.
        QTest::addRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
    }

    void roundToInt32() {
        QFETCH(double, value);
        QFETCH(int, expected);
        // Flags are sticky, so they are cleared right before the call; converting an out-of-range
        // double directly to int would typically raise FE_INVALID.
        rtl::ClearFpFaults();
        QCOMPARE(rtl::RoundToInt32(value), expected);
        // Clamping must not itself look like an arithmetic fault to a frame guard.
        QCOMPARE(rtl::TestFpFaults(), 0);
    }
};

QTEST_APPLESS_MAIN(TstRounding)
#include "tst_rounding.moc"
