// SPDX-License-Identifier: GPL-3.0-or-later
// End to end, on a real X server: a hostile user. Start clicked three times in a row,
// Quit clicked during Start and twice during the shake, a first frame whose scan
// faults followed by a curve switched on during the next run, Start with the plot
// window minimised, and the question answered with plain Y and N. Checked from window
// states, window positions and screenshots.
#include <QtTest>
#include <cmath>

#include "tests/e2e/free_particle_ui.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/x_session.h"

using namespace e2e;

namespace {

double Distance(QPoint a, QPoint b) { return std::hypot(double(a.x() - b.x()), double(a.y() - b.y())); }

}  // namespace

class TestE2eHostile : public FreeParticleTest {
    Q_OBJECT

    // The xdotool words that move to a control of the panel and click it count times,
    // 1 ms apart.
    QStringList ClickWords(const Control& control, int count = 1) const {
        const QPoint p = control.ClickPoint();
        return {QStringLiteral("mousemove"), QStringLiteral("--window"), ui_.PanelWindow(),
                QString::number(p.x()),      QString::number(p.y()),     QStringLiteral("click"),
                QStringLiteral("--repeat"),  QString::number(count),     QStringLiteral("--delay"),
                QStringLiteral("1"),         QStringLiteral("1")};
    }

    // Gives the clicks while the program is held, so that all of them wait in its queue
    // and the later ones arrive while the first one's Start waits for the window
    // manager, however fast that answers. The window manager passes each click on
    // after its own look at it, holding the pointer meanwhile; the program goes on once
    // the pointer is free, every click passed on.
    bool ClickInOneBatch(const QStringList& words) {
        if (!ui_.FocusPanel()) return false;
        if (!x_.HoldProgram(true)) return false;
        const bool clicked = x_.Xdotool(words);
        const bool passedOn = WaitUntil([&] { return x_.PointerFree(); }, 5000, 10);
        return x_.HoldProgram(false) && clicked && passedOn;
    }

    QPoint PanelPosition() const { return x_.Window(ui_.PanelWindow()).area.topLeft(); }

    // Presses one of the run's keys once one of the program's windows has the input
    // focus: right after a box closes, the window manager may not yet have given it back,
    // and a key pressed then reaches no window.
    bool PressRunKey(const QString& plot, const QString& keysym) {
        const bool focused = WaitUntil(
            [&] {
                const QString active = x_.ActiveWindow();
                return active == plot || active == ui_.PanelWindow();
            },
            5000);
        return focused && x_.Key(keysym);
    }

    // Samples the control panel's position until the program has ended (or timeoutMs
    // passed); returns the positions seen.
    std::vector<QPoint> PanelPositionsUntilExit(int timeoutMs) {
        std::vector<QPoint> seen;
        WaitUntil(
            [&] {
                const WindowInfo info = x_.Window(ui_.PanelWindow());
                if (info.valid && info.viewable) seen.push_back(info.area.topLeft());
                return !x_.ProgramRunning();
            },
            timeoutMs, 10);
        return seen;
    }

    // Every sampled position lies within 15 sqrt(2) pixels of start, and the panel did
    // move. The shake moves the top edge and then the left edge by at most 15 pixels
    // each, so even a sample that mixes the edges of different steps (a loaded machine
    // can apply them late) lies within 21.2 pixels. A second shake about a shifted start
    // reaches about 30.
    void ExpectOneShakeAbout(QPoint start, const std::vector<QPoint>& seen) {
        QVERIFY2(seen.size() >= 3, qPrintable(QStringLiteral("%1 positions seen").arg(seen.size())));
        double farthest = 0;
        for (const QPoint& p : seen) farthest = std::max(farthest, Distance(p, start));
        QVERIFY2(farthest <= 15 * std::sqrt(2.0) + 0.01,
                 qPrintable(QStringLiteral("the panel went %1 px from its start").arg(farthest)));
        QVERIFY2(farthest >= 5, "the panel did not shake");
    }

    void ExpectCleanExit() {
        QVERIFY2(x_.WaitForProgramExit(5000), "the program did not end");
        QCOMPARE(x_.ProgramExitStatus(), QProcess::NormalExit);
        QCOMPARE(x_.ProgramExitCode(), 0);
    }

