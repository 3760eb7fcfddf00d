// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows as a screen reader sees them through QAccessible: a name and a
// role for every control, the Start and Quit panels as push buttons whose Press action
// returns at once, the boxes as alerts, the windows' descriptions, and a NameChanged
// event for every caption change; and the keys that work without a mouse: F5 and
// Ctrl+Q, and the editor's keyboard marker.
#include <QtTest>
#include <QAccessible>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <string>
#include <vector>

#include "platform/forms/application.h"
#include "shell/forms.h"
#include "sim/run.h"
#include "state/simulation_state.h"
#include "state/wave_set.h"
#include "tests/support/boxes.h"
#include "tests/support/program_forms.h"

Q_DECLARE_METATYPE(TMessageDialog::Kind)

namespace {

// An event as a screen reader receives it: the object, the kind and the object's name
// at that moment.
struct Announcement {
    QObject* object;
    QAccessible::Event type;
    QString name;
};

std::vector<Announcement> g_announcements;

// A screen reader asks nothing of an object whose interface is no longer valid: one
// that QWidget's destructor reports hidden or destroyed is half gone (Qt's own button
// interface would read the text of a QAbstractButton already destroyed).
void Record(QAccessibleEvent* event) {
    QString name;
    if (event->type() != QAccessible::ObjectDestroyed) {
        QAccessibleInterface* iface = event->accessibleInterface();
        if (iface && iface->isValid()) name = iface->text(QAccessible::Name);
    }
    g_announcements.push_back({event->object(), event->type(), name});
}

// The names announced for the object, in order.
QStringList NamesAnnounced(QObject* object) {
    QStringList names;
    for (const Announcement& a : g_announcements)
        if (a.object == object && a.type == QAccessible::NameChanged) names << a.name;
    return names;
}

QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

QString NameOf(QObject* object) { return Accessible(object)->text(QAccessible::Name); }

// The state the control panel's defaults leave after one run.
void SetRunState() {
    TSimulationState& s = SimulationState;
    s.Mass = 0.1;
    s.Planck = 100;
    s.Alpha = 100000;
    s.K0 = 0.005;
    s.RunStarted = true;
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

    int closings_ = 0;

    void ActivateForm(QWidget* form) {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }

    // Opens the editor with "Define" after a run's state, active.
    void OpenEditor() {
        SetRunState();
        Form1->Button2Click();
        ActivateForm(Form3);
    }

private slots:
    // Qt hands accessibility events to the update handler only while the platform's
    // bridge says an assistive technology listens; the bridge is told so here, as a
    // screen reader's request would tell it.
    void initTestCase() {
        QAccessible::installUpdateHandler(Record);
        QPlatformAccessibility* bridge = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(bridge);
        bridge->setActive(true);
        QVERIFY(QAccessible::isActive());
    }
    void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }
    void init() {
        SimulationState = TSimulationState{};
        ResetKeyboardLatch();
        closings_ = 0;
        QVERIFY(ShowProgramForms());
        Form1->OnClose = [this] { ++closings_; };
        Form1->Edit6->SetText("0");
        g_announcements.clear();
    }
    void cleanup() { DestroyForms(); }

    // ---- names and roles ----

