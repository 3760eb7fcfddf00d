#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package free-particle_<version>_<arch>.deb and prints its path.
#   scripts/package.sh [build-folder]     (default: build-package)
# A build folder that is not configured yet is set up for the program alone, without
# tests; an existing one (e.g. the test build) is used as it is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(realpath -m "${1:-$root/build-package}")"
"$root/scripts/deps.sh" >&2
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFP_BUILD_TESTS=OFF >&2
fi
cmake --build "$dir" --target free-particle -j"$(nproc)" >&2
rm -f "$dir"/packages/*.deb
(cd "$dir" && cpack -G DEB -B "$dir/packages" >&2)
debs=("$dir"/packages/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package.sh: expected one .deb in $dir/packages, found: ${debs[*]}" >&2
  exit 1
fi
echo "${debs[0]}"