    // The plot window fills the screen below its caption, and is viewable.
    void ExpectMaximised(const QString& plot) {
        const WindowInfo info = x_.Window(plot);
        QVERIFY(info.viewable);
        QVERIFY2(info.area.width() >= kScreenWidth - 20 && info.area.height() >= kScreenHeight - 80,
                 qPrintable(QStringLiteral("plot window %1x%2 at %3,%4")
                                .arg(info.area.width())
                                .arg(info.area.height())
                                .arg(info.area.x())
                                .arg(info.area.y())));
        QVERIFY2(info.area.x() <= 10 && info.area.y() <= 60, "the maximised plot window is not at the top left");
    }

private slots:
    // Three Starts 1 ms apart make one run: one question over the plot window;
    // after Yes and Backspace no other question comes, and Start works again.
    void threeStartsMakeOneRun() {
        QVERIFY2(ClickInOneBatch(ClickWords(panel::Panel1, 3)), "xdotool could not click Start");
        const QString box = ui_.WaitForBox(kQuestionTitle);
        QVERIFY2(!box.isEmpty(), qPrintable(ui_.Why()));
        const QString plot = ui_.PlotWindow();
        QVERIFY2(!plot.isEmpty(), qPrintable(ui_.Why()));
        ExpectMaximised(plot);
        SaveArtifact(x_.Capture(), QStringLiteral("hostile_three_starts_question.png"));
        QCOMPARE(x_.FindWindows(ExactName(kQuestionTitle)).size(), 1);

        QVERIFY2(ui_.AnswerBox(box, QStringLiteral("Return")), qPrintable(ui_.Why()));
        QVERIFY2(PressRunKey(plot, QStringLiteral("BackSpace")), "no window of the program got the focus back");
        QVERIFY2(WaitUntil([&] { return !ui_.IsShown(plot); }, 5000), "the plot window stayed after Backspace");
        // A nested run would now ask again, with no plot window.
        QVERIFY2(!WaitUntil([&] { return !x_.FindWindows(ExactName(kQuestionTitle)).isEmpty(); }, 2000),
                 "a question box came after the run had ended");
        SaveArtifact(x_.Capture(), QStringLiteral("hostile_three_starts_after.png"));

        const QString again = ui_.StartExpectingBox(kQuestionTitle);
        QVERIFY2(!again.isEmpty(), qPrintable(ui_.Why()));
        QVERIFY(ui_.IsShown(plot));
        QVERIFY2(ui_.AnswerBox(again, QStringLiteral("Escape")), qPrintable(ui_.Why()));
        QVERIFY2(WaitUntil([&] { return !ui_.IsShown(plot); }, 5000), "No left the plot window open");
        QVERIFY(x_.ProgramRunning());
    }

    // Quit clicked right after Start, while Start waits for the maximised plot
    // window: Start ends without a question, the panel shakes about its place, and the
    // program ends.
    void quitDuringStartShakesAndEnds() {
        QVERIFY2(ui_.FocusPanel(), qPrintable(ui_.Why()));
        const QPoint start = PanelPosition();
        const QString panelId = ui_.PanelWindow();
        QVERIFY2(ClickInOneBatch(ClickWords(panel::Panel1) + ClickWords(panel::Panel2)), "xdotool could not click");
        bool questionSeen = false;
        std::vector<QPoint> seen;
        WaitUntil(
            [&] {
                // Only a box of the running program that xwininfo finds viewable counts:
                // the window search may still list a window of a program that is ending.
                for (const QString& id : x_.FindWindows(ExactName(kQuestionTitle))) {
                    if (questionSeen || !x_.ProgramRunning() || !ui_.IsShown(id)) continue;
                    questionSeen = true;
                    SaveArtifact(x_.Capture(), QStringLiteral("hostile_quit_during_start.png"));
                }
                const WindowInfo info = x_.Window(panelId);
                if (info.valid && info.viewable) seen.push_back(info.area.topLeft());
                return !x_.ProgramRunning();
            },
            8000, 10);
        QVERIFY2(!questionSeen,
                 qPrintable(QStringLiteral("a question box appeared although Quit came during Start; the program %1")
                                .arg(x_.ProgramRunning() ? "runs on" : "ended")));
        ExpectOneShakeAbout(start, seen);
        ExpectCleanExit();
    }

