// SPDX-License-Identifier: GPL-3.0-or-later
// The persistent column worker: both parts run to their end, an exception from either
// part reaches the caller once both have finished, the worker's fault flags are
// reported, the worker keeps serving jobs afterwards, and a nested or concurrent call
// runs both of its parts on its own caller.
#include <QtTest>

#include <atomic>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

// Runs body on a thread of its own and waits for it at most bound. False when it did
// not finish: the thread is then left behind, hung, with everything it holds, so the
// test fails instead of hanging. body must not throw.
bool FinishesWithin(std::function<void()> body, std::chrono::seconds bound) {
    struct Done {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };
    auto done = std::make_shared<Done>();
    std::thread([body = std::move(body), done] {
        body();
        std::lock_guard<std::mutex> lock(done->mutex);
        done->done = true;
        done->finished.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(done->mutex);
    return done->finished.wait_for(lock, bound, [&] { return done->done; });
}

// Long enough for a hang, far beyond what a few hundred small jobs take under load.
constexpr std::chrono::seconds kHangBound{20};
constexpr int kRounds = 200;

// Where a call made inside a call of RunBoth comes from.
enum class NestedIn { CallerPart, WorkerPart };

// One call's record: how often each part ran, and on which thread.
struct CallRecord {
    std::atomic<int> callerRuns = 0;
    std::atomic<int> workerRuns = 0;
    std::thread::id caller;        // the thread that called RunBoth
    std::thread::id callerThread;  // where callerPart ran
    std::thread::id workerThread;  // where workerPart ran

    std::function<void()> CallerPart() {
        return [this] {
            callerThread = std::this_thread::get_id();
            ++callerRuns;
        };
    }
    std::function<void()> WorkerPart() {
        return [this] {
            workerThread = std::this_thread::get_id();
            ++workerRuns;
        };
    }
    int Run(ColumnWorker& worker) {
        caller = std::this_thread::get_id();
        return worker.RunBoth(CallerPart(), WorkerPart());
    }
    bool RanOnceEach() const { return callerRuns == 1 && workerRuns == 1; }
    bool RanOnItsCaller() const { return callerThread == caller && workerThread == caller; }
};

// Rounds of an outer call whose caller or worker part makes an inner call on the same
// worker. Kept on the heap: a hung round leaves its thread holding it.
struct NestedRounds {
    ColumnWorker worker;
    std::vector<CallRecord> outer = std::vector<CallRecord>(kRounds);
    std::vector<CallRecord> inner = std::vector<CallRecord>(kRounds);

    void Run(NestedIn where) {
        for (int round = 0; round < kRounds; ++round) {
            CallRecord& out = outer[round];
            const auto nested = [&, round] { inner[round].Run(worker); };
            const std::function<void()> callerPart = [&, nested] {
                out.CallerPart()();
                if (where == NestedIn::CallerPart) nested();
            };
            const std::function<void()> workerPart = [&, nested] {
                out.WorkerPart()();
                if (where == NestedIn::WorkerPart) nested();
            };
            out.caller = std::this_thread::get_id();
            worker.RunBoth(callerPart, workerPart);
        }
    }
};

// Two threads calling RunBoth on one worker at the same time, round after round.
struct ConcurrentRounds {
    ColumnWorker worker;
    std::vector<CallRecord> calls[2] = {std::vector<CallRecord>(kRounds), std::vector<CallRecord>(kRounds)};

    void Run() {
        std::latch start(2);
        const auto calling = [&](std::vector<CallRecord>& records) {
            start.arrive_and_wait();
            for (CallRecord& call : records) call.Run(worker);
        };
        std::thread other(calling, std::ref(calls[1]));
        calling(calls[0]);
        other.join();
    }
};

// The rounds among records whose parts did not run once each.
int Missed(const std::vector<CallRecord>& records) {
    int missed = 0;
    for (const CallRecord& call : records) missed += call.RanOnceEach() ? 0 : 1;
    return missed;
}

}  // namespace

Q_DECLARE_METATYPE(Part)
Q_DECLARE_METATYPE(NestedIn)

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
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, worker.RunBoth([] {},
                                                                    [&] {
                                                                        quotient = 1 / zero;
                                                                        throw std::runtime_error("worker failed");
                                                                    }));
        QVERIFY(std::isinf(quotient));
        QCOMPARE(worker.RunBoth([] {}, [] {}), 0);
    }

    void nestedCallRunsOnItsCaller_data() {
        QTest::addColumn<NestedIn>("where");
        QTest::addRow("from the caller part") << NestedIn::CallerPart;
        QTest::addRow("from the worker part") << NestedIn::WorkerPart;
    }

    // A call made inside a part of another call returns, having run both of its parts on
    // the thread that made it; the outer call's parts run once each, and afterwards the
    // worker thread serves a plain call again.
    void nestedCallRunsOnItsCaller() {
        QFETCH(NestedIn, where);
        auto rounds = std::make_shared<NestedRounds>();
        QVERIFY2(FinishesWithin([rounds, where] { rounds->Run(where); }, kHangBound), "a nested call hung");
        QCOMPARE(Missed(rounds->outer), 0);
        QCOMPARE(Missed(rounds->inner), 0);
        for (const CallRecord& call : rounds->inner) QVERIFY(call.RanOnItsCaller());
        CallRecord plain;
        QCOMPARE(plain.Run(rounds->worker), 0);
        QVERIFY(plain.RanOnceEach());
        QCOMPARE(plain.callerThread, plain.caller);
        QVERIFY(plain.workerThread != plain.caller);
    }

    // Two threads calling at once: every call returns after both of its parts ran once,
    // its caller part on its caller; the call that got the worker thread ran its worker
    // part there.
    void concurrentCallsEachRunBothParts() {
        auto rounds = std::make_shared<ConcurrentRounds>();
        QVERIFY2(FinishesWithin([rounds] { rounds->Run(); }, kHangBound), "concurrent calls hung");
        int onWorkerThread = 0;
        for (const std::vector<CallRecord>& records : rounds->calls) {
            QCOMPARE(Missed(records), 0);
            for (const CallRecord& call : records) {
                QCOMPARE(call.callerThread, call.caller);
                onWorkerThread += call.workerThread != call.caller ? 1 : 0;
            }
        }
        QVERIFY(onWorkerThread > 0);
    }
};

QTEST_APPLESS_MAIN(TestColumnWorker)
#include "tst_column_worker.moc"
