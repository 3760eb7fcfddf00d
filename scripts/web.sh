#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the browser page free-particle.html (the program in
# WebAssembly, one self-contained file), prints its path and serves its folder,
# read-only, for a browser to open (scripts/lib/serve_page.py; Ctrl+C stops it).
#   scripts/web.sh [--build-only] [--port N] [--lan] [-j N] [output folder]
# --build-only   stop after printing the page's path
# --port N       serve on port N (default 8000, or a free port when 8000 is taken)
# --lan          serve to the other machines of the network too, not only this one
# -j N           the number of build jobs (else CMAKE_BUILD_PARALLEL_LEVEL, else one per
#                processor)
# The page goes into the output folder, build-web/page by default: a new or empty folder,
# or one this script made before (scripts/lib/output_dir.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=lib/output_dir.sh
source "$root/scripts/lib/output_dir.sh"
# shellcheck source=lib/build_jobs.sh
source "$root/scripts/lib/build_jobs.sh"

usage() { echo "usage: scripts/web.sh [--build-only] [--port N] [--lan] [-j N] [output folder]" >&2; exit 2; }
build_only=0
jobs=""
serve_options=()
out="$root/build-web/page"
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --lan) serve_options+=(--lan) ;;
    --port)
      [ $# -ge 2 ] || usage
      # Checked here, so that a mistyped port stops the script before its long build.
      if ! [[ "$2" =~ ^[1-9][0-9]{0,4}$ ]] || [ "$2" -gt 65535 ]; then
        echo "web.sh: --port takes a port number (1 to 65535), not '$2'" >&2; exit 2
      fi
      serve_options+=(--port "$2"); shift ;;
    -j) [ $# -ge 2 ] || usage; jobs="$2"; shift ;;
    -j*) jobs="${1#-j}" ;;
    -*) usage ;;
    *) out="$1" ;;
  esac
  shift
done
build_jobs "$jobs" web.sh

# The folder is claimed first: a folder that is not the script's stops it before the build.
claim_output_dir "$out" web.sh free-particle.html

"$root/scripts/deps.sh" web
# shellcheck source=lib/emscripten_env.sh
source "$root/scripts/lib/emscripten_env.sh"
emcmake cmake -S "$root" -B "$root/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build-web" --target free-particle "${build_jobs_option[@]}"
cp "$root/build-web/shell/free-particle.html" "$out/"
page="$(cd "$out" && pwd)/free-particle.html"
echo "$page"
[ "$build_only" = 1 ] && exit 0
exec python3 "$root/scripts/lib/serve_page.py" "${serve_options[@]}" --page free-particle.html \
  --icon "$root/shell/desktop/icons/hicolor/32x32/apps/org.example.FreeParticle.png" "$out"
