// SPDX-License-Identifier: GPL-3.0-or-later
// The editor window as it is destroyed: QWidget's destructor hides the window and its
// controls, and a screen reader told about that asks for the keyboard marker's name and
// the window's description. By then the editor's own parts are gone, so neither may be
// worked out from them (the sanitizer build reports such a call as undefined behaviour).
#include <QtTest>
#include <QAccessible>

#include "shell/forms.h"
#include "state/simulation_state.h"
#include "tests/support/program_forms.h"

namespace {

// What the reader below read while the windows were destroyed.
QStringList g_markerNames;
QStringList g_descriptions;

// A control of the editor that, when hidden while the editor is destroyed, reads what
// a screen reader would: the marker's name and the editor's description.
class ReaderControl : public QWidget {
public:
    explicit ReaderControl(TForm3* form) : QWidget(form), marker_(form->Marker) {
        description_ = QAccessible::queryAccessibleInterface(form);
        resize(1, 1);
    }
    bool tearingDown = false;

protected:
    void hideEvent(QHideEvent* event) override {
        if (tearingDown) {
            g_markerNames << QString::fromStdString(marker_->Name());
            g_descriptions << description_->text(QAccessible::Description);
        }
        QWidget::hideEvent(event);
    }

private:
    TKeyboardMarker* marker_;
    QAccessibleInterface* description_;
};

}  // namespace

class TestFormsTeardown : public QObject {
    Q_OBJECT

private slots:
    // The editor shown after a run with its marker placed, then all windows destroyed
    // as at program end.
    void destroyingTheEditorWithItsMarkerPlaced() {
        SimulationState.Mass = 0.1;
        SimulationState.Planck = 100;
        SimulationState.Alpha = 100000;
        SimulationState.K0 = 0.005;
        SimulationState.RunStarted = true;
        QVERIFY(ShowProgramForms());
        auto* reader = new ReaderControl(Form3);
        Form3->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form3));
        Form3->Marker->MoveBy(0, 0);
        QVERIFY(reader->isVisible());
        QVERIFY(QString::fromStdString(Form3->Marker->Name()).startsWith("Marker at k = "));
        QVERIFY(!QAccessible::queryAccessibleInterface(Form3)->text(QAccessible::Description).isEmpty());

        reader->tearingDown = true;
        DestroyForms();
        const QStringList names = g_markerNames;

        // The editor was hidden by its destructor; the marker then has only its own
        // name, and the editor no description.
        QCOMPARE(names.size(), 1);
        QVERIFY2(names.front().startsWith("Marker at column ") && names.front().contains(", row "),
                 qPrintable(names.front()));
        QCOMPARE(g_descriptions, QStringList{QString()});
    }
};

QTEST_MAIN(TestFormsTeardown)
#include "tst_forms_teardown.moc"
