// SPDX-License-Identifier: GPL-3.0-or-later
// The Start command: conversions, walls, the zero mass/dispersion refusal and the
// errors reported through the handler wrapper's error box.
#include <QtTest>

#include <array>

#include "platform/forms/application.h"
#include "shell/forms.h"
#include "sim/run.h"
#include "state/simulation_state.h"
#include "tests/support/boxes.h"
#include "tests/support/program_forms.h"

// Drives the Start command through the program's own forms and checks what it leaves in
// SimulationState, on the plot window and in the message boxes. A test writes texts into the edit
// fields, creates a BoxAnswerer, whose constructor hooks the boxes, and only then calls
// ClickStart; the wall rows call PlaceWalls directly instead. The forms, SimulationState and the
// frame counter are shared by the whole class, so init puts them back before each test and data
// row.
class TestStart : public QObject {
    Q_OBJECT

    int frames_ = 0;

    // The eight converted fields in their conversion order ("X-Zoom" before "Planck's").
    using Parameters = std::array<double, 8>;

    // Widens the two whole-number fields to double so that all eight fit one array and can be
    // compared by position with the expected values.
    static Parameters CurrentParameters() {
        const TSimulationState& s = SimulationState;
        return {s.Mass,  s.Velocity0, s.VelocityDispersion, s.TimeStep, double(s.StepCount), double(s.DelayMs),
                s.XZoom, s.Planck};
    }

    // Entries 4 and 5 are cut to int, so the step count and the delay must be whole numbers to
    // come back unchanged from CurrentParameters.
    static void SetParameters(const Parameters& v) {
        TSimulationState& s = SimulationState;
        s.Mass = v[0];
        s.Velocity0 = v[1];
        s.VelocityDispersion = v[2];
        s.TimeStep = v[3];
        s.StepCount = int(v[4]);
        s.DelayMs = int(v[5]);
        s.XZoom = v[6];
        s.Planck = v[7];
    }

    // The texts of Edit1 to Edit6, Edit8 and Edit7: the conversion order.
    void SetTexts(const QStringList& texts) {
        // Edit8 stands before Edit7 because the index is the conversion order, not the edit
        // number: texts[6] is the zoom and texts[7] Planck's constant. A list shorter than eight
        // leaves the later fields as init set them; a longer one would run past this array.
        TEdit* edits[] = {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4,
                          Form1->Edit5, Form1->Edit6, Form1->Edit8, Form1->Edit7};
        for (int i = 0; i < texts.size(); ++i) edits[i]->SetText(texts[i].toStdString());
    }

private slots:
    void initTestCase() {
        QVERIFY(ShowProgramForms());
        // The observer stays installed for all tests, and init sets the counter to 0, so a test
        // sees just its own frames.
        SetFrameObserver([this](int) { ++frames_; });
    }
    void cleanupTestCase() { DestroyForms(); }
    void init() {
        SimulationState = TSimulationState{};
        frames_ = 0;
        // Closing the plot window first lets a later isVisible() prove that this Start opened it.
        // The caption needs its own reset, since a run that reached its question leaves another
        // one behind.
        Form2->Close();
        Form2->SetCaption("<Esc> to exit");
        SetTexts({"0.1", "5", "0.1", "1", "0", "1", "0.04", "100"});
        for (TCheckBox* box : {Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3}) box->SetChecked(false);
    }

