// SPDX-License-Identifier: GPL-3.0-or-later
// The three windows at start, the control panel's layout and tab order, the enabling
// and Left Wall rules, and the Quit animation (last: it closes the control panel).
#include <QtTest>
#include <QAbstractButton>
#include <QScreen>
#include <utility>
#include <vector>

#include "platform/forms/application.h"
#include "shell/forms.h"
#include "tests/support/program_forms.h"
#include "tests/support/quit_moves.h"

namespace {

// Compares the program's real windows, created once and shared by the tests, with tables of
// designed values. Data slots hold control names rather than pointers; the helpers turn a name
// into a widget, or a focused widget back into its name, so a mismatch prints readably. The first
// tests read the untouched starting state, later ones toggle check boxes and press Tab, and the
// last one clicks Quit. That order matters, because focus, check states and finally the window
// itself are changed along the way.
QString NameOf(const QWidget* widget) {
    if (widget == nullptr) return QStringLiteral("(none)");
    for (const auto& [name, candidate] : NamedWidgets())
        if (candidate == widget) return name;
    return QStringLiteral("(unnamed %1)").arg(widget->metaObject()->className());
}

// The cast runs at test time, so a widget of another class, or a null one, ends the whole test
// program with the control's name instead of failing later on a null pointer.
template <typename T>
T* Control(const QString& name) {
    auto* control = dynamic_cast<T*>(Widget(name));
    if (control == nullptr) qFatal("%s is not of the expected kind", qPrintable(name));
    return control;
}

// The caption or text a control shows.
QString TextOf(QWidget* control) {
    if (auto* panel = dynamic_cast<TPanel*>(control)) return QString::fromStdString(panel->Caption());
    if (auto* edit = dynamic_cast<QLineEdit*>(control)) return edit->text();
    if (auto* button = dynamic_cast<QAbstractButton*>(control)) return button->text();
    if (auto* label = dynamic_cast<QLabel*>(control)) return label->text();
    // A kind not handled above yields a null string, which matches no row of the layout table,
    // since each row there has a visible text.
    return {};
}

// The controls that are enabled exactly while CheckBox4 is checked. Button1 sits beside them on
// the form but is not one of them. Names are kept instead of pointers, so the static list does not
// depend on when the forms exist.
const std::vector<QString>& DiscreteGroup() {
    static const std::vector<QString> names{"Edit9", "Label12", "CheckBox5", "Button2"};
    return names;
}

// Sets "Left Wall", then "Discrete Representation", in code (their handlers run).
void SetChecks(bool discrete, bool leftWall) {
    // The order matters because checking CheckBox7 also checks CheckBox4. For discrete false and
    // leftWall true, the first call turns both on and the second turns CheckBox4 off again,
    // leaving CheckBox7 checked. The other way round, both would end up checked.
    Form1->CheckBox7->SetChecked(leftWall);
    Form1->CheckBox4->SetChecked(discrete);
}

QColor RGB(raster::TColor color) { return ToQColor(color); }

}  // namespace

// There is no per-test setup, so a test that changes check boxes or texts puts the starting values
// back for the tests after it.
class TestControlPanel : public QObject {
    Q_OBJECT

