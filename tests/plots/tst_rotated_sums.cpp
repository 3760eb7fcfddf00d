// SPDX-License-Identifier: GPL-3.0-or-later
// The plane-wave sums by phase rotation, on every instruction set the processor offers:
// they stay within their stated error bound of the literal sums, and the draw pass's
// values fall on exactly the rows of the literal values over long runs of frames, for
// the automatic, box-mode and hand-picked sets, free and at the wall, on full-HD and
// 4K plots. Where the rotation does not apply, the literal sums and their fault flags
// come back unchanged.
#include <QtTest>

#include <hwy/targets.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "compute/phase_rotation.h"
#include "plots/frame_curves.h"
#include "plots/plot_canvas.h"
#include "plots/wave_plots.h"
#include "plots/wave_sums.h"
#include "state/simulation_state.h"
#include "state/wave_set.h"
#include "tests/plots/standard_runs.h"
#include "tests/support/default_run.h"

namespace {

constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// BoxModesFree: the box modes (Left Wall on) summed freely (Right Wall off).
enum class Set { Automatic, AutomaticAtTheWall, BoxModes, BoxModesFree, HandPicked };

bool AtTheWall(Set set) { return set != Set::Automatic && set != Set::BoxModesFree; }

bool LeftWallOf(Set set) { return set == Set::BoxModes || set == Set::BoxModesFree; }

PlotSwitches SwitchesOf(Set set) {
    PlotSwitches switches;
    switches.Discrete = true;
    switches.RightWall = AtTheWall(set);
    switches.LeftWall = LeftWallOf(set);
    return switches;
}

// The control panel's initial particle (with the given initial velocity) on a plot of
// the given size, with the set built as at run start.
void SetUpRun(int width, int height, int count, Set set, double velocity0 = 5) {
    fixture::SetDefaultRun(width, height, 0.04);
    fixture::SetParticle(0.1, velocity0, 0.1, 100);
    if (set == Set::HandPicked) return standard_runs::PickByHand(count);
    const WaveSetChoice choice{true, LeftWallOf(set), false, std::to_string(count)};
    QCOMPARE(ChooseAndFillWaveSet(SimulationState, choice), WaveSetResult::Ready);
}

using ValuesFn = CurveValuesFn;

ValuesFn LiteralValues(Set set) { return AtTheWall(set) ? WallWavesValues : WavesValues; }

ValuesFn DrawValues(Set set) { return AtTheWall(set) ? WallWavesDrawValues : WavesDrawValues; }

const WaveColumnSums& Sums(WaveSumCache& cache, Set set, SumMethod method) {
    return AtTheWall(set) ? WallWaveSums(cache, SimulationState, LeftWallOf(set), method)
                          : FreeWaveSums(cache, SimulationState, method);
}

// The rows of the draw pass, written out from the mapping rules: P at
// round(h - (h P) / MaxP), Im and Re at round(h/2 - (((v - lo) h) / 2) / (hi - lo)) with
// the range shared by both parts (both are checked here); halves to even.
long long ExpectedRow(Curve curve, double v) {
    const TSimulationState& s = SimulationState;
    const double h = s.PlotHeight;
    if (curve == Curve::P) return s.MaxP == 0 ? 0 : std::llrint(std::nearbyint(h - (h * v) / s.MaxP));
    const double lo = s.MinIm < s.MinRe ? s.MinIm : s.MinRe;
    const double hi = s.MaxIm > s.MaxRe ? s.MaxIm : s.MaxRe;
    if (hi == lo) return std::llrint(std::nearbyint(h / 2));
    return std::llrint(std::nearbyint(h / 2 - (((v - lo) * h) / 2) / (hi - lo)));
}

// The first frame, as the run draws it: the scan of all three curves, term by term.
void DrawFirstFrame(FrameCache& cache, Set set) {
    SimulationState.SimTime = 0;
    raster::TBitmap bitmap(SimulationState.PlotWidth + 1, SimulationState.PlotHeight);
    ComposeCurves(cache, SimulationState, 0, bitmap, SwitchesOf(set));
}

// Compares, at time t, the draw pass's rows with the literal rows, and the rotated sums
// with the literal ones against the stated bound; returns the first failure, if any.
// The rotation must have been used.
QString CheckFrame(FrameCache& cache, Set set, double t) {
    SimulationState.SimTime = t;
    const PlotSwitches switches = SwitchesOf(set);
    std::vector<double> exact;
    std::vector<double> drawn;
    for (Curve curve : {Curve::P, Curve::Im, Curve::Re}) {
        LiteralValues(set)(cache, SimulationState, curve, switches, exact);
        DrawValues(set)(cache, SimulationState, curve, switches, drawn);
        if (drawn.size() != exact.size())
            return QString("%1 drawn columns instead of %2").arg(drawn.size()).arg(exact.size());
        for (std::size_t i = 1; i < exact.size(); ++i)
            if (ExpectedRow(curve, drawn[i]) != ExpectedRow(curve, exact[i]))
                return QString("t %1 curve %2 column %3: row %4 instead of %5")
                    .arg(t)
                    .arg(int(curve))
                    .arg(i)
                    .arg(ExpectedRow(curve, drawn[i]))
                    .arg(ExpectedRow(curve, exact[i]));
    }
    const WaveColumnSums& literal = Sums(cache.Sums, set, SumMethod::Literal);
    const WaveColumnSums& rotated = Sums(cache.Sums, set, SumMethod::Rotation);
    for (std::size_t i = 0; i < literal.Re.size(); ++i) {
        const double error =
            std::max(std::fabs(rotated.Re[i] - literal.Re[i]), std::fabs(rotated.Im[i] - literal.Im[i]));
        if (!(error <= rotated.ErrorBound))
            return QString("t %1 column %2: error %3 above the bound %4")
                .arg(t)
                .arg(i)
                .arg(error)
                .arg(rotated.ErrorBound);
    }
    if (rotated.Literal) return QString("t %1: the rotation was not used").arg(t);
    return {};
}

// Frames 1..frames of a run with the given time step, every stride-th of them checked.
QString CheckRun(Set set, double step, int frames, int stride) {
    FrameCache cache;
    DrawFirstFrame(cache, set);
    for (int frame = stride; frame <= frames; frame += stride) {
        const QString failure = CheckFrame(cache, set, frame * step);
        if (!failure.isEmpty()) return failure;
    }
    return {};
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](double x, double y) {
               return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
           });
}

