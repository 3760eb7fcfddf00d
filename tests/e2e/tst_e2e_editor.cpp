// SPDX-License-Identifier: GPL-3.0-or-later
// End to end, on a real X server: the k-distribution editor used as a user does it:
// a discrete run, "Define" and three clicks, a run with "Manual Definition", and
// "Have a Look" showing the three plane waves where they were clicked.
#include <QtTest>

#include "tests/e2e/free_particle_ui.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/x_session.h"

using namespace e2e;

class TestE2eEditor : public FreeParticleTest {
    Q_OBJECT

    // Start with one frame, Yes to the question, and wait for the run's end.
    void RunOneFrame() { QVERIFY2(!ui_.RunToTheEnd().isEmpty(), qPrintable(ui_.Why())); }

private slots:
    // Before any run, "Have a Look" opens the editor on the empty set: the profile
    // alone, in the window centred on the screen.
    void haveALookOnTheEmptySet() {
        QVERIFY2(ui_.ClickControl(panel::Button1), qPrintable(ui_.Why()));
        const QString editor = x_.WaitForWindow(ExactName(QStringLiteral("0 plane waves - k-distribution ")));
        QVERIFY2(!editor.isEmpty(), "the editor did not appear with the count 0 in its caption");
        const WindowInfo info = x_.Window(editor);
        const QPoint offset = info.area.center() - QPoint(kScreenWidth / 2, kScreenHeight / 2);
        const QImage look = ui_.WindowShot(editor, QStringLiteral("editor_empty.png"));
        QVERIFY(!look.isNull());
        const int baseline = qRound(info.area.height() / 2.0 * 1.2);
        const int centre = info.area.width() / 2;
        QVERIFY2(PixelIs(look, centre, baseline, kMaroon), PixelText(look, centre, baseline));
        QVERIFY2(PixelIs(look, centre, baseline - 3, kYellow), PixelText(look, centre, baseline - 3));
        QVERIFY2(
            std::abs(offset.x()) <= 15 && std::abs(offset.y()) <= 15,
            qPrintable(QStringLiteral("editor's client area at %1,%2 %3x%4: centre off the screen centre by %5, %6")
                           .arg(info.area.x())
                           .arg(info.area.y())
                           .arg(info.area.width())
                           .arg(info.area.height())
                           .arg(offset.x())
                           .arg(offset.y())));
    }

    void clickedPlaneWavesAreRunAndShown() {
        QVERIFY2(ui_.ClickControl(panel::CheckBox4), qPrintable(ui_.Why()));
        QVERIFY2(ui_.SetText(panel::Edit5, QStringLiteral("1")), qPrintable(ui_.Why()));
        RunOneFrame();
        if (QTest::currentTestFailed()) return;

        // "Define" opens the editor; three clicks define three plane waves.
        QVERIFY2(ui_.ClickControl(panel::Button2), qPrintable(ui_.Why()));
        const QString editor = x_.WaitForWindow(ExactName(kDefineCaption));
        QVERIFY2(!editor.isEmpty(), "the editor did not appear with its Define caption");
        const WindowInfo info = x_.Window(editor);
        const int width = info.area.width();
        const int height = info.area.height();
        const int baseline = qRound(height / 2.0 * 1.2);
        const int columns[] = {width / 2 - 60, width / 2, width / 2 + 40};
        const int clickRow = height / 4;  // above the "OK" button
        for (int n = 1; n <= 3; ++n) {
            QVERIFY(x_.Click(editor, columns[n - 1], clickRow));
            const QString caption = QString::number(n) + QStringLiteral(" points have been defined");
            QVERIFY2(x_.WaitForWindowName(editor, caption), qPrintable(x_.WindowName(editor)));
        }
        const QImage defined = ui_.WindowShot(editor, QStringLiteral("editor_define.png"));
        QVERIFY(!defined.isNull());
        for (int column : columns)
            QVERIFY2(CountColour(defined, QRect(column - 1, baseline - 3, 3, 1), kRed) > 0,
                     qPrintable(QStringLiteral("no red line at column %1").arg(column)));

        // A run with "Manual Definition" takes the three plane waves.
        QVERIFY2(ui_.ClickControl(panel::CheckBox5), qPrintable(ui_.Why()));
        RunOneFrame();
        if (QTest::currentTestFailed()) return;
        const QString plot = ui_.PlotWindow();
        const QImage run = ui_.WindowShot(plot, QStringLiteral("manual_run.png"));
        QVERIFY(!run.isNull());
        QVERIFY2(CountColour(run, run.rect(), kRed) > 0, "no red curve in the manual run");

        // "Have a Look" redraws the profile with one maroon line per plane wave.
        QVERIFY2(ui_.ClickControl(panel::Button1), qPrintable(ui_.Why()));
        QVERIFY2(x_.WaitForWindowName(editor, QStringLiteral("3 plane waves - k-distribution ")),
                 qPrintable(x_.WindowName(editor)));
        QVERIFY(ui_.IsShown(editor));
        QImage look;
        const bool drawn = WaitUntil(
            [&] {
                look = ui_.WindowShot(editor, QStringLiteral("editor.png"));
                return !look.isNull() && PixelIs(look, columns[1], baseline - 3, kMaroon);
            },
            5000);
        QVERIFY2(drawn, "the editor shows no line at its centre column");
        QCOMPARE(look.size(), info.area.size());
        for (int column : columns)
            QVERIFY2(
                PixelIs(look, column, baseline - 3, kMaroon),
                qPrintable(QStringLiteral("column %1: %2").arg(column).arg(PixelText(look, column, baseline - 3))));
        // Between the lines the area is yellow, and the clicks' red marks are gone.
        for (int column : {width / 2 - 30, width / 2 + 20})
            QVERIFY2(
                PixelIs(look, column, baseline - 3, kYellow),
                qPrintable(QStringLiteral("column %1: %2").arg(column).arg(PixelText(look, column, baseline - 3))));
        QCOMPARE(CountColour(look, look.rect(), kRed), 0);
    }
};

QTEST_GUILESS_MAIN(TestE2eEditor)
#include "tst_e2e_editor.moc"
