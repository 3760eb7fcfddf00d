#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source package and the binary packages from debian/ with
# dpkg-buildpackage (free-particle, and free-particle-web unless DEB_BUILD_PROFILES has
# pkg.free-particle.noweb), and prints the path of each binary package, one a line:
# the desktop program's .deb first, then the browser page's (the debug symbols'
# free-particle-dbgsym lies beside them, unprinted). Nothing else goes to standard output.
#   scripts/package.sh [-j N] [output-folder]     (default: build-package)
# -j N runs N build jobs; without it, CMAKE_BUILD_PARALLEL_LEVEL when set, else one per
# processor. The source tree is copied to <output-folder>/free-particle-<version>/ and
# built there, so the results (.dsc, .tar.xz, .deb, .changes, .buildinfo) land in the
# output folder and the checkout stays clean. DEB_BUILD_OPTIONS passes through (nocheck
# skips the build-time suites). The output folder must be new, empty or one this script
# made: there only its earlier results are replaced (scripts/lib/output_dir.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage() { echo "usage: scripts/package.sh [-j N] [output-folder]" >&2; exit 2; }

# shellcheck source=scripts/lib/build_jobs.sh
source "$root/scripts/lib/build_jobs.sh"
jobs=""
while [ $# -gt 0 ]; do
  case "$1" in
    -j) [ $# -ge 2 ] || usage; jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -le 1 ] || usage
jobs="$(job_count "$jobs" package.sh)" || exit 2

out="$(realpath -m "${1:-$root/build-package}")"
# shellcheck source=scripts/lib/output_dir.sh
source "$root/scripts/lib/output_dir.sh"
claim_output_dir "$out" scripts/package.sh 'free-particle-[0-9]*' 'free-particle_*' 'free-particle-web_*' \
  'free-particle-dbgsym_*' || exit 1
"$root/scripts/deps.sh" package >&2

version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
src="$out/free-particle-$version"
# shellcheck source=scripts/lib/source_tree.sh
source "$root/scripts/lib/source_tree.sh"
copy_source_tree "$root" "$src"

# The build dependencies as debian/control names them, on this release.
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -qq --no-install-recommends ${DEB_BUILD_PROFILES:+-P "${DEB_BUILD_PROFILES// /,}"} "$src" >&2

(cd "$src" && dpkg-buildpackage -us -uc -j"$jobs" >&2)

# The desktop program's .deb, which every build makes, then the browser page's where the
# build made one (the pkg.free-particle.noweb profile leaves it out).
debs=("$out"/free-particle_"$version"_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package.sh: expected one free-particle .deb in $out, found: ${debs[*]}" >&2
  exit 1
fi
for web_deb in "$out"/free-particle-web_"$version"_*.deb; do
  if [ -f "$web_deb" ]; then debs+=("$web_deb"); fi
done
printf '%s\n' "${debs[@]}"
