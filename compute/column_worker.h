// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A persistent second thread for the column loops of a frame. Starting a thread for
// every frame costs tens of microseconds; handing a job to a waiting thread costs a
// few. The caller runs its own share meanwhile and waits for the worker's share.
//
// The browser build has no threads: there both parts run on the caller
// (column_worker_caller_only.cpp).
//
// Floating-point status flags are per thread: the worker clears its flags before a job
// and reports the fault flags the job raised, for the caller to raise on its own thread.
// Likewise an exception the job throws is caught on the worker and thrown again on the
// caller.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class ColumnWorker {
public:
    ColumnWorker() = default;
    ColumnWorker(const ColumnWorker&) = delete;
    ColumnWorker& operator=(const ColumnWorker&) = delete;
    ~ColumnWorker();

    // Runs workerPart on the worker thread and callerPart on the calling thread, and
    // returns when both have finished: the fault flags (FE_* bits) workerPart raised.
    // Where no second thread can be had, both parts run on the caller, and their flags
    // are left in the caller's own.
    // A part that throws ends with its exception only once the other part has finished
    // too; the exception is then thrown here, on the caller. Where both throw, the
    // caller's exception wins, as when both run on the caller one after the other. The
    // worker stays usable.
    // Re-entrant: a call made while another is in progress (from either part of that
    // call, or from another thread) runs both of its parts on its own caller, one after
    // the other, as without a second thread. The worker thread serves one call at a time.
    int RunBoth(const std::function<void()>& callerPart, const std::function<void()>& workerPart);

    // Whether a second thread is worth asking for on this machine.
    static bool HasSecondCore();

private:
    bool EnsureStarted();
    void Loop();
    int RunOnWorker(const std::function<void()>& callerPart, const std::function<void()>& workerPart);

    // Set while a call has the worker thread; a call that cannot set it runs alone.
    std::atomic<bool> busy_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::thread thread_;
    const std::function<void()>* job_ = nullptr;
    int jobFaults_ = 0;
    std::exception_ptr jobError_;
    bool finished_ = false;
    bool stopping_ = false;
    bool failedToStart_ = false;
};

// The worker the frame computations share; it lives until the program ends.
ColumnWorker& FrameWorker();
