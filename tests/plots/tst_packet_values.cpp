// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "plots/frame_cache.h"
#include "plots/packet_plots.h"
#include "plots/packet_values.h"
#include "state/simulation_state.h"
#include "tests/plots/literal_packet.h"
#include "tests/support/default_run.h"

// Checks the column values of the free and wall packets for P, Im and Re against closed forms
// written out in the tests or in the literal reference. A test first fills the global
// SimulationState, directly or through the fixtures, then calls the value routines or the quantity
// and point functions beneath them, which read that state. The state must therefore be complete,
// frame time included, before any quantity or expected value is computed. Two exponents run
// through the cases: E for the components and E_P = 2 E for the free density, each cut to 0 above
// 100. The last test checks which floating-point flags bad parameters raise.
Q_DECLARE_METATYPE(Curve)

namespace {

constexpr double kPi = std::numbers::pi;
// Marks "no value given" in the data tables. It has to be tested with isnan, since a NaN compares
// unequal even to itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Inexact and underflow are left out of the mask, so the ordinary rounding of a good frame does
// not fail the checks that demand no flag.
constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The state as the Start command and the run leave it for a frame at time t.
void SetUpRun(double t, double mass = 0.1, double planck = 100) {
    fixture::SetParticle(mass, 5, 0.1, planck);
    // Literals in the tests below depend on these arguments: the packet starts at column 1000 div
    // 4 = 250, which is x = 250 / 0.04 = 6250, and the wall stands at column 1000 * 9 div 10 =
    // 900, which is x = 22500. Change the width or the zoom and those numbers must change too.
    fixture::SetPlot(1000, 600, 0.04);
    fixture::SetFrameTime(t);
}

// Computes a whole curve for the state as it stands at the call. The cache is new each time, so
// nothing computed for an earlier curve or frame time can reach the result.
std::vector<double> Values(bool wall, Curve curve) {
    std::vector<double> out;
    FrameCache cache;
    (wall ? WallPacketValues : PacketValues)(cache, SimulationState, curve, PlotSwitches{}, out);
    return out;
}

// E(xi) of the components, written out here from the formula.
double Exponent(double xi) {
    // Reads the live state, so a result is valid only until the test changes the time or the
    // particle. The products are grouped so that the cut-off cases come out as exactly 100: d = 40
    // with Alpha = Sigma = 4 gives 6400 / 64.
    const TSimulationState& s = SimulationState;
    const double d = xi - s.Velocity0 * s.SimTime;
    return ((d * d) * s.Alpha) / (4 * (s.Sigma * s.Sigma));
}

bool AllFinite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

}  // namespace