    // A second Quit during the shake is ignored: the panel stays on the one
    // circle about its starting place, and the program ends once.
    void secondQuitDuringTheShakeIsIgnored() {
        QVERIFY2(ui_.FocusPanel(), qPrintable(ui_.Why()));
        const QPoint start = PanelPosition();
        QVERIFY2(ui_.ClickControl(panel::Panel2), qPrintable(ui_.Why()));
        QVERIFY2(WaitUntil([&] { return PanelPosition() != start; }, 5000, 10), "the panel did not start to shake");
        // Clicked where the Quit panel is now, as a user chasing it does.
        const QPoint q = panel::Panel2.ClickPoint();
        QVERIFY(x_.Click(ui_.PanelWindow(), q.x(), q.y()));
        const std::vector<QPoint> seen = PanelPositionsUntilExit(8000);
        ExpectOneShakeAbout(start, seen);
        ExpectCleanExit();
    }

    // A first frame whose scan faults reports its error and leaves the curve
    // scales of the run before; P switched on during the next run is drawn with those,
    // not as a red line along the top row.
    void faultingScanLeavesTheScalesOfTheRunBefore() {
        QVERIFY2(ui_.StartAndConfirm(), qPrintable(ui_.Why()));
        QString plot = ui_.PlotWindow();
        QVERIFY2(!plot.isEmpty(), qPrintable(ui_.Why()));
        QVERIFY2(PressRunKey(plot, QStringLiteral("BackSpace")), "no window of the program got the focus back");
        QVERIFY2(WaitUntil([&] { return !ui_.IsShown(plot); }, 5000), "the plot window stayed after Backspace");

        const std::pair<const Control*, QString> hostile[] = {{&panel::Edit1, QStringLiteral("1")},
                                                              {&panel::Edit3, QStringLiteral("1")},
                                                              {&panel::Edit8, QStringLiteral("1e308")},
                                                              {&panel::Edit7, QStringLiteral("1e-200")}};
        QVERIFY2(ui_.ClickControl(panel::CheckBox6), qPrintable(ui_.Why()));
        for (const auto& [edit, text] : hostile) QVERIFY2(ui_.SetText(*edit, text), qPrintable(ui_.Why()));
        const QString error = ui_.StartExpectingBox(kApplicationTitle);
        QVERIFY2(!error.isEmpty(), qPrintable(ui_.Why()));
        SaveArtifact(x_.Capture(), QStringLiteral("hostile_scan_fault_error.png"));
        QVERIFY2(ui_.AnswerBox(error, QStringLiteral("Return")), qPrintable(ui_.Why()));

        const std::pair<const Control*, QString> defaults[] = {{&panel::Edit1, QStringLiteral("0.1")},
                                                               {&panel::Edit3, QStringLiteral("0.1")},
                                                               {&panel::Edit8, QStringLiteral("0.04")},
                                                               {&panel::Edit7, QStringLiteral("100")}};
        for (const auto& [edit, text] : defaults) QVERIFY2(ui_.SetText(*edit, text), qPrintable(ui_.Why()));
        QVERIFY2(ui_.ClickControl(panel::CheckBox6), qPrintable(ui_.Why()));
        QVERIFY2(ui_.ClickControl(panel::CheckBox1), qPrintable(ui_.Why()));  // P off
        QVERIFY2(ui_.StartAndConfirm(), qPrintable(ui_.Why()));
        plot = ui_.PlotWindow();
        QVERIFY2(!plot.isEmpty(), qPrintable(ui_.Why()));
        QVERIFY2(ui_.ClickControl(panel::CheckBox1), qPrintable(ui_.Why()));  // P on, during the run

        const QRect area = x_.Window(plot).area;
        const QImage shot =
            ui_.WindowShotWhen(plot, QStringLiteral("hostile_p_after_scan_fault.png"),
                               [](const QImage& image) { return CountColour(image, image.rect(), kRed) > 0; });
        QVERIFY2(CountColour(shot, shot.rect(), kRed) > 0, "no red curve after P was checked");
        const QRect topRows(0, 0, area.width(), 2);
        const double topShare = double(CountColour(shot, topRows, kRed)) / area.width();
        QVERIFY2(topShare < 0.1, qPrintable(QStringLiteral("red covers %1 of the top rows").arg(topShare)));
        QVERIFY2(PressRunKey(plot, QStringLiteral("BackSpace")), "no window of the program got the focus back");
        QVERIFY2(WaitUntil([&] { return !ui_.IsShown(plot); }, 5000), "the plot window stayed after Backspace");
    }

