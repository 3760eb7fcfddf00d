// SPDX-License-Identifier: GPL-3.0-or-later
// End to end, the program's first contact with a user's environment: no display at
// all, a command line with Qt's own options, a German locale, and an X server without
// a window manager.
#include <QtTest>

#include "tests/e2e/free_particle_ui.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/x_session.h"

using namespace e2e;

namespace {

struct Outcome {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString err;
};

// Runs the program to its end in env, with no X server started for it.
Outcome RunAlone(const QProcessEnvironment& env) {
    QProcess process;
    TieToTest(process);
    process.setProcessEnvironment(env);
    process.start(ProgramPath(), {});
    Outcome outcome;
    if (!process.waitForStarted(5000)) return outcome;
    outcome.finished = process.waitForFinished(20000);
    if (!outcome.finished) {
        process.kill();
        process.waitForFinished(2000);
        return outcome;
    }
    outcome.status = process.exitStatus();
    outcome.exitCode = process.exitCode();
    outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
    return outcome;
}

// A directory of compiled locales for LOCPATH with de_DE.UTF-8 in it, made with
// localedef from the locales package's sources where the system has not generated the
// locale; empty when the system has it. False with a reason when neither works.
bool GermanLocale(const QString& workDir, QString* locPath, QString* error) {
    QProcess list;
    list.start(QStringLiteral("locale"), {QStringLiteral("-a")});
    list.waitForFinished(10000);
    const QStringList installed = QString::fromLocal8Bit(list.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (installed.contains(QStringLiteral("de_DE.utf8")) || installed.contains(QStringLiteral("de_DE.UTF-8"))) {
        locPath->clear();
        return true;
    }
    QProcess localedef;
    localedef.setProcessChannelMode(QProcess::MergedChannels);
    const QString target = workDir + QStringLiteral("/de_DE.UTF-8");
    localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                                  QStringLiteral("UTF-8"), target});
    // localedef ends with status 1 on mere warnings; the compiled locale is what counts.
    if (!localedef.waitForFinished(60000) || !QFileInfo::exists(target + QStringLiteral("/LC_NUMERIC"))) {
        *error = QStringLiteral("localedef could not make de_DE.UTF-8: ") + QString::fromLocal8Bit(localedef.readAll());
        return false;
    }
    *locPath = workDir;
    return true;
}

// The program's environment on the session's display in a locale.
QProcessEnvironment InLocale(const XSession& x, const QString& locale, const QString& locPath) {
    QProcessEnvironment env = x.XcbProgramEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    if (!locPath.isEmpty()) env.insert(QStringLiteral("LOCPATH"), locPath);
    return env;
}

}  // namespace

class TestE2eFirstContact : public QObject {
    Q_OBJECT

    XSession x_;
    FreeParticleUi ui_{x_};
    QTemporaryDir work_;

    // Starts the program with the panel untouched and presses Start; the plot window's
    // client area with the first frame, while the run's question is up (a null image and
    // a failed check when the question does not come).
    QImage FirstFrameOfDefaultRun(const QString& name, const QProcessEnvironment& env) {
        if (!ui_.Launch(name, env)) {
            qWarning("%s", qPrintable(ui_.Why()));
            return {};
        }
        const QString box = ui_.StartExpectingBox(kQuestionTitle);
        if (box.isEmpty()) {
            qWarning("%s", qPrintable(ui_.Why()));
            return {};
        }
        const QString plot = ui_.PlotWindow();
        if (plot.isEmpty()) return {};
        return ui_.WindowShot(plot, name + QStringLiteral(".png"));
    }

    // The panel as it opens with the command line given, its client area.
    QImage PanelAsItOpens(const QString& name, const QStringList& arguments) {
        if (!ui_.Launch(name, x_.XcbProgramEnvironment(), arguments)) {
            qWarning("%s", qPrintable(ui_.Why()));
            return {};
        }
        // The caret blinks in Edit1: the shot is taken with the focus on a check box.
        if (!ui_.ClickControl(panel::CheckBox4) || !ui_.ClickControl(panel::CheckBox4)) return {};
        QTest::qWait(300);
        return ui_.WindowShot(ui_.PanelWindow(), name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase() {
        QVERIFY(work_.isValid());
        QString error;
        QVERIFY2(x_.Start(&error), qPrintable(error));
    }

    void cleanup() { x_.StopProgram(); }

    // Without a window system the program says why in one line and ends with status 1:
    // no abort, no core, no list of plugins.
    void noDisplay_data() {
        QTest::addColumn<QString>("qtQpaPlatform");   // empty: unset
        QTest::addColumn<QString>("display");         // empty: unset
        QTest::addColumn<QString>("waylandDisplay");  // empty: unset
        QTest::addColumn<QString>("named");           // the variable the line names

        QTest::addRow("neither DISPLAY nor WAYLAND_DISPLAY") << ""
                                                             << ""
                                                             << ""
                                                             << "DISPLAY";
        QTest::addRow("wayland without a compositor") << "wayland"
                                                      << ""
                                                      << ""
                                                      << "WAYLAND_DISPLAY";
        QTest::addRow("wayland, its socket dead") << "wayland"
                                                  << ""
                                                  << "wayland-9"
                                                  << "WAYLAND_DISPLAY";
        QTest::addRow("DISPLAY without a server") << ""
                                                  << ":65000"
                                                  << ""
                                                  << "DISPLAY";
        QTest::addRow("xcb without a server") << "xcb"
                                              << ":65000"
                                              << ""
                                              << "DISPLAY";
    }

    void noDisplay() {
        QFETCH(QString, qtQpaPlatform);
        QFETCH(QString, display);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, named);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
            env.remove(QString::fromLatin1(name));
        if (!qtQpaPlatform.isEmpty()) env.insert(QStringLiteral("QT_QPA_PLATFORM"), qtQpaPlatform);
        if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
        if (!waylandDisplay.isEmpty()) env.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
        // An empty runtime directory: no compositor's socket in it.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), work_.path());

        const Outcome outcome = RunAlone(env);
        QVERIFY2(outcome.finished, "the program did not end by itself");
        QCOMPARE(outcome.status, QProcess::NormalExit);
        QCOMPARE(outcome.exitCode, 1);
        const QStringList lines = outcome.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1, qPrintable(outcome.err));
        QVERIFY2(lines.first().startsWith(QStringLiteral("free-particle: ")), qPrintable(lines.first()));
        QVERIFY2(lines.first().contains(named), qPrintable(lines.first()));
    }