    void initialTextsGiveTheirValues() {
        BoxAnswerer boxes;
        // Without a queued answer BoxAnswerer replies Yes to a question; No ends the run here.
        boxes.ThenAnswer(TModalResult::mrNo);
        ClickStart();
        const TSimulationState& s = SimulationState;
        QCOMPARE(s.Mass, 0.1);
        QCOMPARE(s.Velocity0, 5.0);
        QCOMPARE(s.VelocityDispersion, 0.1);
        QCOMPARE(s.TimeStep, 1.0);
        QCOMPARE(s.StepCount, 0);
        QCOMPARE(s.DelayMs, 1);
        QCOMPARE(s.XZoom, 0.04);
        QCOMPARE(s.Planck, 100.0);
        QCOMPARE(s.PlotWidth, Form2->ClientWidth());
        QCOMPARE(s.PlotHeight, Form2->ClientHeight());
        QVERIFY(Form2->isMaximized());
        QCOMPARE(boxes.texts, std::vector<std::string>{"Continue with simulation ?"});
        // A step count of 0 still draws one frame.
        QCOMPARE(frames_, 1);
        QVERIFY(!Form2->isVisible());  // No closes the plot window
        QCOMPARE(Form2->Caption(), std::string("<Space Bar> to continue; <Back Space> to quit"));
    }

