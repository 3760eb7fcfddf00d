// SPDX-License-Identifier: GPL-3.0-or-later
// The time loop driven through the Start panel, with real key events through the
// application's key latch.
#include <QtTest>

#include <cmath>

#include "platform/forms/application.h"
#include "shell/forms.h"
#include "sim/run.h"
#include "state/simulation_state.h"
#include "tests/support/boxes.h"
#include "tests/support/default_run.h"
#include "tests/support/program_forms.h"

namespace {

// Press leaves the key down until a keyRelease is sent, while Tap also releases it. A tap is
// therefore already over when the run looks for the key, so it tests that presses are latched; a
// press tests how a held key reads.
void Press(Qt::Key key) { QTest::keyPress(Form1, key); }
void Tap(Qt::Key key) { QTest::keyClick(Form1, key); }

}  // namespace

// Each test fills in the panel, queues answers in a BoxAnswerer and clicks Start, which returns
// only when the run has ended. Whatever must happen during the run is therefore set up beforehand,
// in onFrame_, in a box handler or in a timer. The windows and SimulationState live through the
// whole suite, so a test's leftovers reach the tests after it.
class TestRun : public QObject {
    Q_OBJECT

    struct Frame {
        int stepIndex;
        double simTime;
        double sigma;
        std::string caption;
    };
    // Grows over all the runs of one test, since only init() empties it; a test that counts the
    // frames of a second run alone clears it in between.
    std::vector<Frame> frames_;
    std::function<void(int)> onFrame_;

    // Zero or a negative number means no limit, so such a run needs a key or a closed window to
    // end it. init() doesn't reset this field, so a test sets it before its Start.
    void SetSteps(const std::string& steps) { Form1->Edit5->SetText(steps); }

private slots:
    void initTestCase() {
        QVERIFY(ShowProgramForms());
        SetFrameObserver([this](int stepIndex) {
            // The values are copied before onFrame_ runs, so a hook that presses keys or alters
            // SimulationState can't change the record of its own frame.
            frames_.push_back({stepIndex, SimulationState.SimTime, SimulationState.Sigma, Form2->Caption()});
            // Calling an empty std::function throws, and init() leaves the hook empty.
            if (onFrame_) onFrame_(stepIndex);
        });
    }
    void cleanupTestCase() { DestroyForms(); }
    // Puts back only what is listed here. A test that changes another field whose value matters to
    // later tests has to restore it itself.
    void init() {
        frames_.clear();
        onFrame_ = nullptr;
        ResetKeyboardLatch();
        Form2->Close();
        Form1->Edit4->SetText("0.25");
        Form1->Edit6->SetText("0");
    }