    // Qt's own options on the command line change nothing: the ordinary panel, on the
    // X server, left to right.
    void commandLineIgnored_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addRow("-reverse") << QStringList{QStringLiteral("-reverse")};
        QTest::addRow("-platform offscreen") << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")};
        QTest::addRow("-style windows") << QStringList{QStringLiteral("-style"), QStringLiteral("windows")};
    }

    void commandLineIgnored() {
        QFETCH(QStringList, arguments);
        const QImage ordinary = PanelAsItOpens(QStringLiteral("panel_without_arguments"), {});
        QVERIFY(!ordinary.isNull());
        x_.StopProgram();
        const QImage withArguments =
            PanelAsItOpens(QStringLiteral("panel_with_%1").arg(QTest::currentDataTag()), arguments);
        QVERIFY2(!withArguments.isNull(), "no control panel on the X server");
        QVERIFY2(withArguments == ordinary, "the panel differs from the one without arguments");
    }

    // In a comma locale the untouched panel starts the default run, whose first frame is
    // the C locale's, pixel for pixel.
    void germanDefaultRunAsInC() {
        QString locPath;
        QString error;
        QVERIFY2(GermanLocale(work_.path(), &locPath, &error), qPrintable(error));
        const QImage inC =
            FirstFrameOfDefaultRun(QStringLiteral("first_frame_C"), InLocale(x_, QStringLiteral("C.UTF-8"), {}));
        QVERIFY2(!inC.isNull(), "no first frame in the C locale");
        x_.StopProgram();
        const QImage inGerman = FirstFrameOfDefaultRun(QStringLiteral("first_frame_de_DE"),
                                                       InLocale(x_, QStringLiteral("de_DE.UTF-8"), locPath));
        QVERIFY2(!inGerman.isNull(), "no first frame in de_DE.UTF-8: the untouched panel did not start a run");
        QCOMPARE(inGerman.size(), inC.size());
        QVERIFY2(inGerman == inC, "the first frames differ");
        // The frame is a drawn one: the packet's density and the wall block.
        QVERIFY(CountColour(inGerman, inGerman.rect(), kRed) > 0);
        QVERIFY(CountColour(inGerman, inGerman.rect(), kGrey) > 0);
    }

    // On an X server without a window manager, Start shows the plot window over the
    // whole screen, and the first frame is drawn to its width.
    void fullScreenPlotWithoutWindowManager() {
        XSession bare;
        FreeParticleUi ui(bare);
        QString error;
        QVERIFY2(bare.Start(&error, QString(), false), qPrintable(error));
        QDir().mkpath(ArtifactPath(QString()));
        QVERIFY(
            bare.StartProgram(ProgramPath(), ArtifactPath(QStringLiteral("bare_x.log")), bare.XcbProgramEnvironment()));
        const QString panelWindow = bare.WaitForWindow(ExactName(kPanelCaption), 20000);
        QVERIFY2(!panelWindow.isEmpty(), "no control panel appeared");
        const QPoint start = panel::Panel1.ClickPoint();
        QVERIFY(bare.Click(panelWindow, start.x(), start.y()));
        QVERIFY2(!bare.WaitForWindow(ExactName(kQuestionTitle), 20000).isEmpty(), "the run's question did not come");
        const QString plot = bare.WaitForWindow(ExactName(kRunningCaption));
        QVERIFY2(!plot.isEmpty(), "no plot window");
        const QRect area = bare.Window(plot).area;
        QCOMPARE(area, QRect(0, 0, kScreenWidth, kScreenHeight));
        // The right wall block stands at nine tenths of the screen's width.
        const QImage shot = SaveArtifact(bare.CaptureArea(area), QStringLiteral("bare_x_first_frame.png"));
        QVERIFY(!shot.isNull());
        const int wall = kScreenWidth * 9 / 10;
        const QRect wallBlock(wall + 1, 0, kScreenWidth - wall - 1, 40);
        QVERIFY2(ColourShare(shot, wallBlock, kGrey) > 0.9, "no wall block at nine tenths of the screen");
        bare.StopProgram();
    }
};

QTEST_GUILESS_MAIN(TestE2eFirstContact)
#include "tst_e2e_first_contact.moc"
