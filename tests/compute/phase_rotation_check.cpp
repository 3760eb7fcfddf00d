// SPDX-License-Identifier: GPL-3.0-or-later
// The phase-rotation kernels' check without Qt, for cross builds (scripts/arm64-check.sh):
// runs it on every instruction set compiled in and offered by the processor, prints one
// line per target and exits with 1 when any target fails.
#include <cstdio>

#include "tests/compute/phase_rotation_check.h"

int main() {
    int failures = 0;
    for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        const std::string failure = phase_rotation_check::CheckActiveTarget();
        std::printf("%-8s %s\n", phase_rotation::ActiveTargetName(), failure.empty() ? "ok" : failure.c_str());
        if (!failure.empty()) ++failures;
    }
    hwy::SetSupportedTargetsForTest(0);
    return failures == 0 ? 0 : 1;
}
