// SPDX-License-Identifier: GPL-3.0-or-later
// End to end, on a real X server: runs of the discrete representation whose sums are
// subnormal (every amplitude below the smallest normal double), entered as a user
// enters them. The plot window's last frame must equal, pixel for pixel, the frame
// drawn from the literal formulas (every term from its own sine and cosine) on a plot
// of the window's size; there the later frames' fast sums are hardest to keep exact.
#include <QtTest>

#include <cfloat>
#include <cmath>
#include <string>

#include "platform/raster/raster.h"
#include "plots/plot_canvas.h"
#include "state/simulation_state.h"
#include "state/wave_set.h"
#include "tests/e2e/free_particle_ui.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/x_session.h"
#include "tests/plots/literal_waves.h"
#include "tests/support/default_run.h"

using namespace e2e;

namespace {

// What the user enters: the initial velocity, the number of plane waves and the wall
// switches; every other field keeps the panel's initial value (Mass 0.1, dispersion
// 0.1, Time Step 1, X-Zoom 0.04, Planck's 100), with Delay 0 and all three curves.
struct Entry {
    QString velocity;
    int waves;
    bool rightWall;
    bool leftWall;
};

PlotSwitches SwitchesOf(const Entry& entry) {
    PlotSwitches sw;
    sw.Discrete = true;
    sw.RightWall = entry.rightWall;
    sw.LeftWall = entry.leftWall;
    return sw;
}

// The literal frame of a run with this entry after `steps` frames, on a plot of the
// given size: the set built as the Start command builds it, the first frame's scan at
// time 0, then the frame at time steps - 1. False when the set is not subnormal, so
// that the case still tests what it is meant to.
bool LiteralLastFrame(const Entry& entry, int steps, QSize plot, raster::TBitmap& bitmap) {
    fixture::SetDefaultRun(plot.width(), plot.height(), 0.04);
    fixture::SetParticle(0.1, entry.velocity.toDouble(), 0.1, 100);
    SimulationState.TimeStep = 1;
    const WaveSetChoice choice{true, entry.leftWall, false, std::to_string(entry.waves)};
    if (ChooseAndFillWaveSet(SimulationState, choice) != WaveSetResult::Ready) return false;
    for (int j = 1; j <= SimulationState.WaveCount; ++j)
        if (!(std::fabs(SimulationState.WaveAmp[j]) < DBL_MIN)) return false;

    const PlotSwitches sw = SwitchesOf(entry);
    const auto value = [&](Curve c, int i) {
        return entry.rightWall ? literal::WallWaveValue(c, i, entry.leftWall) : literal::WaveValue(c, i);
    };
    // The first frame scans all three curves before any is drawn.
    raster::TBitmap scratch(plot.width(), plot.height());
    SimulationState.SimTime = 0;
    literal::Frame(0, scratch, sw, value);

    SimulationState.SimTime = steps - 1;
    DrawPlotFrame(SimulationState, bitmap, sw);
    literal::Frame(steps - 1, bitmap, sw, value);
    return true;
}

QImage ImageOf(const raster::TBitmap& bitmap) {
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) image.setPixel(x, y, 0xFF000000u | bitmap.Pixel(x, y));
    return image;
}

// Pixels and columns where two images of the same size differ.
struct Difference {
    int pixels = 0;
    int columns = 0;
};

Difference DifferenceOf(const QImage& a, const QImage& b) {
    Difference d;
    for (int x = 0; x < a.width(); ++x) {
        bool column = false;
        for (int y = 0; y < a.height(); ++y)
            if ((a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu)) {
                ++d.pixels;
                column = true;
            }
        if (column) ++d.columns;
    }
    return d;
}

}  // namespace

Q_DECLARE_METATYPE(Entry)

// Each case has a screen of its own size; the maximised plot is the screen less
// openbox's title bar.
class TestE2eExactRows : public QObject {
    Q_OBJECT

    // Types the entry into the control panel. The number of plane waves can be edited
    // once "Discrete Representation" is ticked.
    static void Enter(FreeParticleUi& ui, const Entry& entry) {
        // "Left Wall" ticks "Discrete Representation" too; "Right Wall" starts ticked.
        QVERIFY2(ui.ClickControl(entry.leftWall ? panel::CheckBox7 : panel::CheckBox4), qPrintable(ui.Why()));
        if (!entry.rightWall) QVERIFY2(ui.ClickControl(panel::CheckBox6), qPrintable(ui.Why()));
        QVERIFY2(ui.SetText(panel::Edit2, entry.velocity), qPrintable(ui.Why()));
        QVERIFY2(ui.SetText(panel::Edit6, QStringLiteral("0")), qPrintable(ui.Why()));
        QVERIFY2(ui.SetText(panel::Edit9, QString::number(entry.waves)), qPrintable(ui.Why()));
    }

