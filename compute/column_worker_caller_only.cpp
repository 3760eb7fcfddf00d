// SPDX-License-Identifier: GPL-3.0-or-later
// The column worker where no second thread can be had: the browser build, whose page
// (opened from disk too) has no shared memory for threads. Both parts of a call run on
// the caller, the caller's part first, exactly as the threaded worker does when its
// thread is taken; their faults stay in the caller's own record.
#include "compute/column_worker.h"

ColumnWorker::~ColumnWorker() = default;

bool ColumnWorker::HasSecondCore() { return false; }

int ColumnWorker::RunBoth(const std::function<void()>& callerPart, const std::function<void()>& workerPart) {
    callerPart();
    workerPart();
    return 0;
}

ColumnWorker& FrameWorker() {
    static ColumnWorker worker;
    return worker;
}
