// SPDX-License-Identifier: GPL-3.0-or-later
// End to end, on a real X server: the control panel as the program shows it, the
// refusal of a zero mass in a message box after which the program goes on, and Quit.
#include <QtTest>

#include "tests/e2e/free_particle_ui.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/x_session.h"

using namespace e2e;

class TestE2eControlPanel : public FreeParticleTest {
    Q_OBJECT

    // The window hands the window manager the program's icon, its smallest and its
    // largest rendering among them. Without one, Qt hands over a default 48x48 icon alone.
    bool HasProgramsIcon(const QString& window) const {
        const QStringList sizes = x_.WindowIconSizes(window);
        return sizes.contains(QStringLiteral("16x16")) && sizes.contains(QStringLiteral("256x256"));
    }

private slots:
    // The panel is centred on the screen, olive, with a green Start and a red Quit panel.
    void panelIsCentredWithItsColours() {
        const WindowInfo panel = x_.Window(ui_.PanelWindow());
        QVERIFY(panel.valid && panel.viewable);
        const QPoint offset = panel.area.center() - QPoint(kScreenWidth / 2, kScreenHeight / 2);
        QVERIFY2(std::abs(offset.x()) <= 15 && std::abs(offset.y()) <= 15,
                 qPrintable(
                     QStringLiteral("client centre off the screen centre by %1, %2").arg(offset.x()).arg(offset.y())));

        const QImage shot = SaveArtifact(x_.CaptureArea(panel.area), QStringLiteral("control_panel.png"));
        QVERIFY(!shot.isNull());
        QCOMPARE(shot.size(), panel.area.size());
        const QRect emptySpot(300, 160, 200, 100);
        QCOMPARE(ColourShare(shot, emptySpot, kOlive), 1.0);
        // The panels' captions are yellow text on the panel colour, which fills most of them.
        QVERIFY(ColourShare(shot, panel::Panel1.rect.adjusted(2, 2, -2, -2), kGreen) > 0.6);
        QVERIFY(ColourShare(shot, panel::Panel2.rect.adjusted(2, 2, -2, -2), kRed) > 0.6);
        QVERIFY(CountColour(shot, panel::Panel1.rect, kYellow) > 0);
        QVERIFY(CountColour(shot, panel::Panel2.rect, kYellow) > 0);
        QVERIFY2(PixelIs(shot, panel::Panel1.rect.left() + 8, panel::Panel1.rect.center().y(), kGreen),
                 PixelText(shot, panel::Panel1.rect.left() + 8, panel::Panel1.rect.center().y()));
        QVERIFY2(PixelIs(shot, panel::Panel2.rect.left() + 8, panel::Panel2.rect.center().y(), kRed),
                 PixelText(shot, panel::Panel2.rect.left() + 8, panel::Panel2.rect.center().y()));
    }

    // Every window carries the program's icon (_NET_WM_ICON), and openbox draws it at
    // the left of the control panel's title bar: the red density curve and the blue wave,
    // colours that the title bar has nowhere else.
    void windowsShowTheProgramsIcon() {
        const QString panelWindow = ui_.PanelWindow();
        QVERIFY2(HasProgramsIcon(panelWindow), "the control panel has no icon");
        const QRect client = x_.Window(panelWindow).area;
        const QRect frame = x_.FrameArea(panelWindow);
        QVERIFY2(frame.isValid() && frame.top() < client.top(), "the control panel has no title bar");
        const QImage shot = SaveArtifact(x_.CaptureArea(frame), QStringLiteral("control_panel_frame.png"));
        QVERIFY(!shot.isNull());
        const int titleHeight = client.top() - frame.top();
        const QRect iconSpot(0, 0, 2 * titleHeight, titleHeight);
        const auto red = [](QRgb p) { return qRed(p) >= 180 && qGreen(p) <= 120 && qBlue(p) <= 120; };
        const auto blue = [](QRgb p) { return qBlue(p) >= 150 && qRed(p) <= 100 && qGreen(p) <= 100; };
        QVERIFY2(CountWhere(shot, iconSpot, red) > 0, "no red of the icon at the left of the title bar");
        QVERIFY2(CountWhere(shot, iconSpot, blue) > 0, "no blue of the icon at the left of the title bar");

        // A message box and the plot window (a refused Start opens both), and the editor.
        QVERIFY2(ui_.SetText(panel::Edit1, QStringLiteral("0")), qPrintable(ui_.Why()));
        const QString box = ui_.StartExpectingBox(kApplicationTitle);
        QVERIFY2(!box.isEmpty(), qPrintable(ui_.Why()));
        QVERIFY2(HasProgramsIcon(box), "the message box has no icon");
        QVERIFY2(ui_.AnswerBox(box, QStringLiteral("Return")), qPrintable(ui_.Why()));
        const QString plot = ui_.PlotWindow();
        QVERIFY2(!plot.isEmpty(), qPrintable(ui_.Why()));
        QVERIFY2(HasProgramsIcon(plot), "the plot window has no icon");
        QVERIFY2(ui_.ClickControl(panel::Button1), qPrintable(ui_.Why()));
        const QString editor = x_.WaitForWindow(ExactName(QStringLiteral("0 plane waves - k-distribution ")));
        QVERIFY2(!editor.isEmpty(), "\"Have a Look\" showed no editor");
        QVERIFY2(HasProgramsIcon(editor), "the editor has no icon");
    }

    // Mass 0: Start shows a box titled with the application's name; after OK the program
    // goes on, and a second Start shows the box again.
    void zeroMassIsRefusedInABox() {
        QVERIFY2(ui_.SetText(panel::Edit1, QStringLiteral("0")), qPrintable(ui_.Why()));
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const QString box = ui_.StartExpectingBox(kApplicationTitle);
            QVERIFY2(!box.isEmpty(), qPrintable(ui_.Why()));
            const QImage shot = SaveArtifact(x_.Capture(), QStringLiteral("zero_mass_box_%1.png").arg(attempt));
            QVERIFY(!shot.isNull());
            QVERIFY2(ui_.AnswerBox(box, QStringLiteral("Return")), qPrintable(ui_.Why()));
            QVERIFY(x_.ProgramRunning());
            QVERIFY(ui_.IsShown(ui_.PanelWindow()));
            // No run started: the plot window is open with its first caption.
            const QString plot = ui_.PlotWindow();
            QVERIFY2(!plot.isEmpty(), qPrintable(ui_.Why()));
            QCOMPARE(x_.WindowName(plot), kRunningCaption);
        }
    }

    // Quit shakes the panel and closes it; the program ends with exit code 0.
    void quitEndsTheProgram() {
        QVERIFY2(ui_.ClickControl(panel::Panel2), qPrintable(ui_.Why()));
        QVERIFY2(x_.WaitForProgramExit(3000), "the program was still running 3 s after Quit");
        QCOMPARE(x_.ProgramExitStatus(), QProcess::NormalExit);
        QCOMPARE(x_.ProgramExitCode(), 0);
        QVERIFY(x_.WaitForNoWindow(ExactName(kPanelCaption), 2000));
    }
};

QTEST_GUILESS_MAIN(TestE2eControlPanel)
#include "tst_e2e_control_panel.moc"