    void ActivateControlPanel() {
        Form1->activateWindow();
        // Activation is granted by the window system some time after the request. Until then
        // QApplication::focusWidget() can be null, and the key clicks in tabOrder need it.
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

private slots:
    void initTestCase() {
        InstallKeyboardLatch();
        CreateForms();
        // Waiting for exposure lets the later tests read the position and the painted content of a
        // window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }
    void cleanupTestCase() { DestroyForms(); }

    // ---- at start ----

    void focusStartsInEdit1WithoutSelection() {
        // Only waits, without asking for activation, so that the focus found is the one the
        // program sets at start. This has to run before any test that clicks or moves the focus.
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QCOMPARE(NameOf(Form1->focusWidget()), QString("Edit1"));
        QVERIFY(!Form1->Edit1->hasSelectedText());
    }

    void windowsAtStart_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("clientSize");
        QTest::addColumn<QColor>("background");
        const QColor face = ButtonFaceColor();
        // The client size excludes the window frame. The background is read from the palette here;
        // controlPanelShowsItsBackground checks what is really painted.
        QTest::addRow("Form1") << "Form1" << true << "Korvane / Free Particle" << QSize(533, 304)
                               << RGB(raster::clOlive);
        QTest::addRow("Form2") << "Form2" << false << "<Esc> to exit" << QSize(800, 553) << face;
        // The trailing space belongs to the caption, and the comparison is exact.
        QTest::addRow("Form3") << "Form3" << false << "Define k-distribution " << QSize(536, 348) << face;
    }
    void windowsAtStart() {
        QFETCH(QString, window);
        auto* form = Control<TForm>(window);
        QTEST(form->isVisible(), "visible");
        QTEST(QString::fromStdString(form->Caption()), "caption");
        QTEST(QSize(form->ClientWidth(), form->ClientHeight()), "clientSize");
        QTEST(form->palette().color(QPalette::Window), "background");
    }

    void controlPanelIsCentred() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The size used for centring is 541 by 331, not the client size of 533 by 304. On a 1920
        // by 1080 screen at the origin this gives x = 1379 / 2 = 689 and y = 749 / 2 = 374, as
        // integer division drops the half. The full screen geometry counts, including space taken
        // by desktop bars.
        const QPoint expected(screen.x() + (screen.width() - 541) / 2, screen.y() + (screen.height() - 331) / 2);
        QCOMPARE(Form1->pos(), expected);
        QCOMPARE(QPoint(Form1->Left(), Form1->Top()), expected);
    }

    void controlPanelShowsItsBackground() {
        const QImage shown = Form1->grab().toImage();
        // The point lies inside the 533 by 304 client area and below the lowest control, Panel2,
        // which ends at 234 + 31 = 265. Moving a control there would break this check.
        QCOMPARE(shown.pixelColor(520, 290), RGB(raster::clOlive));  // a spot clear of controls
    }