    void everyControlHasANameAndARole_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        const auto row = [](const char* control, QAccessible::Role role, const char* name) {
            QTest::addRow("%s", control) << control << role << name;
        };
        row("Edit1", QAccessible::EditableText, "Mass");
        row("Edit2", QAccessible::EditableText, "Initial Velocity");
        row("Edit3", QAccessible::EditableText, "Initial Velocity Dispersion");
        row("Edit4", QAccessible::EditableText, "Time Step");
        row("Edit5", QAccessible::EditableText, "Number of Time Steps to Simulate (0 for Infinite)");
        row("Edit6", QAccessible::EditableText, "Delay");
        row("Edit7", QAccessible::EditableText, "Planck's");
        row("Edit8", QAccessible::EditableText, "X-Zoom");
        row("Edit9", QAccessible::EditableText, "Number of Plane Waves");
        row("CheckBox1", QAccessible::CheckBox, "P");
        row("CheckBox2", QAccessible::CheckBox, "Im fi");
        row("CheckBox3", QAccessible::CheckBox, "Re fi");
        row("CheckBox4", QAccessible::CheckBox, "Discrete Representation");
        row("CheckBox5", QAccessible::CheckBox, "Manual Definition");
        row("CheckBox6", QAccessible::CheckBox, "Right Wall");
        row("CheckBox7", QAccessible::CheckBox, "Left Wall");
        row("Button1", QAccessible::Button, "Have a Look");
        row("Button2", QAccessible::Button, "Define");
        row("Panel1", QAccessible::Button, "Start");
        row("Panel2", QAccessible::Button, "Quit");
        row("Form3.Button1", QAccessible::Button, "OK");
        row("Form1", QAccessible::Window, "Korvane / Free Particle");
        row("Form2", QAccessible::Window, "<Esc> to exit");
        row("Form3", QAccessible::Window, "Define k-distribution ");
    }
    void everyControlHasANameAndARole() {
        QFETCH(QString, control);
        QAccessibleInterface* iface = Accessible(Widget(control));
        QVERIFY(iface != nullptr && iface->isValid());
        QTEST(iface->role(), "role");
        QTEST(iface->text(QAccessible::Name), "name");
    }

    // The panels are buttons without parts: their caption labels are not read again.
    void panelsAreSingleButtons() {
        for (TPanel* panel : {Form1->Panel1, Form1->Panel2}) {
            QAccessibleInterface* iface = Accessible(panel);
            QCOMPARE(iface->childCount(), 0);
            QVERIFY(!iface->state().focusable);
            QCOMPARE(iface->parent()->object(), static_cast<QObject*>(Form1));
        }
    }

    // ---- the panels' Press action ----

    void panelsOfferPressWithTheirKeys_data() {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("keys");
        QTest::addRow("Start") << "Panel1" << QKeySequence(Qt::Key_F5).toString(QKeySequence::NativeText);
        QTest::addRow("Quit") << "Panel2" << QKeySequence(Qt::CTRL | Qt::Key_Q).toString(QKeySequence::NativeText);
    }
    void panelsOfferPressWithTheirKeys() {
        QFETCH(QString, panel);
        QAccessibleActionInterface* actions = Accessible(Widget(panel))->actionInterface();
        QVERIFY(actions != nullptr);
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        QTEST(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()).value(0), "keys");
    }

    // Press on Start returns before the command runs; the command then runs as a click's.
    void pressOnStartReturnsAtOnce() {
        Form1->Edit1->SetText("0");
        BoxAnswerer boxes;
        Accessible(Form1->Panel1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!RunInProgress());
        QVERIFY(boxes.texts.empty());
        QTRY_COMPARE(boxes.texts, std::vector<std::string>{"m*Delta v = 0!"});
        QVERIFY(Form2->isVisible());
    }

    // Press on Quit returns before the shake; then the panel shakes and closes once.
    void pressOnQuitReturnsAtOnce() {
        const QPoint start = Form1->pos();
        Accessible(Form1->Panel2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(Form1->pos(), start);
        QCOMPARE(closings_, 0);
        QTRY_COMPARE_WITH_TIMEOUT(closings_, 1, 5000);
    }

    // ---- boxes ----

    void boxesAreAlerts_data() {
        QTest::addColumn<TMessageDialog::Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addRow("message") << TMessageDialog::Kind::Plain << "m*Delta v = 0!"
                                 << "tst_accessibility";
        QTest::addRow("question") << TMessageDialog::Kind::Question << "Continue with simulation ?"
                                  << "Confirm";
        QTest::addRow("error") << TMessageDialog::Kind::Error << "Floating point division by zero."
                               << "tst_accessibility";
    }
    void boxesAreAlerts() {
        QFETCH(TMessageDialog::Kind, kind);
        QFETCH(QString, text);
        BoxAnswerer boxes;
        QAccessible::Role role = QAccessible::NoRole;
        QString description;
        QString name;
        boxes.Then([&](TMessageDialog& box) {
            QAccessibleInterface* iface = Accessible(&box);
            role = iface->role();
            description = iface->text(QAccessible::Description);
            name = iface->text(QAccessible::Name);
            box.Answer(kind == TMessageDialog::Kind::Question ? TModalResult::mrYes : TModalResult::mrOk);
        });
        if (kind == TMessageDialog::Kind::Plain) ShowMessage(text.toStdString());
        if (kind == TMessageDialog::Kind::Question) AskYesNo(text.toStdString());
        if (kind == TMessageDialog::Kind::Error) ShowErrorBox("Floating point division by zero");
        QCOMPARE(role, QAccessible::AlertMessage);
        QCOMPARE(description, text);
        QTEST(name, "title");
    }

    // ---- captions ----

    // Each caption change of a run is announced with the new caption: the running
    // caption, the pause, and the caption after the run.
    void runCaptionsAreAnnounced() {
        Form1->Edit5->SetText("3");
        BoxAnswerer boxes;
        SetFrameObserver([](int stepIndex) {
            if (stepIndex == 1) QTest::keyClick(Form2, Qt::Key_P);
            if (stepIndex == 1) QTimer::singleShot(150, Form2, [] { QTest::keyClick(Form2, Qt::Key_Space); });
        });
        ClickStart();
        SetFrameObserver(nullptr);
        QCOMPARE(NamesAnnounced(Form2),
                 (QStringList{"<Esc> to exit", "Simulation paused, press <Space> to continue", "<Esc> to exit",
                              "<Space Bar> to continue; <Back Space> to quit"}));
    }

    // The editor's captions, its refusals included, are announced as they are set.
    void editorCaptionsAreAnnounced() {
        Form1->Button2Click();  // before any run: a press is refused
        Form3->FormMouseDown(TMouseButton::mbLeft, 0, 100, 100);
        SetRunState();
        Form3->FormMouseDown(TMouseButton::mbLeft, 0, 100, 100);
        QCOMPARE(NamesAnnounced(Form3),
                 (QStringList{"Define k=distribution (max. 1000 planes).",
                              "No plane wave added: run the simulation once first", "1 points have been defined"}));
    }

    // ---- descriptions ----

    void plotWindowSaysWhatItShows() {
        QAccessibleInterface* plot = Accessible(Form2);
        QCOMPARE(plot->text(QAccessible::Description),
                 QString("The wave function along x: the probability density P in red, the imaginary part Im fi "
                         "in green, the real part Re fi in blue; grey blocks are the walls."));
        Form1->CheckBox2->SetChecked(false);
        Form1->Edit5->SetText("2");
        QString duringRun;
        SetFrameObserver([&](int) { duringRun = plot->text(QAccessible::Description); });
        BoxAnswerer boxes;
        ClickStart();
        SetFrameObserver(nullptr);
        QVERIFY2(duringRun.endsWith("blue; grey blocks are the walls. Time reached: 1."), qPrintable(duringRun));
        QVERIFY2(!duringRun.contains("Im fi"), qPrintable(duringRun));
        QVERIFY(plot->text(QAccessible::Description).endsWith(" The last run reached time 1."));
    }

    void editorSaysWhatItShows() {
        OpenEditor();
        Form3->FormMouseDown(TMouseButton::mbLeft, 0, 300, 100);
        const QString description = Accessible(Form3)->text(QAccessible::Description);
        QVERIFY2(description.contains("about K0 = 0.005"), qPrintable(description));
        QVERIFY2(description.contains("each of the 1 plane waves"), qPrintable(description));
        QVERIFY2(description.contains("arrow keys move a marker"), qPrintable(description));
    }

    // ---- keys ----

    // F5 presses Start and Ctrl+Q presses Quit from each of the program's windows.
    void shortcutsWorkFromEveryWindow_data() {
        QTest::addColumn<QString>("window");
        QTest::addRow("control panel") << "Form1";
        QTest::addRow("plot window") << "Form2";
        QTest::addRow("editor") << "Form3";
    }
    void shortcutsWorkFromEveryWindow() {
        QFETCH(QString, window);
        auto* form = static_cast<TForm*>(Widget(window));
        form->Show();
        ActivateForm(form);
        Form1->Edit1->SetText("0");
        BoxAnswerer boxes;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_F5);
        QTRY_COMPARE(boxes.texts, std::vector<std::string>{"m*Delta v = 0!"});
        form->Show();
        ActivateForm(form);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Q,
                        Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(closings_, 1, 5000);
    }

    // During a run F5 is ignored, as every Start is, and the run's keys keep their
    // meaning: P pauses, whatever the shortcuts.
    void f5DuringARunIsIgnored() {
        Form1->Edit5->SetText("3");
        BoxAnswerer boxes;
        int runs = 0;
        SetFrameObserver([&](int stepIndex) {
            if (stepIndex == 0) ++runs;
            if (stepIndex == 1) QTest::keyClick(Form2, Qt::Key_F5);
        });
        ClickStart();
        SetFrameObserver(nullptr);
        QCOMPARE(runs, 1);
        QCOMPARE(boxes.texts, std::vector<std::string>{"Continue with simulation ?"});
    }

    // ---- the editor's marker ----

    // The marker shows only after an arrow key; it starts at the centre and is announced
    // there in k and amplitude.
    void markerAppearsAtTheCentreOnAnArrowKey() {
        OpenEditor();
        TKeyboardMarker* marker = Form3->Marker;
        QVERIFY(!marker->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form3->Button1));
        QTest::keyClick(Form3->Button1, Qt::Key_Right);
        QVERIFY(marker->isVisible());
        QVERIFY(marker->hasFocus());
        QCOMPARE(marker->Position(), QPoint(Form3->ClientWidth() / 2, Form3->ClientHeight() / 2));
        QCOMPARE(NameOf(marker), QString("Marker at k = 0.005, amplitude 1"));
        QCOMPARE(Accessible(marker)->role(), QAccessible::Button);
        QCOMPARE(Accessible(marker)->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});
    }

    // Arrow keys move it (Shift: ten pixels), within the client area.
    void arrowKeysMoveTheMarker_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QPoint>("step");
        QTest::addRow("Left") << int(Qt::Key_Left) << false << QPoint(-1, 0);
        QTest::addRow("Right") << int(Qt::Key_Right) << false << QPoint(1, 0);
        QTest::addRow("Up") << int(Qt::Key_Up) << false << QPoint(0, -1);
        QTest::addRow("Down") << int(Qt::Key_Down) << false << QPoint(0, 1);
        QTest::addRow("Shift+Left") << int(Qt::Key_Left) << true << QPoint(-10, 0);
        QTest::addRow("Shift+Down") << int(Qt::Key_Down) << true << QPoint(0, 10);
    }
    void arrowKeysMoveTheMarker() {
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(QPoint, step);
        OpenEditor();
        TKeyboardMarker* marker = Form3->Marker;
        QTest::keyClick(Form3->Button1, Qt::Key_Down);
        const QPoint centre = marker->Position();
        QTest::keyClick(marker, Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(marker->Position(), centre + step);
        QCOMPARE(marker->geometry().center(), marker->Position());
        for (int i = 0; i < 400; ++i) QTest::keyClick(marker, Qt::Key(key), Qt::ShiftModifier);
        const QPoint p = marker->Position();
        QVERIFY(p.x() >= 0 && p.x() < Form3->ClientWidth() && p.y() >= 0 && p.y() < Form3->ClientHeight());
    }

    // Enter and Space at the marker add the entry a mouse press there adds, with the
    // same count, caption and picture; a refused press is refused the same way.
    void enterOrSpaceAddsWhatAPressAdds_data() {
        QTest::addColumn<int>("key");
        QTest::addRow("Enter") << int(Qt::Key_Return);
        QTest::addRow("Space") << int(Qt::Key_Space);
    }
    void enterOrSpaceAddsWhatAPressAdds() {
        QFETCH(int, key);
        OpenEditor();
        TKeyboardMarker* marker = Form3->Marker;
        QTest::keyClick(Form3->Button1, Qt::Key_Right);
        for (int i = 0; i < 5; ++i) QTest::keyClick(marker, Qt::Key_Right, Qt::ShiftModifier);
        const QPoint at = marker->Position();
        QVERIFY2(NameOf(marker).startsWith("Marker at k = 0.00"), qPrintable(NameOf(marker)));
        QTest::keyClick(marker, Qt::Key(key));
        QCOMPARE(SimulationState.WaveCount, 1);
        const double byKey = SimulationState.WaveK[1];
        const QImage pictureByKey = Form3->Picture();
        QCOMPARE(Form3->Caption(), std::string("1 points have been defined"));
        QCOMPARE(Form1->Edit9->Text(), std::string("1"));

        Form1->Button2Click();
        QTest::mouseClick(Form3, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(SimulationState.WaveCount, 1);
        QCOMPARE(SimulationState.WaveK[1], byKey);
        QCOMPARE(Form3->Picture(), pictureByKey);
    }

    void refusedAtTheMarkerAsByTheMouse() {
        Form1->Button2Click();  // no run yet
        ActivateForm(Form3);
        QTest::keyClick(Form3->Button1, Qt::Key_Left);
        QCOMPARE(NameOf(Form3->Marker),
                 QString("Marker at column 268, no plane wave can be added: run the simulation once first"));
        QTest::keyClick(Form3->Marker, Qt::Key_Return);
        QCOMPARE(SimulationState.WaveCount, 0);
        QCOMPARE(Form3->Caption(), std::string("No plane wave added: run the simulation once first"));
    }

    // A screen reader's Press at the marker returns at once and then adds the entry.
    void pressActionAtTheMarker() {
        OpenEditor();
        Accessible(Form3->Marker)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(SimulationState.WaveCount, 0);
        QTRY_COMPARE(SimulationState.WaveCount, 1);
        QCOMPARE(SimulationState.WaveK[1], 0.005);
    }

    // "Define" and "Have a Look" hide the marker again, and the mouse alone never shows it.
    void mouseAloneNeverShowsTheMarker() {
        OpenEditor();
        QTest::mouseClick(Form3, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        QCOMPARE(SimulationState.WaveCount, 1);
        QVERIFY(!Form3->Marker->isVisible());
        QTest::keyClick(Form3->Button1, Qt::Key_Up);
        QVERIFY(Form3->Marker->isVisible());
        Form1->Button1Click();
        QVERIFY(!Form3->Marker->isVisible());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
