// SPDX-License-Identifier: GPL-3.0-or-later
// Text-to-number conversions, their error messages and the error box text.
#include <QTest>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "platform/rtl/convert.h"
#include "platform/rtl/errors.h"
#include "platform/rtl/fpguard.h"

namespace {

// Runs a conversion that must fail and returns the message of its EConvertError.
template <class F>
QString ConvertErrorMessage(F&& convert) {
    // Only EConvertError is turned into text, other exceptions pass through to Qt Test. The
    // fallback text matches no expected message, so a conversion that wrongly succeeds makes the
    // comparison fail.
    try {
        convert();
    } catch (const rtl::EConvertError& error) {
        return QString::fromStdString(error.Message());
    }
    return QStringLiteral("<no EConvertError>");
}

// Builds the quoted start of the expected message. Latin-1 decoding is enough because the rejected
// texts are plain ASCII.
QString Quoted(const QByteArray& text) { return QLatin1Char('\'') + QString::fromLatin1(text) + QLatin1Char('\''); }

// Switches LC_NUMERIC to a locale whose decimal point is a comma; false if none is installed.
bool SetCommaNumericLocale() {
    // The names vary between systems, so several are tried. A non-null result only says that the
    // locale exists, so its decimal point is checked as well. On success the locale stays
    // switched, and the caller relies on cleanup to restore it.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
            return true;
        }
    }
    // One of the names may have been accepted without having a comma, so the failure path sets the
    // "C" locale again.
    std::setlocale(LC_NUMERIC, "C");
    return false;
}

}  // namespace

// The data-driven tests feed texts to the rtl conversions and check either the value or the full
// error message. StrToFloat depends on a separator set beforehand through SetDecimalSeparator,
// which is state shared by the whole process, as is the C locale used by the separator tests. Both
// are therefore reset around each test, and the later tests cover the fault flags and where the
// separator comes from.
class TstConversions : public QObject {
    Q_OBJECT

private slots:
    void init() { rtl::SetDecimalSeparator('.'); }
    // Runs after each test function and data row, also after a failed check or a skip, so neither
    // a comma separator nor a comma locale reaches the next test.
    void cleanup() {
        rtl::SetDecimalSeparator('.');
        std::setlocale(LC_NUMERIC, "C");
    }

    void strToFloatAccepts_data() {
        QTest::addColumn<char>("separator");
        // The texts are wrapped in QByteArray on purpose: Qt Test stores a bare string literal as
        // a QString, which would not match this column's type.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("expected");
        QTest::addRow("plain") << '.' << QByteArray("0.1") << 0.1;
        QTest::addRow("integer digits") << '.' << QByteArray("5") << 5.0;
        // Blanks and tabs are accepted on both sides here, whereas StrToInt allows them only in
        // front.
        QTest::addRow("blanks both sides") << '.' << QByteArray("  12.5  ") << 12.5;
        QTest::addRow("tabs both sides") << '.' << QByteArray("\t-3.25\t") << -3.25;
        QTest::addRow("plus sign") << '.' << QByteArray("+7") << 7.0;
        QTest::addRow("minus sign") << '.' << QByteArray("-0.1") << -0.1;
        QTest::addRow("no integer part") << '.' << QByteArray(".5") << 0.5;
        // Digits are needed on just one side of the separator, so "5." and ".5" are numbers, but a
        // lone "." is rejected below.
        QTest::addRow("no fraction part") << '.' << QByteArray("5.") << 5.0;
        QTest::addRow("signed no integer part") << '.' << QByteArray("-.5") << -0.5;
        QTest::addRow("exponent e") << '.' << QByteArray("1e3") << 1000.0;
        QTest::addRow("exponent E") << '.' << QByteArray("1E3") << 1000.0;
        QTest::addRow("negative exponent") << '.' << QByteArray("2.5e-3") << 0.0025;
        QTest::addRow("positive exponent") << '.' << QByteArray("2.5E+3") << 2500.0;
        QTest::addRow("exponent after bare separator") << '.' << QByteArray("5.e1") << 50.0;
        QTest::addRow("leading zeros") << '.' << QByteArray("000123") << 123.0;
        // The upper edge of the range: this text must give exactly the largest double, while
        // "1.8e308" in the rejected rows is already too large.
        QTest::addRow("largest double") << '.' << QByteArray("1.7976931348623157e308")
                                        << std::numeric_limits<double>::max();
        QTest::addRow("underflow to denormal")
            << '.' << QByteArray("4.9e-324") << std::numeric_limits<double>::denorm_min();
        // A value too small for a double quietly becomes 0. The opposite case, "1e400", is an
        // error.
        QTest::addRow("underflow to zero") << '.' << QByteArray("1e-400") << 0.0;
        QTest::addRow("comma separator") << ',' << QByteArray("0,1") << 0.1;
        // Combines the rules: the blanks are dropped, the comma is the separator, and -2.5 times
        // 10 gives -25.
        QTest::addRow("comma with sign, exponent, blanks") << ',' << QByteArray(" -2,5e1 ") << -25.0;
        QTest::addRow("comma separator, integer text") << ',' << QByteArray("100") << 100.0;
    }

