#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Free Particle in build-run/ and starts it.
#   scripts/run.sh [-j N] [--] [program arguments]
# -j N sets the number of build jobs (else CMAKE_BUILD_PARALLEL_LEVEL, else one per
# processor). The build folder is the script's own, so a plain `cmake -B build` keeps
# its own settings.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=lib/build_jobs.sh
source "$root/scripts/lib/build_jobs.sh"

usage() { echo "usage: scripts/run.sh [-j N] [--] [program arguments]" >&2; exit 2; }
jobs=""
while [ $# -gt 0 ]; do
  case "$1" in
    -j) [ $# -ge 2 ] || usage; jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
build_jobs "$jobs" run.sh

build="$root/build-run"
"$root/scripts/deps.sh" run
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFP_BUILD_TESTS=OFF
cmake --build "$build" --target free-particle "${build_jobs_option[@]}"
exec "$build/shell/free-particle" "$@"
