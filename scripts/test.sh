#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Free Particle with its tests and runs them all, in
# stages that run side by side where they do not depend on each other:
#   page          the browser page built with emscripten (scripts/web.sh --build-only);
#   tests_build   the test build: every suite, the desktop program, and the browser build's
#                 frame check compiled with emcmake;
#   tests         its suites through ctest: Qt Test (headless and end to end under Xvfb
#                 and weston), the browser suites that drive the page in headless Chromium
#                 against the desktop program's pictures and boxes, the browser build's
#                 frames and faults against the desktop build's (in node), the script tests;
#   asan          the suites built with the address and undefined-behaviour sanitizers;
#   tsan          the compute and offscreen suites built with the thread sanitizer;
#   nox11         the program built without X11 (-DFP_X11=OFF) where pkg-config finds no
#                 libxcb, and its headless suites;
#   noflags       the fault suites built without floating-point status flags;
#   package       the Debian packages built and checked, lintian included
#                 (scripts/check-package.sh), and installed into a fresh root of this
#                 release (scripts/check-clean-install.sh);
#   other_release the package built, checked, tested (autopkgtest) and installed on the
#                 other supported Debian release (scripts/check-release.sh);
#   arm64         the SIMD kernels built for arm64 and checked under qemu;
#   fuzz          each fuzz target for about 30 seconds (scripts/fuzz.sh).
# The asan, tsan, nox11 and noflags stages build only the targets they run, and leave out
# the suites that cannot find anything new there (the script tests, the trial-curve
# compile check). Native builds go through ccache where it is installed, with the cache
# in build-ccache/.
#   scripts/test.sh [-j N] [stage...]
# -j N: build jobs and parallel suites (default CMAKE_BUILD_PARALLEL_LEVEL, else the
# number of cores). Naming stages runs those and the stages they need. Each stage's log
# is build-logs/<stage>.log; a line is printed as each starts and ends, then a table of
# the stages' times.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/lib/stages.sh
source "$root/scripts/lib/stages.sh"
# shellcheck source=scripts/lib/build_jobs.sh
source "$root/scripts/lib/build_jobs.sh"

usage() { sed -n '/^#   scripts\/test.sh/p' "$0" | sed 's/^#   /usage: /' >&2; exit 2; }
jobs=""
wanted=()
while [ $# -gt 0 ]; do
  case "$1" in
    -j) [ $# -ge 2 ] || usage; jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    -*) usage ;;
    *) wanted+=("$1"); shift ;;
  esac
done
jobs="$(job_count "$jobs" test.sh)" || exit 2
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs"

"$root/scripts/deps.sh" test

# Two builds compile at once on a machine with 8 cores or more, one on a smaller one.
if [ "$jobs" -ge 8 ]; then build_slots=2; fi
cache=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR="${CCACHE_DIR:-$root/build-ccache}"
  # Paths below the checkout are hashed relative to the build folder, and the build
  # folder itself is not hashed, so the builds with the same options share their objects.
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  # The precompiled Qt headers and the compiles that use them are cached too: ccache hashes
  # the checksum written beside each header (cmake/pch_checksum.sh) in place of the header
  # and takes the macros a header was made with as they are; the sources use no __DATE__
  # or __TIME__.
  export CCACHE_PCH_EXTSUM=1
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros"
  cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# configure <dir> <cmake options...>
