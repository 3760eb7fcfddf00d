#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the end-to-end suites and the offscreen widget suites of a built test folder
# ROUNDS times while BUSY busy processes load the cores, as a build beside them does,
# and prints how many rounds each suite passed and failed. The busy processes live as
# long as this script. The log of every run is kept in <build>/stress/<start time>/.
#
# The folder is brought up to date (cmake --build) before the rounds.
# usage: scripts/stress.sh [-r ROUNDS] [-b BUSY] [-t SECONDS] [BUILD_DIR]
#   defaults: 20 rounds, 3 busy processes, 600 s at most per run of a suite (as in
#   scripts/test.sh; a suite's own TIMEOUT property wins), build-tests; e.g. for the
#   sanitizer build:
#   scripts/stress.sh -r 20 -b 3 build-asan
# Exits with 0 when every run of every suite passed.
set -euo pipefail
# shellcheck source=scripts/lib/stop.sh
source "$(dirname "$0")/lib/stop.sh"

rounds=20
busy=3
timeout=600
while getopts "r:b:t:h" opt; do
  case "$opt" in
    r) rounds="$OPTARG" ;;
    b) busy="$OPTARG" ;;
    t) timeout="$OPTARG" ;;
    *) sed -n '2,14p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build="${1:-build-tests}"
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "stress.sh: $build is not a built test folder (configure with -DFP_BUILD_TESTS=ON and build it)" >&2
  exit 2
fi
# Brings the build up to date first, so that the rounds run the sources as they are.
if ! out="$(cmake --build "$build" -j2 2>&1)"; then echo "$out" >&2; exit 1; fi
# As scripts/test.sh runs the sanitizer build.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# tst_e2e_front loads the cores itself and repeats Start; here a few Starts a round do.
export FP_E2E_FRONT_ROUNDS="${FP_E2E_FRONT_ROUNDS:-5}"

mapfile -t suites < <(ctest --test-dir "$build" -N -L '^(e2e|offscreen)$' | sed -n 's/^ *Test *#[0-9]*: *//p')
if [ ${#suites[@]} -eq 0 ]; then
  echo "stress.sh: $build has no end-to-end or offscreen suites" >&2
  exit 2
fi

loops=()
stop_busy() {
  stop_processes "${loops[@]}"
}
trap stop_busy EXIT
trap 'exit 130' INT TERM
for ((i = 0; i < busy; i++)); do
  # A busy loop that ends when this script does, however it ends.
  bash -c "while kill -0 $$ 2>/dev/null; do :; done" &
  loops+=("$!")
done

logs="$build/stress/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$logs"
declare -A passed failed failedRounds
for suite in "${suites[@]}"; do passed[$suite]=0; failed[$suite]=0; failedRounds[$suite]=""; done

echo "stress: ${#suites[@]} suites of $build, $rounds rounds, $busy busy processes"
for ((round = 1; round <= rounds; round++)); do
  for suite in "${suites[@]}"; do
    log="$logs/round-$round-$suite.log"
    if ctest --test-dir "$build" -R "^${suite}\$" --timeout "$timeout" --verbose >"$log" 2>&1; then
      passed[$suite]=$((passed[$suite] + 1))
    else
      failed[$suite]=$((failed[$suite] + 1))
      failedRounds[$suite]+=" $round"
      echo "stress: round $round: $suite failed (log: $log)"
    fi
  done
  echo "stress: round $round of $rounds done"
done

echo
printf '%-28s %8s %8s  %s\n' suite passed failed "failed in rounds"
total_failed=0
for suite in "${suites[@]}"; do
  printf '%-28s %8d %8d %s\n' "$suite" "${passed[$suite]}" "${failed[$suite]}" "${failedRounds[$suite]}"
  total_failed=$((total_failed + failed[$suite]))
done
[ "$total_failed" -eq 0 ]
