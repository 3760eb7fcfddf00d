// SPDX-License-Identifier: GPL-3.0-or-later
// The phase-rotation kernels on every instruction set compiled in and offered by this
// processor: every column's sums are bit for bit the values written out one column at
// a time, for term counts around the kernels' blocks and column counts around a group
// and a tile.
#include <QtTest>

#include <hwy/targets.h>

#include "compute/phase_rotation.h"
#include "tests/compute/phase_rotation_check.h"

class TestPhaseRotation : public QObject {
    Q_OBJECT
private slots:
    void matchesTheWrittenOutValues_data() {
        QTest::addColumn<qint64>("target");
        for (const int64_t target : hwy::SupportedAndGeneratedTargets())
            QTest::addRow("%s", hwy::TargetName(target)) << static_cast<qint64>(target);
    }

    void matchesTheWrittenOutValues() {
        QFETCH(qint64, target);
        hwy::SetSupportedTargetsForTest(target);
        QCOMPARE(phase_rotation::ActiveTargetName(), hwy::TargetName(target));
        const std::string failure = phase_rotation_check::CheckActiveTarget();
        hwy::SetSupportedTargetsForTest(0);
        QCOMPARE(QString::fromStdString(failure), QString());
    }
};

QTEST_APPLESS_MAIN(TestPhaseRotation)
#include "tst_phase_rotation.moc"
