// SPDX-License-Identifier: GPL-3.0-or-later
// The plane-wave set: the entry rule, automatic sampling, box modes and the choice
// made at run start.
#include <QtTest>

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/rtl/errors.h"
#include "state/simulation_state.h"
#include "state/wave_set.h"
#include "tests/support/default_run.h"

namespace {

// Gives entries 1..MaxWaves recognisable values that no build produces.
void FillSentinels() {
    TSimulationState& s = SimulationState;
    for (int n = 1; n <= MaxWaves; ++n) {
        // Entry 4, for example, becomes -4, 8 and 12. The values differ between the arrays and
        // from entry to entry, so a write to a wrong place shows up.
        s.WaveK[n] = -n;
        s.WaveOmega[n] = 2.0 * n;
        s.WaveAmp[n] = 3.0 * n;
    }
}

// Exact comparison is right here: these small whole numbers have no rounding in a double. Entry 0
// is not looked at, because the set counts from 1.
bool SentinelsIntact() {
    const TSimulationState& s = SimulationState;
    for (int n = 1; n <= MaxWaves; ++n)
        if (s.WaveK[n] != -n || s.WaveOmega[n] != 2.0 * n || s.WaveAmp[n] != 3.0 * n) return false;
    return true;
}

// The count travels as text, since its conversion is part of what is tested. The pointer must stay
// valid during the call; a qPrintable buffer does, as it lives to the end of the full expression.
WaveSetChoice Choice(bool discrete, bool leftWall, bool manual, const char* count) {
    return WaveSetChoice{discrete, leftWall, manual, count};
}

}  // namespace

// Most tests call ChooseAndFillWaveSet with one combination of choices and then read the state.
// Where a call must not touch something, the test first plants sentinels and an odd WaveCount,
// because untouched zeros would prove little.
class TestWaveSet : public QObject {
    Q_OBJECT

private slots:
    // The expected numbers below rest on this particle: K0 is 0.005 and Alpha 100000. Tests that
    // build box modes also call SetPlot, which supplies the walls.
    void init() {
        SimulationState = TSimulationState{};
        fixture::SetDefaultParticle();
    }

    void entryRule() {
        const TSimulationState& s = SimulationState;
        const double k = 0.007;
        // Alpha is an argument of its own, so an entry can be worked out with a factor other than
        // the one in the state. For k = 0.007 the amplitude is exp(-(0.002^2 * 100000)) =
        // exp(-0.4), about 0.67.
        StoreWaveEntry(SimulationState, 5, WaveEntryOf(SimulationState, k, s.Alpha));
        QCOMPARE(s.WaveK[5], k);
        QCOMPARE(s.WaveOmega[5], s.Planck * k * k / (2 * s.Mass));
        QCOMPARE(s.WaveAmp[5], std::exp(-((k - s.K0) * (k - s.K0) * s.Alpha)));
    }

    void tenAutomaticEntries() {
        const TSimulationState& s = SimulationState;
        QCOMPARE(ChooseAndFillWaveSet(SimulationState, Choice(true, false, false, "10")), WaveSetResult::Ready);
        QCOMPARE(s.WaveCount, 10);
        // The half width is 3 / sqrt(100000) = 0.0094868, so the entries run from 0.005 -
        // 0.0094868 to 0.005 + 0.0094868. Ten entries have nine gaps, each 2 * 0.0094868 / 9 =
        // 0.0021082.
        QVERIFY(std::abs(s.WaveK[1] - -0.0044868) < 1e-7);
        QVERIFY(std::abs(s.WaveK[10] - 0.0144868) < 1e-7);
        for (int n = 2; n <= 10; ++n)
            QVERIFY2(std::abs((s.WaveK[n] - s.WaveK[n - 1]) - 0.0021082) < 1e-7, qPrintable(QString("step %1").arg(n)));
        QVERIFY(std::abs(s.WaveOmega[1] - 0.0100658) < 1e-7);
        QVERIFY(std::abs(s.WaveAmp[1] - 0.00012341) < 1e-8);
        QVERIFY(std::abs(s.WaveAmp[10] - 0.00012341) < 1e-8);
    }

