// SPDX-License-Identifier: GPL-3.0-or-later
// The persistent column worker: both parts run to their end, an exception from either
// part reaches the caller once both have finished, the worker's fault flags are
// reported, and the worker keeps serving jobs afterwards.
#include <QtTest>

#include <atomic>
#include <cfenv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "compute/column_worker.h"
#include "platform/rtl/fpguard.h"

namespace {

enum class Part { None, Caller, Worker, Both };

// A part that counts its runs and then throws "<name> failed" when asked to.
void RunPart(std::atomic<int>& runs, bool fail, const char* name) {
    ++runs;
    if (fail) throw std::runtime_error(std::string(name) + " failed");
}

// Runs a job on the worker in which failing throws; returns the message that reached
// the caller (empty when none) and counts each part's runs.
QString RunJob(ColumnWorker& worker, Part failing, std::atomic<int>& callerRuns, std::atomic<int>& workerRuns) {
    const bool callerFails = failing == Part::Caller || failing == Part::Both;
    const bool workerFails = failing == Part::Worker || failing == Part::Both;
    try {
        worker.RunBoth([&] { RunPart(callerRuns, callerFails, "caller"); },
                       [&] { RunPart(workerRuns, workerFails, "worker"); });
    } catch (const std::runtime_error& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

}  // namespace

Q_DECLARE_METATYPE(Part)

class TestColumnWorker : public QObject {
    Q_OBJECT
private slots:
    void exceptionsReachTheCaller_data() {
        QTest::addColumn<Part>("failing");
        QTest::addColumn<QString>("message");
        QTest::addRow("none") << Part::None << QString();
        QTest::addRow("worker") << Part::Worker << QStringLiteral("worker failed");
        QTest::addRow("caller") << Part::Caller << QStringLiteral("caller failed");
        // Both parts in one thread would stop at the caller's part: its exception wins.
        QTest::addRow("both") << Part::Both << QStringLiteral("caller failed");
    }

    // Both parts run to their end whichever throws; the exception reaches the caller, and
    // the same worker then runs a clean job and reports nothing.
    void exceptionsReachTheCaller() {
        QFETCH(Part, failing);
        QFETCH(QString, message);
        ColumnWorker worker;
        std::atomic<int> callerRuns = 0;
        std::atomic<int> workerRuns = 0;
        QCOMPARE(RunJob(worker, failing, callerRuns, workerRuns), message);
        QCOMPARE(callerRuns.load(), 1);
        QCOMPARE(workerRuns.load(), 1);
        QCOMPARE(RunJob(worker, Part::None, callerRuns, workerRuns), QString());
        QCOMPARE(callerRuns.load(), 2);
        QCOMPARE(workerRuns.load(), 2);
    }

    // A fault flag raised on the worker comes back as its bit, and leaves the caller's
    // own flags alone; a later clean job reports no fault.
    void workerFaultFlagsAreReported() {
        ColumnWorker worker;
        volatile double zero = 0;
        double quotient = 0;
        rtl::ClearFpFaults();
        const int faults = worker.RunBoth([] {}, [&] { quotient = 1 / zero; });
        QCOMPARE(faults, FE_DIVBYZERO);
        QVERIFY(std::isinf(quotient));
        QCOMPARE(std::fetestexcept(FE_DIVBYZERO), 0);
        QCOMPARE(worker.RunBoth([] {}, [] {}), 0);
    }

    // An exception after a fault flag: the exception reaches the caller, and the next
    // job starts from clear flags.
    void workerClearsItsFlagsAfterAnException() {
        ColumnWorker worker;
        volatile double zero = 0;
        double quotient = 0;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, worker.RunBoth([] {}, [&] {
            quotient = 1 / zero;
            throw std::runtime_error("worker failed");
        }));
        QVERIFY(std::isinf(quotient));
        QCOMPARE(worker.RunBoth([] {}, [] {}), 0);
    }
};

QTEST_APPLESS_MAIN(TestColumnWorker)
#include "tst_column_worker.moc"
