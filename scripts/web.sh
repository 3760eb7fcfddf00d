#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the browser page free-particle.html (the program in
# WebAssembly, one self-contained file), prints its path and serves it on
# http://127.0.0.1:8000/ for a browser to open (Ctrl+C stops the server).
#   scripts/web.sh [--build-only] [output folder]
# The page goes into the output folder, build-web/page by default: a new or empty folder,
# or one this script made before (scripts/lib/output_dir.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=lib/output_dir.sh
source "$root/scripts/lib/output_dir.sh"

build_only=0
out="$root/build-web/page"
for arg in "$@"; do
  case "$arg" in
    --build-only) build_only=1 ;;
    -*) echo "usage: scripts/web.sh [--build-only] [output folder]" >&2; exit 2 ;;
    *) out="$arg" ;;
  esac
done

# The folder is claimed first: a folder that is not the script's stops it before the build.
claim_output_dir "$out" web.sh free-particle.html

"$root/scripts/deps.sh" web
# shellcheck source=lib/emscripten_env.sh
source "$root/scripts/lib/emscripten_env.sh"
emcmake cmake -S "$root" -B "$root/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build-web" --target free-particle -j"$(nproc)"
cp "$root/build-web/shell/free-particle.html" "$out/"
page="$(cd "$out" && pwd)/free-particle.html"
echo "$page"
[ "$build_only" = 1 ] && exit 0
echo "Serving $out on http://127.0.0.1:8000/free-particle.html (Ctrl+C stops it)"
exec python3 -m http.server 8000 --bind 127.0.0.1 --directory "$out"
