// SPDX-License-Identifier: GPL-3.0-or-later
// End to end, on a real X server, with the keyboard alone: fill every field, start a
// run with F5, answer its question, stop it with Backspace, add two plane waves in the
// editor with the arrow keys and Enter, close it, and quit with Ctrl+Q. Every step is
// kept as a screenshot and shows where the focus is; the focus highlight of each
// control is measured against the olive panel and must reach 3:1.
#include <QtTest>

#include "tests/e2e/focus_highlight.h"
#include "tests/e2e/free_particle_ui.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/x_session.h"

using namespace e2e;

namespace {

// The focus frame's colour.
constexpr QRgb kFrameColour = 0xFF000000;

const Control kEdit2{{14, 52, 35, 21}, Control::Kind::Edit};  // Initial Velocity

// A control of the tab sequence and what a keyboard user does there.
struct Step {
    const char* name;
    const Control* control;
    const char* keys;  // typed into an edit (its text is replaced), or a key to press
};

}  // namespace

class TestE2eKeyboard : public FreeParticleTest {
    Q_OBJECT

    int shots_ = 0;

    QString ShotName(const QString& what) {
        return QStringLiteral("keys_%1_%2.png").arg(++shots_, 2, 10, QLatin1Char('0')).arg(what);
    }

    QImage PanelShot(const QString& what) { return ui_.WindowShot(ui_.PanelWindow(), ShotName(what)); }

    // Screenshots of the panel until accept() holds for one; the last one is kept.
    QImage PanelShotWhen(const QString& what, const std::function<bool(const QImage&)>& accept) {
        return ui_.WindowShotWhen(ui_.PanelWindow(), ShotName(what), accept);
    }

    // The background just left of the control.
    static QColor BackgroundOf(const Control& control, const QImage& image) {
        return image.pixelColor(control.rect.left() - 1, control.rect.center().y());
    }

    // A closed outline at least 10 pixels wide and high, of 3:1 or more.
    static bool Visible(const FocusHighlight& h) {
        return h.closed && h.bounds.width() >= 10 && h.bounds.height() >= 10 && h.minContrast >= 3.0;
    }

    // Screenshots of the panel until the control shows a visible highlight on olive
    // against unfocused, as a key's repaint makes it; the last one is kept.
    QImage PanelShotWithHighlight(const QString& what, const Control& control, const QImage& unfocused) {
        return PanelShotWhen(what, [&](const QImage& shot) {
            const QColor background = BackgroundOf(control, shot);
            return background == kOlive && Visible(MeasureFocusHighlight(shot, unfocused, control.rect, background));
        });
    }

    // Screenshots of a window until it shows a focus frame at least minSize large.
    QImage ShotWithRing(const QString& window, const QString& name, QSize minSize) {
        return ui_.WindowShotWhen(window, name, [&](const QImage& shot) { return HasRing(shot, minSize); });
    }

    // The highlight of control in focused, against it in unfocused: a closed outline of
    // 3:1 or more against the panel's colour just left of the control.
    void ExpectHighlight(const char* name, const Control& control, const QImage& focused, const QImage& unfocused) {
        const QRect area = control.rect;
        const QColor background = BackgroundOf(control, focused);
        QCOMPARE(background, kOlive);
        const FocusHighlight h = MeasureFocusHighlight(focused, unfocused, area, background);
        qInfo(
            "focus highlight of %s: %d pixels in %dx%d, outline of %d pixels, contrast against olive min %.2f:1, "
            "median %.2f:1",
            name, h.changed, h.bounds.width(), h.bounds.height(), h.outlinePixels, h.minContrast, h.medianContrast);
        QVERIFY2(h.closed && h.bounds.width() >= 10 && h.bounds.height() >= 10,
                 qPrintable(QStringLiteral("%1 shows no frame with the focus").arg(name)));
        QVERIFY2(h.minContrast >= 3.0, qPrintable(QStringLiteral("%1: %2:1").arg(name).arg(h.minContrast)));
    }

