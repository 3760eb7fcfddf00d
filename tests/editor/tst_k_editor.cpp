// SPDX-License-Identifier: GPL-3.0-or-later
// The k-distribution editor on a form of its own: the reference picture, presses that
// append plane waves, the view of the set, refused and faulting presses, the cursor.
#include <QPalette>
#include <QTest>
#include <cmath>
#include <memory>
#include <string>

#include "editor/k_editor.h"
#include "platform/forms/application.h"
#include "platform/forms/boxes.h"
#include "platform/forms/forms.h"
#include "platform/rtl/errors.h"
#include "state/simulation_state.h"
#include "tests/support/default_run.h"

using raster::TColor;

// Makes Qt::MouseButton a metatype, the kind of type a QTest data column stores, so that
// mouseButtonsEachAppend can take the button from its table.
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

constexpr int kPressRow = 320;  // below the baseline, clear of the curve and of "OK"
const std::string kDefineCaption = "Define k=distribution (max. 1000 planes).";

// Wave numbers of the default run (Alpha 100000, K0 0.005) at 600 x 400.
constexpr double kK400 = 0.008162277660168379;   // K0 + 1/sqrt(Alpha)
// Both constants follow from the editor's column scale, k = K0 + ((x - C) / S) / sqrt(Alpha), with
// C = width div 2 and S = width div 6. At 600 pixels C is 300 and S is 100, so column 400 gives +1
// and column 250 gives -0.5.
constexpr double kK250 = 0.0034188611699158106;  // K0 - 0.5/sqrt(Alpha)

// The state the control panel's defaults leave after one run, with Alpha rounded to
// the 100000 that the expected wave numbers above are worked out from (a run derives
// 99999.99999999997; K0 comes out as 0.005 exactly).
void SetDefaultRunState() {
    // Mass, Planck and K0 are not set here, so the fixture has to run first. The four lines
    // together put the state where a press is accepted: the run flag is set and Alpha is positive.
    fixture::SetDefaultParticle();
    SimulationState.Alpha = 100000;
    SimulationState.XZoom = 0.04;
    SimulationState.RunStarted = true;
}

// The tolerance scales with the expected value: at 1e-10, kK400 may be off by about 8e-13. This is
// looser than the fuzzy compare of QCOMPARE, which allows about 1e-12 relative. An expected value
// of 0 would demand exact equality.
bool NearlyEqual(double actual, double expected, double relative) {
    return std::fabs(actual - expected) <= relative * std::fabs(expected);
}

}  // namespace

