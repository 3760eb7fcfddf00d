// SPDX-License-Identifier: GPL-3.0-or-later
#include "compute/column_worker.h"

#include <system_error>
#include <utility>

#include "platform/rtl/fpguard.h"

namespace {

// Both parts on the calling thread, one after the other; their flags stay its own.
int RunAlone(const std::function<void()>& callerPart, const std::function<void()>& workerPart) {
    callerPart();
    workerPart();
    return 0;
}

}  // namespace

ColumnWorker::~ColumnWorker() {
    {
        // Setting the flag under the mutex keeps it from slipping in between the worker's test of
        // its condition and its sleep, where the wake-up would be lost.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

bool ColumnWorker::HasSecondCore() {
    static const bool twoCores = std::thread::hardware_concurrency() >= 2;
    return twoCores;
}

bool ColumnWorker::EnsureStarted() {
    if (thread_.joinable()) return true;
    // A failed start is remembered, so later calls go straight to running alone instead of trying
    // again.
    if (failedToStart_) return false;
    try {
        thread_ = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
        failedToStart_ = true;
    }
    return !failedToStart_;
}

void ColumnWorker::Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // The condition is tested before sleeping, so a job posted before a new thread gets here
        // is still found.
        wake_.wait(lock, [this] { return stopping_ || job_ != nullptr; });
        if (stopping_) return;
        const std::function<void()>* job = job_;
        // The job runs unlocked, so the caller can take the mutex and wait on done_ meanwhile.
        lock.unlock();
        rtl::ClearFpFaults();
        std::exception_ptr error;
        try {
            (*job)();
        } catch (...) {
            error = std::current_exception();
        }
        const int faults = rtl::TestFpFaults();
        lock.lock();
        jobFaults_ = faults;
        jobError_ = std::move(error);
        // Left set, the pointer would make the loop run the same job again, after the caller's
        // function may be gone.
        job_ = nullptr;
        finished_ = true;
        done_.notify_one();
    }
}

int ColumnWorker::RunBoth(const std::function<void()>& callerPart, const std::function<void()>& workerPart) {
    if (busy_.exchange(true, std::memory_order_acquire)) {
        // Nested in a call or concurrent with one: the worker thread is taken.
        return RunAlone(callerPart, workerPart);
    }
    // Declared only after busy_ was won, so a call that lost the exchange never clears it; the
    // destructor also frees the worker when a part throws.
    struct Release {
        std::atomic<bool>& busy;
        ~Release() { busy.store(false, std::memory_order_release); }
    } release{busy_};
    if (!EnsureStarted()) return RunAlone(callerPart, workerPart);
    return RunOnWorker(callerPart, workerPart);
}

int ColumnWorker::RunOnWorker(const std::function<void()>& callerPart, const std::function<void()>& workerPart) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &workerPart;
        // A true left over from the previous job would end the wait below before this job had run.
        finished_ = false;
    }
    wake_.notify_one();
    // The worker reads workerPart until it has finished, whatever happens here.
    std::exception_ptr callerError;
    try {
        callerPart();
    } catch (...) {
        callerError = std::current_exception();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return finished_; });
    const std::exception_ptr workerError = std::exchange(jobError_, nullptr);
    if (callerError) std::rethrow_exception(callerError);
    if (workerError) std::rethrow_exception(workerError);
    // Read while the lock is still held, before another call can post a job.
    return jobFaults_;
}

ColumnWorker& FrameWorker() {
    static ColumnWorker worker;
    return worker;
}