    void strToFloatAccepts() {
        QFETCH(char, separator);
        QFETCH(QByteArray, text);
        QFETCH(double, expected);
        // Has to come before the conversion, which reads the separator set here.
        rtl::SetDecimalSeparator(separator);
        // The check below uses == because QCOMPARE allows a small tolerance for doubles and would
        // hide an error in the last digit. The message prints 17 significant digits, enough to
        // tell two different doubles apart.
        const double actual = rtl::StrToFloat(text.toStdString());
        // Both sides are correctly rounded from the same decimal value: exact equality.
        QVERIFY2(actual == expected,
                 qPrintable(QStringLiteral("%1 != %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }

    void strToFloatRejects_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<QByteArray>("text");
        QTest::addRow("empty") << '.' << QByteArray("");
        QTest::addRow("blank") << '.' << QByteArray(" ");
        QTest::addRow("tab") << '.' << QByteArray("\t");
        // There is no grouping of digits: a comma is an error while the point is the separator,
        // and the last row checks the reverse.
        QTest::addRow("thousands separator") << '.' << QByteArray("1,000");
        QTest::addRow("hexadecimal") << '.' << QByteArray("0x10");
        QTest::addRow("dollar hexadecimal") << '.' << QByteArray("$10");
        // The C library's strtod would accept "inf", "nan" and "0x10", so these rows pin down a
        // narrower syntax than its own.
        QTest::addRow("inf") << '.' << QByteArray("inf");
        QTest::addRow("nan") << '.' << QByteArray("nan");
        QTest::addRow("exponent without digits") << '.' << QByteArray("1e");
        QTest::addRow("exponent sign without digits") << '.' << QByteArray("1e+");
        QTest::addRow("exponent without mantissa") << '.' << QByteArray("e5");
        QTest::addRow("fractional exponent") << '.' << QByteArray("1e5.0");
        QTest::addRow("blank inside exponent") << '.' << QByteArray("1e 5");
        QTest::addRow("double sign") << '.' << QByteArray("--1");
        QTest::addRow("mixed signs") << '.' << QByteArray("+-1");
        QTest::addRow("sign only") << '.' << QByteArray("-");
        QTest::addRow("separator only") << '.' << QByteArray(".");
        QTest::addRow("two separators") << '.' << QByteArray("1.2.3");
        QTest::addRow("blank inside") << '.' << QByteArray("1 2");
        QTest::addRow("trailing letter") << '.' << QByteArray("1.5x");
        QTest::addRow("letters") << '.' << QByteArray("abc");
        // The length 5 is needed because the text contains a NUL. Without it the array would end
        // after "0.1", which is a valid number, and the row would test nothing of the kind.
        QTest::addRow("NUL byte inside") << '.' << QByteArray("0.1\0x", 5);
        QTest::addRow("overflow") << '.' << QByteArray("1e400");
        QTest::addRow("negative overflow") << '.' << QByteArray("-1e400");
        QTest::addRow("just above the largest double") << '.' << QByteArray("1.8e308");
        QTest::addRow("comma with point separator") << '.' << QByteArray("0,1");
        // The separator replaces the point and is not accepted beside it, so "0.1" is an error
        // once the comma is set.
        QTest::addRow("point with comma separator") << ',' << QByteArray("0.1");
        QTest::addRow("point thousands with comma separator") << ',' << QByteArray("1.000,5");
    }

    void strToFloatRejects() {
        QFETCH(char, separator);
        QFETCH(QByteArray, text);
        rtl::SetDecimalSeparator(separator);
        const QString message = ConvertErrorMessage([&] { rtl::StrToFloat(text.toStdString()); });
        // The message must repeat the whole text, with its blanks, tabs and NUL byte, and not a
        // trimmed copy.
        QCOMPARE(message, Quoted(text) + QStringLiteral(" is not a valid floating point value"));
    }

    void strToIntAccepts_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("expected");
        QTest::addRow("zero") << QByteArray("0") << 0;
        QTest::addRow("decimal") << QByteArray("5") << 5;
        QTest::addRow("leading blanks") << QByteArray("  42") << 42;
        QTest::addRow("leading tab") << QByteArray("\t7") << 7;
        QTest::addRow("plus sign") << QByteArray("+12") << 12;
        QTest::addRow("minus sign") << QByteArray("-12") << -12;
        // Hexadecimal digits may be of either case: $1f is 1 * 16 + 15 = 31. The prefixes $, 0x,
        // 0X, x and X all mean the same.
        QTest::addRow("dollar, lower-case digits") << QByteArray("$1f") << 31;
        QTest::addRow("dollar, upper-case digits") << QByteArray("$1F") << 31;
        QTest::addRow("0X prefix") << QByteArray("0X1F") << 31;
        QTest::addRow("0x prefix") << QByteArray("0x1f") << 31;
        QTest::addRow("x prefix") << QByteArray("x10") << 16;
        QTest::addRow("X prefix") << QByteArray("X10") << 16;
        // The sign stands before the prefix. The other order, "$-1", is among the rejected texts.
        QTest::addRow("negative hexadecimal") << QByteArray("-$10") << -16;
        // The value is limited, not the number of digits, so a long run of leading zeros is no
        // overflow.
        QTest::addRow("many leading zeros") << QByteArray("0000000000000000000000000001") << 1;
        QTest::addRow("largest") << QByteArray("2147483647") << 2147483647;
        // The magnitude 2147483648 is one more than the largest int. A parser that collects the
        // digits in an int and negates at the end would overflow on this row.
        QTest::addRow("smallest") << QByteArray("-2147483648") << std::numeric_limits<int>::min();
        QTest::addRow("largest hexadecimal") << QByteArray("$7FFFFFFF") << 2147483647;
        // $80000000 is 2147483648 and fits only with the minus sign. Without it the same digits
        // are rejected below.
        QTest::addRow("smallest hexadecimal") << QByteArray("-$80000000") << std::numeric_limits<int>::min();
    }

    void strToIntAccepts() {
        QFETCH(QByteArray, text);
        QFETCH(int, expected);
        QCOMPARE(rtl::StrToInt(text.toStdString()), expected);
    }

    void strToIntRejects_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addRow("decimal fraction") << QByteArray("2.5");
        // Unlike StrToFloat, StrToInt does not accept a blank after the number.
        QTest::addRow("trailing blank") << QByteArray("12 ");
        QTest::addRow("empty") << QByteArray("");
        QTest::addRow("blank") << QByteArray(" ");
        QTest::addRow("sign only") << QByteArray("-");
        QTest::addRow("plus only") << QByteArray("+");
        QTest::addRow("dollar only") << QByteArray("$");
        QTest::addRow("0x only") << QByteArray("0x");
        QTest::addRow("x only") << QByteArray("x");
        QTest::addRow("double sign") << QByteArray("--1");
        QTest::addRow("sign after prefix") << QByteArray("$-1");
        QTest::addRow("exponent") << QByteArray("1e3");
        // Letters count as digits only after a prefix, so "1f" is not read as 31.
        QTest::addRow("hexadecimal digit without prefix") << QByteArray("1f");
        QTest::addRow("invalid hexadecimal digit") << QByteArray("$1G");
        QTest::addRow("blank inside") << QByteArray("1 2");
        // The literal is split because "\02" would be read as a single octal escape. The length 3
        // keeps the NUL and the digit behind it.
        QTest::addRow("NUL byte inside") << QByteArray(
            "1\0"
            "2",
            3);
        QTest::addRow("above largest") << QByteArray("2147483648");
        QTest::addRow("below smallest") << QByteArray("-2147483649");
        QTest::addRow("hexadecimal above largest") << QByteArray("$80000000");
        // Hexadecimal text is a signed value and not a bit pattern: eight F digits are 4294967295,
        // out of range, and must not wrap round to -1.
        QTest::addRow("hexadecimal all ones") << QByteArray("$FFFFFFFF");
        // This number does not fit 64 bits either, so collecting the digits in a wider integer and
        // checking the range only at the end would not be enough.
        QTest::addRow("long text") << QByteArray("123456789012345678901234567890123456789");
        QTest::addRow("long hexadecimal") << QByteArray("0xFFFFFFFFFFFFFFFFFFFFFFFF");
    }

    void strToIntRejects() {
        QFETCH(QByteArray, text);
        const QString message = ConvertErrorMessage([&] { rtl::StrToInt(text.toStdString()); });
        QCOMPARE(message, Quoted(text) + QStringLiteral(" is not a valid integer value"));
    }

    void messagesQuoteTheTextAsGiven() {
        QCOMPARE(ConvertErrorMessage([] { rtl::StrToInt("2.5"); }),
                 QStringLiteral("'2.5' is not a valid integer value"));
        QCOMPARE(ConvertErrorMessage([] { rtl::StrToFloat(" 1x "); }),
                 QStringLiteral("' 1x ' is not a valid floating point value"));
        QCOMPARE(QString::fromStdString(rtl::InvalidFloatMessage("")),
                 QStringLiteral("'' is not a valid floating point value"));
        QCOMPARE(QString::fromStdString(rtl::InvalidIntegerMessage("abc")),
                 QStringLiteral("'abc' is not a valid integer value"));
        // The conversion message carries no full stop of its own. ErrorBoxText adds it because the
        // message ends in a letter.
        QCOMPARE(QString::fromStdString(rtl::ErrorBoxText(rtl::InvalidIntegerMessage("2.5"))),
                 QStringLiteral("'2.5' is not a valid integer value."));
    }

    // The rule depends on the last byte: if it sorts after '.' (46) a full stop is added,
    // otherwise the text stays as it is. So "!" (33), ")" (41) and "-" (45) get none, while "/"
    // (47), digits and letters do.
    void errorBoxText_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("expected");
        QTest::addRow("letter") << QByteArray("abc") << QByteArray("abc.");
        QTest::addRow("exclamation mark sorts before '.'")
            << QByteArray("m*Delta v = 0!") << QByteArray("m*Delta v = 0!");
        QTest::addRow("full stop") << QByteArray("Done.") << QByteArray("Done.");
        QTest::addRow("digit") << QByteArray("value 5") << QByteArray("value 5.");
        QTest::addRow("closing parenthesis") << QByteArray("(x)") << QByteArray("(x)");
        QTest::addRow("hyphen") << QByteArray("a-") << QByteArray("a-");
        QTest::addRow("slash sorts after '.'") << QByteArray("a/") << QByteArray("a/.");
        // The last byte is 0x9f. It sorts after '.' only when compared as unsigned (159); as a
        // signed char it would be -97 and the full stop would be lacking.
        QTest::addRow("non-ASCII byte") << QByteArray("Gr\xc3\xb6\xc3\x9f") << QByteArray("Gr\xc3\xb6\xc3\x9f.");
        // An empty message has no last byte to look at and stays empty.
        QTest::addRow("empty") << QByteArray("") << QByteArray("");
        QTest::addRow("math message") << QByteArray("Floating point overflow")
                                      << QByteArray("Floating point overflow.");
    }

