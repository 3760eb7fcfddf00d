// SPDX-License-Identifier: GPL-3.0-or-later
// End to end, on a real X server with the cores loaded by busy processes: Start brings
// the plot window in front of the control panel the user has just clicked, run after
// run, as the window manager's stacking order (_NET_CLIENT_LIST_STACKING) shows.
#include <QtTest>

#include "tests/e2e/free_particle_ui.h"
#include "tests/e2e/x_session.h"

using namespace e2e;

namespace {

// Four busy loops on the test machine's two cores, for at most ten minutes.
constexpr int kBusyProcesses = 4;
constexpr int kBusySeconds = 600;
// Rounds of Start; FP_E2E_FRONT_ROUNDS sets another number.
constexpr int kDefaultRounds = 40;

int Rounds() {
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("FP_E2E_FRONT_ROUNDS", &ok);
    return ok && rounds > 0 ? rounds : kDefaultRounds;
}

}  // namespace

class TestE2eFront : public FreeParticleTest {
    Q_OBJECT

public:
    TestE2eFront() : FreeParticleTest(QSize(1280, 800)) {}

private slots:
    // P only, no wall, 13 steps of 50 without delay: each round clicks the panel (which
    // raises it over the plot window of the round before), clicks Start and looks at
    // the stacking order while the first frame's question is up, then lets the short
    // run end.
    void startBringsThePlotWindowInFrontUnderLoad() {
        for (const Control& box : {panel::CheckBox2, panel::CheckBox3, panel::CheckBox6})
            QVERIFY2(ui_.ClickControl(box), qPrintable(ui_.Why()));
        QVERIFY2(ui_.SetText(panel::Edit4, QStringLiteral("50")), qPrintable(ui_.Why()));
        QVERIFY2(ui_.SetText(panel::Edit5, QStringLiteral("13")), qPrintable(ui_.Why()));
        QVERIFY2(ui_.SetText(panel::Edit6, QStringLiteral("0")), qPrintable(ui_.Why()));

        const CpuLoad load(kBusyProcesses, kBusySeconds);
        QCOMPARE(load.Running(), kBusyProcesses);
        const QString panelWindow = ui_.PanelWindow();
        const int rounds = Rounds();
        QString plot;
        QStringList behind;
        for (int round = 1; round <= rounds; ++round) {
            QVERIFY2(ui_.FocusPanel(), qPrintable(ui_.Why()));
            if (!plot.isEmpty())
                QVERIFY2(
                    x_.StackedAbove(panelWindow, plot),
                    qPrintable(QStringLiteral("round %1: the clicked panel is not over the plot window").arg(round)));
            const QString box = ui_.StartExpectingBox(kQuestionTitle);
            QVERIFY2(!box.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(ui_.Why())));
            plot = ui_.PlotWindow();
            QVERIFY2(!plot.isEmpty(), qPrintable(ui_.Why()));
            if (!x_.StackedAbove(plot, panelWindow)) {
                // A box comes up with the window it belongs to; say which one that was.
                const QString owner = x_.TransientFor(box);
                behind << QStringLiteral("%1 (question box of the %2)")
                              .arg(round)
                              .arg(owner == panelWindow ? QStringLiteral("panel")
                                   : owner == plot      ? QStringLiteral("plot window")
                                                        : QStringLiteral("window ") + owner);
                SaveArtifact(x_.Capture(), QStringLiteral("front_round_%1_behind.png").arg(round));
            }
            QVERIFY2(ui_.AnswerBox(box, QStringLiteral("Return")), qPrintable(ui_.Why()));
            QVERIFY2(x_.WaitForWindowName(plot, kAfterRunCaption, 30000),
                     qPrintable(QStringLiteral("round %1: the run did not end").arg(round)));
        }
        qInfo("the plot window was behind the control panel in %lld of %d rounds", qlonglong(behind.size()), rounds);
        QVERIFY2(behind.isEmpty(), qPrintable(QStringLiteral("the plot window was behind the control panel after "
                                                             "Start in rounds %1 of %2")
                                                  .arg(behind.join(QStringLiteral(", ")))
                                                  .arg(rounds)));
    }
};

QTEST_GUILESS_MAIN(TestE2eFront)
#include "tst_e2e_front.moc"
