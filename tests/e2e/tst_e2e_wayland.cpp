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
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>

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

// The core state (modifiers, buttons, keyboard group) the X server gives pointer
// events now, read with QueryPointer; -1 when the server cannot be asked.
int PointerState(const QString& display) {
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    int state = -1;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
        if (reply) state = reply->mask;
        std::free(reply);
    }
    xcb_disconnect(connection);
    return state;
}

// Whether the screen changed near point between two screenshots: weston draws its own
// cursor, so where weston's pointer is, its cursor shows.
bool ChangedNear(const QImage& before, const QImage& after, QPoint point) {
    const QRect box = QRect(point - QPoint(32, 32), QSize(64, 64)).intersected(before.rect());
    return !box.isEmpty() && before.copy(box) != after.copy(box);
}

// What in a core state makes weston's x11 backend ignore the X server's crossing events
// (it drops Enter and Leave whose state is Button1Mask or more): held buttons, and any
// keyboard group but the first, which XKB puts in bits 13 and 14. Empty when none is.
QString CrossingBlockers(int state) {
    QStringList found;
    if (state & 0x1f00) found << QStringLiteral("a button held");
    if (const int group = (state >> 13) & 3) found << QStringLiteral("keyboard group %1 active").arg(group + 1);
    return found.join(QStringLiteral(" and "));
}

// Why weston's pointer does not follow the X server's, in one line; empty when it does.
// The X pointer is moved between two points of the bare desktop, clear of the panel and
// of weston's top bar, and weston's cursor must show up at each. stateAtStart is the
// core state when weston's window appeared under the X pointer.
QString WestonPointerProblem(const XSession& host, const QRect& panel, int stateAtStart) {
    const QRect keepOut = panel.adjusted(-48, -48, 48, 48);
    std::vector<QPoint> spots;
    for (const QPoint p :
         {QPoint(200, 200), QPoint(1080, 200), QPoint(200, 900), QPoint(1080, 900), QPoint(640, 200), QPoint(640, 900)})
        if (!keepOut.contains(p)) spots.push_back(p);
    const auto moveTo = [&](QPoint p) {
        return host.Xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    };
    QImage shot;
    const bool followed = spots.size() >= 2 && moveTo(spots[0]) &&
                          WaitUntil([&] { return !(shot = host.Capture()).isNull(); }, 2000) && moveTo(spots[1]) &&
                          WaitUntil(
                              [&] {
                                  const QImage now = host.Capture();
                                  return ChangedNear(shot, now, spots[0]) && ChangedNear(shot, now, spots[1]);
                              },
                              3000, 200);
    if (followed) return {};
    const int state = PointerState(host.Display());
    const auto hex = [](int value) {
        return value < 0 ? QStringLiteral("unknown") : QStringLiteral("0x") + QString::number(value, 16);
    };
    const QString blockers = CrossingBlockers(std::max(stateAtStart, 0) | std::max(state, 0));
    return QStringLiteral(
               "weston's pointer does not follow this X server's pointer (core state %1 as weston started, "
               "%2 now%3)")
        .arg(hex(stateAtStart), hex(state),
             blockers.isEmpty()
                 ? QString()
                 : QStringLiteral(": ") + blockers + QStringLiteral(", so weston ignored its crossing events"));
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

    // Quits by clicking Quit, as a user would, where weston follows the X server's
    // pointer; elsewhere says why in one line and quits by Ctrl+Q.
    void QuitByMouseOrKeys(const QRect& panel, int stateAtStart) {
        const QString problem = WestonPointerProblem(host_, panel, stateAtStart);
        if (problem.isEmpty()) {
            const QPoint p = panel.topLeft() + panel::Panel2.ClickPoint();
            QVERIFY(host_.Xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                                   QStringLiteral("click"), QStringLiteral("1")}));
            return;
        }
        qWarning("%s; quitting by Ctrl+Q", qPrintable(problem));
        QVERIFY(host_.Key(QStringLiteral("ctrl+q")));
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
                                .arg(panel.x())
                                .arg(panel.y())
                                .arg(panel.width())
                                .arg(panel.height())));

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
        const int stateAtStart = PointerState(host_.Display());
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
        // Start: F5, to the panel that weston gave the keyboard focus when it mapped it.
        // Keys, not clicks, drive the run: weston's x11 backend takes its pointer only
        // from the X server's crossing and relative motion events, and on one machine
        // its pointer stayed at the top left whatever xdotool did; its keys arrived.
        QVERIFY(host_.Key(QStringLiteral("F5")));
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

        QuitByMouseOrKeys(panel, stateAtStart);
        if (QTest::currentTestFailed()) return;
        ExpectCleanExit(host_);
        const QString output = ReadLog(log);
        QVERIFY2(output.isEmpty(), qPrintable(QStringLiteral("the program printed:\n") + output));
    }
};

QTEST_GUILESS_MAIN(TestE2eWayland)
#include "tst_e2e_wayland.moc"