    void errorBoxText() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray::fromStdString(rtl::ErrorBoxText(message.toStdString())), expected);
    }

    void conversionLeavesFaultFlagsAlone() {
        // Converting "1e400" overflows inside the C library; that is a conversion
        // error, not an arithmetic fault of the caller.
        rtl::ClearFpFaults();
        // The flags are sticky, so they were cleared first; otherwise an older fault could be
        // mistaken for one left by this conversion.
        QVERIFY_THROWS_EXCEPTION(rtl::EConvertError, rtl::StrToFloat("1e400"));
        QCOMPARE(rtl::TestFpFaults(), 0);
        // A fault raised before the conversion survives it.
        std::feraiseexcept(FE_DIVBYZERO);
        QCOMPARE(rtl::StrToFloat("0.1"), 0.1);
        // Exactly the flag raised above must remain: the conversion may neither clear the caller's
        // faults nor add its own.
        QCOMPARE(rtl::TestFpFaults(), FE_DIVBYZERO);
        // Removes the flag raised on purpose, since nothing in init or cleanup does so.
        rtl::ClearFpFaults();
    }

    void separatorFromCLocale() {
        // Starts from the comma so that the point found at the end can only come from the locale.
        rtl::SetDecimalSeparator(',');
        std::setlocale(LC_NUMERIC, "C");
        rtl::InitDecimalSeparatorFromLocale();
        QCOMPARE(rtl::DecimalSeparator(), '.');
    }

    void separatorFromCommaLocale() {
        if (!SetCommaNumericLocale()) {
            QSKIP("no locale with a decimal comma is installed");
        }
        // Reads the separator from the comma locale that is now active. Without this call the
        // point set by init would still apply.
        rtl::InitDecimalSeparatorFromLocale();
        QCOMPARE(rtl::DecimalSeparator(), ',');
        QCOMPARE(rtl::StrToFloat("0,25"), 0.25);
        QVERIFY_THROWS_EXCEPTION(rtl::EConvertError, rtl::StrToFloat("0.25"));
        // The conversion itself does not follow the process locale.
        rtl::SetDecimalSeparator('.');
        // The process locale still has a decimal comma here, and yet the point is accepted: once
        // set, the separator alone decides.
        QCOMPARE(rtl::StrToFloat("0.25"), 0.25);
        QVERIFY_THROWS_EXCEPTION(rtl::EConvertError, rtl::StrToFloat("0,25"));
    }

    void intToStr_data() {
        // Qt Test requires the streamed type to match the column type exactly, so each value below
        // is cast to qint64 and not left an int.
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::addRow("zero") << qint64(0) << QByteArray("0");
        QTest::addRow("positive") << qint64(1000) << QByteArray("1000");
        QTest::addRow("negative") << qint64(-42) << QByteArray("-42");
        // Negating this value as a 32-bit int would overflow, so the row checks that its digits
        // come out right.
        QTest::addRow("smallest int32") << qint64(std::numeric_limits<int>::min()) << QByteArray("-2147483648");
    }

    void intToStr() {
        QFETCH(qint64, value);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray::fromStdString(rtl::IntToStr(value)), expected);
    }
};

// No application object is created, as these tests use neither an event loop nor a window.
QTEST_APPLESS_MAIN(TstConversions)
#include "tst_conversions.moc"
