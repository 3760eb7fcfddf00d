// SPDX-License-Identifier: GPL-3.0-or-later
// End to end, on a real X server: runs as a user starts and stops them, checked from
// screenshots of the maximised plot window.
#include <QtTest>

#include "tests/e2e/free_particle_ui.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/x_session.h"

using namespace e2e;

class TestE2eRun : public FreeParticleTest {
    Q_OBJECT

    // Backspace ends the endless run: the plot window goes away, the program stays.
    void StopWithBackspace(const QString& plot) {
        QVERIFY(x_.Key(QStringLiteral("BackSpace")));
        QVERIFY2(WaitUntil([&] { return !ui_.IsShown(plot); }, 5000), "the plot window stayed after Backspace");
        QVERIFY(x_.ProgramRunning());
    }

private slots:
    // Two frames without curves: the maximised plot window ends white with the grey
    // right wall block from nine tenths of its width on, and the after-run caption.
    void shortRunWithoutCurves() {
        QVERIFY2(ui_.SetText(panel::Edit5, QStringLiteral("2")), qPrintable(ui_.Why()));
        for (const Control& box : {panel::CheckBox1, panel::CheckBox2, panel::CheckBox3})
            QVERIFY2(ui_.ClickControl(box), qPrintable(ui_.Why()));
        const QString plot = ui_.RunToTheEnd();
        QVERIFY2(!plot.isEmpty(), qPrintable(ui_.Why()));

        const WindowInfo info = x_.Window(plot);
        QVERIFY(info.viewable);
        QVERIFY2(info.area.width() >= kScreenWidth - 20 && info.area.width() <= kScreenWidth,
                 qPrintable(QString::number(info.area.width())));
        QVERIFY2(info.area.height() >= kScreenHeight - 80 && info.area.height() <= kScreenHeight,
                 qPrintable(QString::number(info.area.height())));

        const int plotWidth = info.area.width();
        const int wall = plotWidth * 9 / 10;
        const QRect white(0, 0, wall, info.area.height());
        const QRect grey(wall, 0, plotWidth - wall, info.area.height());
        const QImage shot = ui_.WindowShotWhen(
            plot, QStringLiteral("plot_frame_blank.png"),
            [&](const QImage& image) {
                return ColourShare(image, white, kWhite) == 1.0 && ColourShare(image, grey, kGrey) == 1.0;
            },
            5000);
        QVERIFY(!shot.isNull());
        QCOMPARE(shot.size(), info.area.size());
        for (int y : {1, shot.height() / 2, shot.height() - 2}) {
            for (int x : {1, plotWidth / 2, wall - 1}) QVERIFY2(PixelIs(shot, x, y, kWhite), PixelText(shot, x, y));
            for (int x : {wall, plotWidth - 1}) QVERIFY2(PixelIs(shot, x, y, kGrey), PixelText(shot, x, y));
        }
        QCOMPARE(ColourShare(shot, white, kWhite), 1.0);
        QCOMPARE(ColourShare(shot, grey, kGrey), 1.0);
    }

    // An endless run goes on until Backspace, which hides the plot window at once;
    // afterwards Start works again.
    void backspaceStopsAnEndlessRun() {
        QVERIFY2(ui_.StartAndConfirm(), qPrintable(ui_.Why()));
        const QString plot = ui_.PlotWindow();
        QVERIFY2(!plot.isEmpty(), qPrintable(ui_.Why()));
        QCOMPARE(x_.WindowName(plot), kRunningCaption);
        const QImage before = ui_.WindowShot(plot, QStringLiteral("endless_run_1.png"));
        const QImage after = ui_.WindowShotWhen(
            plot, QStringLiteral("endless_run_2.png"), [&](const QImage& shot) { return shot != before; }, 10000);
        QVERIFY(!before.isNull() && !after.isNull());
        QVERIFY2(before != after, "the picture did not change during the run");
        QCOMPARE(x_.WindowName(plot), kRunningCaption);

        StopWithBackspace(plot);
        if (QTest::currentTestFailed()) return;
        QVERIFY(x_.WaitForWindowName(plot, kAfterRunCaption));
        QVERIFY(ui_.IsShown(ui_.PanelWindow()));

        // Still responsive: a new Start asks again, and No hides the plot window.
        const QString box = ui_.StartExpectingBox(kQuestionTitle);
        QVERIFY2(!box.isEmpty(), qPrintable(ui_.Why()));
        QVERIFY(ui_.IsShown(plot));
        QVERIFY2(ui_.AnswerBox(box, QStringLiteral("Escape")), qPrintable(ui_.Why()));
        QVERIFY2(WaitUntil([&] { return !ui_.IsShown(plot); }, 5000), "No left the plot window open");
        QVERIFY(x_.ProgramRunning());
    }

