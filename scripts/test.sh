#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Free Particle with its tests and runs them all:
# the Qt Test suites (headless and the end-to-end ones under Xvfb) through ctest,
# then the same suites built with the address and undefined-behaviour sanitizers, then
# the Debian package's checks, the package installed into a fresh Debian 12 root
# (scripts/check-clean-install.sh), the SIMD kernels built for arm64 and checked under
# qemu (scripts/arm64-check.sh), and each fuzz target for about 30 seconds
# (scripts/fuzz.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
jobs="$(nproc)"

build_and_test() {
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" -G Ninja -DFP_BUILD_TESTS=ON "$@"
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure --timeout 600 -j1
}

build_and_test "$root/build-tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  build_and_test "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DFP_SANITIZE=ON -DFP_E2E_TESTS=OFF

# The Debian package, from the test build: dependencies, contents, desktop entry,
# metainfo, icon and lintian; then installed into a fresh Debian 12 root, where its
# control panel must look exactly as the build machine's.
"$root/scripts/check-package.sh" "$root/build-tests"
"$root/scripts/check-clean-install.sh" "$root/build-tests"

# The SIMD kernels for arm64 (NEON and the variable-length SVE targets), run under qemu.
"$root/scripts/arm64-check.sh" "$root/build-arm64"

# Each fuzz target for a bounded time (skipped where clang is missing).
"$root/scripts/fuzz.sh" 30