    void walls_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("left");
        QTest::addRow("1000") << 1000 << 0.04 << 900 / 0.04 << 100 / 0.04;
        // The pixels are cut to whole numbers before the division by the zoom: 1023 * 9 / 10 = 920
        // and 1023 / 10 = 102. Taking 9 * 102 = 918 or 1023 - 102 = 921 for the right wall would
        // fail here.
        QTest::addRow("1023") << 1023 << 0.04 << 920 / 0.04 << 102 / 0.04;
        // Both pixels are cut to 0, so the two walls coincide.
        QTest::addRow("1 pixel") << 1 << 0.04 << 0.0 << 0.0;
        // A negative zoom is accepted and swaps the sides: 900 / -2 = -450 lies below 100 / -2 =
        // -50.
        QTest::addRow("negative zoom") << 1000 << -2.0 << -450.0 << -50.0;
    }
    void walls() {
        QFETCH(int, width);
        QFETCH(double, zoom);
        SimulationState.PlotWidth = width;
        SimulationState.XZoom = zoom;
        PlaceWalls();
        QTEST(SimulationState.RightWallX, "right");
        QTEST(SimulationState.LeftWallX, "left");
    }

    void zeroMassOrDispersionIsRefused_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addRow("mass 0") << QStringList{"0", "5", "0.1"};
        QTest::addRow("dispersion 0") << QStringList{"0.1", "5", "0"};
        // Both texts convert to zero, so the refusal must depend on the values and not on the
        // spelling.
        QTest::addRow("both written differently") << QStringList{"-0.0", "5", "0e5"};
    }
    void zeroMassOrDispersionIsRefused() {
        QFETCH(QStringList, texts);
        SetTexts(texts);
        BoxAnswerer boxes;
        ClickStart();
        QCOMPARE(boxes.texts, std::vector<std::string>{"m*Delta v = 0!"});
        // The kind separates this refusal from a reported error, which comes as an Error box.
        // front() is reached only after the text comparison has passed, so the list is not empty.
        QCOMPARE(boxes.kinds.front(), TMessageDialog::Kind::Plain);
        QCOMPARE(frames_, 0);
        QVERIFY(Form2->isVisible());
        QCOMPARE(Form2->Caption(), std::string("<Esc> to exit"));
        QVERIFY(!RunInProgress());
    }

    // A rejected text ends the conversions at its field: the fields converted before it
    // hold their new values, it and the later ones their old. The order is Mass,
    // Velocity0, VelocityDispersion, TimeStep, StepCount, DelayMs, then "X-Zoom" before
    // "Planck's".
    void badTextStopsAtItsField_data() {
        QTest::addColumn<int>("field");  // position of the rejected text in that order
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addRow("step count") << 4 << "2.5"
                                    << "'2.5' is not a valid integer value.";
        QTest::addRow("X-Zoom") << 6 << "0,04"
                                << "'0,04' is not a valid floating point value.";
        QTest::addRow("Planck's") << 7 << "1e"
                                  << "'1e' is not a valid floating point value.";
    }
    void badTextStopsAtItsField() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const char* names[] = {"Mass",  "Velocity0", "VelocityDispersion", "TimeStep", "StepCount", "DelayMs",
                               "XZoom", "Planck"};
        // Old and new values differ at every position, so each field shows whether it was
        // converted.
        const Parameters oldValues{1.5, 2.5, 3.5, 4.5, 77, 66, 5, 4};
        const Parameters newValues{0.2, 6, 0.3, 2, 3, 7, 0.05, 90};
        QStringList texts{"0.2", "6", "0.3", "2", "3", "7", "0.05", "90"};
        texts[field] = text;
        SetTexts(texts);
        SetParameters(oldValues);
        TSimulationState& s = SimulationState;
        // Marker values: they survive only if a rejected text also keeps Start from taking the
        // plot size and placing the walls.
        s.PlotWidth = 3;
        s.RightWallX = 9;
        BoxAnswerer boxes;
        ClickStart();
        QCOMPARE(boxes.texts, std::vector<std::string>{message.toStdString()});
        QCOMPARE(boxes.kinds.front(), TMessageDialog::Kind::Error);
        const Parameters values = CurrentParameters();
        for (int i = 0; i < 8; ++i) {
            // With field 6, positions 0 to 5 must hold the new values, while the zoom stays 5 and
            // Planck's constant stays 4.
            const double expected = i < field ? newValues[i] : oldValues[i];
            QVERIFY2(values[i] == expected,
                     qPrintable(QString("%1 is %2, not %3").arg(names[i]).arg(values[i]).arg(expected)));
        }
        QCOMPARE(s.PlotWidth, 3);
        QCOMPARE(s.RightWallX, 9.0);
        QCOMPARE(frames_, 0);
        QVERIFY(Form2->isVisible());
    }

    void errorsReachTheErrorBox_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("message");
        // Zero is a valid number, so the conversion passes and the fault comes later, from
        // arithmetic such as the walls' division by the zoom.
        QTest::addRow("zoom 0") << QStringList{"0.1", "5", "0.1", "1", "0", "1", "0", "100"}
                                << "Floating point division by zero.";
        QTest::addRow("bad mass") << QStringList{"0,1"} << "'0,1' is not a valid floating point value.";
        // An empty text is rejected, not read as 0.
        QTest::addRow("empty planck") << QStringList{"0.1", "5", "0.1", "1", "0", "1", "0.04", ""}
                                      << "'' is not a valid floating point value.";
        QTest::addRow("time step 0") << QStringList{"0.1", "5", "0.1", "0", "0", "1", "0.04", "100"}
                                     << "Invalid floating point operation.";
        QTest::addRow("planck 0") << QStringList{"0.1", "5", "0.1", "1", "0", "1", "0.04", "0"}
                                  << "Floating point division by zero.";
    }
    void errorsReachTheErrorBox() {
        QFETCH(QStringList, texts);
        QFETCH(QString, message);
        SetTexts(texts);
        BoxAnswerer boxes;
        ClickStart();
        QCOMPARE(boxes.texts, std::vector<std::string>{message.toStdString()});
        QCOMPARE(frames_, 0);
        // An error must not leave the run marked as in progress.
        QVERIFY(!RunInProgress());
        QCOMPARE(Form2->Caption(), std::string("<Esc> to exit"));
    }

    void negativeMassIsAccepted() {
        // Only the mass changes; the product with the dispersion is negative but not zero, so the
        // refusal does not apply.
        SetTexts({"-0.1"});
        BoxAnswerer boxes;
        boxes.ThenAnswer(TModalResult::mrNo);
        ClickStart();
        QCOMPARE(SimulationState.Mass, -0.1);
        QVERIFY(!boxes.texts.empty());
        QCOMPARE(boxes.texts.front(), std::string("Continue with simulation ?"));
    }
};

// The forms are widgets and need the application object that this macro creates.
QTEST_MAIN(TestStart)
#include "tst_start.moc"