// Rotated sums at time t computed afresh, in a cache of their own.
WaveColumnSums FreshRotatedSums(Set set, double t) {
    SimulationState.SimTime = t;
    WaveSumCache cache;
    return Sums(cache, set, SumMethod::Rotation);
}

QString Name(Set set) {
    switch (set) {
        case Set::Automatic: return "automatic";
        case Set::AutomaticAtTheWall: return "wall";
        case Set::BoxModes: return "box";
        case Set::BoxModesFree: return "box modes, free";
        case Set::HandPicked: return "hand-picked";
    }
    return {};
}

}  // namespace

Q_DECLARE_METATYPE(Set)

class TestRotatedSums : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { hwy::SetSupportedTargetsForTest(0); }

    // A few hundred frames at time steps 1 and 20; with many waves every few frames is
    // checked (the frames do not depend on each other), always across the same span.
    void drawsTheLiteralRows_data() {
        QTest::addColumn<Set>("set");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("stride");
        const struct { int width, height; } sizes[] = {{1920, 1061}, {3840, 2141}};
        const struct { int count, stride; } counts[] = {{10, 1}, {200, 4}, {1000, 20}};
        for (Set set : {Set::Automatic, Set::AutomaticAtTheWall, Set::BoxModes, Set::HandPicked})
            for (const auto& size : sizes)
                for (const auto& count : counts)
                    for (double step : {1.0, 20.0})
                        QTest::addRow("%s %dx%d %d waves step %g", qPrintable(Name(set)), size.width, size.height,
                                      count.count, step)
                            << set << size.width << size.height << count.count << step << count.stride;
    }

    void drawsTheLiteralRows() {
        QFETCH(Set, set);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, count);
        QFETCH(double, step);
        QFETCH(int, stride);
        SetUpRun(width, height, count, set);
        const QString failure = CheckRun(set, step, 300, stride);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Runs whose sums are subnormal (amplitudes below 1e-308): the rotation's error is
    // then set by the absolute rounding of numbers below DBL_MIN, not the relative one.
    // A 1280x800 screen's plot with one box mode summed freely; box modes between both
    // walls at initial velocities 139.4 and 139.2; one hand-picked wave of amplitude
    // 1e-311 (amplitude 0: as built).
    void subnormalSumsDrawTheLiteralRows_data() {
        QTest::addColumn<Set>("set");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("velocity0");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<int>("frames");
        QTest::addRow("one box mode, free, 1280x800 screen")
            << Set::BoxModesFree << 1280 << 777 << 169.681 << 1 << 0.0 << 5;
        QTest::addRow("box modes, velocity 139.4") << Set::BoxModes << 1920 << 1061 << 139.4 << 10 << 0.0 << 49;
        QTest::addRow("box modes, velocity 139.2") << Set::BoxModes << 1920 << 1061 << 139.2 << 10 << 0.0 << 49;
        QTest::addRow("one wave of amplitude 1e-311, free")
            << Set::Automatic << 1920 << 1061 << 5.0 << 1 << 1e-311 << 49;
        QTest::addRow("one wave of amplitude 1e-311, wall")
            << Set::HandPicked << 1920 << 1061 << 5.0 << 1 << 1e-311 << 49;
    }

    void subnormalSumsDrawTheLiteralRows() {
        QFETCH(Set, set);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, velocity0);
        QFETCH(int, count);
        QFETCH(double, amplitude);
        QFETCH(int, frames);
        SetUpRun(width, height, count, set, velocity0);
        if (amplitude != 0) SimulationState.WaveAmp[1] = amplitude;
        QVERIFY(std::fabs(SimulationState.WaveAmp[1]) < DBL_MIN);
        const QString failure = CheckRun(set, 1, frames, 1);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Every instruction set compiled in and present here gives the same sums to the
    // bit (the kernels use plain multiplications and additions, lane by lane), and the
    // literal rows.
    void everyInstructionSetAgrees_data() {
        QTest::addColumn<qint64>("target");
        for (std::int64_t target : hwy::SupportedAndGeneratedTargets())
            QTest::addRow("%s", hwy::TargetName(target)) << qint64(target);
    }

    void everyInstructionSetAgrees() {
        QFETCH(qint64, target);
        for (Set set : {Set::Automatic, Set::BoxModes}) {
            SetUpRun(1920, 1061, 200, set);
            const WaveColumnSums reference = FreshRotatedSums(set, 137);
            QVERIFY(!reference.Literal);
            hwy::SetSupportedTargetsForTest(target);
            QCOMPARE(phase_rotation::ActiveTargetName(), hwy::TargetName(target));
            const WaveColumnSums sums = FreshRotatedSums(set, 137);
            QVERIFY(SameBits(sums.Re, reference.Re));
            QVERIFY(SameBits(sums.Im, reference.Im));
            const QString failure = CheckRun(set, 20, 200, 10);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            hwy::SetSupportedTargetsForTest(0);
        }
    }

    // Inputs where the rotation does not apply, or faults: the literal sums, bit for bit
    // (NaN included), with the literal computation's fault flags and no error bound.
    void fallsBackToTheLiteralSums_data() {
        QTest::addColumn<Set>("set");
        QTest::addColumn<QString>("input");
        QTest::addColumn<double>("value");
        for (Set set : {Set::Automatic, Set::AutomaticAtTheWall}) {
            QTest::addRow("%s, overflowing phase", qPrintable(Name(set))) << set << "k" << 1.7e308;
            QTest::addRow("%s, infinite amplitude", qPrintable(Name(set))) << set << "amp" << HUGE_VAL;
            QTest::addRow("%s, NaN wave number", qPrintable(Name(set))) << set << "k" << std::nan("");
            QTest::addRow("%s, huge phase", qPrintable(Name(set))) << set << "k" << 1e12;
            QTest::addRow("%s, huge amplitudes", qPrintable(Name(set))) << set << "amp" << 1e200;
            QTest::addRow("%s, tiny zoom", qPrintable(Name(set))) << set << "zoom" << 1e-310;
            QTest::addRow("%s, NaN time", qPrintable(Name(set))) << set << "time" << std::nan("");
        }
    }

    void fallsBackToTheLiteralSums() {
        QFETCH(Set, set);
        QFETCH(QString, input);
        QFETCH(double, value);
        SetUpRun(1000, 600, 50, set);
        TSimulationState& s = SimulationState;
        s.SimTime = 3;
        if (input == "k") s.WaveK[7] = value;
        if (input == "amp") s.WaveAmp[7] = value;
        if (input == "zoom") s.XZoom = value;
        if (input == "time") s.SimTime = value;
        WaveSumCache cache;
        std::feclearexcept(FE_ALL_EXCEPT);
        const WaveColumnSums literal = Sums(cache, set, SumMethod::Literal);
        const int literalFlags = std::fetestexcept(kFaultFlags);
        std::feclearexcept(FE_ALL_EXCEPT);
        const WaveColumnSums rotated = Sums(cache, set, SumMethod::Rotation);
        QCOMPARE(std::fetestexcept(kFaultFlags), literalFlags);
        QVERIFY(rotated.Literal);
        QCOMPARE(rotated.ErrorBound, 0.0);
        QVERIFY(SameBits(rotated.Re, literal.Re));
        QVERIFY(SameBits(rotated.Im, literal.Im));
        std::feclearexcept(FE_ALL_EXCEPT);
    }

    // The literal sums at one column, asked of the rotated sums (or of a copy of them),
    // are those of the literal computation; 0 outside the box.
    void literalSumsAtAColumn_data() {
        QTest::addColumn<Set>("set");
        for (Set set : {Set::Automatic, Set::AutomaticAtTheWall, Set::BoxModes})
            QTest::addRow("%s", qPrintable(Name(set))) << set;
    }

    void literalSumsAtAColumn() {
        QFETCH(Set, set);
        SetUpRun(1000, 600, 300, set);
        SimulationState.SimTime = 41;
        WaveSumCache cache;
        const WaveColumnSums literal = Sums(cache, set, SumMethod::Literal);
        // A copy answers for its own inputs, also after the cache has moved on.
        const WaveColumnSums rotated = Sums(cache, set, SumMethod::Rotation);
        SimulationState.SimTime = 42;
        QVERIFY(!Sums(cache, set, SumMethod::Rotation).Literal);
        QVERIFY(!rotated.Literal);
        for (int i : {0, 1, 50, 99, 100, 101, 255, 256, 257, 500, 899, 900, 901, 1000}) {
            const ColumnSum sum = rotated.LiteralAt(i);
            QCOMPARE(std::bit_cast<std::uint64_t>(sum.Re), std::bit_cast<std::uint64_t>(literal.Re[i]));
            QCOMPARE(std::bit_cast<std::uint64_t>(sum.Im), std::bit_cast<std::uint64_t>(literal.Im[i]));
        }
    }

    // A value on a rounding boundary, or within the error of one, is re-evaluated; one
    // far from every boundary is not.
    void rowMappingSeesRoundingBoundaries_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("error");
        QTest::addColumn<bool>("mayChange");
        // P mapping with h = 100 and MaxP = 4: row = 100 - 25 P.
        QTest::addRow("on a boundary") << 0.02 << 0.0 << true;         // row 99.5
        QTest::addRow("far from one") << 0.04 << 1e-12 << false;       // row 99
        QTest::addRow("error reaches one") << 0.0399 << 0.01 << true;  // 99.0025 +- 0.25
        QTest::addRow("just inside the margin") << 0.02 + 1e-9 << 1e-15 << true;
        QTest::addRow("not finite") << std::nan("") << 0.0 << true;
    }

    void rowMappingSeesRoundingBoundaries() {
        QFETCH(double, value);
        QFETCH(double, error);
        QFETCH(bool, mayChange);
        SimulationState.PlotHeight = 100;
        SimulationState.MaxP = 4;
        const RowMapping rows(SimulationState, Curve::P, PlotSwitches{});
        QCOMPARE(rows.MayChangeRow(value, error), mayChange);
    }
};

QTEST_APPLESS_MAIN(TestRotatedSums)
#include "tst_rotated_sums.moc"