    void layout_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("bounds");
        // The control's name doubles as the row's label. Bounds are relative to the control's
        // parent, as QWidget::geometry() reports them.
        auto row = [](const char* control, const char* text, int left, int top, int width, int height) {
            QTest::addRow("%s", control) << control << text << QRect(left, top, width, height);
        };
        row("Label1", "Parameters", 28, 10, 53, 13);
        row("Edit1", "0.1", 16, 29, 33, 21);
        row("Label5", "Mass", 58, 34, 25, 13);
        row("Edit2", "5", 14, 52, 35, 21);
        row("Label2", "Initial Velocity", 58, 58, 64, 13);
        row("Edit3", "0.1", 14, 76, 35, 21);
        row("Label6", "Initial Velocity Dispersion", 58, 82, 116, 13);
        row("Edit4", "1", 14, 100, 35, 21);
        row("Label7", "Time Step", 58, 106, 48, 13);
        row("Edit5", "0", 14, 124, 35, 21);
        row("Label8", "Number of Time Steps to Simulate (0 for Infinite)", 58, 130, 224, 13);
        row("Edit6", "1", 16, 148, 35, 21);
        row("Label9", "Delay", 56, 152, 27, 13);
        row("Edit8", "0.04", 16, 174, 35, 21);
        row("Label11", "X-Zoom", 54, 178, 37, 13);
        row("Panel1", "Start", 12, 198, 83, 31);
        row("Panel2", "Quit", 12, 234, 83, 31);
        row("Label3", "Constants", 178, 12, 47, 13);
        row("Edit7", "100", 176, 30, 21, 21);
        row("Label4", "Planck's", 200, 38, 40, 13);
        row("Label10", "Plots", 278, 10, 23, 13);
        row("CheckBox1", "P", 256, 34, 47, 17);
        row("CheckBox2", "Im fi", 256, 48, 53, 17);
        row("CheckBox3", "Re fi", 256, 62, 47, 17);
        row("CheckBox6", "Right Wall", 256, 80, 75, 17);
        row("CheckBox7", "Left Wall", 256, 102, 77, 17);
        row("CheckBox4", "Discrete Representation", 342, 8, 145, 17);
        row("Edit9", "10", 342, 32, 29, 21);
        row("Label12", "Number of Plane Waves", 376, 38, 116, 13);
        row("CheckBox5", "Manual Definition", 344, 62, 103, 17);
        row("Button2", "Define", 342, 82, 45, 25);
        row("Button1", "Have a Look", 392, 82, 69, 25);
        // The prefix picks the button on Form3, since Form1 has a Button1 of its own.
        row("Form3.Button1", "OK", 240, 274, 75, 25);
    }
    void layout() {
        QFETCH(QString, control);
        QFETCH(QRect, bounds);
        QWidget* widget = Widget(control);
        QTEST(TextOf(widget), "text");
        const QRect actual = widget->geometry();
        if (dynamic_cast<TLabel*>(widget) != nullptr) {
            // Labels size to their text: never narrower than designed.
            QCOMPARE(actual.topLeft(), bounds.topLeft());
            QCOMPARE(actual.height(), bounds.height());
            // The width depends on the font in use: a label designed 53 wide passes at 60 and
            // fails at 50, where its text might be cut.
            QVERIFY2(actual.width() >= bounds.width(), qPrintable(QString("width %1").arg(actual.width())));
        } else {
            QCOMPARE(actual, bounds);
        }
    }

    void checkStatesAtStart_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::addRow("P") << "CheckBox1" << true << true;
        QTest::addRow("Im fi") << "CheckBox2" << true << true;
        QTest::addRow("Re fi") << "CheckBox3" << true << true;
        QTest::addRow("Discrete Representation") << "CheckBox4" << false << true;
        // Disabled because CheckBox4 starts unchecked; the rest of that group is covered by
        // enabledAtStart.
        QTest::addRow("Manual Definition") << "CheckBox5" << false << false;
        QTest::addRow("Right Wall") << "CheckBox6" << true << true;
        QTest::addRow("Left Wall") << "CheckBox7" << false << true;
    }
    void checkStatesAtStart() {
        QFETCH(QString, control);
        auto* box = Control<TCheckBox>(control);
        QTEST(box->Checked(), "checked");
        QTEST(box->isEnabled(), "enabled");
    }

    void enabledAtStart_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("enabled");
        QTest::addRow("Edit9") << "Edit9" << false;
        QTest::addRow("Label12") << "Label12" << false;
        QTest::addRow("Button2") << "Button2" << false;
        QTest::addRow("Button1") << "Button1" << true;
        QTest::addRow("Panel1") << "Panel1" << true;
        QTest::addRow("Panel2") << "Panel2" << true;
    }
    void enabledAtStart() {
        QFETCH(QString, control);
        QTEST(Widget(control)->isEnabled(), "enabled");
    }

    void commandPanels_data() {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QColor>("colour");
        QTest::addRow("Start") << "Panel1" << RGB(raster::clGreen);
        QTest::addRow("Quit") << "Panel2" << RGB(raster::clRed);
    }
    void commandPanels() {
        QFETCH(QString, panel);
        auto* control = Control<TPanel>(panel);
        QTEST(control->palette().color(QPalette::Window), "colour");
        // The caption is drawn by a child label with a palette of its own, so the text colour is
        // read there and the background from the panel.
        QCOMPARE(control->CaptionLabel()->palette().color(QPalette::WindowText), RGB(raster::clYellow));
        QVERIFY(control->CaptionLabel()->font().bold());
        // QFont::pixelSize() returns -1 for a font sized in points, so this also requires the size
        // to be set in pixels.
        QCOMPARE(control->CaptionLabel()->font().pixelSize(), 16);
        QCOMPARE(control->CaptionLabel()->alignment(), Qt::AlignCenter);
        // Keeps the panels out of the Tab chain, which is why tabOrder lists neither of them.
        QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    }

    void editAutoSelect_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("autoSelect");
        for (int i = 1; i <= 9; ++i) {
            const QString name = QString("Edit%1").arg(i);
            // Edit1 alone has AutoSelect off, in line with the focus test, which finds it focused
            // at start with nothing selected.
            QTest::addRow("%s", qPrintable(name)) << name << (i != 1);
        }
    }
    void editAutoSelect() {
        QFETCH(QString, edit);
        QTEST(Control<TEdit>(edit)->AutoSelect, "autoSelect");
    }

    // ---- tab order ----

    void tabOrder_data() {
        QTest::addColumn<bool>("discrete");
        QTest::addColumn<QStringList>("visits");
        const QStringList head{"Edit1", "Edit2",     "Edit3",     "Edit4",     "Edit5", "Edit6",
                               "Edit7", "CheckBox1", "CheckBox2", "CheckBox3", "Edit8", "CheckBox4"};
        // Ending on Edit1 proves that the chain wraps around. Tab skips disabled controls, so the
        // first row has 12 + 4 = 16 entries and the second 19, with the three focusable controls
        // of the discrete group between head and tail.
        const QStringList tail{"CheckBox6", "Button1", "CheckBox7", "Edit1"};
        QTest::addRow("at start") << false << head + tail;
        QTest::addRow("discrete representation on")
            << true << head + QStringList{"Edit9", "CheckBox5", "Button2"} + tail;
    }
    void tabOrder() {
        QFETCH(bool, discrete);
        QFETCH(QStringList, visits);
        SetChecks(discrete, false);
        ActivateControlPanel();
        Form1->Edit1->setFocus(Qt::OtherFocusReason);
        // The starting control is the first entry, so the loop begins at 1 and 16 entries take 15
        // Tab presses.
        QStringList visited{NameOf(QApplication::focusWidget())};
        for (int i = 1; i < visits.size(); ++i) {
            // The key goes to whichever control has the focus now, as each press moves it on.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << NameOf(QApplication::focusWidget());
        }
        // Restored before the comparison, because a failing QCOMPARE leaves the function at once.
        SetChecks(false, false);
        QCOMPARE(visited, visits);
    }

    // ---- enabling and Left Wall rules ----

    void discreteRules_data() {
        // The first two columns give the state before the toggle, the last two the state expected
        // after it.
        QTest::addColumn<bool>("discreteBefore");
        QTest::addColumn<bool>("leftWallBefore");
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<bool>("discrete");
        QTest::addColumn<bool>("leftWall");
        QTest::addRow("check Discrete") << false << false << "CheckBox4" << true << true << false;
        QTest::addRow("uncheck Discrete") << true << false << "CheckBox4" << true << false << false;
        // Checking CheckBox7 brings CheckBox4 with it. The link works one way only: the rows below
        // show that unchecking either box leaves the other as it was.
        QTest::addRow("check Left Wall, Discrete off") << false << false << "CheckBox7" << true << true << true;
        QTest::addRow("check Left Wall, Discrete on") << true << false << "CheckBox7" << true << true << true;
        QTest::addRow("uncheck Left Wall") << true << true << "CheckBox7" << true << true << false;
        QTest::addRow("uncheck Discrete, Left Wall on") << true << true << "CheckBox4" << true << false << true;
        QTest::addRow("uncheck Left Wall, Discrete off") << false << true << "CheckBox7" << true << false << false;
        // The last two rows toggle through SetChecked, which must have the same effects as a
        // click.
        QTest::addRow("Left Wall checked in code") << false << false << "CheckBox7" << false << true << true;
        QTest::addRow("Discrete unchecked in code") << true << true << "CheckBox4" << false << false << true;
    }
    void discreteRules() {
        QFETCH(bool, discreteBefore);
        QFETCH(bool, leftWallBefore);
        QFETCH(QString, toggle);
        QFETCH(bool, byMouse);
        QFETCH(bool, discrete);
        SetChecks(discreteBefore, leftWallBefore);
        // Confirms that the starting state was reached, since SetChecks itself passes through the
        // rule under test.
        QCOMPARE(Form1->CheckBox4->Checked(), discreteBefore);
        QCOMPARE(Form1->CheckBox7->Checked(), leftWallBefore);
        auto* box = Control<TCheckBox>(toggle);
        if (byMouse)
            QTest::mouseClick(box, Qt::LeftButton);
        else
            box->SetChecked(!box->Checked());
        QTEST(Form1->CheckBox4->Checked(), "discrete");
        QTEST(Form1->CheckBox7->Checked(), "leftWall");
        for (const QString& name : DiscreteGroup()) QVERIFY2(Widget(name)->isEnabled() == discrete, qPrintable(name));
        QVERIFY(Form1->Button1->isEnabled());
        SetChecks(false, false);
    }

    void enablingKeepsValues() {
        SetChecks(true, false);
        Form1->Edit9->SetText("37");
        Form1->CheckBox5->SetChecked(true);
        // The loop value is the state expected after the click, not one that is set: CheckBox4
        // starts checked, so the first click turns it off and the second on again.
        for (bool discrete : {false, true}) {
            QTest::mouseClick(Form1->CheckBox4, Qt::LeftButton);
            QCOMPARE(Form1->CheckBox4->Checked(), discrete);
            QCOMPARE(Form1->Edit9->isEnabled(), discrete);
            QCOMPARE(Form1->Edit9->Text(), std::string("37"));
            QVERIFY(Form1->CheckBox5->Checked());
        }
        Form1->CheckBox5->SetChecked(false);
        Form1->Edit9->SetText("10");
        SetChecks(false, false);
    }

    // ---- Quit ----

    void quitOffsets_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<QPoint>("offset");  // (left, top)
        // Steps count from 1. The expected offsets come from the test support code, not from the
        // function under test.
        for (int n = 1; n <= 50; ++n) QTest::addRow("%d", n) << n << fixture::QuitOffsetOf(n);
    }
    void quitOffsets() {
        QFETCH(int, step);
        const QuitOffset offset = QuitAnimationOffset(step);
        QTEST(QPoint(offset.left, offset.top), "offset");
    }

    // Last: the control panel closes.
    void quitShakesAndCloses() {
        const QPoint start = Form1->pos();
        std::vector<QPoint> moved;
        {
            // The recorder must exist before the click to catch the first move. Its list is copied
            // out before the block ends, as it is destroyed there.
            fixture::MoveRecorder recorder(Form1);
            QTest::mouseClick(Form1->Panel2, Qt::LeftButton);
            // Nothing waits between the click and this copy, so the whole animation has to finish
            // inside the click; a move made later would be missing from the list.
            moved = recorder.positions;
        }

        const fixture::QuitMoves expected = fixture::ExpectedQuitMoves(start);
        // A missing, extra or reordered move fails here. Once the lists are equal, the indices in
        // stepEnds are valid for moved as well, and the literal offsets below check the computed
        // list against fixed numbers.
        QCOMPARE(moved, expected.positions);
        QCOMPARE(moved[expected.stepEnds[1]] - start, QPoint(12, 9));
        QCOMPARE(moved[expected.stepEnds[5]] - start, QPoint(-15, 0));
        QCOMPARE(moved.back() - start, QPoint(15, 0));
        QCOMPARE(Form1->pos() - start, QPoint(15, 0));  // it closes where it stopped
        // Closing hides the form without deleting it: its position and visibility are still read
        // here, and cleanupTestCase destroys it afterwards.
        QVERIFY(!Form1->isVisible());
    }
};

// Creates the QApplication before the test object, so initTestCase can build widgets, and runs the
// slots in the order they are declared.
QTEST_MAIN(TestControlPanel)
#include "tst_control_panel.moc"