// Drives the editor handlers against one form that lives for the whole run, while init() resets
// the shared global SimulationState, the form and the edit box before each test row. Most tests
// call the handlers directly through PressAt, so an exception reaches the test itself. The others
// send Qt mouse events, which go through the callbacks wired in initTestCase. Results are read
// back from the wave arrays, the caption, the edit box, the cursor and single pixels of the kept
// picture. Define must come before setting WaveCount, since it resets the count.
class TstKEditor : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm> form_;
    std::unique_ptr<TEdit> edit9_;
    // Created with form_ as its parent and never deleted here, so it must not be used once form_
    // has been reset.
    TButton* ok_ = nullptr;
    // Holds plain pointers to form_ and edit9_, not ownership. It is filled once in initTestCase
    // and stays valid until cleanupTestCase resets both.
    KEditorWindow window_;
    // Text of the last message box the hook answered. init() clears it, so a non-empty value comes
    // from the running test.
    std::string lastErrorBox_;

    // The mask drops the alpha byte that QImage::pixel returns, so an opaque red 0xFFFF0000
    // becomes 0xFF0000 and can be compared with the raster colours.
    TColor PixelAt(int x, int y) const { return form_->Picture().pixel(x, y) & 0xFFFFFF; }
    TColor Background() const { return form_->palette().color(QPalette::Window).rgb() & 0xFFFFFF; }
    // Calls the handler directly, without a Qt event. A math fault therefore propagates to the
    // caller instead of ending in an error box.
    void PressAt(int x, int y = kPressRow) { EditorMouseDown(SimulationState, window_, x, y); }
    // Waits until the window system has exposed the form, because the tests that use it go on to
    // send mouse events or to paint.
    void ShowAndExpose() {
        form_->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

private slots:
    void initTestCase() {
        // Form3 as the shell builds it: an "OK" button, presses and moves wired.
        form_ = std::make_unique<TForm>("Define k-distribution ", 544, 375);
        ok_ = new TButton(form_.get(), "OK", 240, 274, 75, 25);
        edit9_ = std::make_unique<TEdit>(nullptr, "10", 0, 0, 50, 20);
        // Must follow the creation of both the form and the edit box, since it copies their raw
        // pointers.
        window_ = KEditorWindow{form_.get(), edit9_.get()};
        // Without tracking, Qt delivers move events to a widget only while a button is held, and
        // the cursor rules depend on plain moves over the form.
        form_->setMouseTracking(true);
        // The button and shift state are dropped here, which is why every mouse button, with or
        // without Shift, ends in the same press.
        form_->OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) { PressAt(x, y); };
        form_->OnMouseMove = [](TShiftState, int, int) { EditorMouseMove(); };
        ok_->OnMouseMove = [](TShiftState, int, int) { EditorOkMouseMove(); };
        ok_->OnClick = [this] { EditorOk(window_); };
        // Answers each box at once, so that a modal dialog cannot stall the run, and keeps its
        // text for faultingClickShowsErrorBox.
        SetMessageBoxHook([this](TMessageDialog& box) {
            lastErrorBox_ = box.Text();
            box.Answer(TModalResult::mrOk);
        });
    }

    // QTest calls this before each test function and again for each data row. The size must be
    // restored because several tests resize the form, and the expected rows and columns hold for
    // 600 x 400 unless a test says otherwise. The "10" in the edit box serves as a marker: a press
    // that adds nothing must leave it there.
    void init() {
        SimulationState = TSimulationState{};
        form_->resize(600, 400);
        form_->ClearPicture();
        form_->SetCaption("Define k-distribution ");
        form_->Close();
        edit9_->SetText("10");
        SetScreenCursor(TCursor::crDefault);
        lastErrorBox_.clear();
    }

    void cleanupTestCase() {
        // The hook captures this object, so it is removed before the object and its form go away.
        SetMessageBoxHook(nullptr);
        SetScreenCursor(TCursor::crDefault);
        form_.reset();
        edit9_.reset();
    }

    // ---- Define ----

    void defineShowsReferencePicture_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<TColor>("color");
        // The baseline lies at 3/5 of the height (row 240) and the curve rises by up to half the
        // height (200 rows). The peak at C = 300 is thus at 240 - 200 = 40. Column 400 is one S
        // away, where 200 * exp(-1) = 73.6 and 240 - 73.6 gives row 166.
        QTest::addRow("peak of the curve") << 300 << 40 << raster::clMaroon;
        QTest::addRow("above the peak") << 300 << 37 << raster::clYellow;
        QTest::addRow("curve at column 400 (row 166)") << 400 << 166 << raster::clMaroon;
        QTest::addRow("between curve and baseline") << 400 << 200 << raster::clYellow;
        QTest::addRow("baseline") << 300 << 240 << raster::clMaroon;
        QTest::addRow("baseline is one pixel thick") << 300 << 241 << raster::clYellow;
        QTest::addRow("below the baseline") << 100 << 300 << raster::clYellow;
        QTest::addRow("top-left corner") << 0 << 0 << raster::clYellow;
        QTest::addRow("bottom-right corner") << 599 << 399 << raster::clYellow;
    }
    void defineShowsReferencePicture() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(TColor, color);
        SetDefaultRunState();
        EditorDefine(SimulationState, window_);
        QVERIFY(form_->isVisible());
        QCOMPARE(form_->Caption(), kDefineCaption);
        QCOMPARE(form_->Picture().size(), QSize(600, 400));
        QCOMPARE(PixelAt(x, y), color);
    }

    // Define empties the set by zeroing WaveCount alone. The arrays keep their old values, so
    // entries above WaveCount are stale and must not be read as part of the set. The edit box also
    // keeps its text, and the cursor turns to the cross.
    void defineEmptiesTheSetOnly() {
        SimulationState.WaveCount = 7;
        SimulationState.WaveK[1] = 0.123;
        SimulationState.WaveAmp[7] = 0.5;
        edit9_->SetText("7");
        EditorDefine(SimulationState, window_);
        QCOMPARE(SimulationState.WaveCount, 0);
        QCOMPARE(SimulationState.WaveK[1], 0.123);
        QCOMPARE(SimulationState.WaveAmp[7], 0.5);
        QCOMPARE(edit9_->Text(), std::string("7"));
        QCOMPARE(ScreenCursor(), TCursor::crCross);
    }

    // OK hides the form and restores the default cursor, but writes nothing back: the edit box
    // still says "7" while the set is empty.
    void defineThenOkLeavesCountAtZero() {
        edit9_->SetText("7");
        SimulationState.WaveCount = 7;
        EditorDefine(SimulationState, window_);
        ShowAndExpose();
        QTest::mouseClick(ok_, Qt::LeftButton);
        QVERIFY(!form_->isVisible());
        QCOMPARE(SimulationState.WaveCount, 0);
        QCOMPARE(edit9_->Text(), std::string("7"));
        QCOMPARE(ScreenCursor(), TCursor::crDefault);
    }

    // With 5 pixels, S = 5 div 6 = 0, and the curve formula would divide by it. Define must still
    // fill the background and draw the baseline.
    void defineOnNarrowClientDrawsBaselineOnly() {
        SetDefaultRunState();
        form_->resize(5, 400);
        EditorDefine(SimulationState, window_);
        QCOMPARE(form_->Picture().size(), QSize(5, 400));
        // No curve without S; the baseline runs from column 1 to 4 in row 240.
        for (int x = 1; x < 5; ++x) QCOMPARE(PixelAt(x, 240), raster::clMaroon);
        QCOMPARE(PixelAt(0, 240), raster::clYellow);
        QCOMPARE(PixelAt(2, 40), raster::clYellow);
        QCOMPARE(PixelAt(2, 239), raster::clYellow);
    }

    // ---- mouse presses ----

    void pressStoresEntry_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("x");
        QTest::addColumn<double>("k");
        QTest::addColumn<double>("omega");
        QTest::addColumn<double>("amplitude");
        // One S right of centre gives amplitude exp(-1 * 1), and half an S to the left gives
        // exp(-0.5 * 0.5) = exp(-0.25). Omega is Planck * k * k / (2 * Mass): with Planck 100 and
        // Mass 0.1 the centre column gives 100 * 0.000025 / 0.2 = 0.0125.
        QTest::addRow("right of centre") << 600 << 400 << kK400 << 0.03331138830084189 << std::exp(-1.0);
        QTest::addRow("left of centre") << 600 << 250 << kK250 << 0.005844305849579052 << std::exp(-0.25);
        QTest::addRow("centre column") << 600 << 300 << 0.005 << 0.0125 << 1.0;
        // 300 wide: C = 150, S = 50.
        QTest::addRow("narrower window, centre") << 300 << 150 << 0.005 << 0.0125 << 1.0;
        // (200 - 150) / 50 is 1, the same offset as column 400 at 600 pixels, so the stored entry
        // must be the same as well.
        QTest::addRow("narrower window, S right") << 300 << 200 << kK400 << 0.03331138830084189 << std::exp(-1.0);
        // 601 wide (odd): C = 601 div 2 = 300, S = 100; column 300 stands for K0 exactly.
        QTest::addRow("odd width, centre") << 601 << 300 << 0.005 << 0.0125 << 1.0;
    }
    void pressStoresEntry() {
        QFETCH(int, width);
        QFETCH(int, x);
        QFETCH(double, k);
        QFETCH(double, omega);
        QFETCH(double, amplitude);
        SetDefaultRunState();
        form_->resize(width, 400);
        EditorDefine(SimulationState, window_);
        // The first entry goes to index 1, not 0: the arrays are read from 1 to WaveCount.
        PressAt(x);
        QCOMPARE(SimulationState.WaveCount, 1);
        QCOMPARE(form_->Caption(), std::string("1 points have been defined"));
        QCOMPARE(edit9_->Text(), std::string("1"));
        QVERIFY2(NearlyEqual(SimulationState.WaveK[1], k, 1e-10),
                 qPrintable(QString::number(SimulationState.WaveK[1], 'g', 17)));
        QVERIFY2(NearlyEqual(SimulationState.WaveOmega[1], omega, 1e-10),
                 qPrintable(QString::number(SimulationState.WaveOmega[1], 'g', 17)));
        QVERIFY2(NearlyEqual(SimulationState.WaveAmp[1], amplitude, 1e-10),
                 qPrintable(QString::number(SimulationState.WaveAmp[1], 'g', 17)));
    }

    void pressDrawsCrossAndLine_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<TColor>("color");
        // The line from (400, 240) to (400, 166), pen width 2: columns 399 and 400, rows
        // 167 to 240 stepped, each point's square reaching one row up.
        QTest::addRow("line start on the baseline") << 400 << 240 << raster::clRed;
        QTest::addRow("line middle") << 400 << 200 << raster::clRed;
        QTest::addRow("line, second pen column") << 399 << 200 << raster::clRed;
        QTest::addRow("right of the line") << 401 << 200 << raster::clYellow;
        QTest::addRow("last stepped row") << 400 << 167 << raster::clRed;
        QTest::addRow("end row, reached by the pen square") << 400 << 166 << raster::clRed;
        QTest::addRow("curve above the line's end") << 400 << 165 << raster::clMaroon;
        QTest::addRow("below the baseline") << 400 << 241 << raster::clYellow;
        // The cross at (400, 320): arms from (395, 315) to (405, 325) and from (395, 325)
        // to (405, 315), end pixels excluded.
        QTest::addRow("cross centre") << 400 << 320 << raster::clRed;
        QTest::addRow("cross arm start top-left") << 395 << 315 << raster::clRed;
        QTest::addRow("cross arm start bottom-left") << 395 << 325 << raster::clRed;
        QTest::addRow("cross arm last point") << 404 << 324 << raster::clRed;
        QTest::addRow("cross arm end excluded") << 405 << 325 << raster::clYellow;
        QTest::addRow("other arm end excluded") << 405 << 315 << raster::clYellow;
        QTest::addRow("inside the cross") << 400 << 316 << raster::clYellow;
    }
    void pressDrawsCrossAndLine() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(TColor, color);
        SetDefaultRunState();
        EditorDefine(SimulationState, window_);
        // The row only places the cross. The line always starts at the baseline and ends at the
        // curve, whatever the row of the press.
        PressAt(400, kPressRow);
        QCOMPARE(PixelAt(x, y), color);
    }

    // Entries depend on the column alone, so the same column computes bit-equal values and plain
    // == is right here. Duplicates are appended, not merged, and each press leaves its own cross.
    void twoPressesInOneColumnGiveEqualEntries() {
        SetDefaultRunState();
        EditorDefine(SimulationState, window_);
        PressAt(400, 300);
        PressAt(400, 350);
        QCOMPARE(SimulationState.WaveCount, 2);
        QCOMPARE(form_->Caption(), std::string("2 points have been defined"));
        QCOMPARE(edit9_->Text(), std::string("2"));
        QVERIFY(SimulationState.WaveK[1] == SimulationState.WaveK[2]);
        QVERIFY(SimulationState.WaveOmega[1] == SimulationState.WaveOmega[2]);
        QVERIFY(SimulationState.WaveAmp[1] == SimulationState.WaveAmp[2]);
        QCOMPARE(PixelAt(400, 300), raster::clRed);
        QCOMPARE(PixelAt(400, 350), raster::clRed);
    }

    // The handlers read and write the state they are given, not the program's one.
    void handlersWorkOnTheGivenState() {
        SetDefaultRunState();
        // Copies the prepared state and then resets the global one, so that a handler reaching for
        // the global would leave a count or wave number there, or refuse the press.
        auto own = std::make_unique<TSimulationState>(SimulationState);
        SimulationState = TSimulationState{};
        EditorDefine(*own, window_);
        EditorMouseDown(*own, window_, 300, kPressRow);
        QCOMPARE(own->WaveCount, 1);
        QCOMPARE(own->WaveK[1], 0.005);
        QCOMPARE(form_->Caption(), std::string("1 points have been defined"));
        QVERIFY(EditorPointText(*own, *form_, 300).starts_with("Marker at k = "));
        QVERIFY(EditorDescription(*own, *form_).find("with a line for each of the 1 plane waves") != std::string::npos);
        EditorHaveALook(*own, window_);
        QCOMPARE(form_->Caption(), std::string("1 plane waves - k-distribution "));
        QCOMPARE(SimulationState.WaveCount, 0);
        // A fuzzy QCOMPARE against 0.0 passes only for an exact zero, so this does detect a tiny
        // stray write.
        QCOMPARE(SimulationState.WaveK[1], 0.0);
    }

    // Unlike Define, Have a Look keeps the count, so a press afterwards continues the set: with
    // three entries present, the next one goes to index 4.
    void pressAfterHaveALookAppends() {
        SetDefaultRunState();
        SimulationState.WaveCount = 3;
        EditorHaveALook(SimulationState, window_);
        PressAt(300);
        QCOMPARE(SimulationState.WaveCount, 4);
        QCOMPARE(SimulationState.WaveK[4], 0.005);
        QCOMPARE(form_->Caption(), std::string("4 points have been defined"));
        QCOMPARE(edit9_->Text(), std::string("4"));
    }

    // A negative count is treated as an empty set. Adding one to -3 would give index -2, outside
    // the entries; the press must write entry 1 and leave the count at 1. No Define comes first,
    // so this also covers a press on an empty picture.
    void pressWithNegativeCountMakesEntryOne() {
        SetDefaultRunState();
        SimulationState.WaveCount = -3;
        PressAt(300);
        QCOMPARE(SimulationState.WaveCount, 1);
        QCOMPARE(SimulationState.WaveK[1], 0.005);
        QCOMPARE(edit9_->Text(), std::string("1"));
    }

    // A press uses the client size of the moment, not the size at Define. The picture grows to it,
    // the old 600 x 400 part stays in the top-left corner and the added strips show the window
    // colour. The curve row comes from 270 - 225 * exp(-(50 / 116)^2) = 83.2.
    void pressAfterResizeKeepsOldPicture() {
        SetDefaultRunState();
        EditorDefine(SimulationState, window_);
        form_->resize(700, 450);
        // 700 x 450: C = 350, S = 116, B = 270; the curve at column 400 is at row 83.
        PressAt(400, 420);
        QCOMPARE(form_->Picture().size(), QSize(700, 450));
        QCOMPARE(PixelAt(10, 10), raster::clYellow);
        QCOMPARE(PixelAt(690, 10), Background());
        QCOMPARE(PixelAt(10, 440), Background());
        QCOMPARE(PixelAt(400, 84), raster::clRed);
        QCOMPARE(PixelAt(400, 269), raster::clRed);
        // The floating 50.0 matters: the offset from C is an exact integer and S is a truncated
        // one (700 div 6 = 116), but their quotient must not be truncated.
        const double k = (50.0 / 116) / std::sqrt(100000.0) + 0.005;
        QVERIFY(NearlyEqual(SimulationState.WaveK[1], k, 1e-12));
    }

    void mouseButtonsEachAppend_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addRow("left") << Qt::LeftButton;
        QTest::addRow("right") << Qt::RightButton;
        QTest::addRow("middle") << Qt::MiddleButton;
    }
    void mouseButtonsEachAppend() {
        QFETCH(Qt::MouseButton, button);
        SetDefaultRunState();
        EditorDefine(SimulationState, window_);
        ShowAndExpose();
        // Goes through the form's event handling and OnMouseDown rather than PressAt. The Shift
        // modifier on this click, and its absence on the next, must make no difference.
        QTest::mouseClick(form_.get(), button, Qt::ShiftModifier, QPoint(400, kPressRow));
        QTest::mouseClick(form_.get(), button, {}, QPoint(250, kPressRow));
        QCOMPARE(SimulationState.WaveCount, 2);
        QCOMPARE(edit9_->Text(), std::string("2"));
        QVERIFY(NearlyEqual(SimulationState.WaveK[1], kK400, 1e-10));
        QVERIFY(NearlyEqual(SimulationState.WaveK[2], kK250, 1e-10));
        QCOMPARE(PixelAt(400, 200), raster::clRed);
        QCOMPARE(PixelAt(250, 200), raster::clRed);
    }

    // ---- presses that make no entry ----

    void refusedPress_data() {
        QTest::addColumn<bool>("runStarted");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<double>("mass");
        QTest::addColumn<double>("planck");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<std::string>("caption");
        const std::string prefix = "No plane wave added: ";
        const std::string notPositive = prefix + "the last run's Alpha is not positive";
        // Alpha and Mass are zero here too, so this row also fixes the order of the checks: the
        // missing run is reported ahead of them.
        QTest::addRow("before any run") << false << 0.0 << 0.0 << 0.0 << 0.0 << 0 << 600
                                        << prefix + "run the simulation once first";
        QTest::addRow("negative Mass") << true << -100000.0 << -0.1 << 100.0 << 0.04 << 0 << 600
                                       << notPositive + " (negative Mass)";
        QTest::addRow("negative Planck's")
            << true << -100000.0 << 0.1 << -100.0 << 0.04 << 0 << 600 << notPositive + " (negative Planck's)";
        QTest::addRow("Planck's 0") << true << 0.0 << 0.1 << 0.0 << 0.04 << 0 << 600
                                    << notPositive + " (Planck's is 0)";
        // Mass and Planck's are both negative, so their signs cancel, and the caption has to name
        // X-Zoom instead of either of them.
        QTest::addRow("box modes, negative X-Zoom")
            << true << -20000.0 << -0.1 << -100.0 << -0.04 << 0 << 600 << notPositive + " (negative X-Zoom)";
        // None of the inputs is negative or zero, so the caption gives the refusal without a cause
        // in brackets.
        QTest::addRow("no known cause") << true << -1.0 << 0.1 << 100.0 << 0.04 << 0 << 600 << notPositive;
        QTest::addRow("zero mass") << true << 100000.0 << 0.0 << 100.0 << 0.04 << 0 << 600
                                   << prefix + "the mass is zero";
        QTest::addRow("set full") << true << 100000.0 << 0.1 << 100.0 << 0.04 << 1000 << 600
                                  << prefix + "the set is full (1000 plane waves)";
        QTest::addRow("client 5 pixels wide")
            << true << 100000.0 << 0.1 << 100.0 << 0.04 << 0 << 5 << prefix + "the window is too narrow";
    }
    void refusedPress() {
        QFETCH(bool, runStarted);
        QFETCH(double, alpha);
        QFETCH(double, mass);
        QFETCH(double, planck);
        QFETCH(double, zoom);
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(std::string, caption);
        SetDefaultRunState();
        form_->resize(width, 400);
        EditorDefine(SimulationState, window_);
        // These fields are set after Define, which would otherwise reset the count of the "set
        // full" row to 0.
        SimulationState.RunStarted = runStarted;
        SimulationState.Alpha = alpha;
        SimulationState.Mass = mass;
        SimulationState.Planck = planck;
        SimulationState.XZoom = zoom;
        SimulationState.WaveCount = count;
        // The slot an accepted press would write. For a count of 1000 the next index would be
        // 1001, past the last entry, so the last one is watched instead.
        const int next = std::min(count + 1, MaxWaves);
        SimulationState.WaveK[next] = 0.25;
        const QImage before = form_->Picture();
        // Column 2 lies inside the client even in the row that is 5 pixels wide.
        PressAt(2);
        QCOMPARE(form_->Caption(), caption);
        QCOMPARE(SimulationState.WaveCount, count);
        QCOMPARE(SimulationState.WaveK[next], 0.25);
        QCOMPARE(edit9_->Text(), std::string("10"));
        QCOMPARE(form_->Picture(), before);
    }

    void faultingPress_data() {
        QTest::addColumn<double>("alpha");
        QTest::addColumn<double>("planck");
        QTest::addColumn<double>("mass");
        QTest::addColumn<std::string>("message");
        // k = K0 + 0 and (k - K0)^2 * Alpha = 0 * inf.
        QTest::addRow("infinite Alpha") << HUGE_VAL << 100.0 << 0.1 << std::string(rtl::kInvalidOpMessage);
        // About 1e308 * 0.0000666 / 2e-10 is near 3e313, beyond the largest double of about
        // 1.8e308.
        QTest::addRow("omega overflows") << 100000.0 << 1e308 << 1e-10 << std::string(rtl::kOverflowMessage);
    }
    void faultingPress() {
        QFETCH(double, alpha);
        QFETCH(double, planck);
        QFETCH(double, mass);
        QFETCH(std::string, message);
        SetDefaultRunState();
        EditorDefine(SimulationState, window_);
        // One good press first, so that the fault meets a non-empty set. The count, the caption
        // and the edit box must then still describe that one entry.
        PressAt(250);
        SimulationState.Alpha = alpha;
        SimulationState.Planck = planck;
        SimulationState.Mass = mass;
        // Marker values in the slot the faulting press would fill. They survive only if all three
        // results are computed before the first of them is stored.
        SimulationState.WaveK[2] = 1.5;
        SimulationState.WaveOmega[2] = 2.5;
        SimulationState.WaveAmp[2] = 3.5;
        const QImage before = form_->Picture();
        std::string raised;
        try {
            PressAt(400);
        } catch (const rtl::EMathError& error) {
            raised = error.Message();
        }
        QCOMPARE(raised, message);
        QCOMPARE(SimulationState.WaveCount, 1);
        QCOMPARE(SimulationState.WaveK[2], 1.5);
        QCOMPARE(SimulationState.WaveOmega[2], 2.5);
        QCOMPARE(SimulationState.WaveAmp[2], 3.5);
        QCOMPARE(edit9_->Text(), std::string("1"));
        QCOMPARE(form_->Caption(), std::string("1 points have been defined"));
        QCOMPARE(form_->Picture(), before);
    }

    // The same infinite Alpha, but sent as a Qt click: the exception is turned into a message box
    // on the way out of the event, where the hook records it.
    void faultingClickShowsErrorBox() {
        SetDefaultRunState();
        EditorDefine(SimulationState, window_);
        ShowAndExpose();
        SimulationState.Alpha = HUGE_VAL;
        QTest::mouseClick(form_.get(), Qt::LeftButton, {}, QPoint(400, kPressRow));
        QCOMPARE(lastErrorBox_, std::string("Invalid floating point operation."));
        QCOMPARE(SimulationState.WaveCount, 0);
        QCOMPARE(edit9_->Text(), std::string("10"));
    }

    // ---- Have a Look ----

    void haveALookOfEmptySetShowsReference() {
        SetDefaultRunState();
        EditorDefine(SimulationState, window_);
        const QImage reference = form_->Picture();
        EditorOk(window_);
        form_->ClearPicture();
        EditorHaveALook(SimulationState, window_);
        QVERIFY(form_->isVisible());
        QCOMPARE(form_->Caption(), std::string("0 plane waves - k-distribution "));
        QCOMPARE(form_->Picture(), reference);
        QCOMPARE(SimulationState.WaveCount, 0);
        QCOMPARE(edit9_->Text(), std::string("10"));
    }

    void haveALookDrawsEntries_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<TColor>("color");
        // Column 400: from the baseline (240) up to row 167; column 250: up to row 85.
        QTest::addRow("entry at 400") << 400 << 200 << raster::clMaroon;
        QTest::addRow("entry at 400, top") << 400 << 168 << raster::clMaroon;
        QTest::addRow("left of entry at 400") << 399 << 200 << raster::clYellow;
        QTest::addRow("right of entry at 400") << 401 << 200 << raster::clYellow;
        QTest::addRow("entry at 250") << 250 << 150 << raster::clMaroon;
        QTest::addRow("entry at 250, top") << 250 << 86 << raster::clMaroon;
        QTest::addRow("left of entry at 250") << 249 << 150 << raster::clYellow;
        QTest::addRow("no entry at the centre") << 300 << 150 << raster::clYellow;
        QTest::addRow("press mark is gone") << 400 << kPressRow << raster::clYellow;
    }
    void haveALookDrawsEntries() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(TColor, color);
        SetDefaultRunState();
        EditorDefine(SimulationState, window_);
        PressAt(400);
        PressAt(250);
        // Define left the cross cursor. Resetting it shows that Have a Look does not touch the
        // cursor, in contrast to Define.
        SetScreenCursor(TCursor::crDefault);
        EditorHaveALook(SimulationState, window_);
        QCOMPARE(form_->Caption(), std::string("2 plane waves - k-distribution "));
        QCOMPARE(SimulationState.WaveCount, 2);
        QCOMPARE(edit9_->Text(), std::string("2"));
        QCOMPARE(ScreenCursor(), TCursor::crDefault);
        QCOMPARE(PixelAt(x, y), color);
    }

    // The set stores wave numbers, not columns, so an entry moves with the window: pressed at
    // column 400 of 600, it is drawn at 150 + 1 * 50 = 200 of 300.
    void haveALookAfterResizeUsesNewSize() {
        SetDefaultRunState();
        EditorDefine(SimulationState, window_);
        PressAt(400);
        form_->resize(300, 400);
        EditorHaveALook(SimulationState, window_);
        // 300 wide: C = 150, S = 50, so k = K0 + 1/sqrt(Alpha) lies at column 200.
        QCOMPARE(form_->Picture().size(), QSize(300, 400));
        QCOMPARE(PixelAt(200, 200), raster::clMaroon);
        QCOMPARE(PixelAt(201, 200), raster::clYellow);
    }

    // Entries far off either side must be accepted without a fault and leave no mark at the edges,
    // so the picture has to equal the bare reference.
    void haveALookEntryOutsideDrawsNothing() {
        SetDefaultRunState();
        EditorDefine(SimulationState, window_);
        const QImage reference = form_->Picture();
        SimulationState.WaveCount = 2;
        SimulationState.WaveK[1] = 0.005 + 10 / std::sqrt(100000.0);  // column 1300
        SimulationState.WaveK[2] = 0.005 - 10 / std::sqrt(100000.0);  // column -700
        EditorHaveALook(SimulationState, window_);
        QCOMPARE(form_->Picture(), reference);
    }

    // Placing an entry needs sqrt(Alpha), which is invalid for -1. The reference picture depends
    // on the window size only, so it and the caption are finished before the fault. With no
    // entries the root is never needed, and the second call must succeed.
    void haveALookWithNegativeAlphaFaults() {
        SetDefaultRunState();
        SimulationState.Alpha = -1;
        SimulationState.WaveCount = 1;
        SimulationState.WaveK[1] = 0.005;
        std::string raised;
        try {
            EditorHaveALook(SimulationState, window_);
        } catch (const rtl::EMathError& error) {
            raised = error.Message();
        }
        QCOMPARE(raised, std::string(rtl::kInvalidOpMessage));
        // The reference picture drawn before the fault is on the form.
        QCOMPARE(form_->Caption(), std::string("1 plane waves - k-distribution "));
        QCOMPARE(PixelAt(300, 240), raster::clMaroon);
        QCOMPARE(PixelAt(300, 200), raster::clYellow);

        SimulationState.WaveCount = 0;
        EditorHaveALook(SimulationState, window_);
        QCOMPARE(form_->Caption(), std::string("0 plane waves - k-distribution "));
    }

    // ---- cursor and repaint ----

    void cursorRules() {
        SetDefaultRunState();
        EditorDefine(SimulationState, window_);
        QCOMPARE(ScreenCursor(), TCursor::crCross);
        ShowAndExpose();
        QWindow* window = form_->windowHandle();
        QTest::mouseMove(window, ok_->geometry().center());
        QCOMPARE(ScreenCursor(), TCursor::crDefault);
        // Moving onto OK has already set the default cursor. It is set again so that the cross
        // seen next can only come from the move over the form.
        SetScreenCursor(TCursor::crDefault);
        QTest::mouseMove(window, QPoint(100, 100));
        QCOMPARE(ScreenCursor(), TCursor::crCross);
        EditorHaveALook(SimulationState, window_);
        QCOMPARE(ScreenCursor(), TCursor::crCross);
        QTest::mouseClick(ok_, Qt::LeftButton);
        QVERIFY(!form_->isVisible());
        QCOMPARE(ScreenCursor(), TCursor::crDefault);
    }

    void pictureSurvivesRepaint() {
        SetDefaultRunState();
        EditorDefine(SimulationState, window_);
        ShowAndExpose();
        PressAt(400);
        const QImage before = form_->Picture();
        form_->repaint();
        QCOMPARE(form_->Picture(), before);
        // What the form paints is the kept picture.
        const QImage shown = form_->grab().toImage();
        // The points cover the line, the peak, the background and the cross. They avoid the OK
        // button at (240, 274) to (314, 298), since grab() paints child widgets over the picture.
        for (const QPoint p : {QPoint(400, 200), QPoint(300, 40), QPoint(100, 100), QPoint(395, 315)})
            QCOMPARE(shown.pixel(p) & 0xFFFFFF, before.pixel(p) & 0xFFFFFF);
        QCOMPARE(shown.pixel(400, 200) & 0xFFFFFF, raster::clRed);
    }
};

// Supplies a main with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstKEditor)
#include "tst_k_editor.moc"
