#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Free Particle with its tests and runs them all:
#   - the browser page built with emscripten (scripts/web.sh), driven in headless Chromium
#     by the browser suites and compared with the desktop program's pictures and boxes;
#   - the Qt Test suites (headless and the end-to-end ones under Xvfb) through ctest, and
#     the browser build's frames and faults compared with the desktop build's
#     (tst_web_frame_values: the WebAssembly side built with emcmake, run in node);
#   - the same suites built with the address and undefined-behaviour sanitizers;
#   - the compute and offscreen suites built with the thread sanitizer;
#   - the program built without X11 (-DFP_X11=OFF) where pkg-config finds no libxcb, and
#     its headless suites;
#   - the fault suites built without floating-point status flags (-DFP_FAULT_FLAGS=OFF);
#   - the Debian source and binary packages (the program, the browser page) built and
#     checked, lintian included
#     (scripts/check-package.sh), and installed into a fresh root of this release
#     (scripts/check-clean-install.sh);
#   - the package built, checked, tested (autopkgtest) and installed on the other
#     supported Debian release (scripts/check-release.sh);
#   - the SIMD kernels built for arm64 and checked under qemu (scripts/arm64-check.sh);
#   - each fuzz target for about 30 seconds (scripts/fuzz.sh).
# Each stage's time is printed as it ends.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" test
jobs="$(nproc)"

started=$SECONDS
stage_started=$SECONDS
stage_done() {
  echo "== test.sh: $1 took $((SECONDS - stage_started)) s (total $((SECONDS - started)) s)"
  stage_started=$SECONDS
}

# build_and_test <dir> <cmake options...> [-- <ctest options...>]
build_and_test() {
  local dir="$1" options=() ctest_options=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
  if [ $# -gt 0 ]; then shift; ctest_options=("$@"); fi
  cmake -S "$root" -B "$dir" -G Ninja -DFP_BUILD_TESTS=ON "${options[@]}"
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure --timeout 600 -j1 "${ctest_options[@]}"
}

# The browser page (scripts/web.sh): the program in WebAssembly, one self-contained
# free-particle.html, which the test build's browser suites drive in headless Chromium.
"$root/scripts/web.sh" --build-only "$root/build-web/page"
stage_done "the browser page"
# Here every suite must be built: a missing test-only dependency stops the configure
# step instead of leaving its suite out (FP_REQUIRE_ALL_TESTS).
build_and_test "$root/build-tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFP_REQUIRE_ALL_TESTS=ON \
  -DFP_WEB_PAGE="$root/build-web/page/free-particle.html"
stage_done "the test build and its suites"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  build_and_test "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DFP_SANITIZE=ON -DFP_E2E_TESTS=OFF \
  -DFP_REQUIRE_ALL_TESTS=ON
stage_done "the sanitizer build and its suites"
# The column worker and the threads Qt starts, under ThreadSanitizer: the compute and
# offscreen suites. Qt's own libraries are not instrumented; tests/tsan.supp names the
# reports that come from that alone.
TSAN_OPTIONS="suppressions=$root/tests/tsan.supp second_deadlock_stack=1" \
  build_and_test "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFP_TSAN=ON -DFP_E2E_TESTS=OFF \
  -DFP_REQUIRE_ALL_TESTS=ON -- -L '^(compute|offscreen)$'
stage_done "the thread-sanitizer build and its compute and offscreen suites"
# The program without X11, configured as on a machine without libxcb (pkg-config finds
# no xcb) and with no other option: it must build and pass its headless suites, and the
# end-to-end suites, which need libxcb themselves, are left out. -U drops an
# FP_E2E_TESTS=OFF that an older run left in the cache. The browser build's frame
# comparison, which has no X11 in it, ran in the test build.
# shellcheck source=scripts/lib/pkgconfig_without.sh
source "$root/scripts/lib/pkgconfig_without.sh"
no_xcb="$(mktemp -d)"
trap 'rm -rf "$no_xcb"' EXIT
PKG_CONFIG_LIBDIR="$(pkgconfig_without "$no_xcb" xcb)" \
  build_and_test "$root/build-nox11" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFP_X11=OFF -UFP_E2E_TESTS -DFP_WEB_TESTS=OFF
stage_done "the build without X11 and its suites"
# The fault suites as on a platform without floating-point status flags (WebAssembly):
# the checked evaluation of each step's formulas alone finds its faults and names the first
# (for the plane-wave curves, wherever a screen of the frame's inputs and sums says they may
# have faulted).
fault_suites="tst_checked tst_start tst_run tst_wave_set tst_packet_plots tst_wave_plots tst_wave_sums"
cmake -S "$root" -B "$root/build-noflags" -G Ninja -DFP_BUILD_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFP_FAULT_FLAGS=OFF -DFP_E2E_TESTS=OFF
# shellcheck disable=SC2086
cmake --build "$root/build-noflags" -j"$jobs" --target $fault_suites
ctest --test-dir "$root/build-noflags" --output-on-failure --timeout 600 -j1 -R "^(${fault_suites// /|})\$"
stage_done "the fault suites without status flags"

# The Debian package on this release. Its build-time suites are those that ran above,
# so the package is built without them (nocheck); the other release's build runs them.
DEB_BUILD_OPTIONS=nocheck "$root/scripts/check-package.sh" "$root/build-package"
"$root/scripts/check-clean-install.sh" "$root"/build-package/free-particle_*.deb "$root/build-tests/shell/free-particle"
stage_done "the package on this release"
"$root/scripts/check-release.sh" "$root/build-other-release"
stage_done "the package on the other release"

# The SIMD kernels for arm64 (NEON and the variable-length SVE targets), run under qemu.
"$root/scripts/arm64-check.sh" "$root/build-arm64"
stage_done "the arm64 kernels"

# Each fuzz target for a bounded time (skipped where clang is missing).
"$root/scripts/fuzz.sh" 30
stage_done "fuzzing"