    // Runs to the end with the given number of steps and compares the plot window's
    // last frame with the literal one.
    static void CheckRun(XSession& x, FreeParticleUi& ui, const Entry& entry, QSize plotSize, int steps,
                         const QString& name) {
        QVERIFY2(ui.SetText(panel::Edit5, QString::number(steps)), qPrintable(ui.Why()));
        const QString plot = ui.RunToTheEnd();
        QVERIFY2(!plot.isEmpty(), qPrintable(ui.Why()));
        const QRect area = x.Window(plot).area;
        QCOMPARE(area.size(), plotSize);
        raster::TBitmap bitmap(area.width(), area.height());
        QVERIFY2(LiteralLastFrame(entry, steps, area.size(), bitmap), "the set is not subnormal");
        const QImage expected = ImageOf(bitmap);
        QImage shot;
        // The last frame is in the window when its caption changes; the wait only covers
        // the X server's copy of it.
        WaitUntil(
            [&] {
                shot = x.CaptureArea(area);
                return !shot.isNull() && shot.size() == expected.size() && DifferenceOf(shot, expected).pixels == 0;
            },
            3000, 50);
        SaveArtifact(shot, name + QStringLiteral(".png"));
        QVERIFY(!shot.isNull());
        QCOMPARE(shot.size(), expected.size());
        const Difference d = DifferenceOf(shot, expected);
        if (d.pixels != 0) SaveArtifact(expected, name + QStringLiteral("_literal.png"));
        QVERIFY2(d.pixels == 0, qPrintable(QStringLiteral("%1 pixels in %2 columns differ from the literal frame "
                                                          "(%3x%4 plot, %5 steps)")
                                               .arg(d.pixels)
                                               .arg(d.columns)
                                               .arg(area.width())
                                               .arg(area.height())
                                               .arg(steps)));
    }

private slots:
    // One box mode summed freely (Left Wall on, Right Wall off), 6 steps, on a 1280x800
    // screen and on a plot of 1280x777; ten box modes between both walls on a plot of
    // 1920x1061, several runs of up to 50 steps.
    void lastFrameIsTheLiteralFrame_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("plot");
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QList<int>>("steps");
        const Entry oneFreeBoxMode{QStringLiteral("169.681"), 1, false, true};
        const QList<int> upTo50{2, 7, 13, 20, 31, 50};
        QTest::addRow("one box mode, free, 1280x800 screen")
            << QSize(1280, 800) << QSize(1280, 781) << oneFreeBoxMode << QList<int>{6};
        QTest::addRow("one box mode, free, 1280x777 plot")
            << QSize(1280, 796) << QSize(1280, 777) << oneFreeBoxMode << QList<int>{6};
        QTest::addRow("ten box modes, velocity 139.4")
            << QSize(1920, 1080) << QSize(1920, 1061) << Entry{QStringLiteral("139.4"), 10, true, true} << upTo50;
        QTest::addRow("ten box modes, velocity 139.2")
            << QSize(1920, 1080) << QSize(1920, 1061) << Entry{QStringLiteral("139.2"), 10, true, true} << upTo50;
    }

    void lastFrameIsTheLiteralFrame() {
        QFETCH(QSize, screen);
        QFETCH(QSize, plot);
        QFETCH(Entry, entry);
        QFETCH(QList<int>, steps);
        XSession x(screen);
        QString error;
        QVERIFY2(x.Start(&error), qPrintable(error));
        FreeParticleUi ui(x);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        QVERIFY2(ui.Launch(tag), qPrintable(ui.Why()));
        Enter(ui, entry);
        if (QTest::currentTestFailed()) return;
        for (int count : steps) {
            CheckRun(x, ui, entry, plot, count, QStringLiteral("%1_%2_steps").arg(tag).arg(count));
            if (QTest::currentTestFailed()) return;
            QVERIFY2(ui.FocusPanel(), qPrintable(ui.Why()));
        }
    }
};

QTEST_GUILESS_MAIN(TestE2eExactRows)
#include "tst_e2e_exact_rows.moc"
