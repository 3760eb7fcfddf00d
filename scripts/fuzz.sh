#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets of fuzz/ with clang (address and undefined-behaviour
# sanitizers) and runs each for a bounded time on a copy of its seed corpus.
#   scripts/fuzz.sh [seconds per target] [target...]
#   scripts/fuzz.sh --build-only [target...]
# Defaults: 30 seconds; fuzz_conversions, fuzz_raster, fuzz_run and fuzz_rows. Exits non-zero when
# a target finds a crash, a hang or a sanitizer report; the input that did it is kept
# in build-fuzz/findings/<target>/. Without clang++ the fuzzing is skipped.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_only=0
if [ "${1:-}" = --build-only ]; then build_only=1; shift; fi
seconds="${1:-30}"
[ "$build_only" = 1 ] || shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(fuzz_conversions fuzz_raster fuzz_run fuzz_rows); fi

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; fuzzing skipped"
  exit 0
fi

build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFP_BUILD_FUZZ=ON -DFP_BUILD_TESTS=OFF
# The build jobs: CMAKE_BUILD_PARALLEL_LEVEL where it is set, else one per core.
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]}"
[ "$build_only" = 0 ] || exit 0

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for target in "${targets[@]}"; do
  findings="$build/findings/$target"
  # The last run's log and the inputs libFuzzer saved go; anything else put there stays.
  mkdir -p "$work/$target" "$findings"
  for saved in "$findings"/{crash,leak,timeout,oom,slow-unit}-* "$findings/last-run.log"; do
    if [ -f "$saved" ]; then rm -f -- "$saved"; fi
  done
  cp "$root/fuzz/corpus/$target/"* "$work/$target/"
  log="$findings/last-run.log"
  options=()
  # A session of Starts needs at most about 200 bytes; longer inputs only slow it down.
  if [ "$target" = fuzz_run ]; then options=(-max_len=200 -len_control=0); fi
  # A run of fuzz_rows reads at most about 260 bytes (eight entries given bit for bit).
  if [ "$target" = fuzz_rows ]; then options=(-max_len=300 -len_control=0); fi
  # -timeout: one input taking this long counts as a hang.
  if "$build/fuzz/$target" "$work/$target" -max_total_time="$seconds" -timeout=20 "${options[@]}" \
       -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1; then
    runs="$(grep -o 'number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*' || echo '?')"
    echo "fuzz: $target: no finding in ${seconds} s ($runs inputs)"
  else
    echo "fuzz: $target FAILED; log and input in $findings"
    # The target's own report (what differed, and the input spelled out), else the end of the log.
    report="$(grep -aE "^(fuzz_[a-z]+:|separator|bitmap|  Start|    box|  [A-Z][a-zA-Z]+ |SUMMARY|==[0-9]+==ERROR)" "$log" || true)"
    if [ -n "$report" ]; then echo "$report" | head -n 40; else tail -n 40 "$log"; fi
    status=1
  fi
done
exit $status
