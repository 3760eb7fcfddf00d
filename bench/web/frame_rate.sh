#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Milliseconds per frame of the same frames (1000 plane waves at the right wall,
# 1920 x 1080, later frames) in the browser build, run in headless Chromium, and in the
# desktop build: on both cores as the program runs, and held to one core (taskset).
# A benchmark, not a test: it prints the figures and asserts nothing. Run it on a quiet
# machine; it prints the load average first.
#
#   bench/web/frame_rate.sh                      300 frames, 5 repetitions
#   FRAMES=1000 REPETITIONS=3 bench/web/frame_rate.sh
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=scripts/lib/stop.sh
source "$repo/scripts/lib/stop.sh"
# shellcheck source=scripts/lib/emscripten_env.sh
source "$repo/scripts/lib/emscripten_env.sh"
frames=${FRAMES:-300}
repetitions=${REPETITIONS:-5}

for tool in emcmake chromium taskset; do
    command -v "$tool" >/dev/null || { echo "frame_rate.sh: $tool is missing (scripts/deps.sh test installs it)" >&2; exit 1; }
done

wasm_build="$repo/build-wasm-bench"
native_build="$repo/build-release"
if [[ ! -f "$wasm_build/build.ninja" ]]; then
    emcmake cmake -S "$repo" -B "$wasm_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFP_BUILD_BENCH=ON >/dev/null
fi
if [[ ! -f "$native_build/build.ninja" ]]; then
    cmake -S "$repo" -B "$native_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFP_BUILD_TESTS=OFF >/dev/null
fi
cmake -S "$repo" -B "$native_build" -DFP_BUILD_BENCH=ON >/dev/null
nice -n 10 cmake --build "$wasm_build" -j2 --target fp_frame_rate >/dev/null
nice -n 10 cmake --build "$native_build" -j2 --target fp_frame_rate >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
    stop_processes "${pids[@]}"
    rm -rf "$work"
}
trap cleanup EXIT

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
echo "desktop build, both cores (as the program runs):"
"$native_build/bench/web/fp_frame_rate" "$frames" "$repetitions" | grep -E 'median|kernels'
echo "desktop build, one core:"
taskset -c 0 "$native_build/bench/web/fp_frame_rate" "$frames" "$repetitions" | grep -E 'median|kernels'

echo "browser build, $(chromium --version 2>/dev/null | head -1), headless:"
sandbox=()
[[ $(id -u) -ne 0 ]] || sandbox=(--no-sandbox)   # Chromium's sandbox refuses root
chromium --headless "${sandbox[@]}" --disable-gpu --user-data-dir="$work/profile" --enable-logging=stderr --v=0 \
    "file://$wasm_build/bench/web/fp_frame_rate.html?$frames+$repetitions" 2>"$work/log" &
pids+=($!)
deadline=$((SECONDS + 600))
until grep -q '"done"' "$work/log"; do
    ((SECONDS < deadline)) || { echo "frame_rate.sh: no result from Chromium in 600 s" >&2; exit 1; }
    sleep 0.5
done
grep -oE '"(1000 plane waves|kernels)[^"]*"' "$work/log" | tr -d '"'
