// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Free Particle as a user meets it on the X server of an XSession: the control
// panel's controls at their client positions, and the user's steps (fill a field,
// tick a box, press Start, answer a box). Each step returns false and says why in
// Why() when the screen does not react as it should within its timeout.
#include <QDir>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTest>
#include <functional>

#include "tests/e2e/x_session.h"

namespace e2e {

inline const QString kPanelCaption = QStringLiteral("Korvane / Free Particle");
inline const QString kRunningCaption = QStringLiteral("<Esc> to exit");
inline const QString kAfterRunCaption = QStringLiteral("<Space Bar> to continue; <Back Space> to quit");
inline const QString kQuestionTitle = QStringLiteral("Confirm");
inline const QString kApplicationTitle = QStringLiteral("free-particle");
inline const QString kDefineCaption = QStringLiteral("Define k=distribution (max. 1000 planes).");

// A control of the control panel: its rectangle in the client area and where a user
// clicks it (into the text of an edit, on the box of a check box, the middle of a
// button or panel).
struct Control {
    enum class Kind { Edit, CheckBox, Button };
    QRect rect;
    Kind kind;

    QPoint ClickPoint() const {
        switch (kind) {
            case Kind::Edit: return rect.topLeft() + QPoint(16, 10);
            case Kind::CheckBox: return rect.topLeft() + QPoint(7, 8);
            case Kind::Button: break;
        }
        return rect.center();
    }
};

namespace panel {
inline const Control Edit1{{16, 29, 33, 21}, Control::Kind::Edit};            // Mass
inline const Control Edit2{{14, 52, 35, 21}, Control::Kind::Edit};            // Initial Velocity
inline const Control Edit3{{14, 76, 35, 21}, Control::Kind::Edit};            // Initial Velocity Dispersion
inline const Control Edit4{{14, 100, 35, 21}, Control::Kind::Edit};           // Time Step
inline const Control Edit5{{14, 124, 35, 21}, Control::Kind::Edit};           // Number of Time Steps
inline const Control Edit6{{16, 148, 35, 21}, Control::Kind::Edit};           // Delay
inline const Control Edit7{{176, 30, 21, 21}, Control::Kind::Edit};           // Planck's
inline const Control Edit8{{16, 174, 35, 21}, Control::Kind::Edit};           // X-Zoom
inline const Control Edit9{{342, 32, 29, 21}, Control::Kind::Edit};           // Number of Plane Waves
inline const Control CheckBox1{{256, 34, 47, 17}, Control::Kind::CheckBox};   // P
inline const Control CheckBox2{{256, 48, 53, 17}, Control::Kind::CheckBox};   // Im fi
inline const Control CheckBox3{{256, 62, 47, 17}, Control::Kind::CheckBox};   // Re fi
inline const Control CheckBox4{{342, 8, 145, 17}, Control::Kind::CheckBox};   // Discrete Representation
inline const Control CheckBox5{{344, 62, 103, 17}, Control::Kind::CheckBox};  // Manual Definition
inline const Control CheckBox6{{256, 80, 75, 17}, Control::Kind::CheckBox};   // Right Wall
inline const Control CheckBox7{{256, 102, 77, 17}, Control::Kind::CheckBox};  // Left Wall
inline const Control Button1{{392, 82, 69, 25}, Control::Kind::Button};       // Have a Look
inline const Control Button2{{342, 82, 45, 25}, Control::Kind::Button};       // Define
inline const Control Panel1{{12, 198, 83, 31}, Control::Kind::Button};        // Start
inline const Control Panel2{{12, 234, 83, 31}, Control::Kind::Button};        // Quit
}  // namespace panel

// Where the tests leave their screenshots and the program's output: the folder
// FP_E2E_ARTIFACT_DIR names (ctest gives each test its own, as tests run side by side
// and write files of the same names), else the build's screenshots folder.
inline QString ArtifactPath(const QString& name) {
    const QString chosen = qEnvironmentVariable("FP_E2E_ARTIFACT_DIR");
    return (chosen.isEmpty() ? QStringLiteral(E2E_ARTIFACT_DIR) : chosen) + QLatin1Char('/') + name;
}

// Keeps a screenshot for a person to look at; the image is returned unchanged.
inline QImage SaveArtifact(const QImage& image, const QString& name) {
    QDir().mkpath(ArtifactPath(QString()));
    if (!image.isNull()) image.save(ArtifactPath(name));
    return image;
}

// The program under test: the build's own, or the one FP_E2E_PROGRAM names (another
// build of it, or an installed copy).
inline QString ProgramPath() {
    const QString chosen = qEnvironmentVariable("FP_E2E_PROGRAM");
    return chosen.isEmpty() ? QStringLiteral(FREE_PARTICLE_BIN) : chosen;
}

class FreeParticleUi {
public:
    explicit FreeParticleUi(XSession& x) : x_(x) {}