class TestPacketValues : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each of its data rows, so no row sees the
    // state that an earlier one left behind.
    void init() { SimulationState = TSimulationState{}; }

    void columnGeometry_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("q");
        QTest::addRow("1000") << 1000 << 250;
        QTest::addRow("1023 truncates") << 1023 << 255;
        QTest::addRow("3") << 3 << 0;
    }
    void columnGeometry() {
        QFETCH(int, width);
        QFETCH(int, q);
        SetUpRun(0);
        fixture::SetPlot(width, 600, 0.04);
        const PacketQuantities k = MakePacketQuantities(SimulationState, false);
        QCOMPARE(k.q, q);
        // Exact equality is intended here and in the next two checks: the start and the columns
        // are the same quotients by the zoom, so the packet's own column has an offset of exactly
        // 0.
        QVERIFY(k.x0 == q / 0.04);
        QVERIFY(ColumnX(k, 7) == 7 / 0.04);
        QVERIFY(ColumnXi(k, q) == 0.0);
        // c is the start minus the wall. For width 1023 the start column is 255 and the wall
        // column 9207 div 10 = 920, and 255 - 920 = -665. Both divisions truncate, and a wall
        // rounded to 921 would miss by 25 units of x. The tolerance allows for c being formed from
        // rounded positions.
        if (width == 1023) QVERIFY(std::abs(k.c - (-665 / 0.04)) <= 1e-9);
    }

    void valueCount_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addRow("negative width") << -5 << 0;
        QTest::addRow("zero width") << 0 << 1;
        QTest::addRow("seven") << 7 << 8;
    }
    void valueCount() {
        QFETCH(int, width);
        QFETCH(int, count);
        SetUpRun(0);
        SimulationState.PlotWidth = width;
        for (bool wall : {false, true}) {
            for (Curve curve : {Curve::P, Curve::Im, Curve::Re}) {
                // The vector starts with three entries, so a routine has to shrink it for widths
                // -5 and 0 (to 0 and 1 values) and grow it for width 7 (to 8). One that only
                // appended would fail.
                std::vector<double> out(3, 1.0);
                FrameCache cache;
                (wall ? WallPacketValues : PacketValues)(cache, SimulationState, curve, PlotSwitches{}, out);
                QCOMPARE(static_cast<int>(out.size()), count);
            }
        }
    }

    // At SimTime 0 the packet sits at column q: P = pi/Sigma, Re = A, Im = A sin(2 pi).
    void firstFrameCentre() {
        SetUpRun(0);
        const PacketQuantities k = MakePacketQuantities(SimulationState, true);
        QVERIFY(k.B == 0.0);
        QVERIFY(k.S == 0.0);
        QVERIFY(k.C == 0.0);
        // S is 0 and not positive, so phi takes the branch 2 pi - C, here 2 pi and not 0. The sine
        // of the rounded 2 pi is a tiny nonzero number, hence the tolerance on Im below.
        QVERIFY(k.phi == 2 * kPi);
        QVERIFY(k.A == std::sqrt(kPi / SimulationState.Sigma));
        const int q = 250;
        QVERIFY(Values(false, Curve::P)[q] == kPi / SimulationState.Sigma);
        QVERIFY(std::abs(Values(false, Curve::Re)[q] - k.A) <= 1e-15 * k.A);
        QVERIFY(std::abs(Values(false, Curve::Im)[q]) <= 1e-15 * k.A);
    }

    // At SimTime 0, Q = -K0 xi: Re = A e^-E cos(K0 xi) and Im = -A e^-E sin(K0 xi).
    void firstFrameClosedForm() {
        SetUpRun(0);
        const double A = std::sqrt(kPi / SimulationState.Sigma);
        const std::vector<double> im = Values(false, Curve::Im);
        const std::vector<double> re = Values(false, Curve::Re);
        int evaluated = 0, cut = 0;
        for (int i = 0; i <= 1000; ++i) {
            const double xi = i / 0.04 - 6250;
            const double E = Exponent(xi);
            // Columns with E from 99 to 101 are left unchecked, so a rounding difference between
            // this E and the program's cannot put a column on the wrong side of the cut-off at
            // 100. The componentCutOff cases cover the limit itself.
            if (E < 99) {
                ++evaluated;
                const double env = A * std::exp(-E);
                QVERIFY2(std::abs(re[i] - env * std::cos(0.005 * xi)) <= 1e-12 * A, qPrintable(QString::number(i)));
                // The plus sign is the minus of Im = -A e^-E sin(K0 xi) moved across the
                // subtraction. K0 is 0.005 for the default particle.
                QVERIFY2(std::abs(im[i] + env * std::sin(0.005 * xi)) <= 1e-12 * A, qPrintable(QString::number(i)));
            } else if (E > 101) {
                ++cut;
                QVERIFY(re[i] == 0.0 && im[i] == 0.0);
            }
        }
        // The counts keep the loop from passing with few columns checked. E reaches 100 about 253
        // columns from column 250, so roughly the first half of the plot is evaluated and the rest
        // is cut.
        QVERIFY(evaluated > 400);
        QVERIFY(cut > 400);
    }

    // Later frames, where B and the xi^2 B term of Q are not 0 and phi is C or 2 pi - C:
    // Im = A e^-E sin(phi + Q) and Re = A e^-E cos(phi + Q), written out in the
    // literal reference, at every column the cut-off leaves.
    void laterFrameClosedForm_data() {
        QTest::addColumn<double>("t");
        QTest::addRow("t 500, phi = C") << 500.0;
        QTest::addRow("t -300, phi = 2 pi - C") << -300.0;
    }
    void laterFrameClosedForm() {
        QFETCH(double, t);
        SetUpRun(t);
        const literal::PacketTerms terms = literal::PacketTermsNow();
        // Proves that the case has a nonzero B, since with B = 0 the xi^2 term would vanish and a
        // mistake in it would go unseen.
        QVERIFY(terms.B != 0.0);
        const std::vector<double> im = Values(false, Curve::Im);
        const std::vector<double> re = Values(false, Curve::Re);
        int evaluated = 0;
        for (int i = 0; i <= 1000; ++i) {
            const literal::Psi psi = literal::PacketPsi(terms, i / 0.04 - 6250);
            // Skips the columns that the reference cuts off. A column on which the two disagree at
            // the limit would hold at most about A e^-100, far below the tolerance used here.
            if (psi.Im == 0.0 && psi.Re == 0.0) continue;
            ++evaluated;
            QVERIFY2(std::abs(im[i] - psi.Im) <= 1e-12 * terms.A, qPrintable(QString("Im at column %1").arg(i)));
            QVERIFY2(std::abs(re[i] - psi.Re) <= 1e-12 * terms.A, qPrintable(QString("Re at column %1").arg(i)));
        }
        QVERIFY(evaluated > 100);
    }

    // s is clamped to [-1, 1]; phi = C exactly when S > 0, else 2 pi - C.
    void phaseAngle_data() {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("clamped");  // NaN: s lies inside [-1, 1]
        QTest::addColumn<bool>("phiIsC");
        QTest::addRow("s inside, positive") << 100.0 << kNaN << true;
        QTest::addRow("s inside, negative") << -100.0 << kNaN << false;
        QTest::addRow("s above 1") << 10000.0 << 1.0 << true;
        QTest::addRow("s below -1") << -10000.0 << -1.0 << false;
    }
    void phaseAngle() {
        QFETCH(double, t);
        QFETCH(double, clamped);
        QFETCH(bool, phiIsC);
        SetUpRun(t);
        const TSimulationState& s = SimulationState;
        const double raw = (s.Planck * t) / ((2 * s.Mass) * s.Sigma);
        // Cleared after raw is computed, so that only the program's own arithmetic counts. In the
        // clamped cases this shows that an s beyond 1 in size raises no invalid-operation flag on
        // its way to S, which ends at plus or minus pi / 2.
        std::feclearexcept(FE_ALL_EXCEPT);
        const PacketQuantities k = MakePacketQuantities(s, true);
        const std::vector<double> im = Values(true, Curve::Im);
        QCOMPARE(std::fetestexcept(kFaults), 0);
        QVERIFY(AllFinite(im));
        if (std::isnan(clamped)) {
            QVERIFY(std::abs(raw) < 1);
            QVERIFY(k.s == raw);
        } else {
            QVERIFY(std::abs(raw) > 1);
            QVERIFY(k.s == clamped);
            QVERIFY(k.S == clamped * kPi / 2);
        }
        const double C = std::acos(s.Alpha / s.Sigma);
        // C is above 0 only while Alpha / Sigma is below 1, so these cases test a real angle and
        // not the C = 0 of the first frame.
        QVERIFY(C > 0);
        QVERIFY(k.C == C);
        QVERIFY(k.phi == (phiIsC ? C : 2 * kPi - C));
    }

    // Components: an exponent of exactly 100 is evaluated, one just above gives 0.
    void componentCutOff_data() {
        QTest::addColumn<double>("velocity");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("xi");
        QTest::addColumn<bool>("evaluated");
        QTest::addRow("E = 100") << 0.0 << 0.0 << 40.0 << true;
        QTest::addRow("E = 100, left") << 0.0 << 0.0 << -40.0 << true;
        // The packet has moved 2 * 5 = 10, so xi = 50 leaves d = 40 and E = 1600 / 16 = 100. The
        // next double above 50 leaves the next double above 40, whose square already rounds to
        // more than 1600.
        QTest::addRow("E = 100, drifted") << 2.0 << 5.0 << 50.0 << true;
        QTest::addRow("E just above 100") << 0.0 << 0.0 << std::nextafter(40.0, 100.0) << false;
        QTest::addRow("E just above 100, left") << 0.0 << 0.0 << std::nextafter(-40.0, -100.0) << false;
        QTest::addRow("E just above 100, drifted") << 2.0 << 5.0 << std::nextafter(50.0, 100.0) << false;
    }
    void componentCutOff() {
        QFETCH(double, velocity);
        QFETCH(double, t);
        QFETCH(double, xi);
        QFETCH(bool, evaluated);
        TSimulationState& s = SimulationState;
        s.Alpha = 4;
        s.Sigma = 4;  // E = (d * d) / 16
        s.Velocity0 = velocity;
        s.SimTime = t;
        s.Planck = 1;
        s.Mass = 1;
        s.K0 = 0.5;
        s.XZoom = 1;
        const double E = Exponent(xi);
        // Guards the case itself: if E were not exactly 100, or not above it, the row would no
        // longer test the limit.
        QVERIFY(evaluated ? E == 100.0 : E > 100.0);
        const PacketQuantities k = MakePacketQuantities(s, true);
        const PacketComponents parts = PacketParts(k, xi);
        QVERIFY(PacketIm(k, xi) == parts.Im);
        QVERIFY(PacketRe(k, xi) == parts.Re);
        if (evaluated) {
            const double expected = std::sqrt(kPi / 4) * std::exp(-100.0);
            QVERIFY(expected > 0);
            // The phase drops out of the modulus, so only the envelope sqrt(pi / Sigma) e^-100 is
            // compared, and to relative precision: an absolute tolerance would also accept 0.
            QVERIFY(std::abs(std::hypot(parts.Im, parts.Re) - expected) <= 1e-12 * expected);
        } else {
            QVERIFY(parts.Im == 0.0 && parts.Re == 0.0);
        }
    }

    // Density: its own exponent E_P of exactly 100 is evaluated, one just above gives 0.
    void densityCutOff_data() {
        QTest::addColumn<double>("xi");
        QTest::addColumn<bool>("evaluated");
        QTest::addRow("E_P = 100") << 40.0 << true;
        QTest::addRow("E_P just above 100") << std::nextafter(40.0, 100.0) << false;
    }
    void densityCutOff() {
        QFETCH(double, xi);
        QFETCH(bool, evaluated);
        TSimulationState& s = SimulationState;
        s.Alpha = 8;
        s.Sigma = 8;  // E_P = (d * d) / 16
        s.XZoom = 1;
        // The density's exponent divides by 2 Sigma^2 where E divides by 4 Sigma^2, so with Alpha
        // = Sigma = 8 an offset of 40 again gives exactly 100.
        const double EP = ((xi * xi) * s.Alpha) / (2 * (s.Sigma * s.Sigma));
        QVERIFY(evaluated ? EP == 100.0 : EP > 100.0);
        const double P = PacketDensity(MakePacketQuantities(s, false), xi);
        if (evaluated) {
            const double expected = std::exp(-100.0) * kPi / 8;
            QVERIFY(std::abs(P - expected) <= 1e-12 * expected);
        } else {
            QVERIFY(P == 0.0);
        }
    }

    // E_P = 2 E: columns with 50 < E <= 100 keep their components but have P = 0.
    void densityCutsOffFirst_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("densityZero");
        QTest::addRow("E about 35") << 400 << false;
        QTest::addRow("E about 56") << 440 << true;
        QTest::addRow("E about 76") << 470 << true;
        QTest::addRow("E about 98") << 500 << true;
    }
    void densityCutsOffFirst() {
        QFETCH(int, column);
        QFETCH(bool, densityZero);
        SetUpRun(0);
        const double xi = column / 0.04 - 6250;
        const double E = Exponent(xi);
        QVERIFY(E <= 100);
        // Ties the expected zero to the actual exponent. Column 440 has xi = 4750 and E about 56,
        // so E_P is about 112 and the density is cut; column 400 has E about 35 and E_P about 70,
        // and keeps it.
        QCOMPARE(E > 50, densityZero);
        const double A = std::sqrt(kPi / SimulationState.Sigma);
        const double modulus = std::hypot(Values(false, Curve::Im)[column], Values(false, Curve::Re)[column]);
        QVERIFY(std::abs(modulus - A * std::exp(-E)) <= 1e-12 * A * std::exp(-E));
        const double P = Values(false, Curve::P)[column];
        QCOMPARE(P == 0.0, densityZero);
    }

    // Where both are evaluated, P = Re^2 + Im^2.
    void densityIsSquaredModulus_data() {
        QTest::addColumn<double>("t");
        QTest::addRow("start") << 0.0;
        QTest::addRow("t 500") << 500.0;
        QTest::addRow("t 3000") << 3000.0;
    }
    void densityIsSquaredModulus() {
        QFETCH(double, t);
        SetUpRun(t);
        const std::vector<double> p = Values(false, Curve::P);
        const std::vector<double> im = Values(false, Curve::Im);
        const std::vector<double> re = Values(false, Curve::Re);
        int compared = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            // A zero density is no evidence about the components, which live on up to E = 100
            // while P stops at E = 50.
            if (p[i] == 0.0) continue;
            ++compared;
            const double m2 = re[i] * re[i] + im[i] * im[i];
            QVERIFY2(std::abs(p[i] - m2) <= 1e-12 * p[i], qPrintable(QString::number(i)));
        }
        QVERIFY(compared > 50);
    }

    // The wave function vanishes at the wall column and is 0 right of it.
    void wallColumn_data() {
        QTest::addColumn<double>("t");
        QTest::addRow("start, packet far away") << 0.0;
        QTest::addRow("packet at the wall") << 3000.0;
        QTest::addRow("packet past the wall") << 4000.0;
    }
    void wallColumn() {
        QFETCH(double, t);
        SetUpRun(t);
        const int wall = 900;
        const PacketQuantities k = MakePacketQuantities(SimulationState, true);
        const std::vector<double> p = Values(true, Curve::P);
        const std::vector<double> im = Values(true, Curve::Im);
        const std::vector<double> re = Values(true, Curve::Re);
        QVERIFY(std::abs(im[wall]) <= 1e-12 * k.A);
        QVERIFY(std::abs(re[wall]) <= 1e-12 * k.A);
        // The density is a squared modulus, so its tolerance scales with A squared where those of
        // the components scale with A.
        QVERIFY(std::abs(p[wall]) <= 1e-12 * k.A * k.A);
        // Right of the wall the comparison is exact, unlike at the wall column, where two terms
        // cancel only up to rounding.
        for (int i = wall + 1; i <= 1000; ++i) QVERIFY(p[i] == 0.0 && im[i] == 0.0 && re[i] == 0.0);
        if (t > 0) {
            // The direct packet is strong at the wall, so the zero comes from the mirror.
            const PacketComponents direct = PacketParts(k, ColumnXi(k, wall));
            QVERIFY(std::hypot(direct.Im, direct.Re) > 1e-2 * k.A);
            QVERIFY(p[wall - 1] > 0);
        }
    }

    // While the mirror term is cut off, the wall packet equals the free one.
    void farFromWall() {
        SetUpRun(0);
        const double A = std::sqrt(kPi / SimulationState.Sigma);
        const std::vector<double> freeP = Values(false, Curve::P);
        const std::vector<double> freeIm = Values(false, Curve::Im);
        const std::vector<double> freeRe = Values(false, Curve::Re);
        const std::vector<double> p = Values(true, Curve::P);
        const std::vector<double> im = Values(true, Curve::Im);
        const std::vector<double> re = Values(true, Curve::Re);
        int same = 0, wallOnly = 0;
        for (int i = 0; i <= 900; ++i) {
            const double x = i / 0.04;
            // The offset of the column's mirror image in the wall, 2 * 22500 - x, from the start.
            // It is smallest at column 900, where it is 16250 and its exponent is several hundred,
            // so the mirror term is cut at the columns checked here.
            const double mirror = 2 * 22500 - x - 6250;
            if (Exponent(mirror) <= 100) continue;
            QVERIFY(im[i] == freeIm[i]);
            QVERIFY(re[i] == freeRe[i]);
            const double E = Exponent(x - 6250);
            // The wall density follows the components' cut-off at E = 100, not the free density's
            // at E = 50. Where both exist they agree only up to rounding; between the two limits
            // the free one is 0 and the wall one is A^2 e^-2E.
            if (freeP[i] != 0.0) {
                ++same;
                QVERIFY(std::abs(p[i] - freeP[i]) <= 1e-12 * freeP[i]);
            } else if (E > 50 && E <= 100) {
                ++wallOnly;
                QVERIFY(p[i] > 0);
                QVERIFY(std::abs(p[i] - A * A * std::exp(-2 * E)) <= 1e-12 * p[i]);
            }
        }
        QVERIFY(same > 50);
        QVERIFY(wallOnly > 10);
    }

    // Outside the formulas' domain the values turn non-finite and raise the IEEE
    // flags the run turns into errors; inside it, or where a routine does not need
    // the failing quantity, no flag is raised.
    void domain_data() {
        QTest::addColumn<bool>("wall");
        QTest::addColumn<Curve>("curve");
        QTest::addColumn<double>("mass");
        QTest::addColumn<double>("planck");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("alpha");  // NaN: as the run derives it
        QTest::addColumn<double>("sigma");  // NaN: as the run derives it
        QTest::addColumn<int>("flags");     // one of these must be raised; 0: none at all
        // Sigma keeps its derived value, which equals Alpha at t 0, so raising Alpha alone lifts
        // Alpha / Sigma above 1.
        QTest::addRow("arccosine beyond 1, Im")
            << false << Curve::Im << 0.1 << 100.0 << 0.0 << 1.5e5 << kNaN << FE_INVALID;
        QTest::addRow("arccosine beyond 1, wall P")
            << true << Curve::P << 0.1 << 100.0 << 0.0 << 1.5e5 << kNaN << FE_INVALID;
        // Both are negative, so their ratio is 1 and the arccosine is in its domain; the invalid
        // operation is the square root of pi / Sigma.
        QTest::addRow("negative Sigma, Re") << false << Curve::Re << 0.1 << 100.0 << 0.0 << -1e5 << -1e5 << FE_INVALID;
        // s divides Planck t by 2 Mass Sigma: at t 1 a nonzero number over 0, which is a division
        // by zero, and at t 0, in the next row, 0 / 0, which is invalid.
        QTest::addRow("zero Mass, Im") << false << Curve::Im << 0.0 << 100.0 << 1.0 << 1e5 << 1e5 << FE_DIVBYZERO;
        QTest::addRow("zero Mass at t 0, wall Re")
            << true << Curve::Re << 0.0 << 100.0 << 0.0 << 1e5 << 1e5 << FE_INVALID;
        QTest::addRow("negative Planck, P")
            << false << Curve::P << 0.1 << -100.0 << 0.0 << kNaN << kNaN << (FE_OVERFLOW | FE_INVALID);
        QTest::addRow("negative Planck, Re")
            << false << Curve::Re << 0.1 << -100.0 << 0.0 << kNaN << kNaN << (FE_OVERFLOW | FE_INVALID);
        QTest::addRow("negative Mass, wall P")
            << true << Curve::P << -0.1 << 100.0 << 10.0 << kNaN << kNaN << (FE_OVERFLOW | FE_INVALID);
        QTest::addRow("free P ignores Mass and Planck") << false << Curve::P << 0.0 << 0.0 << 1.0 << 1e5 << 1e5 << 0;
        QTest::addRow("free P ignores the arccosine") << false << Curve::P << 0.1 << 100.0 << 0.0 << 1.5e5 << kNaN << 0;
        QTest::addRow("clamped s, wall Im") << true << Curve::Im << 0.1 << 100.0 << 1e4 << kNaN << kNaN << 0;
    }
    void domain() {
        QFETCH(bool, wall);
        QFETCH(Curve, curve);
        QFETCH(double, mass);
        QFETCH(double, planck);
        QFETCH(double, t);
        QFETCH(double, alpha);
        QFETCH(double, sigma);
        QFETCH(int, flags);
        // The fixtures get usable values in place of a zero Mass or Planck, and the zero is stored
        // afterwards. The derived quantities thus stay finite, and the fault arises in the routine
        // under test.
        SetUpRun(t, mass == 0 ? 0.1 : mass, planck == 0 ? 100 : planck);
        TSimulationState& s = SimulationState;
        s.Mass = mass;
        s.Planck = planck;
        if (!std::isnan(alpha)) s.Alpha = alpha;
        if (!std::isnan(sigma)) s.Sigma = sigma;
        std::vector<double> out;
        // Has to come after the setup, whose own arithmetic with negative parameters may raise
        // flags.
        std::feclearexcept(FE_ALL_EXCEPT);
        FrameCache cache;
        (wall ? WallPacketValues : PacketValues)(cache, SimulationState, curve, PlotSwitches{}, out);
        const int raised = std::fetestexcept(kFaults);
        QCOMPARE(static_cast<int>(out.size()), 1001);
        if (flags == 0) {
            QCOMPARE(raised, 0);
            QVERIFY(AllFinite(out));
            // Without this, a curve cut to 0 throughout would also pass as finite and free of
            // flags.
            QVERIFY(*std::max_element(out.begin(), out.end()) > 0);
        } else {
            // One of the listed flags is enough, and others may be raised with it.
            QVERIFY2((raised & flags) != 0, qPrintable(QString::number(raised)));
            QVERIFY(!AllFinite(out));
        }
    }
};

QTEST_APPLESS_MAIN(TestPacketValues)
#include "tst_packet_values.moc"