    // Time starts at 0 and advances between frames, so three steps of 0.25 are drawn at 0, 0.25
    // and 0.5, with indices 0 to 2. The question comes once in the run, and afterwards the plot
    // window stays open with its idle caption.
    void stepBudgetGivesExactlyThatManyFrames() {
        SetSteps("3");
        BoxAnswerer boxes;
        ClickStart();
        QCOMPARE(frames_.size(), std::size_t(3));
        const double dt = 0.25;
        const double times[] = {0.0, dt, dt + dt};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(frames_[i].stepIndex, i);
            QCOMPARE(frames_[i].simTime, times[i]);
            QCOMPARE(frames_[i].caption, std::string("<Esc> to exit"));
        }
        QCOMPARE(boxes.texts, std::vector<std::string>{"Continue with simulation ?"});
        QVERIFY(Form2->isVisible());
        QCOMPARE(Form2->Caption(), std::string("<Space Bar> to continue; <Back Space> to quit"));
        QVERIFY(!Form2->Picture().isNull());
    }

    // The panel's initial particle (Mass 0.1, Velocity0 5, dispersion 0.1, Planck 100)
    // gives Alpha = Planck / ((Mass dv) dv) and K0 = (Mass v0) / Planck; each continuous
    // frame sets Sigma = sqrt(t^2 Planck^2 / 4 / Mass + Alpha^2). A large time step makes
    // the spreading term outweigh Alpha^2.
    void runQuantitiesOfTheInitialParticle() {
        // In numbers: Alpha = 100 / 0.001 = 100000, K0 = 0.5 / 100 = 0.005, and the spreading
        // factor is 10000 / 4 / 0.1 = 25000. At t = 1000 the sum under the root is 2.5e10 + 1e10,
        // so Sigma is about 187083; at t = 0 it equals Alpha. With the usual step of 0.25 the
        // spreading term would be only 1562.5 beside 1e10.
        SetSteps("3");
        Form1->Edit4->SetText("1000");
        Form1->CheckBox4->SetChecked(false);
        BoxAnswerer boxes;
        ClickStart();
        QCOMPARE(frames_.size(), std::size_t(3));
        const double alpha = 100 / ((0.1 * 0.1) * 0.1);
        QCOMPARE(SimulationState.Alpha, alpha);
        QCOMPARE(SimulationState.K0, (0.1 * 5) / 100);
        const double spreading = (100.0 * 100.0) / 4 / 0.1;
        const double times[] = {0, 1000, 2000};
        for (int i = 0; i < 3; ++i) {
            const double t = times[i];
            QCOMPARE(frames_[i].simTime, t);
            QCOMPARE(frames_[i].sigma, std::sqrt(t * t * spreading + alpha * alpha));
        }
    }

    void answersToTheFirstQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("form2Visible");
        QTest::addRow("yes") << int(TModalResult::mrYes) << true;
        QTest::addRow("no") << int(TModalResult::mrNo) << false;
        // Closing the box without a choice counts as going on: only No hides the plot window.
        QTest::addRow("closed") << int(TModalResult::mrNone) << true;
    }
    void answersToTheFirstQuestion() {
        QFETCH(int, answer);
        // With a budget of one step the run ends after its first frame whatever the answer, so the
        // window's visibility is what tells the answers apart.
        SetSteps("1");
        BoxAnswerer boxes;
        boxes.ThenAnswer(TModalResult(answer));
        ClickStart();
        QCOMPARE(frames_.size(), std::size_t(1));
        QTEST(Form2->isVisible(), "form2Visible");
        QCOMPARE(Form2->Caption(), std::string("<Space Bar> to continue; <Back Space> to quit"));
    }

    void noLimitRunsUntilBackspace_data() {
        QTest::addColumn<QString>("steps");
        QTest::addRow("0") << "0";
        QTest::addRow("-5") << "-5";
    }
    void noLimitRunsUntilBackspace() {
        QFETCH(QString, steps);
        SetSteps(steps.toStdString());
        BoxAnswerer boxes;
        onFrame_ = [](int stepIndex) {
            // Frames 0 to 12 make 13. If the key were missed, nothing else would end this run and
            // ClickStart would not return.
            if (stepIndex == 12) Tap(Qt::Key_Backspace);
        };
        ClickStart();
        QCOMPARE(frames_.size(), std::size_t(13));  // read by the frame during which it was pressed
        QVERIFY(!Form2->isVisible());
        QCOMPARE(boxes.texts.size(), std::size_t(1));
    }

    // Frame 0 asks the first question. Frame 1 gets Esc, whose box is answered Yes with a Space
    // already latched, so the run pauses before frame 2. The timer reads the paused caption and
    // taps Space again to resume; frame 2 then gets Backspace, which makes three frames and two
    // boxes.
    void escAnsweredYesThenPauseInTheSameFrame() {
        SetSteps("0");
        BoxAnswerer boxes;
        boxes.ThenAnswer(TModalResult::mrYes);  // the first frame's question
        std::string pausedCaption;
        boxes.Then([&](TMessageDialog& box) {  // Esc's question: Yes, with Space waiting
            Tap(Qt::Key_Space);
            box.Answer(TModalResult::mrYes);
            // Started from inside the box because the pause blocks ClickStart; the delay lets the
            // pause begin, so that the second Space ends it instead of merging with the first.
            QTimer::singleShot(300, [&] {
                pausedCaption = Form2->Caption();
                Tap(Qt::Key_Space);
            });
        });
        onFrame_ = [&](int stepIndex) {
            if (stepIndex == 1) Tap(Qt::Key_Escape);
            if (stepIndex == 2) Tap(Qt::Key_Backspace);
        };
        ClickStart();
        QCOMPARE(boxes.texts.size(), std::size_t(2));
        QCOMPARE(pausedCaption, std::string("Simulation paused, press <Space> to continue"));
        QCOMPARE(frames_.size(), std::size_t(3));
        QCOMPARE(frames_[2].caption, std::string("<Esc> to exit"));
    }

    void escReleasedWhileTheQuestionIsUpAsksOnce() {
        SetSteps("4");
        BoxAnswerer boxes;
        boxes.ThenAnswer(TModalResult::mrYes);
        boxes.Then([](TMessageDialog& box) {
            // Esc is still down when the box opens, and its release goes to the box, not to Form1.
            // The latch has to notice it there as well, or the key would read as held and raise
            // the question again in a later frame. The zero timer lets the box's own event loop
            // deliver the release.
            QTimer::singleShot(0, &box, [&box] {
                QTest::keyRelease(&box, Qt::Key_Escape);
                box.Answer(TModalResult::mrYes);
            });
        });
        onFrame_ = [](int stepIndex) {
            if (stepIndex == 1) Press(Qt::Key_Escape);
        };
        ClickStart();
        QCOMPARE(frames_.size(), std::size_t(4));
        QCOMPARE(boxes.texts.size(), std::size_t(2));
    }

    void keyHeldWhenItsWindowLosesTheFocusReadsAsUp() {
        SetSteps("4");
        BoxAnswerer boxes;
        onFrame_ = [](int stepIndex) {
            if (stepIndex != 1) return;
            Press(Qt::Key_Escape);
            // Without this read the run would see the latched press itself and ask, whether or not
            // the key still counted as held.
            GetAsyncKeyState(VK_ESCAPE);  // the press is consumed; the key stays down
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(Form2, &deactivate);  // its release will not come
        };
        ClickStart();
        QCOMPARE(frames_.size(), std::size_t(4));
        // Only the first frame's question: a key still taken as down would have added Esc's.
        QCOMPARE(boxes.texts.size(), std::size_t(1));
    }

    // The press starts the pause and the same held key ends it. No second Space is sent, so a
    // pause that waited for a fresh press would never finish.
    void spaceHeldWhenThePauseBeginsEndsIt() {
        SetSteps("3");
        BoxAnswerer boxes;
        onFrame_ = [](int stepIndex) {
            if (stepIndex == 1) Press(Qt::Key_Space);  // pressed and still down
        };
        ClickStart();
        QCOMPARE(frames_.size(), std::size_t(3));
        QCOMPARE(frames_[2].caption, std::string("<Esc> to exit"));
        QTest::keyRelease(Form1, Qt::Key_Space);
    }

    // Presses made before Start are discarded. A leftover Backspace would cut the run short of
    // three frames, and a leftover Esc would bring a second question.
    void keyPressedBeforeStartDoesNotStopTheRun() {
        SetSteps("3");
        Form1->CheckBox1->setFocus();
        Tap(Qt::Key_Backspace);
        Tap(Qt::Key_Escape);
        BoxAnswerer boxes;
        ClickStart();
        QCOMPARE(frames_.size(), std::size_t(3));
        QCOMPARE(boxes.texts.size(), std::size_t(1));
    }

    // The Backspace that ends this unlimited run must not also delete a character in the edit that
    // has the focus.
    void runKeysDoNotReachTheFocusedControl() {
        SetSteps("0");
        Form1->Edit1->setFocus();
        const std::string before = Form1->Edit1->Text();
        BoxAnswerer boxes;
        onFrame_ = [](int stepIndex) {
            if (stepIndex == 1) Tap(Qt::Key_Backspace);
        };
        ClickStart();
        QCOMPARE(Form1->Edit1->Text(), before);
    }

    void closingThePlotWindowEndsTheRun() {
        SetSteps("0");
        BoxAnswerer boxes;
        onFrame_ = [](int stepIndex) {
            // The zero timer makes the close arrive when the run next serves events, not from
            // within the observer's call.
            if (stepIndex == 2) QTimer::singleShot(0, [] { Form2->close(); });
        };
        ClickStart();
        QVERIFY(!RunInProgress());
        QVERIFY(!Form2->isVisible());
        // Frames 0 to 2 are certain; the close may be served in frame 2's wait or only after one
        // more frame.
        QVERIFY(frames_.size() >= 3 && frames_.size() <= 4);
        QCOMPARE(Form2->Caption(), std::string("<Space Bar> to continue; <Back Space> to quit"));
    }

    void startDuringARunIsIgnored() {
        SetSteps("3");
        BoxAnswerer boxes;
        onFrame_ = [&](int stepIndex) {
            // The nested click has to return without starting anything; a second run would add
            // frames and another first question.
            if (stepIndex == 1) ClickStart();
        };
        ClickStart();
        QCOMPARE(frames_.size(), std::size_t(3));
        QCOMPARE(boxes.texts.size(), std::size_t(1));
    }

    void firstFrameUsesThisRunsExtremesForEveryCurve() {
        SetSteps("1");
        Form1->Edit4->SetText("1");
        TCheckBox* curves[] = {Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3};
        for (TCheckBox* box : curves) box->SetChecked(true);
        BoxAnswerer boxes;
        // A range of 2e6 would flatten the curve. If the first frame were scaled with these values
        // before its own scan replaced them, the first picture would differ from the second.
        SimulationState.MinRe = -1e6;  // left by an earlier run
        SimulationState.MaxRe = 1e6;
        ClickStart();
        const QImage stale = Form2->Picture();
        ClickStart();  // now the extremes left behind are this run's own
        const QImage fresh = Form2->Picture();
        QVERIFY(!stale.isNull());
        QCOMPARE(stale, fresh);
    }

    // The two refusals leave different captions: too large a count ends with the idle caption,
    // while text that isn't an integer leaves the running caption in place.
    void refusedPlaneWaveCountsDrawNoFrame_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addRow("1001") << "1001"
                              << "Too many Plane waves"
                              << "<Space Bar> to continue; <Back Space> to quit";
        QTest::addRow("not an integer") << "2.5"
                                        << "'2.5' is not a valid integer value."
                                        << "<Esc> to exit";
    }
    void refusedPlaneWaveCountsDrawNoFrame() {
        QFETCH(QString, count);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        SetSteps("3");
        Form1->CheckBox4->SetChecked(true);
        Form1->Edit9->SetText(count.toStdString());
        // A marker unlike either count tried, so that any write to the set's size shows.
        SimulationState.WaveCount = 7;
        BoxAnswerer boxes;
        ClickStart();
        // Restored before the checks, because a failing QCOMPARE returns from the test at once and
        // would leave the changed panel to the tests that follow.
        Form1->CheckBox4->SetChecked(false);
        Form1->Edit9->SetText("10");
        QCOMPARE(frames_.size(), std::size_t(0));
        QCOMPARE(boxes.texts, std::vector<std::string>{message.toStdString()});
        QCOMPARE(Form2->Caption(), caption.toStdString());
        QCOMPARE(SimulationState.WaveCount, 7);  // the set stays as it was
    }

    // The plot window shows each frame as the run presents it and keeps the last one
    // after the run, through repaints; the frames differ, so a stale picture shows.
    void plotWindowKeepsTheLastFrame() {
        SetSteps("3");
        // A step this long changes the packet visibly: Sigma goes from 100000 to about 104881 at t
        // = 200 and 118322 at t = 400.
        Form1->Edit4->SetText("200");
        std::vector<QImage> shown;
        onFrame_ = [&](int) { shown.push_back(Form2->grab().toImage()); };
        BoxAnswerer boxes;
        ClickStart();
        QCOMPARE(shown.size(), std::size_t(3));
        QVERIFY(shown[1] != shown[2]);
        const QImage last = shown[2];
        // QImage's comparison also looks at the pixel format, so the picture is converted to the
        // format of the grabbed image first.
        QCOMPARE(Form2->Picture().convertToFormat(last.format()), last);
        Form2->repaint();
        QCOMPARE(Form2->grab().toImage(), last);
        // Hiding and showing the window must not lose the picture either.
        Form2->Close();
        Form2->ShowMaximised();
        QCOMPARE(Form2->grab().toImage(), last);
    }

    // A frame whose arithmetic faults is never shown: the plot window keeps the frame
    // before it, also when the error box makes it repaint.
    void faultingFrameIsNeverShown() {
        SetSteps("5");
        Form1->Edit4->SetText("200");
        QImage beforeFault;
        onFrame_ = [&](int stepIndex) {
            if (stepIndex != 1) return;
            beforeFault = Form2->grab().toImage();
            // Set after frame 1 has been presented and recorded, so frame 2 is the one that faults
            // and two frames are counted.
            SimulationState.XZoom = 0;  // the next frame's centre q / 0 divides by zero, then its columns are 0 / 0
        };
        QImage duringBox;
        BoxAnswerer boxes;
        boxes.Then([](TMessageDialog& box) { box.Answer(TModalResult::mrYes); });
        // The first handler takes the first frame's question, this one the error box. Repainting
        // while the box is up would reveal a half-drawn frame if the window painted from the
        // picture being worked on.
        boxes.Then([&](TMessageDialog& box) {
            Form2->repaint();
            duringBox = Form2->grab().toImage();
            box.Answer(TModalResult::mrOk);
        });
        ClickStart();
        QCOMPARE(frames_.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(boxes.texts.back()), QStringLiteral("Floating point division by zero."));
        QVERIFY(!beforeFault.isNull());
        QCOMPARE(duringBox, beforeFault);
        QCOMPARE(Form2->grab().toImage(), beforeFault);
    }

    // A first frame whose scan faults ends the run with the fault's message and keeps
    // the extremes of the run before; a later run that draws P unscanned uses those.
    void faultingFirstFrameKeepsTheExtremes() {
        SetSteps("1");
        BoxAnswerer boxes;
        ClickStart();
        const fixture::Extremes good = fixture::ExtremesOf(SimulationState);
        QVERIFY(std::isfinite(good.MaxP) && good.MaxP > 0);
        // The good run's frame is dropped, so the count of zero below speaks of the faulting run
        // alone.
        frames_.clear();
        const std::vector<std::pair<TEdit*, std::string>> hostile{
            {Form1->Edit1, "1"}, {Form1->Edit3, "1"}, {Form1->Edit8, "1e308"}, {Form1->Edit7, "1e-200"}};
        std::vector<std::string> kept;
        for (const auto& [edit, text] : hostile) {
            kept.push_back(edit->Text());
            edit->SetText(text);
        }
        // The restored extremes include P's, although its curve is switched off for the faulting
        // run.
        Form1->CheckBox6->SetChecked(false);
        ClickStart();
        Form1->CheckBox6->SetChecked(true);
        // kept runs parallel to hostile: entry i holds the text that was in the i-th edit.
        for (std::size_t i = 0; i < hostile.size(); ++i) hostile[i].first->SetText(kept[i]);
        QCOMPARE(frames_.size(), std::size_t(0));
        QCOMPARE(boxes.texts.back(), std::string("Invalid floating point operation."));
        QVERIFY(fixture::ExtremesOf(SimulationState) == good);
    }

    // An automatic build that faults leaves the set as it was, so that a later manual
    // run draws the set the editor made.
    void faultingBuildKeepsTheSetForAManualRun() {
        SetSteps("1");
        SimulationState.WaveCount = 3;
        for (int n = 1; n <= 3; ++n) {
            SimulationState.WaveK[n] = 0.001 * n;
            SimulationState.WaveOmega[n] = 0.01 * n;
            SimulationState.WaveAmp[n] = 1;
        }
        Form1->CheckBox4->SetChecked(true);
        Form1->Edit9->SetText("10");
        Form1->Edit1->SetText("-0.1");
        BoxAnswerer boxes;
        ClickStart();
        QCOMPARE(frames_.size(), std::size_t(0));
        QCOMPARE(boxes.texts, std::vector<std::string>{"Invalid floating point operation."});
        QCOMPARE(SimulationState.WaveCount, 3);
        for (int n = 1; n <= 3; ++n) QCOMPARE(SimulationState.WaveK[n], 0.001 * n);

        Form1->Edit1->SetText("0.1");
        // The count has to match the three waves planted above.
        Form1->Edit9->SetText("3");
        Form1->CheckBox5->SetChecked(true);
        ClickStart();
        Form1->CheckBox5->SetChecked(false);
        Form1->CheckBox4->SetChecked(false);
        Form1->Edit9->SetText("10");
        // The failed run added no frame, so this one belongs to the manual run.
        QCOMPARE(frames_.size(), std::size_t(1));
        QCOMPARE(boxes.texts.back(), std::string("Continue with simulation ?"));
        QVERIFY(std::isfinite(SimulationState.MaxP) && SimulationState.MaxP > 0);
    }

    // Two box modes whose amplitudes are near 1e308 (negative X-Zoom), only "Im fi":
    // the first frame's scan is finite, with MinIm = -MaxIm beyond 1e308; the draw
    // pass's first column then overflows in v - lo and hi - lo before inf/inf is an
    // invalid operation. The box names the first fault, the overflow.
    void drawPassNamesItsFirstFault() {
        SetSteps("1");
        // init() closed the window, and the zoom has to be worked out from the maximised width
        // that Start will use.
        Form2->ShowMaximised();
        const int width = Form2->ClientWidth();
        // The box length L = (W*9 div 10 - W div 10) / X-Zoom that makes the amplitudes
        // about 0.9e308 with the panel's other defaults.
        const double zoom = -((width * 9 / 10) - (width / 10)) / 2.8361531611754231e7;
        // Each wanted state is the opposite of the box's usual one, so the same list, inverted,
        // restores them after the run.
        const std::vector<std::pair<TCheckBox*, bool>> boxes{{Form1->CheckBox4, true},
                                                             {Form1->CheckBox7, true},
                                                             {Form1->CheckBox6, false},
                                                             {Form1->CheckBox1, false},
                                                             {Form1->CheckBox3, false}};
        for (const auto& [box, checked] : boxes) box->SetChecked(checked);
        Form1->Edit9->SetText("2");
        // Seventeen significant digits bring a double back exactly from its text; fewer could
        // shift the amplitudes, which must stay just within range.
        Form1->Edit8->SetText(QByteArray::number(zoom, 'g', 17).toStdString());
        BoxAnswerer answers;
        ClickStart();
        for (const auto& [box, checked] : boxes) box->SetChecked(!checked);
        Form1->Edit9->SetText("10");
        Form1->Edit8->SetText("0.04");
        const TSimulationState& s = SimulationState;
        // With MaxIm above 1e308 and MinIm its negative, the range exceeds 2e308, beyond the
        // largest double of about 1.8e308, although both ends are finite.
        QVERIFY2(s.MaxIm > 1e308 && std::isfinite(s.MaxIm), "the scan is finite, its range too wide for a double");
        QCOMPARE(s.MinIm, -s.MaxIm);
        QCOMPARE(frames_.size(), std::size_t(0));
        QCOMPARE(answers.texts, std::vector<std::string>{"Floating point overflow."});
    }

    // The failure must also end the run's busy state, or the next Start would be ignored.
    void timeStepZeroFailsBeforeAnyFrame() {
        Form1->Edit4->SetText("0");
        SetSteps("3");
        BoxAnswerer boxes;
        ClickStart();
        QCOMPARE(frames_.size(), std::size_t(0));
        QCOMPARE(boxes.texts, std::vector<std::string>{"Invalid floating point operation."});
        QVERIFY(!RunInProgress());
    }
};

// The test slots run in the order they are declared, which matters here because they share windows
// and state.
QTEST_MAIN(TestRun)
#include "tst_run.moc"