    XSession& X() { return x_; }
    const QString& Why() const { return why_; }
    const QString& PanelWindow() const { return panel_; }

    // Starts a fresh program on the xcb platform and waits for its control panel to be
    // shown and active. Whether a new window gets the focus is the window manager's
    // decision; when it does not, the panel is clicked on its title bar, as a user
    // would, and the test's log says so.
    bool Launch(const QString& logName) { return Launch(logName, x_.XcbProgramEnvironment()); }

    // The same with the program's whole environment given, and its command line.
    bool Launch(const QString& logName, const QProcessEnvironment& env, const QStringList& arguments = {}) {
        QDir().mkpath(ArtifactPath(QString()));
        if (!x_.StartProgram(ProgramPath(), ArtifactPath(logName + QStringLiteral(".log")), env, arguments))
            return Fail(QStringLiteral("the program did not start"));
        // A loaded machine can take seconds to start and map the program.
        panel_ = x_.WaitForWindow(ExactName(kPanelCaption), 20000);
        if (panel_.isEmpty()) return Fail(QStringLiteral("no control panel window appeared"));
        constexpr int kActivationMs = 5000;
        if (x_.WaitForActive(panel_, kActivationMs)) return true;
        qInfo("the control panel was not active %d ms after it appeared (active window: %s); clicking its title bar",
              kActivationMs, qPrintable(x_.ActiveWindow()));
        if (!x_.ClickTitleBar(panel_) || !x_.WaitForActive(panel_, kActivationMs))
            return Fail(
                QStringLiteral("the control panel did not become active, not even after a click on its title bar"));
        return true;
    }

    // Brings the control panel to the front (a user's Alt+Tab); it may lie under the
    // maximised plot window.
    bool FocusPanel() {
        if (!x_.Activate(panel_)) return Fail(QStringLiteral("the control panel could not be activated"));
        return true;
    }

    bool ClickControl(const Control& control) {
        if (!FocusPanel()) return false;
        const QPoint p = control.ClickPoint();
        if (!x_.Click(panel_, p.x(), p.y())) return Fail(QStringLiteral("xdotool could not click the control panel"));
        return true;
    }

    // Replaces an edit's text as a user does: click into it, select all, type.
    bool SetText(const Control& edit, const QString& text) {
        if (!ClickControl(edit)) return false;
        if (!x_.Key(QStringLiteral("ctrl+a")) || !x_.Type(text)) return Fail(QStringLiteral("xdotool could not type"));
        return true;
    }

    // Clicks Start and waits for the box titled title to appear and take the focus;
    // its window id, or empty.
    QString StartExpectingBox(const QString& title) {
        if (!ClickControl(panel::Panel1)) return {};
        return WaitForBox(title);
    }

    // Waits for a box titled title to be shown and active.
    QString WaitForBox(const QString& title) {
        const QString box = x_.WaitForWindow(ExactName(title));
        if (box.isEmpty()) {
            Fail(QStringLiteral("no box titled \"%1\" appeared").arg(title));
            return {};
        }
        if (!x_.WaitForActive(box)) {
            Fail(QStringLiteral("the box \"%1\" did not get the focus").arg(title));
            return {};
        }
        return box;
    }