    // Start brings a minimised plot window back maximised and in front, with
    // the question over it; Y answers it.
    void startRestoresAMinimisedPlotWindow() {
        QVERIFY2(ui_.SetText(panel::Edit5, QStringLiteral("2")), qPrintable(ui_.Why()));
        const QString plot = ui_.RunToTheEnd();
        QVERIFY2(!plot.isEmpty(), qPrintable(ui_.Why()));
        QVERIFY(x_.Xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), plot}));
        QVERIFY2(WaitUntil([&] { return !ui_.IsShown(plot); }, 5000), "the plot window was not minimised");

        const QString box = ui_.StartExpectingBox(kQuestionTitle);
        QVERIFY2(!box.isEmpty(), qPrintable(ui_.Why()));
        QVERIFY2(WaitUntil([&] { return ui_.IsShown(plot); }, 5000), "the plot window stayed minimised");
        ExpectMaximised(plot);
        const QImage screen = SaveArtifact(x_.Capture(), QStringLiteral("hostile_restored_plot_window.png"));
        QVERIFY(!screen.isNull());
        // The plot window is in front of the control panel: the panel's olive spot
        // shows the plot instead.
        const WindowInfo panelInfo = x_.Window(ui_.PanelWindow());
        const QRect olive(panelInfo.area.topLeft() + QPoint(300, 160), QSize(200, 100));
        QVERIFY2(ColourShare(screen, olive, kOlive) < 0.5, "the control panel lies over the plot window");
        const QRect plotArea = x_.Window(plot).area;
        const int wall = plotArea.width() * 9 / 10;
        const QRect wallBlock(plotArea.x() + wall + 2, plotArea.y() + 2, plotArea.width() - wall - 4, 200);
        QVERIFY2(ColourShare(screen, wallBlock, kGrey) > 0.9, "the plot window shows no frame");

        QVERIFY2(ui_.AnswerBox(box, QStringLiteral("y")), qPrintable(ui_.Why()));
        QVERIFY2(x_.WaitForWindowName(plot, kAfterRunCaption), "the run did not go on to its end after Y");
        QVERIFY(ui_.IsShown(plot));
    }

    // N answers No (the plot window closes), Y answers Yes (the run goes on).
    void questionAnswersPlainYAndN() {
        const QString first = ui_.StartExpectingBox(kQuestionTitle);
        QVERIFY2(!first.isEmpty(), qPrintable(ui_.Why()));
        const QString plot = ui_.PlotWindow();
        QVERIFY2(!plot.isEmpty(), qPrintable(ui_.Why()));
        QVERIFY2(ui_.AnswerBox(first, QStringLiteral("n")), qPrintable(ui_.Why()));
        QVERIFY2(WaitUntil([&] { return !ui_.IsShown(plot); }, 5000), "N did not close the plot window");

        const QString second = ui_.StartExpectingBox(kQuestionTitle);
        QVERIFY2(!second.isEmpty(), qPrintable(ui_.Why()));
        QVERIFY2(ui_.AnswerBox(second, QStringLiteral("y")), qPrintable(ui_.Why()));
        // The run goes on: a later frame replaces the one the question was asked over.
        const QImage answered = ui_.WindowShot(plot, QStringLiteral("hostile_y_answered.png"));
        ui_.WindowShotWhen(
            plot, QStringLiteral("hostile_after_y.png"), [&](const QImage& shot) { return shot != answered; }, 10000);
        QVERIFY(ui_.IsShown(plot));
        QCOMPARE(x_.WindowName(plot), kRunningCaption);
        QVERIFY2(PressRunKey(plot, QStringLiteral("BackSpace")), "no window of the program got the focus back");
        QVERIFY2(WaitUntil([&] { return !ui_.IsShown(plot); }, 5000), "the plot window stayed after Backspace");
    }
};

QTEST_GUILESS_MAIN(TestE2eHostile)
#include "tst_e2e_hostile.moc"
