// SPDX-License-Identifier: GPL-3.0-or-later
// The program in a Wayland session, under weston: with Xwayland it chooses xcb by
// itself, so its control panel is an X window, and centred; without Xwayland it runs
// natively, wherever the compositor puts it, and prints nothing. Both times a run
// starts maximised, its question is answered No, and Quit ends the program with exit
// code 0. The user's input reaches weston through the X server weston runs in.
#include <QFile>
#include <QImage>
#include <QObject>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>

#include "tests/e2e/free_particle_ui.h"
#include "tests/e2e/weston_session.h"
#include "tests/e2e/x_session.h"

using namespace e2e;

namespace {

// The control panel's client size: its outer 541 x 331 less frame and caption.
const QSize kPanelClientSize(533, 304);
const QRgb kOlive = qRgb(128, 128, 0);

// The bounding box of the olive pixels on the screen: the control panel's client area
// where it is visible, else an invalid rectangle.
QRect OliveArea(const QImage& screen) {
    QRect area;
    for (int y = 0; y < screen.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            if ((row[x] & 0xffffff) == (kOlive & 0xffffff)) area |= QRect(x, y, 1, 1);
    }
    return area;
}

QString ReadLog(const QString& name) {
    QFile file(ArtifactPath(name + QStringLiteral(".log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QStringLiteral("(no log)");
}

}  // namespace

class TestE2eWayland : public QObject {
    Q_OBJECT

    XSession host_;

    // Ends the program by Quit and checks that it ended by itself with exit code 0.
    static void ExpectCleanExit(XSession& session) {
        QVERIFY2(session.WaitForProgramExit(15000), "the program did not end after Quit");
        QCOMPARE(session.ProgramExitStatus(), QProcess::NormalExit);
        QCOMPARE(session.ProgramExitCode(), 0);
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty()) QSKIP("weston is not installed");
        QString error;
        QVERIFY2(host_.Start(&error, QString(), false), qPrintable(error));
    }

    void xwaylandSessionRunsOnXcb() {
        const QString missing = WaylandSessionUnavailable(true);
        if (!missing.isEmpty()) QSKIP(qPrintable(missing));
        WestonSession weston(host_);
        QString error;
        QVERIFY2(weston.Start(true, &error), qPrintable(error));
        XSession xwayland;
        xwayland.Attach(weston.XwaylandDisplay());
        FreeParticleUi ui(xwayland);

        // Nothing chooses the platform for the program: its panel is an X window only
        // if it chose xcb itself.
        QVERIFY2(ui.Launch(QStringLiteral("wayland_xwayland"), weston.UserEnvironment(xwayland.Environment())),
                 qPrintable(ui.Why() + QStringLiteral("\n") + ReadLog(QStringLiteral("wayland_xwayland"))));
        // The panel asks to be centred. Once, on a loaded machine, it was found elsewhere
        // right after it became active, so its place is awaited rather than read once.
        QRect panel;
        const auto centred = [&] {
            panel = xwayland.Window(ui.PanelWindow()).area;
            const QPoint offCentre = panel.center() - QPoint(kScreenWidth / 2, kScreenHeight / 2);
            return std::abs(offCentre.x()) <= 10 && std::abs(offCentre.y()) <= 30;
        };
        QVERIFY2(WaitUntil(centred, 5000),
                 qPrintable(QStringLiteral("the panel's client area %1,%2 %3x%4 is not centred")
                                .arg(panel.x()).arg(panel.y()).arg(panel.width()).arg(panel.height())));

        const QString box = ui.StartExpectingBox(kQuestionTitle);
        QVERIFY2(!box.isEmpty(), qPrintable(ui.Why()));
        const QString plot = ui.PlotWindow();
        QVERIFY2(!plot.isEmpty(), qPrintable(ui.Why()));
        QVERIFY2(xwayland.Window(plot).area.width() > kScreenWidth * 9 / 10, "the plot window is not maximised");
        QVERIFY2(ui.AnswerBox(box, QStringLiteral("n")), qPrintable(ui.Why()));
        QVERIFY2(xwayland.WaitForNoWindow(ExactName(kRunningCaption)), "No left the plot window open");

        // weston's X window manager keeps a mapped window where it placed it, so the
        // shake itself cannot be seen here (desktops that honour moves show it).
        QVERIFY2(ui.ClickControl(panel::Panel2), qPrintable(ui.Why()));
        ExpectCleanExit(xwayland);
    }

    void nativeWaylandRunsQuietly() {
        const QString missing = WaylandSessionUnavailable(false);
        if (!missing.isEmpty()) QSKIP(qPrintable(missing));
        WestonSession weston(host_);
        QString error;
        QVERIFY2(weston.Start(false, &error), qPrintable(error));
        QProcessEnvironment env = weston.UserEnvironment(host_.Environment());
        env.remove(QStringLiteral("DISPLAY"));
        const QString log = QStringLiteral("wayland_native");
        QVERIFY(host_.StartProgram(ProgramPath(), ArtifactPath(log + QStringLiteral(".log")), env));

        // The compositor places the panel: find it on the screen.
        QRect panel;
        WaitUntil([&] { return (panel = OliveArea(host_.Capture())).size() == kPanelClientSize; }, 15000, 250);
        SaveArtifact(host_.Capture(), QStringLiteral("wayland_native_panel.png"));
        QCOMPARE(panel.size(), kPanelClientSize);
        const auto clickPanel = [&](const Control& control) {
            const QPoint p = panel.topLeft() + control.ClickPoint();
            return host_.Xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                                  QStringLiteral("click"), QStringLiteral("1")});
        };

        // Start: the maximised plot window covers the panel while the question is up.
        QVERIFY(clickPanel(panel::Panel1));
        QVERIFY2(WaitUntil([&] { return !OliveArea(host_.Capture()).isValid(); }, 15000, 250),
                 "the plot window did not cover the panel");
        SaveArtifact(host_.Capture(), QStringLiteral("wayland_native_run.png"));
        // No to the question ends the run and closes the plot window. Until the box
        // has the focus the key goes to the plot window, which ignores it.
        const bool answered = WaitUntil(
            [&] {
                host_.Key(QStringLiteral("n"));
                return OliveArea(host_.Capture()) == panel;
            },
            15000, 500);
        QVERIFY2(answered, "the question was not answered, or the plot window stayed");

        QVERIFY(clickPanel(panel::Panel2));
        ExpectCleanExit(host_);
        const QString output = ReadLog(log);
        QVERIFY2(output.isEmpty(), qPrintable(QStringLiteral("the program printed:\n") + output));
    }
};

QTEST_GUILESS_MAIN(TestE2eWayland)
#include "tst_e2e_wayland.moc"