    // Answers the focused box with a key and waits until it is gone.
    bool AnswerBox(const QString& box, const QString& keysym) {
        if (!x_.Key(keysym)) return Fail(QStringLiteral("xdotool could not press ") + keysym);
        if (!WaitUntil([&] { return !IsShown(box); }, 5000))
            return Fail(QStringLiteral("the box stayed open after ") + keysym);
        return true;
    }

    // Start, then Yes (Return) to the first frame's question.
    bool StartAndConfirm() {
        const QString box = StartExpectingBox(kQuestionTitle);
        return !box.isEmpty() && AnswerBox(box, QStringLiteral("Return"));
    }

    // The plot window (visible, whatever its caption of a run); empty if none.
    QString PlotWindow(int timeoutMs = 10000) {
        const QString pattern = ExactName(kRunningCaption) + QLatin1Char('|') + ExactName(kAfterRunCaption);
        const QString id = x_.WaitForWindow(pattern, timeoutMs);
        if (id.isEmpty()) Fail(QStringLiteral("no plot window is shown"));
        return id;
    }

    bool IsShown(const QString& window) const {
        const WindowInfo info = x_.Window(window);
        return info.valid && info.viewable;
    }

    // A window's client area as the user sees it, boxes over it included, saved under
    // name; a null image when the window is gone.
    QImage WindowShot(const QString& window, const QString& name) {
        const WindowInfo info = x_.Window(window);
        if (!info.valid) return QImage();
        return SaveArtifact(x_.CaptureArea(info.area), name);
    }

    // Screenshots of a window's client area, the user's view of it, until accept() holds
    // for one or timeoutMs have passed: a test waits with it for the picture it then
    // checks. The last one taken is saved under name and returned; a null image when the
    // window is gone.
    QImage WindowShotWhen(const QString& window, const QString& name, const std::function<bool(const QImage&)>& accept,
                          int timeoutMs = 5000) {
        const WindowInfo info = x_.Window(window);
        if (!info.valid) return QImage();
        QImage shot;
        WaitUntil(
            [&] {
                shot = x_.CaptureArea(info.area);
                return !shot.isNull() && accept(shot);
            },
            timeoutMs, 20);
        return SaveArtifact(shot, name);
    }

    // Start, Yes to the question, and the run's end (the plot window's after-run
    // caption); the plot window's id, or empty.
    QString RunToTheEnd() {
        if (!StartAndConfirm()) return {};
        const QString plot = PlotWindow();
        if (plot.isEmpty()) return {};
        if (!x_.WaitForWindowName(plot, kAfterRunCaption)) {
            Fail(QStringLiteral("the run did not end: the plot window's caption is \"%1\"").arg(x_.WindowName(plot)));
            return {};
        }
        return plot;
    }

private:
    bool Fail(const QString& why) {
        why_ = why;
        return false;
    }

    XSession& x_;
    QString panel_;
    QString why_;
};

// The fixture of an end-to-end test executable: one X server for all its test
// functions, and a fresh program for each, its output logged under the function's
// name and stopped after it.
class FreeParticleTest : public QObject {
    Q_OBJECT

public:
    explicit FreeParticleTest(QSize screen = QSize(kScreenWidth, kScreenHeight)) : x_(screen) {}

protected:
    XSession x_;
    FreeParticleUi ui_{x_};

private slots:
    // FP_E2E_WM_LOG=1 keeps the window manager's debugging output with the screenshots.
    void initTestCase() {
        QString error;
        QString wmLog;
        if (qEnvironmentVariableIntValue("FP_E2E_WM_LOG") != 0) {
            QDir().mkpath(ArtifactPath(QString()));
            wmLog = ArtifactPath(QString::fromLatin1(metaObject()->className()) + QStringLiteral("_openbox.log"));
        }
        QVERIFY2(x_.Start(&error, wmLog), qPrintable(error));
    }
    void init() { QVERIFY2(ui_.Launch(QString::fromLatin1(QTest::currentTestFunction())), qPrintable(ui_.Why())); }
    void cleanup() { x_.StopProgram(); }
};

}  // namespace e2e
