// SPDX-License-Identifier: GPL-3.0-or-later
// Start and Quit against input that arrives while they are busy: a second Start, Quit
// or the control panel's close button during Start's maximised show and during a run,
// a second Quit during the shake, and Start with the plot window minimised. Every test
// runs on fresh windows whose control panel counts its closings instead of ending the
// test program.
#include <QtTest>

#include "platform/forms/application.h"
#include "shell/forms.h"
#include "sim/run.h"
#include "state/simulation_state.h"
#include "tests/support/boxes.h"
#include "tests/support/program_forms.h"
#include "tests/support/quit_moves.h"

namespace {

void ClickQuit() { QTest::mouseClick(Form1->Panel2, Qt::LeftButton); }

// Runs action once the event loop next serves events: inside Start's maximised show
// when Start is clicked right after, or inside the run's delay.
void Soon(std::function<void()> action) { QTimer::singleShot(0, Form1, std::move(action)); }

}  // namespace

class TestStartAndQuit : public QObject {
    Q_OBJECT

    int frames_ = 0;
    int closings_ = 0;
    std::function<void(int)> onFrame_;

    void ExpectOneShakeFrom(QPoint start, const std::vector<QPoint>& moved) {
        QCOMPARE(moved, fixture::ExpectedQuitMoves(start).positions);
        QCOMPARE(closings_, 1);
        QVERIFY(!Form1->isVisible());
    }

private slots:
    void init() {
        SimulationState = TSimulationState{};
        frames_ = 0;
        closings_ = 0;
        onFrame_ = nullptr;
        ResetKeyboardLatch();
        QVERIFY(ShowProgramForms());
        Form1->OnClose = [this] { ++closings_; };
        SetFrameObserver([this](int stepIndex) {
            ++frames_;
            if (onFrame_) onFrame_(stepIndex);
        });
        Form1->Edit4->SetText("0.25");
        Form1->Edit6->SetText("0");
    }
    void cleanup() {
        SetFrameObserver(nullptr);
        DestroyForms();
    }

    // ---- during Start's maximised show ----

    void startDuringTheMaximisedShowIsIgnored() {
        Form1->Edit5->SetText("2");
        BoxAnswerer boxes;
        bool duringTheShow = false;
        int framesAfterSecondStart = -1;
        Soon([&] {
            duringTheShow = RunInProgress() && SimulationState.Mass == 0;  // nothing converted yet
            ClickStart();
            framesAfterSecondStart = frames_;
        });
        ClickStart();
        QVERIFY(duringTheShow);
        QCOMPARE(framesAfterSecondStart, 0);  // the second Start returned at once
        QCOMPARE(frames_, 2);                 // one run, of two frames
        QCOMPARE(boxes.texts, std::vector<std::string>{"Continue with simulation ?"});
        QCOMPARE(Form2->Caption(), std::string("<Space Bar> to continue; <Back Space> to quit"));
        QVERIFY(!RunInProgress());
    }

    void quitDuringTheMaximisedShowEndsStartThenShakesAndCloses() {
        BoxAnswerer boxes;
        const QPoint start = Form1->pos();
        fixture::MoveRecorder recorder(Form1);
        Soon([] { ClickQuit(); });
        ClickStart();
        QCOMPARE(frames_, 0);
        QVERIFY(boxes.texts.empty());
        QCOMPARE(SimulationState.Mass, 0.0);  // Start ended before its conversions
        QVERIFY(!RunInProgress());
        ExpectOneShakeFrom(start, recorder.positions);
    }

    void closingThePanelDuringTheMaximisedShowEndsStartAndCloses() {
        BoxAnswerer boxes;
        fixture::MoveRecorder recorder(Form1);
        Soon([] { Form1->close(); });
        ClickStart();
        QCOMPARE(frames_, 0);
        QVERIFY(boxes.texts.empty());
        QVERIFY(!RunInProgress());
        QVERIFY(recorder.positions.empty());  // closed at once, without the shake
        QCOMPARE(closings_, 1);
        QVERIFY(!Form1->isVisible());
    }

    // ---- during a run ----

    void quitDuringARunEndsItThenShakesAndCloses() {
        Form1->Edit5->SetText("0");
        BoxAnswerer boxes;
        const QPoint start = Form1->pos();
        fixture::MoveRecorder recorder(Form1);
        onFrame_ = [](int stepIndex) {
            if (stepIndex == 2) Soon([] { ClickQuit(); });
        };
        ClickStart();
        QCOMPARE(frames_, 3);  // the click came during the third frame's delay
        QCOMPARE(boxes.texts.size(), std::size_t(1));
        QVERIFY(!RunInProgress());
        QVERIFY(!Form2->isVisible());
        ExpectOneShakeFrom(start, recorder.positions);
    }

    void closingThePanelDuringARunEndsItAndClosesAtOnce() {
        Form1->Edit5->SetText("0");
        BoxAnswerer boxes;
        fixture::MoveRecorder recorder(Form1);
        onFrame_ = [](int stepIndex) {
            if (stepIndex == 2) Soon([] { Form1->close(); });
        };
        ClickStart();
        QCOMPARE(frames_, 3);
        QVERIFY(!RunInProgress());
        QVERIFY(recorder.positions.empty());
        QCOMPARE(closings_, 1);
        QVERIFY(!Form1->isVisible());
    }

    void secondQuitDuringARunStillShakesOnce() {
        Form1->Edit5->SetText("0");
        BoxAnswerer boxes;
        const QPoint start = Form1->pos();
        fixture::MoveRecorder recorder(Form1);
        onFrame_ = [](int stepIndex) {
            if (stepIndex == 2)
                Soon([] {
                    ClickQuit();
                    ClickQuit();
                });
        };
        ClickStart();
        ExpectOneShakeFrom(start, recorder.positions);
    }

    // ---- during the shake ----

    void quitAndStartDuringTheShakeAreIgnored() {
        BoxAnswerer boxes;
        const QPoint start = Form1->pos();
        fixture::MoveRecorder recorder(Form1);
        int clicksDuringTheShake = 0;
        for (int ms : {100, 400, 800}) {
            QTimer::singleShot(ms, Form1, [&] {
                ++clicksDuringTheShake;
                ClickQuit();
                ClickStart();
            });
        }
        ClickQuit();
        QCOMPARE(clicksDuringTheShake, 3);
        QCOMPARE(frames_, 0);
        QVERIFY(boxes.texts.empty());
        ExpectOneShakeFrom(start, recorder.positions);
    }

    // ---- the plot window's state ----

    void startRestoresAMinimisedPlotWindowMaximised() {
        Form1->Edit5->SetText("1");
        BoxAnswerer boxes;
        ClickStart();
        QVERIFY(Form2->isVisible());
        Form2->showMinimized();
        QVERIFY(Form2->isMinimized());
        bool shownMaximised = false;
        onFrame_ = [&](int) { shownMaximised = Form2->isVisible() && Form2->isMaximized() && !Form2->isMinimized(); };
        ClickStart();
        QCOMPARE(frames_, 2);
        QVERIFY(shownMaximised);
        QCOMPARE(SimulationState.PlotWidth, Form2->ClientWidth());
        QCOMPARE(SimulationState.PlotHeight, Form2->ClientHeight());
    }
};

QTEST_MAIN(TestStartAndQuit)
#include "tst_start_and_quit.moc"