    // The default packet in front of the right wall: first at a quarter of the width,
    // its density peak near the top row; with Time Step 40 it soon reaches the wall.
    void defaultPacketReachesTheWall() {
        QVERIFY2(ui_.SetText(panel::Edit4, QStringLiteral("40")), qPrintable(ui_.Why()));
        // A frame every ~40 ms keeps the packet near the wall for a second or two.
        QVERIFY2(ui_.SetText(panel::Edit6, QStringLiteral("40")), qPrintable(ui_.Why()));
        const QString box = ui_.StartExpectingBox(kQuestionTitle);
        QVERIFY2(!box.isEmpty(), qPrintable(ui_.Why()));
        const QString plot = ui_.PlotWindow();
        QVERIFY2(!plot.isEmpty(), qPrintable(ui_.Why()));
        const int plotWidth = x_.Window(plot).area.width();
        const int wall = plotWidth * 9 / 10;

        // The first frame, while the question is up.
        const QImage first = ui_.WindowShot(plot, QStringLiteral("packet_first_frame.png"));
        QVERIFY(!first.isNull());
        const std::optional<QPoint> peak = TopmostPixel(first, kRed);
        QVERIFY2(peak.has_value(), "no red pixel on the first frame");
        QVERIFY2(std::abs(peak->x() - plotWidth / 4) <= plotWidth / 20,
                 qPrintable(QStringLiteral("red peak at column %1, row %2").arg(peak->x()).arg(peak->y())));
        // The density's maximum maps to the top row; the real part's, drawn later, covers it.
        QVERIFY2(peak->y() < first.height() / 20, qPrintable(QString::number(peak->y())));
        QVERIFY(CountColour(first, first.rect(), kGreen) > 0);
        QVERIFY(CountColour(first, first.rect(), kBlue) > 0);
        const QRect wallBlock(wall + 1, 0, plotWidth - wall - 1, first.height());
        QVERIFY2(ColourShare(first, wallBlock, kGrey) > 0.9, "no grey wall block at the right");
        QCOMPARE(CountColour(first, wallBlock, kRed), 0);

        QVERIFY2(ui_.AnswerBox(box, QStringLiteral("Return")), qPrintable(ui_.Why()));
        const int nearWall = wall - wall * 15 / 100;
        const QRect nearWallZone(nearWall, 0, wall - nearWall, first.height());
        // The packet is at the wall when its density's highest point lies in the zone.
        const auto peakNearWall = [&](const QImage& image) {
            const std::optional<QPoint> top = TopmostPixel(image, kRed);
            return top.has_value() && nearWallZone.contains(*top);
        };
        bool redBeyondWall = false;
        const QImage atWall = ui_.WindowShotWhen(
            plot, QStringLiteral("packet_at_wall.png"),
            [&](const QImage& image) {
                redBeyondWall = redBeyondWall || CountColour(image, wallBlock, kRed) > 0;
                return peakNearWall(image);
            },
            20000);
        QVERIFY2(peakNearWall(atWall), "the packet did not reach the wall");
        QVERIFY2(!redBeyondWall, "red pixels right of the wall");
        StopWithBackspace(plot);
    }

    // "Left Wall" also ticks "Discrete Representation"; the 200 box modes stay between
    // the grey blocks of both walls.
    void boxModesStayBetweenTheWalls() {
        const QRect panelArea = x_.Window(ui_.PanelWindow()).area;
        const QImage panelBefore =
            SaveArtifact(x_.CaptureArea(panelArea), QStringLiteral("panel_before_left_wall.png"));
        QVERIFY2(ui_.ClickControl(panel::CheckBox7), qPrintable(ui_.Why()));
        QVERIFY2(ui_.SetText(panel::Edit9, QStringLiteral("200")), qPrintable(ui_.Why()));
        const QImage panelAfter = SaveArtifact(x_.CaptureArea(panelArea), QStringLiteral("panel_after_left_wall.png"));
        QVERIFY(!panelBefore.isNull() && !panelAfter.isNull());
        const QRect discreteBox(panel::CheckBox4.rect.topLeft(), QSize(17, 17));
        QVERIFY2(panelBefore.copy(discreteBox) != panelAfter.copy(discreteBox),
                 "\"Discrete Representation\" did not change with \"Left Wall\"");

        QVERIFY2(ui_.StartAndConfirm(), qPrintable(ui_.Why()));
        const QString plot = ui_.PlotWindow();
        QVERIFY2(!plot.isEmpty(), qPrintable(ui_.Why()));
        const WindowInfo info = x_.Window(plot);
        const int plotWidth = info.area.width();
        const QRect leftBlock(0, 0, plotWidth / 10, info.area.height());
        const QRect rightBlock(plotWidth * 9 / 10 + 1, 0, plotWidth - plotWidth * 9 / 10 - 1, info.area.height());
        const QImage shot = ui_.WindowShotWhen(
            plot, QStringLiteral("box_modes.png"),
            [&](const QImage& image) { return CountColour(image, image.rect(), kRed) > 0; }, 5000);
        QVERIFY2(CountColour(shot, shot.rect(), kRed) > 0, "no red curve");
        QVERIFY2(ColourShare(shot, leftBlock, kGrey) > 0.9, "no grey block at the left");
        QVERIFY2(ColourShare(shot, rightBlock, kGrey) > 0.9, "no grey block at the right");
        const auto red = ColumnSpan(shot, kRed);
        QVERIFY(red.has_value());
        QVERIFY2(red->first >= plotWidth / 10 && red->second <= plotWidth * 9 / 10,
                 qPrintable(QStringLiteral("red from column %1 to %2").arg(red->first).arg(red->second)));
        StopWithBackspace(plot);
    }
};

QTEST_GUILESS_MAIN(TestE2eRun)
#include "tst_e2e_run.moc"