    // A focus frame (two pixels of the frame colour) at least minSize large in image.
    static bool HasRing(const QImage& image, QSize minSize) {
        return FindRing(image, kFrameColour, 2, minSize).has_value();
    }

private slots:
    void keyboardOnlyWalk() {
        const QList<Step> steps{{"Edit1", &panel::Edit1, "0.1"},
                                {"Edit2", &kEdit2, "5"},
                                {"Edit3", &panel::Edit3, "0.1"},
                                {"Edit4", &panel::Edit4, "1"},
                                {"Edit5", &panel::Edit5, "0"},
                                {"Edit6", &panel::Edit6, "5"},
                                {"Edit7", &panel::Edit7, "100"},
                                {"CheckBox1", &panel::CheckBox1, nullptr},
                                {"CheckBox2", &panel::CheckBox2, nullptr},
                                {"CheckBox3", &panel::CheckBox3, nullptr},
                                {"Edit8", &panel::Edit8, "0.04"},
                                {"CheckBox4", &panel::CheckBox4, "space"},
                                {"Edit9", &panel::Edit9, "10"},
                                {"CheckBox5", &panel::CheckBox5, nullptr},
                                {"Button2", &panel::Button2, nullptr},
                                {"CheckBox6", &panel::CheckBox6, nullptr},
                                {"Button1", &panel::Button1, nullptr},
                                {"CheckBox7", &panel::CheckBox7, nullptr}};

        // Fill every field along the tab sequence; each control shows the focus.
        QImage unfocused = PanelShot(QStringLiteral("start"));
        QVERIFY(!unfocused.isNull());
        QImage edit1Focused;
        for (int i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            if (i > 0) QVERIFY(x_.Key(QStringLiteral("Tab")));
            const QString name = QString::fromLatin1(step.name);
            const QImage shot = i == 0 ? PanelShot(name) : PanelShotWithHighlight(name, *step.control, unfocused);
            QVERIFY(!shot.isNull());
            if (i == 0) edit1Focused = shot;
            if (i == 1) ExpectHighlight("Edit1", panel::Edit1, edit1Focused, shot);
            if (i > 0) ExpectHighlight(step.name, *step.control, shot, unfocused);
            if (QTest::currentTestFailed()) return;
            if (step.control->kind == Control::Kind::Edit) {
                QVERIFY(x_.Key(QStringLiteral("ctrl+a")) && x_.Type(QString::fromLatin1(step.keys)));
            } else if (step.keys) {
                QVERIFY(x_.Key(QString::fromLatin1(step.keys)));
                // "Discrete Representation" enables its group: the new unfocused look.
                unfocused = PanelShotWhen(QStringLiteral("%1_pressed").arg(step.name), [&](const QImage& pressed) {
                    for (const Control* c : {&panel::Edit9, &panel::CheckBox5, &panel::Button2})
                        if (pressed.copy(c->rect) != shot.copy(c->rect)) return true;
                    return false;
                });
            }
        }

        // F5 starts the run; its question comes with the focus on "Yes".
        QVERIFY(x_.Key(QStringLiteral("F5")));
        const QString question = ui_.WaitForBox(kQuestionTitle);
        QVERIFY2(!question.isEmpty(), qPrintable(ui_.Why()));
        const QImage asked = ui_.WindowShot(question, QStringLiteral("keys_question.png"));
        QVERIFY2(HasRing(asked, QSize(40, 18)), "the question's focused button shows no focus frame");
        QVERIFY2(ui_.AnswerBox(question, QStringLiteral("Return")), qPrintable(ui_.Why()));
        const QString plot = ui_.PlotWindow();
        QVERIFY2(!plot.isEmpty(), qPrintable(ui_.Why()));
        const QImage running = ui_.WindowShotWhen(plot, QStringLiteral("keys_running.png"), [](const QImage& shot) {
            return CountColour(shot, shot.rect(), kRed) > 0;
        });
        QVERIFY2(CountColour(running, running.rect(), kRed) > 0, "the run shows no curve");

        // Backspace stops it; the focus goes back to the control last used.
        QVERIFY(x_.Key(QStringLiteral("BackSpace")));
        QVERIFY2(WaitUntil([&] { return !ui_.IsShown(plot); }, 5000), "Backspace did not end the run");
        QVERIFY2(x_.WaitForActive(ui_.PanelWindow()), "the control panel did not get the focus back");
        const QImage back = PanelShotWithHighlight(QStringLiteral("after_run"), panel::CheckBox7, unfocused);
        ExpectHighlight("CheckBox7 after the run", panel::CheckBox7, back, unfocused);

        // Back to "Define", which opens the editor with the focus on "OK".
        for (int i = 0; i < 3; ++i) QVERIFY(x_.Key(QStringLiteral("shift+Tab")));
        ExpectHighlight("Button2 again", panel::Button2,
                        PanelShotWithHighlight(QStringLiteral("define"), panel::Button2, unfocused), unfocused);
        QVERIFY(x_.Key(QStringLiteral("space")));
        const QString editor = x_.WaitForWindow(ExactName(kDefineCaption));
        QVERIFY2(!editor.isEmpty(), "\"Define\" opened no editor");
        QVERIFY2(x_.WaitForActive(editor), "the editor did not get the focus");
        QVERIFY2(HasRing(ShotWithRing(editor, QStringLiteral("keys_editor.png"), QSize(60, 20)), QSize(60, 20)),
                 "\"OK\" shows no focus frame");

        // An arrow key shows the marker at the centre, Enter adds a plane wave there; five
        // steps of ten pixels to the right, Enter adds a second one.
        const WindowInfo info = x_.Window(editor);
        const int centre = info.area.width() / 2;
        const int baseline = qRound(info.area.height() / 2.0 * 1.2);
        const QPoint markerCentre(centre, info.area.height() / 2);
        QVERIFY(x_.Key(QStringLiteral("Right")));
        const QImage marked = ui_.WindowShotWhen(editor, QStringLiteral("keys_marker.png"), [&](const QImage& shot) {
            const std::optional<QRect> ring = FindRing(shot, kFrameColour, 2, QSize(15, 15));
            return ring && ring->center() == markerCentre;
        });
        const std::optional<QRect> marker = FindRing(marked, kFrameColour, 2, QSize(15, 15));
        QVERIFY2(marker.has_value(), "no marker after an arrow key");
        QCOMPARE(marker->center(), markerCentre);
        QVERIFY(x_.Key(QStringLiteral("Return")));
        QVERIFY2(x_.WaitForWindowName(editor, QStringLiteral("1 points have been defined")),
                 qPrintable(x_.WindowName(editor)));
        for (int i = 0; i < 5; ++i) QVERIFY(x_.Key(QStringLiteral("shift+Right")));
        QVERIFY(x_.Key(QStringLiteral("Return")));
        QVERIFY2(x_.WaitForWindowName(editor, QStringLiteral("2 points have been defined")),
                 qPrintable(x_.WindowName(editor)));
        const auto hasLine = [&](const QImage& shot, int column) {
            return CountColour(shot, QRect(column - 1, baseline - 3, 3, 1), kRed) > 0;
        };
        const QImage defined = ui_.WindowShotWhen(editor, QStringLiteral("keys_defined.png"), [&](const QImage& shot) {
            return hasLine(shot, centre) && hasLine(shot, centre + 50) &&
                   FindRing(shot, kFrameColour, 2, QSize(15, 15));
        });
        for (int column : {centre, centre + 50})
            QVERIFY2(hasLine(defined, column), qPrintable(QStringLiteral("no red line at column %1").arg(column)));
        QVERIFY2(FindRing(defined, kFrameColour, 2, QSize(15, 15)).has_value(), "the marker is gone");

        // Tab to "OK", Space closes the editor.
        QVERIFY(x_.Key(QStringLiteral("Tab")));
        QVERIFY2(HasRing(ShotWithRing(editor, QStringLiteral("keys_ok.png"), QSize(60, 20)), QSize(60, 20)),
                 "\"OK\" shows no focus frame");
        QVERIFY(x_.Key(QStringLiteral("space")));
        QVERIFY2(WaitUntil([&] { return !ui_.IsShown(editor); }, 5000), "\"OK\" did not close the editor");

        // Ctrl+Q quits.
        QVERIFY2(x_.WaitForActive(ui_.PanelWindow()), "the control panel did not get the focus back");
        PanelShot(QStringLiteral("before_quit"));
        QVERIFY(x_.Key(QStringLiteral("ctrl+q")));
        QVERIFY2(x_.WaitForProgramExit(5000), "the program was still running 5 s after Ctrl+Q");
        QCOMPARE(x_.ProgramExitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestE2eKeyboard)
#include "tst_e2e_keyboard.moc"