    // A build reads and writes the state it is given, not the program's one: the same
    // entries as a build on the program's state, which stays as it was.
    void buildWorksOnTheGivenState() {
        // The copy carries the same particle, so both builds start from equal inputs.
        auto own = std::make_unique<TSimulationState>(SimulationState);
        QCOMPARE(ChooseAndFillWaveSet(*own, Choice(true, false, false, "10")), WaveSetResult::Ready);
        // This check has to come before the second build, which fills the program's own state.
        QCOMPARE(SimulationState.WaveCount, 0);
        QCOMPARE(SimulationState.WaveK[1], 0.0);
        QCOMPARE(ChooseAndFillWaveSet(SimulationState, Choice(true, false, false, "10")), WaveSetResult::Ready);
        QCOMPARE(own->WaveCount, 10);
        for (int n = 1; n <= 10; ++n) {
            QCOMPARE(own->WaveK[n], SimulationState.WaveK[n]);
            QCOMPARE(own->WaveOmega[n], SimulationState.WaveOmega[n]);
            QCOMPARE(own->WaveAmp[n], SimulationState.WaveAmp[n]);
        }
    }

    void automaticEndEntries_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("expectedCount");
        // 1000 is accepted and 1001 refused, so this row sits on the upper limit.
        QTest::addRow("1000") << "1000" << 1000;
        // With two entries there are only the two ends and a single gap between them.
        QTest::addRow("2") << "2" << 2;
        QTest::addRow("3") << "3" << 3;
    }

    // The first and last entries lie at K0 -/+ 3/sqrt(Alpha) with amplitude e^-9.
    void automaticEndEntries() {
        QFETCH(QString, count);
        QFETCH(int, expectedCount);
        const TSimulationState& s = SimulationState;
        QCOMPARE(ChooseAndFillWaveSet(SimulationState, Choice(true, false, false, qPrintable(count))),
                 WaveSetResult::Ready);
        QCOMPARE(s.WaveCount, expectedCount);
        const double half = 3 / std::sqrt(s.Alpha);
        QVERIFY(std::abs(s.WaveK[1] - (s.K0 - half)) < 1e-12);
        QVERIFY(std::abs(s.WaveK[expectedCount] - (s.K0 + half)) < 1e-12);
        QVERIFY(std::abs(s.WaveAmp[1] - std::exp(-9.0)) < 1e-12);
        QVERIFY(std::abs(s.WaveAmp[expectedCount] - std::exp(-9.0)) < 1e-12);
    }

    // A single entry has no gap to divide the range by, so it is a case of its own: it sits at K0,
    // where the exponent is 0 and the amplitude exactly 1.
    void oneAutomaticEntryIsTheCentre() {
        const TSimulationState& s = SimulationState;
        QCOMPARE(ChooseAndFillWaveSet(SimulationState, Choice(true, false, false, "1")), WaveSetResult::Ready);
        QCOMPARE(s.WaveCount, 1);
        QCOMPARE(s.WaveK[1], s.K0);
        QCOMPARE(s.WaveAmp[1], 1.0);
        QCOMPARE(s.WaveOmega[1], s.Planck * s.K0 * s.K0 / (2 * s.Mass));
    }

    void emptyCounts_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("expectedCount");
        QTest::addRow("zero") << "0" << 0;
        // The negative number is stored as it is, not raised to 0, so code that reads WaveCount
        // must cope with values below zero.
        QTest::addRow("negative") << "-7" << -7;
        QTest::addRow("blanks before") << "  0" << 0;
    }

    // Zero or a negative count is accepted as an empty set; no entry is written.
    void emptyCounts() {
        QFETCH(QString, count);
        QFETCH(int, expectedCount);
        FillSentinels();
        // A start value other than the expected ones shows that the count really is written.
        SimulationState.WaveCount = 55;
        QCOMPARE(ChooseAndFillWaveSet(SimulationState, Choice(true, false, false, qPrintable(count))),
                 WaveSetResult::Ready);
        QCOMPARE(SimulationState.WaveCount, expectedCount);
        QVERIFY(SentinelsIntact());
    }

    void emptyBoxModesStillSetTheBoxLength() {
        fixture::SetPlot(1000, 600, 0.04);
        FillSentinels();
        QCOMPARE(ChooseAndFillWaveSet(SimulationState, Choice(true, true, false, "0")), WaveSetResult::Ready);
        QCOMPARE(SimulationState.WaveCount, 0);
        // The box length replaces Alpha even when no mode is built: the walls lie at 900 / 0.04 =
        // 22500 and 100 / 0.04 = 2500, which gives 20000.
        QCOMPARE(SimulationState.Alpha, 20000.0);
        QVERIFY(SentinelsIntact());
    }

    void tooManyIsRefused_data() {
        QTest::addColumn<bool>("leftWall");
        QTest::addColumn<bool>("manual");
        QTest::addRow("automatic") << false << false;
        QTest::addRow("manual") << false << true;
        QTest::addRow("box modes") << true << false;
    }

    // 1001 is refused; the count and the entries stay as they were, Alpha too.
    void tooManyIsRefused() {
        QFETCH(bool, leftWall);
        QFETCH(bool, manual);
        // The walls matter only to the box modes row, where an Alpha of 20000 afterwards would
        // betray a length stored before the refusal.
        fixture::SetPlot(1000, 600, 0.04);
        FillSentinels();
        SimulationState.WaveCount = 12;
        QCOMPARE(ChooseAndFillWaveSet(SimulationState, Choice(true, leftWall, manual, "1001")), WaveSetResult::TooMany);
        QCOMPARE(SimulationState.WaveCount, 12);
        QCOMPARE(SimulationState.Alpha, 100000.0);
        QVERIFY(SentinelsIntact());
        QCOMPARE(QString(kTooManyWavesMessage), QString("Too many Plane waves"));
    }

    // A build whose arithmetic faults raises the fault's error and leaves the count, the
    // entries and Alpha as they were, as a refused count does.
    void faultingBuildLeavesTheSet_data() {
        QTest::addColumn<double>("mass");
        QTest::addColumn<double>("planck");
        QTest::addColumn<int>("plotWidth");
        QTest::addColumn<bool>("leftWall");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::addRow("automatic, negative mass") << -0.1 << 100.0 << 1000 << false << "10" << rtl::kInvalidOpMessage;
        QTest::addRow("automatic, negative Planck's")
            << 0.1 << -100.0 << 1000 << false << "1000" << rtl::kInvalidOpMessage;
        // k = pi / 0 divides by zero before (k - K0)^2 * 0 is invalid: the first fault names the box.
        QTest::addRow("box modes, box of length 0") << 0.1 << 100.0 << 1 << true << "3" << rtl::kZeroDivideMessage;
        // The first mode has k = pi / 20000, so its frequency would be 1e20 * k^2 / 2e-300, about
        // 1e312, beyond the largest double of about 1.8e308.
        QTest::addRow("box modes, overflowing frequencies")
            << 1e-300 << 1e20 << 1000 << true << "5" << rtl::kOverflowMessage;
    }
    void faultingBuildLeavesTheSet() {
        QFETCH(double, mass);
        QFETCH(double, planck);
        QFETCH(int, plotWidth);
        QFETCH(bool, leftWall);
        QFETCH(QString, count);
        QFETCH(QString, message);
        fixture::SetParticle(mass, 5, 0.1, planck);
        fixture::SetPlot(plotWidth, 600, 0.04);
        // Read after the particle and plot are set, so that it is the value the build itself
        // starts from.
        const double alpha = SimulationState.Alpha;
        FillSentinels();
        SimulationState.WaveCount = 12;
        QString raised;
        // If nothing is raised, the text stays empty and the comparison below fails. An error of
        // another type is not caught here and fails the test as well.
        try {
            ChooseAndFillWaveSet(SimulationState, Choice(true, leftWall, false, qPrintable(count)));
        } catch (const rtl::EMathError& error) {
            raised = QString::fromStdString(error.Message());
        }
        QCOMPARE(raised, message);
        QCOMPARE(SimulationState.WaveCount, 12);
        QCOMPARE(SimulationState.Alpha, alpha);
        QVERIFY(SentinelsIntact());
    }

    void countThatIsNoInteger_data() {
        QTest::addColumn<QString>("count");
        QTest::addRow("decimal") << "2.5";
        // The whole text must be a number; leading digits are not enough, although leading blanks
        // are accepted in emptyCounts.
        QTest::addRow("trailing letters") << "12x";
        QTest::addRow("empty") << "";
    }

    void countThatIsNoInteger() {
        QFETCH(QString, count);
        FillSentinels();
        SimulationState.WaveCount = 4;
        // Holds the characters in a named string for as long as the call uses the pointer.
        const std::string text = count.toStdString();
        try {
            ChooseAndFillWaveSet(SimulationState, Choice(true, false, false, text.c_str()));
            // QFAIL also leaves the function, so a conversion that passes cannot go on to the
            // checks below.
            QFAIL("no conversion error");
        } catch (const rtl::EConvertError& e) {
            // The raised text has no closing full stop, while the texts shown in the error box by
            // the Start tests end in one.
            QCOMPARE(QString::fromStdString(e.Message()), QString("'%1' is not a valid integer value").arg(count));
        }
        QCOMPARE(SimulationState.WaveCount, 4);
        QVERIFY(SentinelsIntact());
    }

    void boxModesOfTheWorkedExample() {
        const TSimulationState& s = SimulationState;
        fixture::SetPlot(1000, 600, 0.04);
        QCOMPARE(ChooseAndFillWaveSet(SimulationState, Choice(true, true, false, "5")), WaveSetResult::Ready);
        QCOMPARE(s.WaveCount, 5);
        QCOMPARE(s.Alpha, 20000.0);
        // The first mode is pi / 20000 = 0.000157080. Its distance from K0 is 0.00484292, and the
        // square times 20000 is 0.46908, so the amplitude is exp(-0.46908) = 0.62558.
        QVERIFY(std::abs(s.WaveK[1] - 0.000157080) < 1e-9);
        QVERIFY(std::abs(s.WaveAmp[1] - 0.62558) < 1e-5);
        for (int n = 1; n <= 5; ++n) {
            QCOMPARE(s.WaveK[n], n * std::numbers::pi / 20000.0);
            const double d = s.WaveK[n] - s.K0;
            // The factor is the box length, not the particle's Alpha of 100000 that automatic
            // entries use.
            QCOMPARE(s.WaveAmp[n], std::exp(-(d * d * 20000.0)));
        }
    }

    // With "Left Wall" the box modes are built whatever "Manual Definition" says.
    void boxModesOverwriteAManualSet() {
        const TSimulationState& s = SimulationState;
        fixture::SetPlot(1000, 600, 0.04);
        FillSentinels();
        QCOMPARE(ChooseAndFillWaveSet(SimulationState, Choice(true, true, true, "3")), WaveSetResult::Ready);
        QCOMPARE(s.WaveCount, 3);
        for (int n = 1; n <= 3; ++n) QCOMPARE(s.WaveK[n], n * std::numbers::pi / 20000.0);
        // Entry 4 still holds its sentinels, so the build wrote no further than the count of 3.
        QCOMPARE(s.WaveK[4], -4.0);
        QCOMPARE(s.WaveAmp[4], 12.0);
    }

    // A manual set only re-reads the count; the entries stay as the editor left them.
    void manualSetKeepsItsEntries() {
        FillSentinels();
        // The count may change without the entries being rebuilt, so entries up to 7 must already
        // have been filled in by someone else.
        QCOMPARE(ChooseAndFillWaveSet(SimulationState, Choice(true, false, true, "7")), WaveSetResult::Ready);
        QCOMPARE(SimulationState.WaveCount, 7);
        QVERIFY(SentinelsIntact());
    }

    void continuousRunLeavesTheSetAlone() {
        FillSentinels();
        SimulationState.WaveCount = 9;
        // With the discrete choice off, the count text is not even converted: "junk" raises
        // nothing, and "5000" below is not refused.
        QCOMPARE(ChooseAndFillWaveSet(SimulationState, Choice(false, false, false, "junk")), WaveSetResult::Ready);
        QCOMPARE(ChooseAndFillWaveSet(SimulationState, Choice(false, true, true, "5000")), WaveSetResult::Ready);
        QCOMPARE(SimulationState.WaveCount, 9);
        // The second call asked for the left wall, yet Alpha was not replaced by a box length.
        QCOMPARE(SimulationState.Alpha, 100000.0);
        QVERIFY(SentinelsIntact());
    }
};

// These tests use no widgets or event loop, so they run without an application object.
QTEST_APPLESS_MAIN(TestWaveSet)
#include "tst_wave_set.moc"