configure() {
  local dir="$1"
  shift
  cmake -S "$root" -B "$dir" -G Ninja -DFP_BUILD_TESTS=ON "${cache[@]}" "$@"
}
# compile <dir> [<target>...]: builds below the suites' priority, so a build beside a
# running stage slows its suites as little as it can.
compile() {
  local dir="$1"
  shift
  if [ $# -gt 0 ]; then set -- --target "$@"; fi
  nice -n 10 cmake --build "$dir" "$@"
}
# suites <dir> <ctest options...>
suites() {
  local dir="$1"
  shift
  ctest --test-dir "$dir" --output-on-failure --timeout 600 -j"$jobs" "$@"
}
# suite_targets <dir> <ctest selection...>: the files below the build folder that the
# selected suites' commands name (the executable, or an argument of the script that runs
# it) and that the build makes, as targets relative to the folder; read from the commands
# ctest lists, whether or not they are built yet.
suite_targets() {
  local dir="$1"
  shift
  comm -12 \
    <(ctest --test-dir "$dir" -N -V "$@" 2>&1 |
        sed -nE 's/^(Could not find executable |[0-9]+: Test command: )//p' | tr -d '"' | tr ' ' '\n' |
        sed -n "s|^$dir/||p" | sort -u) \
    <(ninja -C "$dir" -t targets all | sed 's/: .*//' | sort -u)
}
# build_suites <dir> <extra target or ""> <ctest selection...>: builds the selected suites'
# executables (and the extra target), then runs them.
build_suites() {
  local dir="$1" extra="$2" targets
  shift 2
  mapfile -t targets < <(suite_targets "$dir" "$@")
  [ ${#targets[@]} -gt 0 ] || { echo "no suite selected in $dir by: $*" >&2; return 1; }
  compile "$dir" ${extra:+"$extra"} "${targets[@]}"
  release_build_slot
  suites "$dir" "$@"
}
# The suites that find nothing new in a second build: the script tests and the
# trial-curve compile check are the same in every build.
rebuild_selection=(-LE '^scripts$' -E '^tst_trial_curve$')

page="$root/build-web/page/free-particle.html"
stage_page() {
  take_build_slot
  "$root/scripts/web.sh" --build-only "$(dirname "$page")"
}
# Every suite must be built here: a missing test-only dependency stops the configure
# step instead of leaving its suite out (FP_REQUIRE_ALL_TESTS).
stage_tests_build() {
  take_build_slot
  configure "$root/build-tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFP_REQUIRE_ALL_TESTS=ON \
    -DFP_WEB_PAGE="$page"
  compile "$root/build-tests"
}
stage_tests() {
  suites "$root/build-tests"
}
stage_asan() {
  take_build_slot
  configure "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DFP_SANITIZE=ON -DFP_E2E_TESTS=OFF \
    -DFP_REQUIRE_ALL_TESTS=ON
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    build_suites "$root/build-asan" "" "${rebuild_selection[@]}"
}
# The column worker and the threads Qt starts: the compute and offscreen suites. Qt's
# own libraries are not instrumented; tests/tsan.supp names the reports that come from
# that alone.
stage_tsan() {
  take_build_slot
  configure "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFP_TSAN=ON -DFP_E2E_TESTS=OFF \
    -DFP_REQUIRE_ALL_TESTS=ON
  TSAN_OPTIONS="suppressions=$root/tests/tsan.supp second_deadlock_stack=1" \
    build_suites "$root/build-tsan" "" -L '^(compute|offscreen)$' "${rebuild_selection[@]}"
}
# The program without X11, configured as on a machine without libxcb (pkg-config finds
# no xcb) and with no other option: it must build and pass its headless suites; the
# end-to-end suites, which need libxcb themselves, are left out. -U drops an
# FP_E2E_TESTS=OFF that an older run left in the cache. It follows the test build, whose
# library objects it shares through the compiler cache.
stage_nox11() {
  # shellcheck source=scripts/lib/pkgconfig_without.sh
  source "$root/scripts/lib/pkgconfig_without.sh"
  no_xcb="$(mktemp -d)"
  trap 'rm -rf "$no_xcb"' EXIT
  take_build_slot
  PKG_CONFIG_LIBDIR="$(pkgconfig_without "$no_xcb" xcb)" \
    configure "$root/build-nox11" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFP_X11=OFF -UFP_E2E_TESTS \
    -DFP_WEB_TESTS=OFF
  build_suites "$root/build-nox11" free-particle "${rebuild_selection[@]}"
}
# The fault suites as on a platform without floating-point status flags (WebAssembly):
# the checked evaluation of each step's formulas alone finds its faults and names the first
# (for the plane-wave curves, wherever a screen of the frame's inputs and sums says they may
# have faulted).
fault_suites="tst_checked tst_start tst_run tst_wave_set tst_packet_plots tst_wave_plots tst_wave_sums"
stage_noflags() {
  take_build_slot
  configure "$root/build-noflags" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFP_FAULT_FLAGS=OFF -DFP_E2E_TESTS=OFF
  build_suites "$root/build-noflags" "" -R "^(${fault_suites// /|})\$"
}
# The Debian package on this release. Its build-time suites are those of the test build,
# so the package is built without them (nocheck); the other release's build runs them.
stage_package() {
  take_build_slot
  DEB_BUILD_OPTIONS=nocheck "$root/scripts/check-package.sh" -j "$jobs" "$root/build-package"
  release_build_slot
  "$root/scripts/check-clean-install.sh" "$root"/build-package/free-particle_*.deb \
    "$root/build-tests/shell/free-particle"
}
stage_other_release() {
  "$root/scripts/check-release.sh" "$root/build-other-release"
}
# The SIMD kernels for arm64 (NEON and the variable-length SVE targets), run under qemu.
stage_arm64() {
  "$root/scripts/arm64-check.sh" "$root/build-arm64"
}
# Each fuzz target for a bounded time (skipped where clang is missing).
stage_fuzz() {
  take_build_slot
  "$root/scripts/fuzz.sh" --build-only
  release_build_slot
  "$root/scripts/fuzz.sh" 30
}

# The stages, each with the stages it needs.
declare -A needs=(
  [page]="" [tests_build]="" [tests]="page tests_build" [asan]="" [tsan]="" [nox11]="tests_build"
  [noflags]="" [package]="tests_build" [other_release]="" [arm64]="" [fuzz]=""
)
# The stages that compile, each holding a build slot while it does.
declare -A builds=([page]=1 [tests_build]=1 [asan]=1 [tsan]=1 [nox11]=1 [noflags]=1 [package]=1 [fuzz]=1)
# The order they are launched in, which is also the order in which they get a build slot:
# the longest chains first.
order=(tests_build page other_release tests package asan nox11 tsan noflags fuzz arm64)

declare -A chosen=()
choose() {
  local need
  [ -n "${needs[$1]+x}" ] || { echo "test.sh: no stage named $1" >&2; exit 2; }
  chosen[$1]=1
  for need in ${needs[$1]}; do choose "$need"; done
}
if [ ${#wanted[@]} -eq 0 ]; then wanted=("${order[@]}"); fi
for name in "${wanted[@]}"; do choose "$name"; done

# Ctrl+C or a stop ends every stage with the script.
trap 'trap - INT TERM; kill 0' INT TERM
stages_init "$root/build-logs"
echo "test.sh: $jobs jobs, $build_slots build(s) at once; logs in $root/build-logs"
for name in "${order[@]}"; do
  [ -n "${chosen[$name]+x}" ] || continue
  build=()
  if [ -n "${builds[$name]+x}" ]; then build=(--build); fi
  # shellcheck disable=SC2086
  launch "${build[@]}" "$name" ${needs[$name]}
done
stages_wait
